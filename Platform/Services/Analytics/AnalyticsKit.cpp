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

        std::string TextOf(const char* text)
        {
            return text != nullptr ? std::string(text) : std::string();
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
        AnalyticsLog().Record("session " + TextOf(applicationKey) + " crash=" + (crashReporting ? "1" : "0"));
    }

    void OrvixAnalytics_LogEvent(int32_t platform, const char* name, const char* parametersJson)
    {
        if (platform != kDevicePlatform)
            return;
        AnalyticsLog().Record("event " + TextOf(name) + " " + (parametersJson != nullptr ? parametersJson : "null"));
    }

    void OrvixAttribution_SetDeveloperKey(const char* key)
    {
        AttributionLog().Record("developerKey " + TextOf(key));
    }

    void OrvixAttribution_SetAppId(const char* appId)
    {
        AttributionLog().Record("appId " + TextOf(appId));
    }

    void OrvixAttribution_SetDelegate(const char* objectName)
    {
        AttributionLog().Record("delegate " + TextOf(objectName));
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
            { "OrvixAnalytics_StartSession", Services::EraseEntry(&OrvixAnalytics_StartSession) },
            { "OrvixAnalytics_LogEvent", Services::EraseEntry(&OrvixAnalytics_LogEvent) },
            { "OrvixAttribution_SetDeveloperKey", Services::EraseEntry(&OrvixAttribution_SetDeveloperKey) },
            { "OrvixAttribution_SetAppId", Services::EraseEntry(&OrvixAttribution_SetAppId) },
            { "OrvixAttribution_SetDelegate", Services::EraseEntry(&OrvixAttribution_SetDelegate) },
            { "OrvixAttribution_TrackAppLaunch", Services::EraseEntry(&OrvixAttribution_TrackAppLaunch) },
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
