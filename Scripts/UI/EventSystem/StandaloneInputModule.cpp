// The standalone module's activation, navigation repeat and mouse processing.
#include "Scripts/UI/EventSystem/StandaloneInputModule.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/EventSystem/UIDispatch.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // Each tick shifts the mouse position into a last and current pair, which ShouldActivate
        // compares to notice movement. While the module runs, Process first serves the selected
        // object: selected update, then move, then submit and cancel, each step skipped once an
        // earlier one was used. The mouse is processed afterwards in every case, using the button
        // records that the pointer base class builds. The repeat count, last action time and last
        // move vector carry the held-direction state from one frame to the next.
        Vector2 MousePosition()
        {
            const Vector3 mouse = Input::get_mousePosition();
            return Vector2::Make(mouse.x, mouse.y);
        }

        // Approximate comparison, so float noise around zero does not count as input.
        bool NearZero(float value) { return Mathf::Approximately(value, 0.0f); }

        // A key press of an axis this frame is the axis pushed all the way.
        float FullOnPress(float value, TarmicString* axis)
        {
            // Without a press this frame the raw value passes through, so 0.3 stays 0.3. With a
            // press, 0.3 becomes 1 and -0.2 becomes -1, while exactly 0 stays 0 because it has no
            // direction.
            if (!Input::GetButtonDown(axis))
                return value;
            return value < 0.0f ? -1.0f : (value > 0.0f ? 1.0f : 0.0f);
        }
    }

    void StandaloneInputModule::Construct()
    {
        m_HorizontalAxis = Tarmic::StringNewUTF8("Horizontal");
        m_VerticalAxis = Tarmic::StringNewUTF8("Vertical");
        m_SubmitButton = Tarmic::StringNewUTF8("Submit");
        m_CancelButton = Tarmic::StringNewUTF8("Cancel");
        // Ten actions per second means 0.1 seconds between repeats, once the first repeat has
        // waited out the 0.5 second delay.
        m_InputActionsPerSecond = 10.0f;
        m_RepeatDelay = 0.5f;
    }

    void StandaloneInputModule::Tick()
    {
        // The old position has to be saved before it is overwritten; the other way round both
        // would be equal and mouse movement could never activate the module.
        m_LastMousePosition = m_MousePosition;
        m_MousePosition = MousePosition();
    }

    bool StandaloneInputModule::IsSupported() { return m_ForceModuleActive || Input::get_mousePresent(); }

    bool StandaloneInputModule::ShouldActivate()
    {
        // The base check comes first and can refuse even when the module is forced active.
        if (!InputModuleBase::ShouldActivate())
            return false;
        // The squared length is enough for a test against zero: a step of (3, 4) gives 25, and no
        // square root is needed.
        const float dx = m_MousePosition.x - m_LastMousePosition.x;
        const float dy = m_MousePosition.y - m_LastMousePosition.y;
        return m_ForceModuleActive || Input::GetButtonDown(m_SubmitButton) || Input::GetButtonDown(m_CancelButton) ||
            !NearZero(Input::GetAxisRaw(m_HorizontalAxis)) || !NearZero(Input::GetAxisRaw(m_VerticalAxis)) || dx * dx + dy * dy > 0.0f ||
            Input::GetMouseButtonDown(0);
    }

    void StandaloneInputModule::Activate()
    {
        // Both positions start equal, so movement from before the activation is not seen as a
        // fresh step.
        m_MousePosition = MousePosition();
        m_LastMousePosition = m_MousePosition;
        EventSystem* system = eventSystem();
        GameObject* toSelect = system->get_selectedObject();
        // The initial selection is only a fallback; a live current selection is kept and passed to
        // SetSelectedObject again.
        if (!Object::OpImplicit(toSelect))
            toSelect = system->get_initialSelection();
        system->SetSelectedObject(toSelect, GetBaseEvent());
    }

    void StandaloneInputModule::Process()
    {
        bool used = SendSelectedUpdate();
        if (eventSystem()->get_navigationEventsEnabled())
        {
            // A used selected update, such as one from a control that consumes the keys itself,
            // holds back both the move and the submit of this frame.
            if (!used)
                used = SendMove();
            if (!used)
                SendSubmit();
        }
        ProcessMouse(0);
    }

    bool StandaloneInputModule::SendSelectedUpdate()
    {
        GameObject* selected = eventSystem()->get_selectedObject();
        if (!Object::OpImplicit(selected))
            return false;
        UIEvent* data = GetBaseEvent();
        UIDispatch::Send<SelectedUpdateHandler>(selected, data, UIDispatch::Handler<SelectedUpdateHandler>());
        return data->get_used();
    }

    Vector2 StandaloneInputModule::RawMoveVector()
    {
        return Vector2::Make(FullOnPress(Input::GetAxisRaw(m_HorizontalAxis), m_HorizontalAxis), FullOnPress(Input::GetAxisRaw(m_VerticalAxis), m_VerticalAxis));
    }

    bool StandaloneInputModule::SendMove()
    {
        // Unscaled time keeps the repeat running while the game's time scale is zero.
        const float time = Time::get_unscaledTime();
        const Vector2 move = RawMoveVector();
        if (NearZero(move.x) && NearZero(move.y))
        {
            // Only the count is cleared; the last time and vector stay and still take part in the
            // tests of the next move.
            m_RepeatCount = 0;
            return false;
        }
        bool allow = Input::GetButtonDown(m_HorizontalAxis) || Input::GetButtonDown(m_VerticalAxis);
        // The dot product is positive for directions less than 90 degrees apart: right after right
        // gives 1, up after right gives 0, left after right gives -1. The very first move is
        // compared with a zero vector and so is not similar.
        const bool similar = move.x * m_LastMoveVector.x + move.y * m_LastMoveVector.y > 0.0f;
        // With the defaults, a move sent at 1.0 sets the count to 1, so holding the direction
        // sends the next one after 1.5. The count is then 2 and further moves follow at intervals
        // of just over 0.1. A turn to a dissimilar direction waits only the 0.1, even at count 1.
        if (!allow)
            allow = similar && m_RepeatCount == 1 ? time > m_LastActionTime + m_RepeatDelay : time > m_LastActionTime + 1.0f / m_InputActionsPerSecond;
        if (!allow)
            return false;
        AxisEvent* data = GetAxisEvent(move.x, move.y, kDefaultDeadZone);
        UIDispatch::Send<MoveHandler>(eventSystem()->get_selectedObject(), data, UIDispatch::Handler<MoveHandler>());
        // A new direction restarts the count, so the increment below makes it 1 and the next
        // repeat waits for the full delay again.
        if (!similar)
            m_RepeatCount = 0;
        ++m_RepeatCount;
        // Recorded only for moves really sent. Updating it in the refused frames as well would
        // keep pushing the deadline ahead and a held direction would not repeat.
        m_LastActionTime = time;
        m_LastMoveVector = move;
        return data->get_used();
    }

    bool StandaloneInputModule::SendSubmit()
    {
        if (!Object::OpImplicit(eventSystem()->get_selectedObject()))
            return false;
        // Submit and cancel share this one record, so the result is true if either was used. The
        // selected object is read again for each, since a submit handler may change the selection.
        UIEvent* data = GetBaseEvent();
        if (Input::GetButtonDown(m_SubmitButton))
            UIDispatch::Send<SubmitHandler>(eventSystem()->get_selectedObject(), data, UIDispatch::Handler<SubmitHandler>());
        if (Input::GetButtonDown(m_CancelButton))
            UIDispatch::Send<CancelHandler>(eventSystem()->get_selectedObject(), data, UIDispatch::Handler<CancelHandler>());
        return data->get_used();
    }

    void StandaloneInputModule::ProcessMouse(int32_t pointerId)
    {
        MouseState* mouse = CallGetMouseState(this, pointerId);
        MouseButtonRecord* left = mouse->GetSlot(PointerButton::Left)->record;
        // The press runs before the drag because it sets the drag target that ProcessDrag works
        // with.
        ProcessMousePress(left);
        CallProcessMove(this, left->pointer);
        CallProcessDrag(this, left->pointer);
        // Right and middle only press and drag; hover follows the left pointer alone, so enter and
        // exit are not repeated per button.
        for (PointerButton button : { PointerButton::Right, PointerButton::Middle })
        {
            MouseButtonRecord* record = mouse->GetSlot(button)->record;
            ProcessMousePress(record);
            CallProcessDrag(this, record->pointer);
        }
        // The wheel is read from the left pointer and goes to a handler found from the object
        // under it, not to the selected object.
        const Vector2 scroll = left->pointer->get_scrollDelta();
        if (!NearZero(scroll.x * scroll.x + scroll.y * scroll.y))
        {
            GameObject* handler = UIDispatch::FindHandler<ScrollHandler>(left->pointer->get_pointerCurrentRaycast().hitObject);
            UIDispatch::SendUpHierarchy<ScrollHandler>(handler, left->pointer, UIDispatch::Handler<ScrollHandler>());
        }
    }

    void StandaloneInputModule::ProcessMousePress(MouseButtonRecord* record)
    {
        // PressedAndReleased makes both flags true, so a click that falls within one frame is
        // pressed and released in this single call.
        ProcessPress(record->pointer, record->PressedThisFrame(), record->ReleasedThisFrame(), ReleaseHover::Rehover);
    }

    void StandaloneInputModule::ComponentMenu(TarmicObject* attribute)
    {
        static_cast<AddComponentMenu*>(attribute)->m_AddComponentMenu = Tarmic::StringNewUTF8("Event/Standalone Input Module");
    }

    void StandaloneInputModule::FormerForceModuleActive(TarmicObject* attribute)
    {
        // Data saved under this older field name still loads into m_ForceModuleActive, so the
        // string must stay as it is.
        static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNewUTF8("m_AllowActivationOnMobileDevice");
    }

    void StandaloneInputModule::AllowActivationObsolete(TarmicObject* attribute)
    {
        static_cast<System::ObsoleteAttribute*>(attribute)->_message = Tarmic::StringNewUTF8("Use forceModuleActive instead");
    }

    void StandaloneInputModule::InputModeObsolete(TarmicObject* attribute)
    {
        static_cast<System::ObsoleteAttribute*>(attribute)->_message =
            Tarmic::StringNewUTF8("Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.");
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::StandaloneInputModule)
