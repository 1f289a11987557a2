// The ad mediation service's C entry points, which its script binding resolves by name. Answers
// reach the listener object as send-messages whose text is a JSON value.
#pragma once

#include <cstdint>

#include "Platform/Services/Delivery/ServiceDelivery.h"

extern "C"
{
    // The game object the answers go to (UTF-8; null or empty: answers are dropped).
    void OrvixAdMediation_SetListener(const char* objectName);
    bool OrvixAdMediation_IsAdAvailable(const char* zone);
    // Options: a JSON object of option keys to texts (null: none).
    void OrvixAdMediation_ShowAd(const char* zone, const char* optionsJson);
    // Once a frame, from the binding.
    void OrvixAdMediation_Pump();
}

namespace AdMediationKit
{
    // The message names of the eleven informational events, in the order of the service's
    // documentation, and of the two show answers among them.
    extern const char* const kEventMethods[11];
    constexpr const char* kRewardedCompleted = "OnRewardedCompleted";
    constexpr const char* kAdWillClose = "OnAdWillClose";

    Services::EntryPoint FindEntry(const char* name);
}
