// The script side of native objects the game's benchmarks make: a native game object's script
// object, and a script behaviour added to a native object.
#pragma once

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Scripts/Engine/GameObject.h"

inline OrvixEngine::GameObject* ScriptGameObjectOf(::GameObject* native)
{
    return static_cast<OrvixEngine::GameObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native)));
}

template<class T>
T* AddScript(::GameObject* host)
{
    AddComponent(*host, TarmicBehaviour::kClassID, T::Class(), nullptr);
    return ScriptGameObjectOf(host)->GetComponent<T>();
}
