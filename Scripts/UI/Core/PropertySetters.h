// Setters that store a value only when it differs, so a setter that writes the value already there
// triggers no rebuild; and the get-or-add of a component.
#pragma once

#include <cmath>
#include <type_traits>

#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine::UI
{
    // Reference values compare by the current value's Equals (a null current value equals only a
    // null new one); floats treat two NaNs as equal, and 0 as -0; vectors compare each component
    // exactly; enums, integers and bools by value.
    template<class T>
    bool SetterValuesEqual(const T& current, const T& value)
    {
        if constexpr (std::is_pointer_v<T>)
        {
            if (current == nullptr)
                return value == nullptr;
            return Tarmic::ObjectCallEquals(current, value);
        }
        else if constexpr (std::is_floating_point_v<T>)
            return current == value || (std::isnan(current) && std::isnan(value));
        else if constexpr (std::is_same_v<T, Vector2>)
            return current.x == value.x && current.y == value.y;
        else
            return current == value;
    }

    // Stores the value and answers true when it differs from the field's; the caller then marks
    // whatever the field drives.
    template<class T>
    bool SetIfChanged(T& field, T value)
    {
        if (SetterValuesEqual(field, value))
            return false;
        field = value;
        return true;
    }

    // The object's component of type T, added when it has none (null when the engine refuses it).
    template<class T>
    T* EnsureComponent(GameObject* gameObject)
    {
        if (gameObject == nullptr)
            Tarmic::RaiseNullReference();
        T* component = gameObject->GetComponent<T>();
        if (Object::OpImplicit(component))
            return component;
        return gameObject->AddComponent<T>();
    }

    // The add-component menu path a component's attribute initialiser gives.
    inline void SetComponentMenuPath(TarmicObject* attribute, const char* path)
    {
        static_cast<AddComponentMenu*>(attribute)->m_AddComponentMenu = Tarmic::StringNewUTF8(path);
    }
}
