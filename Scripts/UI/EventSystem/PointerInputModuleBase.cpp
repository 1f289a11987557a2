// The pointer records of the pointer modules, their mouse state, and the hover and drag steps they
// share.
#include "Scripts/UI/EventSystem/PointerInputModuleBase.h"

#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/EventSystem/UIDispatch.h"

namespace OrvixEngine::UI
{
    // Sets no fields itself: GetSlot gives a new record its frame state, and SetSlot its pointer.
    MouseButtonRecord* MouseButtonRecord::New() { return static_cast<MouseButtonRecord*>(Tarmic::ObjectNew(Class())); }

    MouseState* MouseState::New()
    {
        MouseState* state = static_cast<MouseState*>(Tarmic::ObjectNew(Class()));
        // The other methods use the list without testing it, so a state has to be made through
        // New.
        state->m_Slots = SlotList::New();
        return state;
    }

    bool MouseState::AnyPressesThisFrame()
    {
        // Answers from the records as SetSlot last left them, so it is as fresh as the latest
        // GetMouseState. Without slots the answer is false.
        for (int32_t i = 0; i < m_Slots->get_Count(); ++i)
            if (m_Slots->get_Item(i)->record->PressedThisFrame())
                return true;
        return false;
    }

    bool MouseState::AnyReleasesThisFrame()
    {
        for (int32_t i = 0; i < m_Slots->get_Count(); ++i)
            if (m_Slots->get_Item(i)->record->ReleasedThisFrame())
                return true;
        return false;
    }

    // Finds the button's slot or adds one, so it doesn't return null and a button has at most one
    // slot.
    MouseButtonSlot* MouseState::GetSlot(PointerButton button)
    {
        for (int32_t i = 0; i < m_Slots->get_Count(); ++i)
            if (m_Slots->get_Item(i)->button == button)
                return m_Slots->get_Item(i);
        MouseButtonSlot* slot = static_cast<MouseButtonSlot*>(Tarmic::ObjectNew(MouseButtonSlot::Class()));
        slot->button = button;
        slot->record = MouseButtonRecord::New();
        // A new record counts as pressed until SetSlot overwrites the state, which happens at once
        // when the slot is made through SetSlot.
        slot->record->frameState = FramePress::Pressed;
        m_Slots->Add(slot);
        return slot;
    }

    void MouseState::SetSlot(PointerButton button, FramePress frameState, PointerEvent* pointer)
    {
        // The slot's record is reused, so whoever keeps the mouse state sees its contents change
        // with the next update.
        MouseButtonRecord* record = GetSlot(button)->record;
        record->frameState = frameState;
        record->pointer = pointer;
    }

    PointerInputModuleBase::PointerMap* PointerInputModuleBase::Pointers()
    {
        // The map is made on first use, so code here reaches it through this method and not
        // through the field.
        if (m_Pointers == nullptr)
            m_Pointers = PointerMap::New();
        return m_Pointers;
    }

    PointerEvent* PointerInputModuleBase::GetPointer(int32_t pointerId, bool create, bool& created)
    {
        // Cleared first, so it is true only on the path that adds a record. Callers can then pass
        // the same flag to several calls.
        created = false;
        PointerEvent* pointer = nullptr;
        if (Pointers()->TryGetValue(pointerId, pointer))
            return pointer;
        if (!create)
            return nullptr;
        pointer = PointerEvent::New(eventSystem());
        // The id must match the map key, because RemovePointer takes the key from the record.
        pointer->set_pointerId(pointerId);
        Pointers()->Add(pointerId, pointer);
        created = true;
        return pointer;
    }

    void PointerInputModuleBase::RemovePointer(PointerEvent* pointer) { Pointers()->Remove(pointer->get_pointerId()); }

    PointerEvent* PointerInputModuleBase::LastPointer(int32_t pointerId)
    {
        // With create false this is a pure lookup: an unknown id gives null and adds nothing.
        bool created = false;
        return GetPointer(pointerId, false, created);
    }

