// The event trigger's entries and its dispatch by kind.
#include "Scripts/UI/EventSystem/EventTrigger.h"

#include "Platform/Tarmic/TarmicString.h"

namespace OrvixEngine::UI
{
    // Builds trigger events and entries and routes an incoming UI event to the callbacks stored
    // for its kind. The New functions allocate an object and then run its Construct, so an entry
    // leaves them with a callback already in place. Dispatch walks the list from get_triggers,
    // which creates that list when absent, and the attribute functions fill in menu, rename and
    // obsolescence data.
    TriggerEvent* TriggerEvent::New()
    {
        TriggerEvent* event = static_cast<TriggerEvent*>(Tarmic::ObjectNew(Class()));
        event->Construct();
        return event;
    }

    void EventTriggerEntry::Construct()
    {
        eventID = UIEventKind::PointerClick;
        callback = TriggerEvent::New();
    }

    EventTriggerEntry* EventTriggerEntry::New()
    {
        EventTriggerEntry* entry = static_cast<EventTriggerEntry*>(Tarmic::ObjectNew(Class()));
        entry->Construct();
        return entry;
    }

    EventTrigger::EntryList* EventTrigger::get_triggers()
    {
        // Creating the list here lets Dispatch read the count with no null test of its own.
        if (m_Triggers == nullptr)
            m_Triggers = EntryList::New();
        return m_Triggers;
    }

    void EventTrigger::Dispatch(UIEventKind kind, UIEvent* data)
    {
        const int32_t count = get_triggers()->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            EventTriggerEntry* entry = get_triggers()->get_Item(i);
            // An empty slot or an entry without a callback is skipped. With entries for
            // PointerClick, Drag and PointerClick, a PointerClick event invokes indexes 0 and 2.
            if (entry != nullptr && entry->eventID == kind && entry->callback != nullptr)
                entry->callback->Invoke(data);
        }
    }

    void EventTrigger::ComponentMenu(TarmicObject* attribute)
    {
        static_cast<AddComponentMenu*>(attribute)->m_AddComponentMenu = Tarmic::StringNewUTF8("Event/Event Trigger");
    }

    void EventTrigger::FormerTriggers(TarmicObject* attribute)
    {
        static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNewUTF8("delegates");
    }

    void EventTrigger::DelegatesObsolete(TarmicObject* attribute)
    {
        static_cast<System::ObsoleteAttribute*>(attribute)->_message = Tarmic::StringNewUTF8("Please use triggers instead");
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::TriggerEvent)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::EventTriggerEntry)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::EventTrigger)
