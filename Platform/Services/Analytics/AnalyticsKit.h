// The analytics and attribution services' C entry points, which their script bindings resolve by
// name. Analytics acts only on the device's platform code, which the binding passes with each call;
// on any other it does nothing.
#pragma once

#include <cstdint>

#include "Platform/Services/Delivery/ServiceDelivery.h"

extern "C"
{
    void OrvixAnalytics_StartSession(int32_t platform, const char* applicationKey, bool crashReporting);
    // Parameters: a JSON object of names to texts, or null for none.
    void OrvixAnalytics_LogEvent(int32_t platform, const char* name, const char* parametersJson);

    void OrvixAttribution_SetDeveloperKey(const char* key);
    void OrvixAttribution_SetAppId(const char* appId);
    // The game object the service's own callbacks would go to.
    void OrvixAttribution_SetDelegate(const char* objectName);
    void OrvixAttribution_TrackAppLaunch();
}

namespace AnalyticsKit
{
    // The platform code of the device the services run on.
    constexpr int32_t kDevicePlatform = 8;

    Services::EntryPoint FindEntry(const char* name);
}
