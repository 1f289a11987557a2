// The key-code space shared by keys, mouse buttons and joystick buttons.
#pragma once

#include <cstdint>

enum : int32_t
{
    kNoKeyCode = 0,
    kKeyCodeCount = 570,
    // Mouse button b is key code kMouseButton0KeyCode + b.
    kMouseButton0KeyCode = 323,
    kMouseButtonCount = 7,
    // Button B of any joystick is kJoystickButton0KeyCode + B; of joystick J (1 to 11) it is
    // kJoystickButton0KeyCode + kJoystickButtonCount * J + B.
    kJoystickButton0KeyCode = 330,
    kJoystickButtonCount = 20,
    kNamedJoystickCount = 11,
};
