// The controller poll over the host's controller kit.
#include "Runtime/Input/GameControllers.h"

#include <cmath>
#include <cstdio>

#include "Platform/Host/HostGameControllers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"

namespace
{
    // Turns the state of the host's controllers into key states and joystick axes of the input
    // manager. Each poll walks the controllers twice: the first walk gathers in s_SharedHeld which
    // buttons are held anywhere, the second writes sticks, buttons and pause state through SetKey
    // and SetAxis. The pause handler only flips a flag between polls, which the next poll reports
    // and clears. LoadGameControllerFramework has to run first, since the controller count stays 0
    // until then and a poll writes no input.
    enum : int32_t
    {
        kPauseTrackedControllers = 4,
        kButtonPause = 0,
        kButtonDpadUp = 4,
        kButtonDpadRight = 5,
        kButtonDpadDown = 6,
        kButtonDpadLeft = 7,
        kButtonLeftShoulder = 8,
        kButtonRightShoulder = 9,
        kButtonLeftTrigger = 10,
        kButtonRightTrigger = 11,
        kButtonY = 12,
        kButtonB = 13,
        kButtonA = 14,
        kButtonX = 15,
    };

    bool s_FrameworkTried = false;
    bool s_FrameworkLoaded = false;
    // Indexed by the controller's place in the host list; GamepadPausedHandler sets a flag and the
    // poll clears it once the press is reported.
    uint8_t s_PauseFlags[kPauseTrackedControllers] = {};
    // Per button, whether any controller holds it in this poll.
    bool s_SharedHeld[kJoystickButtonCount] = {};
    // True only during the second walk of a poll, when s_SharedHeld is complete. Outside it
    // SetJoystickButton uses the caller's own state for the shared name.
    bool s_Polling = false;

    // A negative second number selects the one-number format: "joystick button %d" with 14 and -1
    // gives "joystick button 14".
    int32_t KeyCodeOf(const char* format, int32_t first, int32_t second)
    {
        char name[64];
        if (second < 0)
            std::snprintf(name, sizeof(name), format, first);
        else
            std::snprintf(name, sizeof(name), format, first, second);
        return InputManager::KeyNameToCode(name);
    }

    void SetKey(int32_t code, bool pressed)
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetKeyState(code, pressed);
    }

    void SetAxis(int32_t joystick, int32_t axis, float value)
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetJoystickAxis(joystick, axis, value);
    }

    // One controller's buttons by joystick button number; `reported` marks the numbers its
    // profile has.
    struct ButtonStates
    {
        HostControllerElement elements[kJoystickButtonCount];
        bool reported[kJoystickButtonCount] = {};
    };

    // Numbers the profile lacks keep reported false, so the poll skips them instead of writing a
    // release: a controller that is not extended leaves the two trigger numbers untouched.
    void ReadButtons(const HostGameController& controller, uint32_t index, ButtonStates& out)
    {
        auto put = [&out](int32_t button, const HostControllerElement& element) {
            out.elements[button] = element;
            out.reported[button] = true;
        };
        const HostControllerElement* buttons = controller.buttons;
        put(kButtonDpadUp, buttons[kHostButtonDpadUp]);
        put(kButtonDpadRight, buttons[kHostButtonDpadRight]);
        put(kButtonDpadDown, buttons[kHostButtonDpadDown]);
        put(kButtonDpadLeft, buttons[kHostButtonDpadLeft]);
        put(kButtonA, buttons[kHostButtonA]);
        put(kButtonB, buttons[kHostButtonB]);
        put(kButtonY, buttons[kHostButtonY]);
        put(kButtonX, buttons[kHostButtonX]);
        put(kButtonLeftShoulder, buttons[kHostButtonLeftShoulder]);
        put(kButtonRightShoulder, buttons[kHostButtonRightShoulder]);
        if (controller.extended)
        {
            put(kButtonLeftTrigger, controller.Trigger(kHostAxisLeftTrigger));
            put(kButtonRightTrigger, controller.Trigger(kHostAxisRightTrigger));
        }
        // Pause comes from the flag and not from the host's button array. Only the first four
        // controllers have a flag, so a fifth reports no button 0.
        if (index < kPauseTrackedControllers)
        {
            HostControllerElement pause;
            pause.pressed = s_PauseFlags[index] != 0;
            pause.value = pause.pressed ? 1.0f : 0.0f;
            out.elements[kButtonPause] = pause;
            out.reported[kButtonPause] = true;
        }
    }
}

