// The GUI event types by number, as the dispatcher, the clip stack and the control filter test them.
#pragma once

#include <cstdint>

enum GUIEventType : int32_t
{
    kGUIEventMouseDown = 0,
    kGUIEventMouseUp = 1,
    kGUIEventMouseMove = 2,
    kGUIEventMouseDrag = 3,
    kGUIEventKeyDown = 4,
    kGUIEventKeyUp = 5,
    kGUIEventScrollWheel = 6,
    kGUIEventRepaint = 7,
    kGUIEventLayout = 8,
    kGUIEventDragUpdated = 9,
    kGUIEventDragPerform = 10,
    kGUIEventIgnore = 11,
    kGUIEventUsed = 12,
    kGUIEventDragExited = 15,
    kGUIEventContextClick = 16,
};

// The Shift bit of the event's modifiers.
constexpr int32_t kGUIModifierShift = 1;
