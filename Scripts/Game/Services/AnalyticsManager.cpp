/*
 * Turns game moments into named analytics events and starts the analytics and attribution
 * sessions. The event methods build a short list of name and text pairs, which LogAnalyticsEvent
 * makes into a Hashtable and passes to AnalyticsService. Callers with a table of their own use
 * LogEvent, which forwards it unchanged. StartSessions picks the application key by device model
 * and reads the remaining keys from ServiceSettings. The static methods keep no state between
 * calls; the lazily made instance is the one thing stored.
 */
#include "Scripts/Game/Services/AnalyticsManager.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Game/Services/AnalyticsService.h"
#include "Scripts/Game/Services/ServiceEntries.h"
#include "Scripts/Game/Services/ServiceSettings.h"

namespace Game
{
    using System::Collections::Hashtable;

    namespace
    {
        // The device model text of the tablet family.
        constexpr const char* kTabletFamily = "Tablet";

        // An event without parameters goes out with a null table, not an empty one, which
        // AnalyticsService passes on as no JSON at all. Values are texts, so callers turn numbers
        // into text first.
        void LogAnalyticsEvent(const char* name, std::initializer_list<std::pair<const char*, std::string>> parameters)
        {
            Hashtable* table = nullptr;
            if (parameters.size() != 0)
            {
                table = Hashtable::New();
                for (const auto& parameter : parameters)
                    table->set_Item(ServiceText(parameter.first), ServiceText(parameter.second.c_str()));
            }
            AnalyticsService::LogEvent(ServiceText(name), table);
        }

        // Rounds a duration down: 59.9 gives 59.
        int32_t WholeSeconds(float seconds)
        {
            // A clock that went wrong reports 0 rather than a value past the integer's range.
            if (!(seconds >= 0.0f))
                return 0;
            // The float literal rounds up to 2147483648, so any value that passes this test is
            // small enough for the cast below.
            if (seconds >= 2147483647.0f)
                return 2147483647;
            return int32_t(std::floor(seconds));
        }
    }

    AnalyticsManager* AnalyticsManager::Instance()
    {
        if (s_Instance == nullptr)
            s_Instance = static_cast<AnalyticsManager*>(Tarmic::ObjectNew(Class()));
        return s_Instance;
    }

    TarmicString* AnalyticsManager::ApplicationKeyFor(TarmicString* deviceModel)
    {
        // A null model reads as empty text, finds no tablet name and so takes the phone key. The
        // search is case-sensitive and matches anywhere in the model text.
        const std::string model = deviceModel != nullptr ? Tarmic::StringToUTF8(deviceModel) : std::string();
        const bool tablet = model.find(kTabletFamily) != std::string::npos;
        return ServiceSettings::GetNamed(tablet ? ServiceSettings::kAnalyticsTabletKey : ServiceSettings::kAnalyticsPhoneKey);
    }

    void AnalyticsManager::StartSessions()
    {
        AnalyticsService::StartSession(ApplicationKeyFor(OrvixEngine::SystemInfo::get_deviceModel()), false);
        // The key, store id and delegate are handed over before TrackAppLaunch, so that they are
        // in place when the launch is reported.
        AttributionService::SetDeveloperKey(ServiceSettings::GetNamed(ServiceSettings::kAttributionDeveloperKey));
        AttributionService::SetAppId(ServiceSettings::GetNamed(ServiceSettings::kStoreAppId));
        AttributionService::SetDelegate(ServiceText(AttributionService::kDelegateName));
        AttributionService::TrackAppLaunch();
    }

    void AnalyticsManager::LogEvent(TarmicString* name, Hashtable* parameters)
    {
        AnalyticsService::LogEvent(name, parameters);
    }

    void AnalyticsManager::LogRunStart(int32_t playCount)
    {
        LogAnalyticsEvent("run_start", { { "play_count", std::to_string(playCount) } });
    }

    void AnalyticsManager::LogRunEnd(int32_t distance, int32_t playCount, float seconds)
    {
        LogAnalyticsEvent("run_end", { { "distance", std::to_string(distance) }, { "play_count", std::to_string(playCount) },
                           { "seconds", std::to_string(WholeSeconds(seconds)) } });
    }

    void AnalyticsManager::LogInterstitialShown()
    {
        LogAnalyticsEvent("interstitial_shown", {});
    }

    void AnalyticsManager::LogDuelWon()
    {
        LogAnalyticsEvent("duel_won", {});
    }

    void AnalyticsManager::LogDuelLost()
    {
        LogAnalyticsEvent("duel_lost", {});
    }

    void AnalyticsManager::LogPlainEvent()
    {
        // The event sent is menu_opened, which the method's name does not show.
        LogAnalyticsEvent("menu_opened", {});
    }

    void AnalyticsManager::LogValueEvent(int32_t value)
    {
        LogAnalyticsEvent("value_reported", { { "value", std::to_string(value) } });
    }
}

TARMIC_DEFINE_TABLE(Game::AnalyticsManager)
