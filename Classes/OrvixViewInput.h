// The engine view's input from the host: every host finger (a touchscreen's or one the mouse makes)
// becomes one platform touch for its whole contact and reaches the touch entries of its phase, with
// the tap count of a run of quick taps at one spot and the force the host measured; keys reach the
// input manager's key tables and the immediate-mode GUI's key events (while the on-screen keyboard
// has them, only the keyboard); typed text and the editing keys reach the on-screen keyboard;
// controllers join the host's controller kit.
//
// After the engine's entry, each of the view's four touch handlers calls every registered touch hook
// in the order they were added, with the touches that changed. The view also has one trait-change
// hook slot, which the view never fills itself; it is raised with the previous trait collection
// whenever the host changes the view's traits.
#pragma once

#include <cstddef>

#include "Platform/Host/HostTouch.h"

struct HostFingerEvent;

struct EngineViewTouchHooks
{
    void (*began)(const HostTouch* touches, size_t count) = nullptr;
    void (*moved)(const HostTouch* touches, size_t count) = nullptr;
    void (*ended)(const HostTouch* touches, size_t count) = nullptr;
    void (*cancelled)(const HostTouch* touches, size_t count) = nullptr;
};

// Main thread. Adding the same hooks twice calls them twice; removing hooks that were never added
// changes nothing.
void AddEngineViewTouchHooks(const EngineViewTouchHooks& hooks);
void RemoveEngineViewTouchHooks(const EngineViewTouchHooks& hooks);

typedef void (*EngineViewTraitChangeHook)(const HostTraitCollection* previous);
// The one slot; null empties it.
void SetEngineViewTraitChangeHook(EngineViewTraitChangeHook hook);
EngineViewTraitChangeHook GetEngineViewTraitChangeHook();
const HostTraitCollection& GetEngineViewTraitCollection();
// Replaces the traits and raises the slot's hook with the ones replaced.
void SetEngineViewTraitCollection(const HostTraitCollection& traits);

// The engine view's bounds in points; zero before the host's input is connected.
float GetEngineViewBoundsWidth();
float GetEngineViewBoundsHeight();

// Fills the host's input hook slots; at launch, before any event. Also the once-only launch steps of
// the input devices: the controller kit and the keyboard.
void ConnectHostInput();
// Empties the slots and forgets the live fingers.
void DisconnectHostInput();
// The hook for fingers (tests drive it directly).
void HandleHostFinger(const HostFingerEvent& event);
size_t GetLiveHostFingerCount();
