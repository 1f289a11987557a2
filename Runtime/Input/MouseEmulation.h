// A mouse made from the frame's touches: the number of fingers down gives buttons 0 to 2, their
// average position the mouse position, and the immediate-mode GUI gets mouse down, up, move and
// drag events. Runs once per frame right after the touch snapshot; nothing here allocates.
#pragma once

#include <cstdint>

struct InputEvent;

void EmulateMouseFromTouches();
// Position (y flipped by the screen height), delta, pressure 1 and the largest tap count among the
// live touches' records (at least 1), from the input manager's current mouse.
void MakeMouseEventFromInput(InputEvent& event);
// A down (type 0) or up (type 1) event for the button; an up is followed by a second up at the
// largest float coordinates, which moves the pointer out of every control.
void QueueMouseButtonEvent(int32_t button, bool down);
// Back to the state of a new process (tests).
void ResetMouseEmulation();
