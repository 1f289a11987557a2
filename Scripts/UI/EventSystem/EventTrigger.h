// A component that answers every UI event kind with the callbacks stored for that kind, so scene
// content reacts to events without a handler class of its own.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Events/ScriptEvent.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SerializationAttributes.h"
#include "Scripts/UI/EventSystem/UIEventHandlers.h"

namespace OrvixEngine::UI
{
    // Connects UI events to callback lists that are stored as data on a component. Each On method
    // passes its record to Dispatch with the matching kind, and Dispatch invokes the entries whose
    // eventID equals it. An entry pairs one kind with one TriggerEvent, so several entries may
    // share a kind and all of them run. The forward declaration is needed because the event and
    // entry types name EventTrigger as their declaring class before it is defined.
    struct EventTrigger;

    // The callbacks of one entry, each taking the event record.
    struct TriggerEvent : Events::ScriptEvent1<UIEvent*>
    {
        // A concrete class over the generic event, marked serializable so that an entry can store
        // it as its callback field.
        TARMIC_CLASS(TriggerEvent, Events::ScriptEvent1<UIEvent*>, "OrvixEngine.UI.Events", "TriggerEvent", Tarmic::kTypeSerializable)
        TARMIC_DECLARING_CLASS(EventTrigger)

        static TriggerEvent* New();
    };

    // One kind and what it calls.
    struct EventTriggerEntry : TarmicObject
    {
        // Registered under the name Entry inside EventTrigger, which differs from the C++ name; a
        // lookup by registered name has to use Entry.
        TARMIC_CLASS(EventTriggerEntry, TarmicObject, "OrvixEngine.UI.Events", "Entry", Tarmic::kTypeSerializable)
        TARMIC_DECLARING_CLASS(EventTrigger)
        TARMIC_FIELD(UIEventKind, eventID, Tarmic::kFieldPublic)
        TARMIC_FIELD(TriggerEvent*, callback, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)

        // Kind PointerClick, an empty callback list.
        void Construct();
        // Allocates and constructs in one step. Set eventID afterwards for a kind other than
        // PointerClick, then add the entry to the list from get_triggers.
        static EventTriggerEntry* New();
    };

    // Implements the handler interfaces whether or not entries exist for them; an event kind
    // without an entry still reaches Dispatch, which then calls nothing.
    struct EventTrigger : TarmicBehaviour
    {
        using EntryList = System::Collections::Generic::List<EventTriggerEntry*>;

        // A new event kind needs four matching parts in this class: the TARMIC_IMPLEMENTS line,
        // the TARMIC_METHOD line, the On method and the kind it hands to Dispatch.
        TARMIC_CLASS(EventTrigger, TarmicBehaviour, "OrvixEngine.UI.Events", "EventTrigger")
        TARMIC_ATTRIBUTE_INIT(AddComponentMenu, &EventTrigger::ComponentMenu)
        TARMIC_IMPLEMENTS(PointerEnterHandler)
        TARMIC_IMPLEMENTS(PointerExitHandler)
        TARMIC_IMPLEMENTS(DragHandler)
        TARMIC_IMPLEMENTS(DropHandler)
        TARMIC_IMPLEMENTS(PointerDownHandler)
        TARMIC_IMPLEMENTS(PointerUpHandler)
        TARMIC_IMPLEMENTS(PointerClickHandler)
        TARMIC_IMPLEMENTS(SelectHandler)
        TARMIC_IMPLEMENTS(DeselectHandler)
        TARMIC_IMPLEMENTS(ScrollHandler)
        TARMIC_IMPLEMENTS(MoveHandler)
        TARMIC_IMPLEMENTS(SelectedUpdateHandler)
        TARMIC_IMPLEMENTS(DragPrepareHandler)
        TARMIC_IMPLEMENTS(DragStartHandler)
        TARMIC_IMPLEMENTS(DragEndHandler)
        TARMIC_IMPLEMENTS(SubmitHandler)
        TARMIC_IMPLEMENTS(CancelHandler)
        TARMIC_FIELD(EntryList*, m_Triggers, Tarmic::kFieldPrivate)
        TARMIC_ATTRIBUTE(SerializeField)
        TARMIC_ATTRIBUTE_INIT(Serialization::FormerlySerializedAsAttribute, &EventTrigger::FormerTriggers)
        // Kept for old callers; never read.
        TARMIC_FIELD(EntryList*, delegates, Tarmic::kFieldPublic)
        TARMIC_ATTRIBUTE_INIT(System::ObsoleteAttribute, &EventTrigger::DelegatesObsolete)
        TARMIC_METHOD(get_triggers)
        TARMIC_METHOD(set_triggers)
        TARMIC_METHOD(Dispatch)
        TARMIC_METHOD(OnPointerEnter, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerExit, Tarmic::kVirtual)
        TARMIC_METHOD(OnDrag, Tarmic::kVirtual)
        TARMIC_METHOD(OnDrop, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerDown, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerUp, Tarmic::kVirtual)
        TARMIC_METHOD(OnPointerClick, Tarmic::kVirtual)
        TARMIC_METHOD(OnSelect, Tarmic::kVirtual)
        TARMIC_METHOD(OnDeselect, Tarmic::kVirtual)
        TARMIC_METHOD(OnScroll, Tarmic::kVirtual)
        TARMIC_METHOD(OnMove, Tarmic::kVirtual)
        TARMIC_METHOD(OnSelectedUpdate, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragPrepare, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragStart, Tarmic::kVirtual)
        TARMIC_METHOD(OnDragEnd, Tarmic::kVirtual)
        TARMIC_METHOD(OnSubmit, Tarmic::kVirtual)
        TARMIC_METHOD(OnCancel, Tarmic::kVirtual)

