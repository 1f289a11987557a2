// The searches behind the script API's component getters: by script type, on one game object, up
// its parents or down its child hierarchy, into a new array or an existing script list.
#pragma once

#include <cstdint>

#include "Runtime/Tarmic/ScriptingTypes.h"

class GameObject;

struct ComponentSearchRequest
{
    GameObject* gameObject = nullptr;
    // A System.Type.
    ScriptingObjectPtr type = nullptr;
    // A List<T>; when set, results go into its storage and the search returns null.
    ScriptingObjectPtr resultList = nullptr;
    bool recursive = false;
    bool single = false;
    // When false, game objects not active in the hierarchy contribute nothing (the walk goes on).
    bool includeInactive = true;
    // 1: parents; 0: children.
    int32_t upward = 0;
    // The result array's element class is the requested class; else Component.
    bool typeAsElementClass = false;
};

// ArgumentException "Type cannot be null." for a null type. Single: the first match's script
// object or null. All: a new array, or null after filling the list.
ScriptingObjectPtr FindComponents(const ComponentSearchRequest& request);

// An engine component class: the first component deriving from it; a script class or interface:
// the single search of the game object itself. The component's script object, or null.
ScriptingObjectPtr GetComponentByType(GameObject& gameObject, ScriptingObjectPtr type);

// The types the script class requires (AttributeHelperEngine.GetRequiredComponents); null when it
// has none, when the helper is absent or when it raised (logged).
ScriptingArrayPtr GetRequiredComponents(ScriptingClassPtr klass);
