// The slots through which a window system's input reaches the shell's input code: fingers (a
// touchscreen's, and the ones a mouse makes), keys, text, the editing keys and game controllers. A
// slot that is null drops its events.
#pragma once

#include <cstdint>

struct HostFingerEvent
{
    enum Phase : int32_t
    {
        kDown = 0,
        kMoved = 1,
        kUp = 2,
        // The window system took the finger away (the window lost the focus while it was down).
        kCancelled = 3,
    };

    Phase phase;
    // Stable for the finger's whole contact.
    int64_t touchID;
    int64_t fingerID;
    // Normalised 0..1 across the window, origin top-left; deltas likewise.
    float x;
    float y;
    float dx;
    float dy;
    float pressure;
    // Milliseconds of the window system's clock.
    uint32_t timestamp;
    // What the hardware measured, where it says: force with its maximum, and the contact's major
    // radius with its tolerance in view points. SDL fingers carry neither.
    bool forceKnown = false;
    float force = 0.0f;
    float maximumPossibleForce = 0.0f;
    bool radiusKnown = false;
    float majorRadius = 0.0f;
    float majorRadiusTolerance = 0.0f;
};

// A view's force-touch capability, as the platform's trait collection reports it.
enum HostForceTouchCapability : int32_t
{
    kHostForceTouchUnknown = 0,
    kHostForceTouchUnavailable = 1,
    kHostForceTouchAvailable = 2,
};

// The touch ID the mouse's fingers carry (no touch device has it), and their finger IDs: the left
// button's, the one mirrored through the window's centre while Ctrl is held, and the right
// button's, which stays where it went down.
constexpr int64_t kHostMouseTouchID = -1;
constexpr int64_t kHostMouseLeftFinger = 0;
constexpr int64_t kHostMouseMirroredFinger = 1;
constexpr int64_t kHostMouseRightFinger = 2;

// The modifier bits a key event carries, the same bits the GUI's events carry.
enum HostKeyModifier : int32_t
{
    kHostModifierShift = 1,
    kHostModifierControl = 2,
    kHostModifierAlt = 4,
    kHostModifierCommand = 8,
    kHostModifierNumeric = 16,
    kHostModifierCapsLock = 32,
    kHostModifierFunctionKey = 64,
};

// A key going down or up, by its code in the engine's key-code space (never 0: keys without a
// code are not reported). A key held down repeats no down.
struct HostKeyEvent
{
    int32_t code = 0;
    bool down = false;
    int32_t modifiers = 0;
    // Milliseconds of the window system's clock.
    uint32_t timestamp = 0;
};

// The keys that edit text rather than type it.
enum HostEditKey : int32_t
{
    kHostKeyReturn = 0,
    kHostKeyEscape = 1,
    kHostKeyBackspace = 2,
    // A line break, whatever the editor: return is Done in a single-line editor.
    kHostKeyNewline = 3,
};

struct HostInputHooks
{
    void (*finger)(const HostFingerEvent& event) = nullptr;
    void (*key)(const HostKeyEvent& event) = nullptr;
    // UTF-8 text the user typed.
    void (*text)(const char* utf8) = nullptr;
    void (*editKey)(HostEditKey key) = nullptr;
    // Axis value in -1..1.
    void (*controllerAxis)(int32_t controller, int32_t axis, float value) = nullptr;
    void (*controllerButton)(int32_t controller, int32_t button, bool down) = nullptr;
    // extended: the profile with thumbsticks and triggers (every window-system controller has it).
    void (*controllerAdded)(int32_t controller, bool extended) = nullptr;
    void (*controllerRemoved)(int32_t controller) = nullptr;
    // The view's force-touch capability changed (a HostForceTouchCapability value).
    void (*forceTouchCapability)(int32_t capability) = nullptr;
};

HostInputHooks& GetHostInputHooks();
