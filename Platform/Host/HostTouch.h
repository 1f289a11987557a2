// A finger on a host view as the platform's touch object shows it, and the view's trait collection.
// The touch answers force, its maximum, the major radius and its tolerance only where the hardware
// measured them; a window system's fingers measure none of them.
#pragma once

#include <cstdint>

#include "Platform/Host/HostInputHooks.h"

struct HostTouch
{
    // The same for the finger's whole contact and never 0: later events are linked to earlier ones
    // by it, as the platform links them by the touch object.
    uintptr_t identity = 0;
    // View points, origin top-left.
    float locationX = 0.0f;
    float locationY = 0.0f;
    float previousLocationX = 0.0f;
    float previousLocationY = 0.0f;
    bool answersForce = false;
    float force = 0.0f;
    float maximumPossibleForce = 0.0f;
    bool answersMajorRadius = false;
    float majorRadius = 0.0f;
    float majorRadiusTolerance = 0.0f;
};

// Whether touches of this host have a major-radius property at all (each touch still says whether
// it measured one).
constexpr bool kHostTouchHasMajorRadius = true;

struct HostTraitCollection
{
    bool answersForceTouchCapability = true;
    // A new view reports no force touch until told otherwise.
    int32_t forceTouchCapability = kHostForceTouchUnavailable;
};
