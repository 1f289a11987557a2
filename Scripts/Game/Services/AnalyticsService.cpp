/*
 * Passes analytics and attribution calls from script code to the native entries of AnalyticsKit.
 * Each method looks up its entry by name through AnalyticsEntry, converts its script strings to
 * UTF-8 and calls the entry at once. Event parameters travel as one JSON text. The function
 * pointer slots are the state kept here.
 */
#include "Scripts/Game/Services/AnalyticsService.h"

#include <string>

#include "Platform/Services/Analytics/AnalyticsKit.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Services/ServiceEntries.h"

namespace Game
{
    namespace
    {
        // The call is typed by the slot and not by the name looked up, so each signature must
        // agree with the kit's entry of that name.
        void (*s_AnalyticsStartSession)(int32_t, const char*, bool) = nullptr;
        void (*s_AnalyticsLogEvent)(int32_t, const char*, const char*) = nullptr;
        void (*s_AnalyticsSetDeveloperKey)(const char*) = nullptr;
        void (*s_AnalyticsSetAppId)(const char*) = nullptr;
        void (*s_AnalyticsSetDelegate)(const char*) = nullptr;
        void (*s_AnalyticsTrackAppLaunch)() = nullptr;

        template<class F>
        F* AnalyticsEntry(F*& slot, const char* name)
        {
            return ServiceEntry(slot, &AnalyticsKit::FindEntry, name);
        }
    }

    void AnalyticsService::StartSession(TarmicString* applicationKey, bool crashReporting)
    {
        // The converted key is a temporary that lasts until this statement ends, so its pointer is
        // good for the length of the call.
        AnalyticsEntry(s_AnalyticsStartSession, "OrvixAnalytics_StartSession")(OrvixEngine::Application::get_platform(), ServiceUtf8(applicationKey).c_str(), crashReporting);
    }

    void AnalyticsService::LogEvent(TarmicString* name, System::Collections::Hashtable* parameters)
    {
        // Null parameters reach the kit as a null pointer, while an empty table is still
        // serialized and sent as JSON. The text is held in a local so that its pointer stays valid
        // through the call below.
        TarmicString* json = parameters != nullptr ? JsonCodec::Serialize(parameters) : nullptr;
        const std::string text = ServiceUtf8(json);
        AnalyticsEntry(s_AnalyticsLogEvent, "OrvixAnalytics_LogEvent")(OrvixEngine::Application::get_platform(), ServiceUtf8(name).c_str(), json != nullptr ? text.c_str() : nullptr);
    }

    void AttributionService::SetDeveloperKey(TarmicString* key)
    {
        AnalyticsEntry(s_AnalyticsSetDeveloperKey, "OrvixAttribution_SetDeveloperKey")(ServiceUtf8(key).c_str());
    }

    void AttributionService::SetAppId(TarmicString* appId)
    {
        AnalyticsEntry(s_AnalyticsSetAppId, "OrvixAttribution_SetAppId")(ServiceUtf8(appId).c_str());
    }

    void AttributionService::SetDelegate(TarmicString* objectName)
    {
        AnalyticsEntry(s_AnalyticsSetDelegate, "OrvixAttribution_SetDelegate")(ServiceUtf8(objectName).c_str());
    }

    void AttributionService::TrackAppLaunch()
    {
        AnalyticsEntry(s_AnalyticsTrackAppLaunch, "OrvixAttribution_TrackAppLaunch")();
    }
}

TARMIC_DEFINE_TABLE(Game::AnalyticsService)
TARMIC_DEFINE_TABLE(Game::AttributionService)
