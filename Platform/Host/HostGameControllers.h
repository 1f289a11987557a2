// The game-controller kit as the shell sees it: the connected controllers in connection order, each
// with its profile's elements as the window system last reported them, and the pause handler the
// engine installs. Buttons and axes are numbered as the window system numbers them. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>

enum HostControllerButton : int32_t
{
    kHostButtonA = 0,
    kHostButtonB = 1,
    kHostButtonX = 2,
    kHostButtonY = 3,
    kHostButtonBack = 4,
    kHostButtonGuide = 5,
    // The pause button: a press calls the controller's pause handler.
    kHostButtonStart = 6,
    kHostButtonLeftStick = 7,
    kHostButtonRightStick = 8,
    kHostButtonLeftShoulder = 9,
    kHostButtonRightShoulder = 10,
    kHostButtonDpadUp = 11,
    kHostButtonDpadDown = 12,
    kHostButtonDpadLeft = 13,
    kHostButtonDpadRight = 14,
    kHostButtonCount = 15,
};

enum HostControllerAxis : int32_t
{
    kHostAxisLeftX = 0,
    // Window-system sticks are positive downwards; the controller's own y values are positive up.
    kHostAxisLeftY = 1,
    kHostAxisRightX = 2,
    kHostAxisRightY = 3,
    kHostAxisLeftTrigger = 4,
    kHostAxisRightTrigger = 5,
    kHostAxisCount = 6,
};

// One pressable element: its analog value 0..1 and whether it counts as pressed.
struct HostControllerElement
{
    float value = 0.0f;
    bool pressed = false;
};

struct HostGameController;
typedef void (*HostControllerPausedHandler)(const HostGameController& controller);

struct HostGameController
{
    // The window system's instance number.
    int32_t id = 0;
    // Extended profile: two thumbsticks and two triggers besides the basic profile's direction pad,
    // four face buttons and two shoulders.
    bool extended = true;
    HostControllerElement buttons[kHostButtonCount];
    // Stick values -1..1, y positive up; trigger values 0..1.
    float axes[kHostAxisCount] = {};
    HostControllerPausedHandler pausedHandler = nullptr;

    // The direction pad as two axes: right and up positive.
    float DpadX() const { return buttons[kHostButtonDpadRight].value - buttons[kHostButtonDpadLeft].value; }
    float DpadY() const { return buttons[kHostButtonDpadUp].value - buttons[kHostButtonDpadDown].value; }
    // A trigger as a pressable element: pressed from half travel.
    HostControllerElement Trigger(int32_t axis) const;
};

size_t GetHostControllerCount();
// Null for an index outside the list.
HostGameController* GetHostController(size_t index);
// A controller already connected keeps its place and state.
void HostControllerConnected(int32_t id, bool extended);
void HostControllerDisconnected(int32_t id);
// Events for controllers that are not connected are dropped; so are numbers outside the enums.
void HostControllerButtonChanged(int32_t id, int32_t button, bool down);
// Window-system stick values (y positive down) or trigger values, already in -1..1.
void HostControllerAxisChanged(int32_t id, int32_t axis, float value);
void ResetHostControllers();
