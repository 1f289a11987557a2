// The interstitial service's C entry points, which its script binding resolves by name. Answers
// reach the listener object as send-messages whose text is a JSON object with the location (and,
// for a failure, the error's name).
#pragma once

#include "Platform/Services/Delivery/ServiceDelivery.h"

extern "C"
{
    void OrvixInterstitial_SetListener(const char* objectName);
    bool OrvixInterstitial_Has(const char* location);
    // One becomes available a number of frames later (a cached location stays cached until shown).
    void OrvixInterstitial_Cache(const char* location);
    // Shows the cached one, which is then used up; without one the show fails with "NoAdFound".
    void OrvixInterstitial_Show(const char* location);
    // Once a frame, from the binding.
    void OrvixInterstitial_Pump();
}

namespace InterstitialKit
{
    constexpr const char* kFailed = "OnInterstitialFailed";
    constexpr const char* kDismissed = "OnInterstitialDismissed";
    constexpr const char* kClosed = "OnInterstitialClosed";
    constexpr const char* kClicked = "OnInterstitialClicked";
    // The error a show without a cached interstitial fails with.
    constexpr const char* kNoAdFound = "NoAdFound";

    Services::EntryPoint FindEntry(const char* name);
}