    // Expects the record's position to be set already. When nothing is hit, the all-zero hit
    // replaces the previous one, so no old target stays behind.
    void PointerInputModuleBase::CastPointer(PointerEvent* pointer)
    {
        HitList* hits = HitCache();
        eventSystem()->RaycastAll(pointer, hits);
        pointer->set_pointerCurrentRaycast(FirstValidHit(hits));
        // The list is shared and must be empty between uses. The chosen hit was returned by value,
        // so clearing doesn't affect it.
        hits->Clear();
    }

    PointerEvent* PointerInputModuleBase::GetTouchPointer(Touch touch, bool& pressed, bool& released)
    {
        bool created = false;
        PointerEvent* pointer = GetPointer(touch.get_fingerId(), true, created);
        pointer->Reset();
        // A finger without a record counts as pressed whatever its phase, so a touch first seen
        // while already moving still starts a press.
        pressed = created || touch.get_phase() == TouchPhase::Began;
        released = touch.get_phase() == TouchPhase::Ended || touch.get_phase() == TouchPhase::Canceled;
        const Vector2 position = touch.get_position();
        if (created)
            pointer->set_position(position);
        // Read before the new position is stored, or the movement would come out as zero. From
        // (100, 50) to (104, 47) the delta is (4, -3). A press gives zero, so the distance from an
        // earlier touch with the same finger id isn't taken for movement.
        const Vector2 last = pointer->get_position();
        pointer->set_moveDelta(pressed ? Vector2::get_zero() : Vector2::Make(position.x - last.x, position.y - last.y));
        pointer->set_position(position);
        pointer->set_button(PointerButton::Left);
        // Cast last, once the record holds this frame's position.
        CastPointer(pointer);
        return pointer;
    }

    // Copies where the pointer is and what lies under it. Press target, drag target and click
    // count are left alone, so each mouse button keeps its own press and drag.
    void PointerInputModuleBase::CopyPointer(PointerEvent* from, PointerEvent* to)
    {
        to->set_position(from->get_position());
        to->set_moveDelta(from->get_moveDelta());
        to->set_scrollDelta(from->get_scrollDelta());
        to->set_pointerCurrentRaycast(from->get_pointerCurrentRaycast());
        to->set_hoverTarget(from->get_hoverTarget());
    }

    FramePress PointerInputModuleBase::FrameStateOf(int32_t button)
    {
        const bool pressed = Input::GetMouseButtonDown(button);
        const bool released = Input::GetMouseButtonUp(button);
        // Tested before the single cases: a button that went down and up within one frame would
        // otherwise report only the press.
        if (pressed && released)
            return FramePress::PressedAndReleased;
        if (pressed)
            return FramePress::Pressed;
        return released ? FramePress::Released : FramePress::Unchanged;
    }

    MouseState* PointerInputModuleBase::CallGetMouseState(PointerInputModuleBase* module, int32_t pointerId)
    {
        // The method is looked up once and kept. The call then runs the version belonging to the
        // module's own class, so a derived module's override is used.
        static const TarmicMethod* const s_Method = UIMethod(Class(), "GetMouseState", 1);
        return CallUIVirtual<MouseState*, int32_t>(module, s_Method, pointerId);
    }

