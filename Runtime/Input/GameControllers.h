// Game controllers as joysticks: once per frame, after the touch snapshot, every connected
// controller's buttons become key states (under "joystick J button B" and "joystick button B") and
// its sticks and buttons joystick axes of row J = index + 1. A controller's pause button shows as
// button 0 going down in one poll and up in the next.
#pragma once

#include <cstdint>

struct HostGameController;

// Once per process: the controller kit is looked up; before it, no controller is seen.
void LoadGameControllerFramework();
bool IsGameControllerFrameworkLoaded();
// 0 without the kit.
uint32_t GetGameControllerCount();
void PollGameControllers();
// The kit's pause handler: toggles the pause flag of the controller's index when it is below 4.
void GamepadPausedHandler(const HostGameController& controller);
// Both key names of the button; codes outside the key table are ignored. The shared name is held
// while any controller holds the button, so an idle controller does not release another's press.
void SetJoystickButton(int32_t joystick, int32_t button, bool pressed);
// Pause flags and the framework flag back to a new process's (tests).
void ResetGameControllers();
