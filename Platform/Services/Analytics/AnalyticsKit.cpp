#include "Platform/Services/Analytics/AnalyticsKit.h"

#include <string>

#include "Platform/Services/Analytics/AnalyticsTesting.h"

namespace AnalyticsKit
{
    namespace
    {
        Services::CallLog& AnalyticsLog()
        {
            static Services::CallLog s_Log;
            return s_Log;
        }

        Services::CallLog& AttributionLog()
        {
            static Services::CallLog s_Log;
            return s_Log;
        }
    }
}

using namespace AnalyticsKit;

extern "C"
{
    void OrvixAnalytics_StartSession(int32_t platform, const char* applicationKey, bool crashReporting)
    {
        if (platform != kDevicePlatform)
            return;
        AnalyticsLog().Record("session " + Services::TextOf(applicationKey) + " crash=" + (crashReporting ? "1" : "0"));
    }

    void OrvixAnalytics_LogEvent(int32_t platform, const char* name, const char* parametersJson)
    {
        if (platform != kDevicePlatform)
            return;
        AnalyticsLog().Record("event " + Services::TextOf(name) + " " + (parametersJson != nullptr ? parametersJson : "null"));
    }

    void OrvixAttribution_SetDeveloperKey(const char* key)
    {
        AttributionLog().Record("developerKey " + Services::TextOf(key));
    }

    void OrvixAttribution_SetAppId(const char* appId)
    {
        AttributionLog().Record("appId " + Services::TextOf(appId));
    }

    void OrvixAttribution_SetDelegate(const char* objectName)
    {
        AttributionLog().Record("delegate " + Services::TextOf(objectName));
    }

    void OrvixAttribution_TrackAppLaunch()
    {
        AttributionLog().Record("launch");
    }
}

namespace AnalyticsKit
{
    Services::EntryPoint FindEntry(const char* name)
    {
        static const Services::NamedEntry kEntries[] = {
            ORVIX_SERVICE_ENTRY(OrvixAnalytics_StartSession),
            ORVIX_SERVICE_ENTRY(OrvixAnalytics_LogEvent),
            ORVIX_SERVICE_ENTRY(OrvixAttribution_SetDeveloperKey),
            ORVIX_SERVICE_ENTRY(OrvixAttribution_SetAppId),
            ORVIX_SERVICE_ENTRY(OrvixAttribution_SetDelegate),
            ORVIX_SERVICE_ENTRY(OrvixAttribution_TrackAppLaunch),
        };
        return Services::FindEntry(kEntries, sizeof(kEntries) / sizeof(kEntries[0]), name);
    }
}

namespace AnalyticsKit::Testing
{
    void Reset()
    {
        AnalyticsLog().Clear();
        AttributionLog().Clear();
    }

    const std::vector<std::string>& GetAnalyticsLog()
    {
        return AnalyticsLog().GetLines();
    }

    const std::vector<std::string>& GetAttributionLog()
    {
        return AttributionLog().GetLines();
    }
}
