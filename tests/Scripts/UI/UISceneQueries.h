// Looking up a played level's objects by name and their script components by class, for the
// scenarios that inspect a scene after its frames.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"

namespace UITests
{
    // The first loaded game object of the name; null when there is none.
    inline GameObject* FindGameObject(const char* name)
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(GameObject::kClassID, objects, false);
        for (Object* object : objects)
            if (std::string(static_cast<GameObject*>(object)->GetName()) == name)
                return static_cast<GameObject*>(object);
        return nullptr;
    }

    // The game object's first script behaviour whose instance is of class T; null when it has none.
    template<class T>
    T* ScriptComponent(GameObject* gameObject)
    {
        for (size_t i = 0; gameObject != nullptr && i < gameObject->GetComponentCount(); ++i)
            if (auto* behaviour = dynamic_cast<TarmicBehaviour*>(&gameObject->GetComponentAtIndex(i)))
                if (auto* instance = static_cast<TarmicObject*>(behaviour->GetInstance()); instance != nullptr && instance->m_Class == T::Class())
                    return static_cast<T*>(instance);
        return nullptr;
    }
}
