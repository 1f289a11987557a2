// The event records handed to handlers: the base record with its owner and used flag, the
// navigation record, and the pointer record that follows one mouse button or finger from frame to
// frame.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/UI/EventSystem/InputModuleBase.h"
#include "Scripts/UI/EventSystem/UIRaycastHit.h"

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

    enum class PointerButton : int32_t
    {
        Left = 0,
        Right = 1,
        Middle = 2,
    };
    TARMIC_ENUM(PointerButton, "OrvixEngine.UI.Events", "PointerButton", { "Left", 0 }, { "Right", 1 }, { "Middle", 2 })

// A field with a getter and a setter of the script names get_<name> and set_<name>.
#define ORVIX_POINTER_PROPERTY(Type, Name, Member) \
    TARMIC_METHOD(get_##Name) \
    TARMIC_METHOD(set_##Name) \
    Type get_##Name() { return Member; } \
    void set_##Name(Type value) { Member = value; }

    // The record of one pointer (a mouse button or a finger): what it is over, what it pressed and
    // drags, where it is and how it moved. Modules keep one per pointer and refill it every frame.
    struct PointerEvent : UIEvent
    {
        using ObjectList = System::Collections::Generic::List<GameObject*>;

        TARMIC_CLASS(PointerEvent, UIEvent, "OrvixEngine.UI.Events", "PointerEvent")
        TARMIC_FIELD(GameObject*, m_PressTarget, Tarmic::kFieldPrivate)
        // Objects sent PointerEnter and not yet PointerExit; read and changed directly.
        TARMIC_FIELD(ObjectList*, hoverChain, Tarmic::kFieldPublic)
        TARMIC_FIELD(GameObject*, m_HoverTarget, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameObject*, m_PreviousPressTarget, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameObject*, m_RawPressTarget, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GameObject*, m_DragTarget, Tarmic::kFieldPrivate)
        TARMIC_FIELD(UIRaycastHit, m_PointerCurrentRaycast, Tarmic::kFieldPrivate)
        TARMIC_FIELD(UIRaycastHit, m_PointerPressRaycast, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_ClickEligible, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_PointerId, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_Position, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_MoveDelta, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_PressPosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector3, m_WorldPosition, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector3, m_WorldNormal, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, m_LastClickTime, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_ClickCount, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Vector2, m_ScrollDelta, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_ApplyDragThreshold, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_IsDragging, Tarmic::kFieldPrivate)
        TARMIC_FIELD(PointerButton, m_Button, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_pressTarget)
        TARMIC_METHOD(set_pressTarget)
        TARMIC_METHOD(get_worldPosition)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &PointerEvent::WorldPositionObsolete)
        TARMIC_METHOD(set_worldPosition)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &PointerEvent::WorldPositionObsolete)
        TARMIC_METHOD(get_worldNormal)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &PointerEvent::WorldNormalObsolete)
        TARMIC_METHOD(set_worldNormal)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &PointerEvent::WorldNormalObsolete)
        TARMIC_METHOD(IsMoving)
        TARMIC_METHOD(IsScrolling)
        TARMIC_METHOD(get_hoverCamera)
        TARMIC_METHOD(get_pressCamera)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        static PointerEvent* New(EventSystem* owner);

        ORVIX_POINTER_PROPERTY(GameObject*, hoverTarget, m_HoverTarget)
        ORVIX_POINTER_PROPERTY(GameObject*, previousPressTarget, m_PreviousPressTarget)
        ORVIX_POINTER_PROPERTY(GameObject*, rawPressTarget, m_RawPressTarget)
        ORVIX_POINTER_PROPERTY(GameObject*, dragTarget, m_DragTarget)
        ORVIX_POINTER_PROPERTY(UIRaycastHit, pointerCurrentRaycast, m_PointerCurrentRaycast)
        ORVIX_POINTER_PROPERTY(UIRaycastHit, pointerPressRaycast, m_PointerPressRaycast)
        ORVIX_POINTER_PROPERTY(bool, clickEligible, m_ClickEligible)
        ORVIX_POINTER_PROPERTY(int32_t, pointerId, m_PointerId)
        ORVIX_POINTER_PROPERTY(Vector2, position, m_Position)
        ORVIX_POINTER_PROPERTY(Vector2, moveDelta, m_MoveDelta)
        ORVIX_POINTER_PROPERTY(Vector2, pressPosition, m_PressPosition)
        ORVIX_POINTER_PROPERTY(float, lastClickTime, m_LastClickTime)
        ORVIX_POINTER_PROPERTY(int32_t, clickCount, m_ClickCount)
        ORVIX_POINTER_PROPERTY(Vector2, scrollDelta, m_ScrollDelta)
        ORVIX_POINTER_PROPERTY(bool, applyDragThreshold, m_ApplyDragThreshold)
        ORVIX_POINTER_PROPERTY(bool, isDragging, m_IsDragging)
        ORVIX_POINTER_PROPERTY(PointerButton, button, m_Button)

        GameObject* get_pressTarget() { return m_PressTarget; }
        // Keeps the current target as the previous one, unless the new one is the same object.
        void set_pressTarget(GameObject* value);
        Vector3 get_worldPosition() { return m_WorldPosition; }
        void set_worldPosition(Vector3 value) { m_WorldPosition = value; }
        Vector3 get_worldNormal() { return m_WorldNormal; }
        void set_worldNormal(Vector3 value) { m_WorldNormal = value; }
        bool IsMoving() { return m_MoveDelta.x * m_MoveDelta.x + m_MoveDelta.y * m_MoveDelta.y > 0.0f; }
        bool IsScrolling() { return m_ScrollDelta.x * m_ScrollDelta.x + m_ScrollDelta.y * m_ScrollDelta.y > 0.0f; }
        // The event camera of the raycaster behind the current hit, or null.
        Camera* get_hoverCamera();
        // The same for the hit of the press.
        Camera* get_pressCamera();
        // One labelled line per value, then both hits.
        TarmicString* ToString();
        TarmicString* Describe() { return ToString(); }

        static void WorldPositionObsolete(TarmicObject* attribute);
        static void WorldNormalObsolete(TarmicObject* attribute);
    };

#undef ORVIX_POINTER_PROPERTY
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::UIEvent)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::AxisEvent)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::PointerEvent)
