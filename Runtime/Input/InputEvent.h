// One input event as the immediate-mode GUI event queue, the mouse emulation from touches and the
// script Event objects carry it.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector2f.h"

struct InputEvent
{
    // The two types the GUI event queue drops instead of queuing; a fresh event has the first.
    static constexpr int32_t kTypeIgnore = 11;
    static constexpr int32_t kTypeUsed = 16;

    int32_t type;
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button;
    int32_t modifiers;
    float pressure;
    int32_t clickCount;
    uint16_t character;
    uint16_t keyCode;
    // Owned by the event (global array new, label "NewDelete"), or null.
    char* commandName;

    // Type 11, everything else 0, no command name.
    InputEvent();
    // Releases the command name, nothing else.
    ~InputEvent();
    // Every field by value; the command name is duplicated, so each event owns its own text.
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);

    // Replaces the command name with a copy of the text (null clears it).
    void SetCommandName(const char* name);
};
