// The engine view's input from the host: every host finger (the left mouse button among them)
// becomes one platform touch for its whole contact and reaches the touch entries of its phase;
// typed text and the editing keys reach the on-screen keyboard; controllers join the host's
// controller kit. Hardware keys reach the engine only as the text they type.
#pragma once

#include <cstddef>

struct HostFingerEvent;

// Fills the host's input hook slots; at launch, before any event. Also the once-only launch steps of
// the input devices: the controller kit and the keyboard.
void ConnectHostInput();
// Empties the slots and forgets the live fingers.
void DisconnectHostInput();
// The hook for fingers (tests drive it directly).
void HandleHostFinger(const HostFingerEvent& event);
size_t GetLiveHostFingerCount();
