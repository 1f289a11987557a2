// The event records handed to handlers: the base record with its owner and used flag, the
// navigation record, and the pointer record's type.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/UI/EventSystem/InputModuleBase.h"

namespace OrvixEngine::UI
{
    struct EventSystem;

    enum class NavDirection : int32_t
    {
        Left = 0,
        Up = 1,
        Right = 2,
        Down = 3,
        None = 4,
    };
    TARMIC_ENUM(NavDirection, "OrvixEngine.UI.Events", "NavDirection", { "Left", 0 }, { "Up", 1 }, { "Right", 2 }, { "Down", 3 }, { "None", 4 })

    struct UIEvent : TarmicObject
    {
        // The owner is declared as the component base: the event system's class comes after this one.
        TARMIC_CLASS(UIEvent, TarmicObject, "OrvixEngine.UI.Events", "UIEvent")
        TARMIC_FIELD(UIComponent*, m_EventSystem, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Used, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)
        TARMIC_METHOD(Use, Tarmic::kVirtual)
        TARMIC_METHOD(get_used, Tarmic::kVirtual)
        TARMIC_METHOD(get_activeModule)
        TARMIC_METHOD(get_selectedObject)
        TARMIC_METHOD(set_selectedObject)

        static UIEvent* New(EventSystem* owner);
        void Reset() { m_Used = false; }
        void Use() { m_Used = true; }
        bool get_used() { return m_Used; }
        EventSystem* owner() const;
        InputModuleBase* get_activeModule();
        GameObject* get_selectedObject();
        // Selects through the owner, with this record as the event.
        void set_selectedObject(GameObject* value);
    };

    struct AxisEvent : UIEvent
    {
        TARMIC_CLASS(AxisEvent, UIEvent, "OrvixEngine.UI.Events", "AxisEvent")
        TARMIC_FIELD(Vector2, m_AxisValue, Tarmic::kFieldPrivate)
        TARMIC_FIELD(NavDirection, m_Direction, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_axisValue)
        TARMIC_METHOD(set_axisValue)
        TARMIC_METHOD(get_direction)
        TARMIC_METHOD(set_direction)

        static AxisEvent* New(EventSystem* owner);
        Vector2 get_axisValue() { return m_AxisValue; }
        void set_axisValue(Vector2 value) { m_AxisValue = value; }
        NavDirection get_direction() { return m_Direction; }
        void set_direction(NavDirection value) { m_Direction = value; }
    };

    // The pointer record of presses, clicks, drags and scrolls; dispatch checks records against
    // its type.
    struct PointerEvent : UIEvent
    {
        TARMIC_CLASS(PointerEvent, UIEvent, "OrvixEngine.UI.Events", "PointerEvent")

        static PointerEvent* New(EventSystem* owner);
    };
}
