#include "Platform/Services/AdMediation/AdMediationKit.h"

#include <algorithm>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "Platform/Services/AdMediation/AdMediationTesting.h"

namespace AdMediationKit
{
    const char* const kEventMethods[11] = { "OnSessionStarted", "OnSessionError", "OnAdAvailabilityResponse", kAdWillClose,
        kRewardedCompleted, "OnOfferDisplayed", "OnOfferClosed", "OnNotificationReceived", "OnNotificationOpened",
        "OnConfigurationLoaded", "OnGameDataReceived" };

    namespace
    {
        struct Kit
        {
            std::set<std::string> availableZones;
            Testing::ShowOutcome outcome = Testing::ShowOutcome::kNothing;
            std::string currency = "coins";
            int amount = 1;
            Services::Endpoint endpoint;
        };

        Kit& GetKit()
        {
            static Kit s_Kit;
            return s_Kit;
        }

    }
}

using namespace AdMediationKit;

extern "C"
{
    void OrvixAdMediation_SetListener(const char* objectName)
    {
        GetKit().endpoint.SetListener(objectName);
    }

    bool OrvixAdMediation_IsAdAvailable(const char* zone)
    {
        Kit& kit = GetKit();
        const std::string name = Services::TextOf(zone);
        kit.endpoint.log.Record("available " + name);
        return kit.availableZones.count(name) != 0;
    }

    void OrvixAdMediation_ShowAd(const char* zone, const char* optionsJson)
    {
        Kit& kit = GetKit();
        const std::string name = Services::TextOf(zone);
        kit.endpoint.log.Record("show " + name + " " + (optionsJson != nullptr ? optionsJson : "null"));
        switch (kit.outcome)
        {
            case Testing::ShowOutcome::kCompletedThenClosed:
            {
                const nlohmann::json reward = { { "zone", name }, { "name", kit.currency }, { "amount", kit.amount } };
                kit.endpoint.Post(kRewardedCompleted, reward.dump());
                kit.endpoint.Post(kAdWillClose, "null");
                break;
            }
            case Testing::ShowOutcome::kClosedOnly: kit.endpoint.Post(kAdWillClose, "null"); break;
            case Testing::ShowOutcome::kNothing: break;
        }
    }

    void OrvixAdMediation_Pump()
    {
        GetKit().endpoint.outbox.Pump();
    }
}

namespace AdMediationKit
{
    Services::EntryPoint FindEntry(const char* name)
    {
        static const Services::NamedEntry kEntries[] = {
            ORVIX_SERVICE_ENTRY(OrvixAdMediation_SetListener),
            ORVIX_SERVICE_ENTRY(OrvixAdMediation_IsAdAvailable),
            ORVIX_SERVICE_ENTRY(OrvixAdMediation_ShowAd),
            ORVIX_SERVICE_ENTRY(OrvixAdMediation_Pump),
        };
        return Services::FindEntry(kEntries, sizeof(kEntries) / sizeof(kEntries[0]), name);
    }
}

namespace AdMediationKit::Testing
{
    void Reset()
    {
        Kit& kit = GetKit();
        kit.availableZones.clear();
        kit.outcome = ShowOutcome::kNothing;
        kit.currency = "coins";
        kit.amount = 1;
        kit.endpoint.outbox.Clear();
        kit.endpoint.log.Clear();
    }

    void SetAvailable(const std::string& zone, bool available)
    {
        if (available)
            GetKit().availableZones.insert(zone);
        else
            GetKit().availableZones.erase(zone);
    }

    void SetShowOutcome(ShowOutcome outcome, const std::string& currency, int amount)
    {
        Kit& kit = GetKit();
        kit.outcome = outcome;
        kit.currency = currency;
        kit.amount = amount;
    }

    bool RaiseEvent(const std::string& method, const std::string& argumentsJson)
    {
        const char* const* end = kEventMethods + 11;
        const char* const* found = std::find_if(kEventMethods, end, [&](const char* name) { return method == name; });
        if (found == end)
            return false;
        GetKit().endpoint.Post(*found, argumentsJson);
        return true;
    }

    const std::vector<std::string>& GetCallLog()
    {
        return GetKit().endpoint.log.GetLines();
    }

    size_t GetPendingCount()
    {
        return GetKit().endpoint.outbox.GetPendingCount();
    }
}
