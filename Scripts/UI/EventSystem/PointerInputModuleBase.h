// The base of the modules that follow pointers: one record per mouse button or finger, kept from
// frame to frame, raycast each frame, and turned into hover and drag events. The concrete modules
// decide when a press and a release happen.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/UI/EventSystem/InputModuleBase.h"
#include "Scripts/UI/EventSystem/UIEvent.h"

namespace OrvixEngine::UI
{
    // How a mouse button changed this frame.
    enum class FramePress : int32_t
    {
        Pressed = 0,
        Released = 1,
        PressedAndReleased = 2,
        Unchanged = 3,
    };
    TARMIC_ENUM(FramePress, "OrvixEngine.UI.Events", "FramePress", { "Pressed", 0 }, { "Released", 1 }, { "PressedAndReleased", 2 }, { "Unchanged", 3 })

    struct MouseButtonRecord : TarmicObject
    {
        TARMIC_CLASS(MouseButtonRecord, TarmicObject, "OrvixEngine.UI.Events", "MouseButtonRecord")
        TARMIC_FIELD(FramePress, frameState, Tarmic::kFieldPublic)
        TARMIC_FIELD(PointerEvent*, pointer, Tarmic::kFieldPublic)
        TARMIC_METHOD(PressedThisFrame)
        TARMIC_METHOD(ReleasedThisFrame)

        static MouseButtonRecord* New();
        bool PressedThisFrame() { return frameState == FramePress::Pressed || frameState == FramePress::PressedAndReleased; }
        bool ReleasedThisFrame() { return frameState == FramePress::Released || frameState == FramePress::PressedAndReleased; }
    };

    struct MouseButtonSlot : TarmicObject
    {
        TARMIC_CLASS(MouseButtonSlot, TarmicObject, "OrvixEngine.UI.Events", "MouseButtonSlot")
        TARMIC_FIELD(PointerButton, button, Tarmic::kFieldPublic)
        TARMIC_FIELD(MouseButtonRecord*, record, Tarmic::kFieldPublic)
    };

    // The three mouse buttons' records of this frame.
    struct MouseState : TarmicObject
    {
        using SlotList = System::Collections::Generic::List<MouseButtonSlot*>;

        TARMIC_CLASS(MouseState, TarmicObject, "OrvixEngine.UI.Events", "MouseState")
        TARMIC_FIELD(SlotList*, m_Slots, Tarmic::kFieldPrivate)
        TARMIC_METHOD(AnyPressesThisFrame)
        TARMIC_METHOD(AnyReleasesThisFrame)
        TARMIC_METHOD(GetSlot)
        TARMIC_METHOD(SetSlot)

        static MouseState* New();
        bool AnyPressesThisFrame();
        bool AnyReleasesThisFrame();
        // The button's slot, appended (pressed, no pointer) on first use.
        MouseButtonSlot* GetSlot(PointerButton button);
        void SetSlot(PointerButton button, FramePress frameState, PointerEvent* pointer);
    };

    struct PointerInputModuleBase : InputModuleBase
    {
        using PointerMap = System::Collections::Generic::Dictionary<int32_t, PointerEvent*>;

        static constexpr int32_t kLeftMousePointer = -1;
        static constexpr int32_t kRightMousePointer = -2;
        static constexpr int32_t kMiddleMousePointer = -3;

        TARMIC_CLASS(PointerInputModuleBase, InputModuleBase, "OrvixEngine.UI.Events", "PointerInputModuleBase", Tarmic::kTypeAbstract)
        TARMIC_FIELD(PointerMap*, m_Pointers, Tarmic::kFieldPrivate)
        TARMIC_FIELD(MouseState*, m_MouseState, Tarmic::kFieldPrivate)
        TARMIC_METHOD_OVERLOAD(GetMouseState, Tarmic::kVirtual, MouseState* (PointerInputModuleBase::*)())
        TARMIC_METHOD_OVERLOAD(GetMouseState, Tarmic::kVirtual, MouseState* (PointerInputModuleBase::*)(int32_t))
        TARMIC_METHOD(ProcessMove, Tarmic::kVirtual)
        TARMIC_METHOD(ProcessDrag, Tarmic::kVirtual)
        TARMIC_METHOD(IsPointerOverObject, Tarmic::kOverride)
        TARMIC_METHOD(ToString, Tarmic::kOverride)
        TARMIC_METHOD(GetPointer)
        TARMIC_METHOD(RemovePointer)
        TARMIC_METHOD(LastPointer)
        TARMIC_METHOD(GetTouchPointer)
        TARMIC_METHOD(CopyPointer)
        TARMIC_METHOD(FrameStateOf)
        TARMIC_METHOD(ShouldStartDrag)
        TARMIC_METHOD(ClearSelection)
        TARMIC_METHOD(DeselectIfSelectionChanged)

        // The existing pointer of the id; else a new one when create is set (created true), or null.
        PointerEvent* GetPointer(int32_t pointerId, bool create, bool& created);
        void RemovePointer(PointerEvent* pointer);
        // Never creates.
        PointerEvent* LastPointer(int32_t pointerId);
        // The finger's pointer moved to the touch and raycast; a new pointer counts as pressed.
        PointerEvent* GetTouchPointer(Touch touch, bool& pressed, bool& released);
        // Position, deltas, the current hit and the hover target.
        static void CopyPointer(PointerEvent* from, PointerEvent* to);
        static FramePress FrameStateOf(int32_t button);
        // Through the virtual form with pointer id 0.
        MouseState* GetMouseState();
        // The three mouse pointers (-1, -2, -3) at the mouse, raycast once for all three.
        MouseState* GetMouseState(int32_t pointerId);
        // A movement of exactly the threshold starts the drag.
        static bool ShouldStartDrag(Vector2 pressPosition, Vector2 position, float threshold, bool applyThreshold);
        void ProcessMove(PointerEvent* pointer);
        // Only in a frame with movement: starts the drag past the threshold and sends Drag; a drag
        // on another object than the press target ends that press without a click.
        void ProcessDrag(PointerEvent* pointer);
        bool IsPointerOverObject(int32_t pointerId);
        // Every pointer exits what it hovers, the pointers go, and nothing stays selected.
        void ClearSelection();
        // Deselects unless the press landed on the selected object or below it without a select
        // handler of its own.
        void DeselectIfSelectionChanged(GameObject* pressed, UIEvent* data);
        TarmicString* ToString();

        PointerMap* Pointers();
        static MouseState* CallGetMouseState(PointerInputModuleBase* module, int32_t pointerId);
        static void CallProcessMove(PointerInputModuleBase* module, PointerEvent* pointer);
        static void CallProcessDrag(PointerInputModuleBase* module, PointerEvent* pointer);

        // How the two modules end a press: the standalone one hovers again from the object under
        // the pointer, the touch one only exits up from its hover target.
        enum class ReleaseHover
        {
            Rehover,
            ExitOnly,
        };
        // The press and release of one pointer: press target, click count and drag target at the
        // press; up, click or drop, and the drag's end at the release.
        void ProcessPress(PointerEvent* pointer, bool pressed, bool released, ReleaseHover releaseHover);

    private:
        // Raycasts the pointer through the event system and keeps the first valid hit.
        void CastPointer(PointerEvent* pointer);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::UI::MouseButtonRecord)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::MouseButtonSlot)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::MouseState)
TARMIC_EXTERN_TABLE(OrvixEngine::UI::PointerInputModuleBase)
