// The event records' accessors that reach their event system.
#include "Scripts/UI/EventSystem/UIEvent.h"

#include "Scripts/UI/EventSystem/EventSystem.h"

namespace OrvixEngine::UI
{
    namespace
    {
        template<class T>
        T* NewRecord(EventSystem* owner)
        {
            T* record = static_cast<T*>(Tarmic::ObjectNew(T::Class()));
            record->m_EventSystem = owner;
            return record;
        }
    }

    UIEvent* UIEvent::New(EventSystem* owner) { return NewRecord<UIEvent>(owner); }

    EventSystem* UIEvent::owner() const { return static_cast<EventSystem*>(m_EventSystem); }
    InputModuleBase* UIEvent::get_activeModule() { return owner()->get_activeModule(); }
    GameObject* UIEvent::get_selectedObject() { return owner()->get_selectedObject(); }
    void UIEvent::set_selectedObject(GameObject* value) { owner()->SetSelectedObject(value, this); }

    AxisEvent* AxisEvent::New(EventSystem* owner)
    {
        AxisEvent* record = NewRecord<AxisEvent>(owner);
        record->m_AxisValue = Vector2::get_zero();
        record->m_Direction = NavDirection::None;
        return record;
    }

    PointerEvent* PointerEvent::New(EventSystem* owner) { return NewRecord<PointerEvent>(owner); }
}
