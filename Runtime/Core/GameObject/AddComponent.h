// Adding components under the component rules, and creating game objects from code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Component;
class GameObject;
class Object;
struct ScriptingObject;
struct TarmicClass;
typedef ScriptingObject* ScriptingObjectPtr;
typedef TarmicClass* ScriptingClassPtr;

// One entry of an add request: a class and, for script behaviours, the script class.
struct ComponentRequest
{
    int32_t classID;
    ScriptingClassPtr scriptClass;
};
typedef std::vector<ComponentRequest> ComponentRequestList;

// Checks the request against the game object and the rules. toCreate receives the components to
// make, in dependency order; pending everything accepted so far. The last reason wins in error.
bool CanAddComponent(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass, ComponentRequestList& toCreate, ComponentRequestList& pending, std::string* error);
// Checks, then creates every needed component; answers the requested one, or null when refused.
Component* AddComponent(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass, std::string* error);
Component* AddComponentWithScript(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass, std::string* error);
// Creation without rule checks; script may be null.
Component* AddComponentUnchecked(GameObject& gameObject, int32_t classID, ScriptingClassPtr scriptClass, Object* script, std::string* error);
// A name of a native component class (an "OrvixEngine." prefix is ignored) or of a script class.
Component* AddComponentByName(GameObject& gameObject, const char* name, std::string* error);
// Names terminated by null; a failure is logged and the next name is tried.
void AddComponentsByName(GameObject& gameObject, const char* name, ...);
// The script API's entry: answers the new component's script object, or null (logged).
ScriptingObjectPtr AddComponentByScriptType(GameObject& gameObject, ScriptingObjectPtr systemType);

// A new, active game object with the named components (names terminated by null).
GameObject* CreateGameObject(const char* name, const char* componentName, ...);
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags, const char* componentName, ...);
// The script constructor's entry: the name, or "New Game Object" for null, with a Transform.
GameObject* CreateGameObjectForScript(const char* name);
// Reset, ResetToDefaults and the after-load call with mode 0.
void ResetAndAwake(Object& object);