    void PointerInputModuleBase::CallProcessMove(PointerInputModuleBase* module, PointerEvent* pointer)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "ProcessMove", 1);
        CallUIVirtual<void, PointerEvent*>(module, s_Method, pointer);
    }

    void PointerInputModuleBase::CallProcessDrag(PointerInputModuleBase* module, PointerEvent* pointer)
    {
        static const TarmicMethod* const s_Method = UIMethod(Class(), "ProcessDrag", 1);
        CallUIVirtual<void, PointerEvent*>(module, s_Method, pointer);
    }

    // Goes through the virtual call so that an override of the one-argument form is used here too.
    // The version below ignores the id.
    MouseState* PointerInputModuleBase::GetMouseState() { return CallGetMouseState(this, 0); }

    MouseState* PointerInputModuleBase::GetMouseState(int32_t)
    {
        bool created = false;
        PointerEvent* left = GetPointer(kLeftMousePointer, true, created);
        left->Reset();
        const Vector3 mouse = Input::get_mousePosition();
        const Vector2 position = Vector2::Make(mouse.x, mouse.y);
        // On the first call the last position is set to the current one, so the first delta is
        // zero and not the distance from the origin.
        if (created)
            left->set_position(position);
        const Vector2 last = left->get_position();
        left->set_moveDelta(Vector2::Make(position.x - last.x, position.y - last.y));
        left->set_position(position);
        left->set_scrollDelta(Input::get_mouseScrollDelta());
        left->set_button(PointerButton::Left);
        CastPointer(left);

        // The flag is overwritten here but needs no check: CopyPointer gives the position whether
        // the record is new or old.
        PointerEvent* right = GetPointer(kRightMousePointer, true, created);
        // Copied after the cast, so one raycast serves all three buttons. The button is set
        // afterwards on each record.
        CopyPointer(left, right);
        right->set_button(PointerButton::Right);
        PointerEvent* middle = GetPointer(kMiddleMousePointer, true, created);
        CopyPointer(left, middle);
        middle->set_button(PointerButton::Middle);

        if (m_MouseState == nullptr)
            m_MouseState = MouseState::New();
        // Input numbers the buttons 0 for left, 1 for right and 2 for middle.
        m_MouseState->SetSlot(PointerButton::Left, FrameStateOf(0), left);
        m_MouseState->SetSlot(PointerButton::Right, FrameStateOf(1), right);
        m_MouseState->SetSlot(PointerButton::Middle, FrameStateOf(2), middle);
        return m_MouseState;
    }

    bool PointerInputModuleBase::ShouldStartDrag(Vector2 pressPosition, Vector2 position, float threshold, bool applyThreshold)
    {
        if (!applyThreshold)
            return true;
        const float dx = position.x - pressPosition.x;
        const float dy = position.y - pressPosition.y;
        // Compares squares, so no root is needed. A move of 6 and 8 with threshold 10 gives 100 >=
        // 100, so reaching the threshold exactly starts the drag.
        return dx * dx + dy * dy >= threshold * threshold;
    }

    // With nothing under the pointer the target is null, and everything hovered so far is exited.
    void PointerInputModuleBase::ProcessMove(PointerEvent* pointer) { UpdateHover(pointer, pointer->get_pointerCurrentRaycast().hitObject); }

    void PointerInputModuleBase::ProcessDrag(PointerEvent* pointer)
    {
        // A pointer that stands still neither starts a drag nor sends drag events.
        if (!pointer->IsMoving())
            return;
        GameObject* dragTarget = pointer->get_dragTarget();
        const bool hasDragTarget = Object::OpImplicit(dragTarget);
        if (hasDragTarget && !pointer->get_isDragging() &&
            ShouldStartDrag(pointer->get_pressPosition(), pointer->get_position(), static_cast<float>(eventSystem()->get_dragThreshold()),
                pointer->get_applyDragThreshold()))
        {
            // Sent before the flag is set, so the handler still sees the pointer as not dragging.
            UIDispatch::Send<DragStartHandler>(dragTarget, pointer, UIDispatch::Handler<DragStartHandler>());
            pointer->set_isDragging(true);
        }
        if (!pointer->get_isDragging() || !hasDragTarget)
            return;
        // Dragging something other than the pressed object cancels the press. With a button inside
        // a scrolling list, the button gets its pointer up, the list goes on dragging, and the
        // later release makes no click. If both are the same object, the press stays.
        if (!Object::OpEquality(pointer->get_pressTarget(), dragTarget))
        {
            UIDispatch::Send<PointerUpHandler>(pointer->get_pressTarget(), pointer, UIDispatch::Handler<PointerUpHandler>());
            pointer->set_clickEligible(false);
            pointer->set_pressTarget(nullptr);
            pointer->set_rawPressTarget(nullptr);
        }
        // Also sent in the frame the drag starts, right after the start event.
        UIDispatch::Send<DragHandler>(dragTarget, pointer, UIDispatch::Handler<DragHandler>());
    }

    bool PointerInputModuleBase::IsPointerOverObject(int32_t pointerId)
    {
        // Uses the hover target kept in the record and casts no ray, so the answer is as old as
        // the last hover update. An id without a record gives false.
        PointerEvent* pointer = LastPointer(pointerId);
        return pointer != nullptr && Object::OpImplicit(pointer->get_hoverTarget());
    }

    void PointerInputModuleBase::ClearSelection()
    {
        UIEvent* data = GetBaseEvent();
        // Hover is ended for each record before the map is emptied, since afterwards the records
        // can't be reached here and their targets would get no exit.
        Pointers()->ForEach([&](int32_t, PointerEvent* pointer) {
            if (pointer != nullptr)
                UpdateHover(pointer, nullptr);
        });
        Pointers()->Clear();
        eventSystem()->SetSelectedObject(nullptr, data);
    }

    void PointerInputModuleBase::DeselectIfSelectionChanged(GameObject* pressed, UIEvent* data)
    {
        // Compares the object that handles selection for the pressed one, so pressing a child of
        // the selected object can keep the selection. This step only clears the selection; it
        // never selects the new object.
        GameObject* selectable = UIDispatch::FindHandler<SelectHandler>(pressed);
        if (!Object::OpEquality(selectable, eventSystem()->get_selectedObject()))
            eventSystem()->SetSelectedObject(nullptr, data);
    }

    // Handles press and release in one call, press first. When both flags are true, a whole click
    // runs through in a single frame.
    void PointerInputModuleBase::ProcessPress(PointerEvent* pointer, bool pressed, bool released, ReleaseHover releaseHover)
    {
        // Presses within this time of the last one on the same target count up.
        constexpr float kMultiClickTime = 0.3f;
        GameObject* over = pointer->get_pointerCurrentRaycast().hitObject;
        if (pressed)
        {
            pointer->set_clickEligible(true);
            pointer->set_moveDelta(Vector2::get_zero());
            pointer->set_isDragging(false);
            // Set before the prepare event below, so a drag target can turn the threshold off in
            // its handler and start dragging on the first movement.
            pointer->set_applyDragThreshold(true);
            pointer->set_pressPosition(pointer->get_position());
            pointer->set_pointerPressRaycast(pointer->get_pointerCurrentRaycast());
            DeselectIfSelectionChanged(over, pointer);
            // In this mode the release clears the hover target, so the next press has to enter the
            // object again before it gets its pointer down.
            if (releaseHover == ReleaseHover::ExitOnly && !Object::OpEquality(pointer->get_hoverTarget(), over))
            {
                UpdateHover(pointer, over);
                pointer->set_hoverTarget(over);
            }
            GameObject* pressTarget = UIDispatch::SendUpHierarchy<PointerDownHandler>(over, pointer, UIDispatch::Handler<PointerDownHandler>());
            // If nothing took the pointer down, the click handler becomes the press target, so an
            // object that handles only clicks can still be clicked.
            if (pressTarget == nullptr)
                pressTarget = UIDispatch::FindHandler<PointerClickHandler>(over);
            const float time = Time::get_unscaledTime();
            // Counts quick repeats on one target. Presses at 1.0, 1.2 and 1.6 seconds give 1, 2
            // and 1: the gap of 0.2 is under the limit, the gap of 0.4 is not. The time stored as
            // last click is that of the press.
            if (Object::OpEquality(pressTarget, pointer->get_previousPressTarget()))
                pointer->set_clickCount(time - pointer->get_lastClickTime() < kMultiClickTime ? pointer->get_clickCount() + 1 : 1);
            else
                pointer->set_clickCount(1);
            pointer->set_pressTarget(pressTarget);
            pointer->set_rawPressTarget(over);
            pointer->set_lastClickTime(time);
            // Looked up apart from the press target, so the two may differ; ProcessDrag relies on
            // this to cancel the press.
            pointer->set_dragTarget(UIDispatch::FindHandler<DragHandler>(over));
            if (Object::OpImplicit(pointer->get_dragTarget()))
                UIDispatch::Send<DragPrepareHandler>(pointer->get_dragTarget(), pointer, UIDispatch::Handler<DragPrepareHandler>());
        }
        if (!released)
            return;
        // Goes to the object that was pressed, even if the pointer is released somewhere else.
        UIDispatch::Send<PointerUpHandler>(pointer->get_pressTarget(), pointer, UIDispatch::Handler<PointerUpHandler>());
        GameObject* upHandler = UIDispatch::FindHandler<PointerClickHandler>(over);
        // Kept in a local because it is needed again below, for the end event.
        const bool dragging = Object::OpImplicit(pointer->get_dragTarget()) && pointer->get_isDragging();
        // A click needs the release to find the same handler as the press: pressed on A and
        // released over B makes none. A click also rules out a drop, so a drag gives a drop only
        // when no click is made.
        if (Object::OpEquality(pointer->get_pressTarget(), upHandler) && pointer->get_clickEligible())
            UIDispatch::Send<PointerClickHandler>(pointer->get_pressTarget(), pointer, UIDispatch::Handler<PointerClickHandler>());
        else if (dragging)
            UIDispatch::SendUpHierarchy<DropHandler>(over, pointer, UIDispatch::Handler<DropHandler>());
        pointer->set_clickEligible(false);
        pointer->set_pressTarget(nullptr);
        pointer->set_rawPressTarget(nullptr);
        // The end event goes out before the drag flag and target are cleared, so its handler can
        // still read both.
        if (dragging)
            UIDispatch::Send<DragEndHandler>(pointer->get_dragTarget(), pointer, UIDispatch::Handler<DragEndHandler>());
        pointer->set_isDragging(false);
        pointer->set_dragTarget(nullptr);
        if (releaseHover == ReleaseHover::Rehover)
        {
            if (!Object::OpEquality(over, pointer->get_hoverTarget()))
            {
                // Two steps on purpose: a direct move from old to new would skip the parents they
                // share. Going through null makes those parents exit and enter as well.
                UpdateHover(pointer, nullptr);
                UpdateHover(pointer, over);
            }
            return;
        }
        // In the other mode the exit is sent up from the hover target, and the target is then
        // forgotten, leaving nothing hovered until the next update or press.
        UIDispatch::SendUpHierarchy<PointerExitHandler>(pointer->get_hoverTarget(), pointer, UIDispatch::Handler<PointerExitHandler>());
        pointer->set_hoverTarget(nullptr);
    }

    TarmicString* PointerInputModuleBase::ToString()
    {
        // Uses the name of the object's actual class, so a derived module shows its own. Each
        // record follows as a block under a line such as "pointer 0:".
        std::string text = "module: " + std::string(m_Class->m_Name) + "\n";
        Pointers()->ForEach([&](int32_t id, PointerEvent* pointer) {
            if (pointer == nullptr)
                return;
            text += "\npointer " + std::to_string(id) + ":\n" + Tarmic::StringToUTF8(pointer->ToString());
        });
        return Tarmic::StringNewUTF8(text.c_str());
    }
}

// Defines the class tables, one for each class this file implements.
TARMIC_DEFINE_TABLE(OrvixEngine::UI::MouseButtonRecord)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::MouseButtonSlot)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::MouseState)
TARMIC_DEFINE_TABLE(OrvixEngine::UI::PointerInputModuleBase)