        // Made empty on first use.
        EntryList* get_triggers();
        // Stores the given list itself, not a copy, so later changes by the caller show up here.
        // Null is accepted: the next get_triggers call replaces it with an empty list.
        void set_triggers(EntryList* value) { m_Triggers = value; }
        // Every entry of the kind, in list order; the count is read once, so entries added by a
        // callback wait for the next event.
        void Dispatch(UIEventKind kind, UIEvent* data);

        // The record goes on as a plain UIEvent pointer, so a callback that needs pointer data has
        // to cast it back to PointerEvent.
        void OnPointerEnter(PointerEvent* data) { Dispatch(UIEventKind::PointerEnter, data); }
        void OnPointerExit(PointerEvent* data) { Dispatch(UIEventKind::PointerExit, data); }
        void OnDrag(PointerEvent* data) { Dispatch(UIEventKind::Drag, data); }
        void OnDrop(PointerEvent* data) { Dispatch(UIEventKind::Drop, data); }
        void OnPointerDown(PointerEvent* data) { Dispatch(UIEventKind::PointerDown, data); }
        void OnPointerUp(PointerEvent* data) { Dispatch(UIEventKind::PointerUp, data); }
        void OnPointerClick(PointerEvent* data) { Dispatch(UIEventKind::PointerClick, data); }
        // Selection events carry the base record, so a callback shared with pointer kinds can't
        // assume that pointer data is present.
        void OnSelect(UIEvent* data) { Dispatch(UIEventKind::Select, data); }
        void OnDeselect(UIEvent* data) { Dispatch(UIEventKind::Deselect, data); }
        void OnScroll(PointerEvent* data) { Dispatch(UIEventKind::Scroll, data); }
        // The one kind here whose record is an AxisEvent; its callbacks cast to that type to read
        // the axis value and direction.
        void OnMove(AxisEvent* data) { Dispatch(UIEventKind::Move, data); }
        void OnSelectedUpdate(UIEvent* data) { Dispatch(UIEventKind::SelectedUpdate, data); }
        // Preparation and start of a drag are separate kinds, so an entry for DragStart does not
        // run on DragPrepare.
        void OnDragPrepare(PointerEvent* data) { Dispatch(UIEventKind::DragPrepare, data); }
        void OnDragStart(PointerEvent* data) { Dispatch(UIEventKind::DragStart, data); }
        void OnDragEnd(PointerEvent* data) { Dispatch(UIEventKind::DragEnd, data); }
        void OnSubmit(UIEvent* data) { Dispatch(UIEventKind::Submit, data); }
        void OnCancel(UIEvent* data) { Dispatch(UIEventKind::Cancel, data); }

        // This function and the next two are named in the TARMIC_ATTRIBUTE_INIT lines above. Each
        // casts its argument without a check, so it must stay paired with the attribute type it
        // fills.
        static void ComponentMenu(TarmicObject* attribute);
        static void FormerTriggers(TarmicObject* attribute);
        static void DelegatesObsolete(TarmicObject* attribute);
    };
}

// Each table declared here has its TARMIC_DEFINE_TABLE line at the end of the source file; a class
// added to this header needs both.
TARMIC_EXTERN_TABLE(OrvixEngine::UI::TriggerEvent)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::EventTriggerEntry)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::EventTrigger)
