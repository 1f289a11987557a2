// The slots through which a window system's input reaches the shell's input code: fingers, text and
// game controllers. A slot that is null drops its events.
#pragma once

#include <cstdint>

struct HostFingerEvent
{
    enum Phase : int32_t
    {
        kDown = 0,
        kMoved = 1,
        kUp = 2,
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
};

struct HostInputHooks
{
    void (*finger)(const HostFingerEvent& event) = nullptr;
    // UTF-8 text the user typed.
    void (*text)(const char* utf8) = nullptr;
    // Axis value in -1..1.
    void (*controllerAxis)(int32_t controller, int32_t axis, float value) = nullptr;
    void (*controllerButton)(int32_t controller, int32_t button, bool down) = nullptr;
    void (*controllerAdded)(int32_t controller) = nullptr;
    void (*controllerRemoved)(int32_t controller) = nullptr;
};

HostInputHooks& GetHostInputHooks();
