// One immediate-mode GUI input event as scripts see it: the object holds only the native event's
// pointer, and every property reads or writes that record through an internal call.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Input.h"

namespace OrvixEngine
{
    enum class EventType : int32_t
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        KeyUp = 5,
        ScrollWheel = 6,
        Repaint = 7,
        Layout = 8,
        DragUpdated = 9,
        DragPerform = 10,
        Ignore = 11,
        Used = 12,
        ValidateCommand = 13,
        ExecuteCommand = 14,
        DragExited = 15,
        ContextClick = 16,
    };
    TARMIC_ENUM(EventType, "OrvixEngine", "EventType", { "MouseDown", 0 }, { "MouseUp", 1 }, { "MouseMove", 2 }, { "MouseDrag", 3 },
        { "KeyDown", 4 }, { "KeyUp", 5 }, { "ScrollWheel", 6 }, { "Repaint", 7 }, { "Layout", 8 }, { "DragUpdated", 9 },
        { "DragPerform", 10 }, { "Ignore", 11 }, { "Used", 12 }, { "ValidateCommand", 13 }, { "ExecuteCommand", 14 },
        { "DragExited", 15 }, { "ContextClick", 16 })

    // Bits of the modifier keys held with an event.
    enum class EventModifiers : int32_t
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 4,
        Command = 8,
        Numeric = 16,
        CapsLock = 32,
        FunctionKey = 64,
    };
    TARMIC_ENUM(EventModifiers, "OrvixEngine", "EventModifiers", { "None", 0 }, { "Shift", 1 }, { "Control", 2 }, { "Alt", 4 },
        { "Command", 8 }, { "Numeric", 16 }, { "CapsLock", 32 }, { "FunctionKey", 64 })

    struct Event : TarmicObject
    {
        TARMIC_CLASS(Event, TarmicObject, "OrvixEngine", "Event", Tarmic::kTypeSealed)
        // The native event; the engine reads it as the first field.
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
    };
}
