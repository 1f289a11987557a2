// The plug-in's plain C entry points, which its script class calls, and the table the script class
// finds them in by name (once each, on first use).
#pragma once

#include <cstdint>

extern "C"
{
    // One record per live touch in a new buffer through `out`, which the caller frees with free();
    // the buffer's length in bytes, or 0 with `out` untouched when there are none.
    int32_t OrvixForceTouch_GetTrackedTouches(uint8_t** out);
    // Script screen pixels per view point for a screen size in pixels.
    float OrvixForceTouch_GetTouchPointScale(float screenSize);
    void OrvixForceTouch_StartTouchTracking(float screenSize);
    void OrvixForceTouch_StopTouchTracking();
    int32_t OrvixForceTouch_GetForceTouchCapabilityCode();
    // UTF-8 texts; a null pointer reads as empty text.
    void OrvixForceTouch_SetForceTouchCallback(const char* gameObject, const char* method);
    void OrvixForceTouch_RemoveForceTouchCallback();
    bool OrvixForceTouch_TouchRadiusSupported();
}

typedef void (*ForceTouchEntry)();
// The entry of that name, or null.
ForceTouchEntry FindForceTouchEntry(const char* name);
