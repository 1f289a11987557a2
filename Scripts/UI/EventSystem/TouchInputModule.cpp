// The touch module's activation and its processing of fingers, or of the mouse standing in.
#include "Scripts/UI/EventSystem/TouchInputModule.h"

#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Input.h"

namespace OrvixEngine::UI
{
    // Process chooses between real fingers and the left mouse button by whether the device
    // supports touch, and both paths end in the base class's press, move and drag handling. Tick
    // saves the previous mouse position before reading the new one, because ShouldActivate needs
    // the difference when the mouse stands in. A finger's pointer lives in the base class's map
    // and is dropped here in the frame of its release.
    void TouchInputModule::Tick()
    {
        m_LastMousePosition = m_MousePosition;
        const Vector3 mouse = Input::get_mousePosition();
        m_MousePosition = Vector2::Make(mouse.x, mouse.y);
    }

    // Forcing makes the module supported on a device without touch, where Process then takes the
    // mouse path.
    bool TouchInputModule::IsSupported() { return m_ForceModuleActive || Input::get_touchSupported(); }

    // Depends on the device alone; forcing the module active does not switch a touch device to the
    // mouse.
    bool TouchInputModule::UsesMouseAsTouch() { return !Input::get_touchSupported(); }

    bool TouchInputModule::ShouldActivate()
    {
        if (!InputModuleBase::ShouldActivate())
            return false;
        if (m_ForceModuleActive)
            return true;
        if (UsesMouseAsTouch())
        {
            const float dx = m_MousePosition.x - m_LastMousePosition.x;
            const float dy = m_MousePosition.y - m_LastMousePosition.y;
            return Input::GetMouseButtonDown(0) || dx * dx + dy * dy > 0.0f;
        }
        for (int32_t i = 0; i < Input::get_touchCount(); ++i)
        {
            // Ended and canceled touches do not count, so a finger just leaving the screen does
            // not activate the module.
            const TouchPhase phase = Input::GetTouch(i).get_phase();
            if (phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary)
                return true;
        }
        return false;
    }

    void TouchInputModule::Process()
    {
        if (UsesMouseAsTouch())
            ProcessMouseAsTouch();
        else
            ProcessTouchEvents();
    }

    void TouchInputModule::ProcessTouchEvents()
    {
        for (int32_t i = 0; i < Input::get_touchCount(); ++i)
        {
            bool pressed = false, released = false;
            PointerEvent* pointer = GetTouchPointer(Input::GetTouch(i), pressed, released);
            // The press handling comes first in both cases: at a press it sets up the targets for
            // the move and drag below, and at a release it still needs the pointer's record.
            ProcessTouchPress(pointer, pressed, released);
            if (released)
            {
                // Dropped only after the release was delivered. Skipping the move keeps the finger
                // from hovering again, and a later touch with the same id gets a new record, which
                // counts as pressed.
                RemovePointer(pointer);
                continue;
            }
            CallProcessMove(this, pointer);
            CallProcessDrag(this, pointer);
        }
    }

    void TouchInputModule::ProcessMouseAsTouch()
    {
        MouseButtonRecord* record = CallGetMouseState(this, 0)->GetSlot(PointerButton::Left)->record;
        PointerEvent* pointer = record->pointer;
        // The mouse may have travelled far since the last press, unlike a finger that has just
        // landed; clearing the delta keeps that jump from counting as movement in the press frame.
        if (record->PressedThisFrame())
            pointer->set_moveDelta(Vector2::get_zero());
        ProcessTouchPress(pointer, record->PressedThisFrame(), record->ReleasedThisFrame());
        // Moves and drags run only while the button is held, so a mouse passing over objects
        // unpressed causes no hover, just as a lifted finger would not.
        if (Input::GetMouseButton(0))
        {
            CallProcessMove(this, pointer);
            CallProcessDrag(this, pointer);
        }
    }

    void TouchInputModule::ProcessTouchPress(PointerEvent* pointer, bool pressed, bool released)
    {
        // ExitOnly, because after the release no finger is left to hover whatever lies below.
        ProcessPress(pointer, pressed, released, ReleaseHover::ExitOnly);
    }

    TarmicString* TouchInputModule::ToString()
    {
        if (!UsesMouseAsTouch())
            return Tarmic::StringNewUTF8(("Input: touch\n" + Tarmic::StringToUTF8(PointerInputModuleBase::ToString())).c_str());
        // LastPointer does not create a pointer, so this is null until the mouse has been
        // processed, and the base class's text is used instead.
        PointerEvent* mouse = LastPointer(kLeftMousePointer);
        const std::string pointers = Tarmic::StringToUTF8(mouse != nullptr ? mouse->ToString() : PointerInputModuleBase::ToString());
        return Tarmic::StringNewUTF8(("Input: mouse as touch\n" + pointers).c_str());
    }

    void TouchInputModule::ComponentMenu(TarmicObject* attribute)
    {
        static_cast<AddComponentMenu*>(attribute)->m_AddComponentMenu = Tarmic::StringNewUTF8("Event/Touch Input Module");
    }

    void TouchInputModule::FormerForceModuleActive(TarmicObject* attribute)
    {
        // Keeps values saved under the older field name loading into m_ForceModuleActive.
        static_cast<Serialization::FormerlySerializedAsAttribute*>(attribute)->m_oldName = Tarmic::StringNewUTF8("m_AllowActivationOnStandalone");
    }

    void TouchInputModule::AllowActivationObsolete(TarmicObject* attribute)
    {
        // Shared by the getter and the setter of allowActivationOnStandalone, which both work on
        // m_ForceModuleActive.
        static_cast<System::ObsoleteAttribute*>(attribute)->_message = Tarmic::StringNewUTF8("Use forceModuleActive instead");
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::TouchInputModule)