void LoadGameControllerFramework()
{
    if (s_FrameworkTried)
        return;
    s_FrameworkTried = true;
    // The host's kit is always there; the flag keeps the platform's order (no controllers before).
    s_FrameworkLoaded = true;
}

bool IsGameControllerFrameworkLoaded()
{
    return s_FrameworkLoaded;
}

uint32_t GetGameControllerCount()
{
    return s_FrameworkLoaded ? uint32_t(GetHostControllerCount()) : 0;
}

void SetJoystickButton(int32_t joystick, int32_t button, bool pressed)
{
    SetKey(KeyCodeOf("joystick %d button %d", joystick, button), pressed);
    // Say controller 1 holds button 14 and controller 2 does not. The call for controller 2 has
    // pressed = false, yet s_SharedHeld[14] is true, so "joystick button 14" stays held while
    // "joystick 2 button 14" is released.
    const bool shared = s_Polling && button >= 0 && button < kJoystickButtonCount ? s_SharedHeld[button] : pressed;
    SetKey(KeyCodeOf("joystick button %d", button, -1), shared);
}

void GamepadPausedHandler(const HostGameController& controller)
{
    const uint32_t count = GetGameControllerCount();
    for (uint32_t i = 0; i < count && i < kPauseTrackedControllers; ++i)
    {
        const HostGameController* listed = GetHostController(i);
        // Matched by id because the handler is given the controller, not its index. Two calls
        // before the next poll set the flag and clear it again.
        if (listed != nullptr && listed->id == controller.id)
        {
            s_PauseFlags[i] = s_PauseFlags[i] != 0 ? 0 : 1;
            return;
        }
    }
}

void PollGameControllers()
{
    const uint32_t count = GetGameControllerCount();
    // The shared names first take every controller's state, so no controller's poll releases a
    // button another holds (which would also report a new press each frame).
    for (bool& held : s_SharedHeld)
        held = false;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (const HostGameController* controller = GetHostController(i))
        {
            ButtonStates states;
            ReadButtons(*controller, i, states);
            for (int32_t b = 0; b < kJoystickButtonCount; ++b)
                s_SharedHeld[b] = s_SharedHeld[b] || (states.reported[b] && states.elements[b].pressed);
        }
    }

    s_Polling = true;
    for (uint32_t i = 0; i < count; ++i)
    {
        HostGameController* controller = GetHostController(i);
        if (controller == nullptr)
            continue;
        // Row 0 is the merged row that the input manager computes itself, so the first controller
        // writes row 1.
        const int32_t joystick = int32_t(i) + 1;
        // Only an empty handler is filled in, so one that is already set stays.
        if (controller->pausedHandler == nullptr)
            controller->pausedHandler = &GamepadPausedHandler;

        if (controller->extended)
        {
            SetAxis(joystick, 0, controller->axes[kHostAxisLeftX]);
            // Y is stored negated, and the default "Vertical" joystick axis is inverted, which
            // turns it back: a stick Y of 0.5 is written as -0.5 and read as a positive value.
            SetAxis(joystick, 1, -controller->axes[kHostAxisLeftY]);
            SetAxis(joystick, 2, controller->axes[kHostAxisRightX]);
            SetAxis(joystick, 3, -controller->axes[kHostAxisRightY]);
        }
        else
        {
            SetAxis(joystick, 0, controller->DpadX());
            SetAxis(joystick, 1, -controller->DpadY());
        }

        ButtonStates states;
        ReadButtons(*controller, i, states);
        // Starts at 1 because axis 0 carries the X direction, which the value of button 0 would
        // overwrite. Pause follows after the loop as a key without an axis.
        for (int32_t b = 1; b < kJoystickButtonCount; ++b)
        {
            if (!states.reported[b])
                continue;
            SetJoystickButton(joystick, b, states.elements[b].pressed);
            // Whole numbers only: an axis reads 1 at full press and 0 below it.
            SetAxis(joystick, b, std::trunc(states.elements[b].value));
        }
        if (states.reported[kButtonPause])
        {
            SetJoystickButton(joystick, kButtonPause, states.elements[kButtonPause].pressed);
            // Cleared only after both walks have read it, so the press lasts one poll: the next
            // one reads 0 and releases the key.
            s_PauseFlags[i] = 0;
        }
    }
    s_Polling = false;
}

void ResetGameControllers()
{
    s_FrameworkTried = false;
    s_FrameworkLoaded = false;
    for (uint8_t& flag : s_PauseFlags)
        flag = 0;
}
