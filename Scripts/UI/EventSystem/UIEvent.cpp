// The event records' accessors that reach their event system.
#include "Scripts/UI/EventSystem/UIEvent.h"

#include <cstdio>
#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/EventSystem/RaycasterBase.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // Creates the event records and links them to their event system. Each factory goes
        // through one helper that allocates the record and stores its owner, then sets the
        // starting values its kind needs. The base accessors forward to that owner, so they need a
        // record made with a live one. The pointer record also remembers its previous press
        // target, finds cameras through its two stored hits and describes itself as text.
        template<class T>
        T* NewRecord(EventSystem* owner)
        {
            T* record = static_cast<T*>(Tarmic::ObjectNew(T::Class()));
            record->m_EventSystem = owner;
            return record;
        }
    }

    UIEvent* UIEvent::New(EventSystem* owner) { return NewRecord<UIEvent>(owner); }

    // The field is typed as the component base, so the cast down needs the full EventSystem class,
    // which the header only forward declares.
    EventSystem* UIEvent::owner() const { return static_cast<EventSystem*>(m_EventSystem); }
    InputModuleBase* UIEvent::get_activeModule() { return owner()->get_activeModule(); }
    GameObject* UIEvent::get_selectedObject() { return owner()->get_selectedObject(); }
    void UIEvent::set_selectedObject(GameObject* value) { owner()->SetSelectedObject(value, this); }

    AxisEvent* AxisEvent::New(EventSystem* owner)
    {
        AxisEvent* record = NewRecord<AxisEvent>(owner);
        record->m_AxisValue = Vector2::get_zero();
        // None is 4, so it has to be set explicitly: a zero here would read as Left.
        record->m_Direction = NavDirection::None;
        return record;
    }

    PointerEvent* PointerEvent::New(EventSystem* owner)
    {
        PointerEvent* record = NewRecord<PointerEvent>(owner);
        // The list is made with the record, so the code that reads and changes hoverChain directly
        // starts from an empty list, not from null.
        record->hoverChain = PointerEvent::ObjectList::New();
        // Clear also points the hit's normal up. A cleared hit has no raycaster, so both camera
        // getters return null until a hit is stored.
        record->m_PointerCurrentRaycast.Clear();
        record->m_PointerPressRaycast.Clear();
        record->m_PointerId = -1;
        record->m_ApplyDragThreshold = true;
        record->m_Button = PointerButton::Left;
        return record;
    }

    void PointerEvent::set_pressTarget(GameObject* value)
    {
        // Setting the same target again must not touch the previous one. After A, B, B the
        // previous target is still A; without this test it would become B.
        if (Object::OpEquality(m_PressTarget, value))
            return;
        // Saved before the overwrite below, or the old target would be lost. Setting null counts
        // as a change too, so releasing A leaves A as the previous target.
        m_PreviousPressTarget = m_PressTarget;
        m_PressTarget = value;
    }

    namespace
    {
        Camera* CameraOf(const UIRaycastHit& hit)
        {
            RaycasterBase* raycaster = hit.GetRaycaster();
            // The raycaster can be destroyed while the hit still refers to it, so it is tested
            // before it is asked for its camera.
            return Object::OpImplicit(raycaster) ? RaycasterBase::CallEventCamera(raycaster) : nullptr;
        }

        // The test comes before GetName, so a missing or destroyed object prints as "null".
        std::string TargetName(Object* object) { return Object::OpImplicit(object) ? Tarmic::StringToUTF8(object->GetName()) : std::string("null"); }

        std::string PairText(Vector2 value)
        {
            char text[64];
            // One decimal per value: 12.34 and 5 give "(12.3, 5.0)". Very large values are cut off
            // at the buffer's size, still terminated.
            std::snprintf(text, sizeof(text), "(%.1f, %.1f)", static_cast<double>(value.x), static_cast<double>(value.y));
            return text;
        }
    }

    Camera* PointerEvent::get_hoverCamera() { return CameraOf(m_PointerCurrentRaycast); }
    Camera* PointerEvent::get_pressCamera() { return CameraOf(m_PointerPressRaycast); }

    TarmicString* PointerEvent::ToString()
    {
        std::string text;
        text += "position: " + PairText(m_Position) + "\n";
        text += "delta: " + PairText(m_MoveDelta) + "\n";
        text += std::string("click eligible: ") + (m_ClickEligible ? "true" : "false") + "\n";
        text += "hover target: " + TargetName(m_HoverTarget) + "\n";
        text += "press target: " + TargetName(m_PressTarget) + "\n";
        text += "previous press target: " + TargetName(m_PreviousPressTarget) + "\n";
        text += "drag target: " + TargetName(m_DragTarget) + "\n";
        text += std::string("drag threshold: ") + (m_ApplyDragThreshold ? "true" : "false") + "\n";
        // An invalid hit describes itself as an empty string, which leaves this heading followed
        // by a blank line.
        text += "current raycast:\n" + Tarmic::StringToUTF8(m_PointerCurrentRaycast.ToString()) + "\n";
        text += "press raycast:\n" + Tarmic::StringToUTF8(m_PointerPressRaycast.ToString());
        return Tarmic::StringNewUTF8(text.c_str());
    }

    void PointerEvent::WorldPositionObsolete(TarmicObject* attribute)
    {
        // The header registers this function with ObsoleteAttribute on both world position
        // accessors, which is what makes the unchecked cast valid.
        static_cast<System::ObsoleteAttribute*>(attribute)->_message =
            Tarmic::StringNewUTF8("Use either pointerCurrentRaycast.worldPosition or pointerPressRaycast.worldPosition");
    }

    void PointerEvent::WorldNormalObsolete(TarmicObject* attribute)
    {
        static_cast<System::ObsoleteAttribute*>(attribute)->_message =
            Tarmic::StringNewUTF8("Use either pointerCurrentRaycast.worldNormal or pointerPressRaycast.worldNormal");
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::UIEvent)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::AxisEvent)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::PointerEvent)
