// Hands the input to the services' script faces as one message of a service: the first byte picks
// the service and the message name, the rest is the message text. A rewarded video and an
// interstitial wait and the ad event logger listens meanwhile; the log is a stand-in. Whatever the
// text, the message returns without raising, each waiting request is called back at most once, and
// once called back it no longer waits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Services/AdMediation/AdMediationKit.h"
#include "Platform/Services/Interstitial/InterstitialKit.h"
#include "Platform/Services/Interstitial/InterstitialTesting.h"
#include "Platform/Services/Social/SocialKit.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Services/AdMediation.h"
#include "Scripts/Game/Services/AdsManager.h"
#include "Scripts/Game/Services/Interstitials.h"
#include "Scripts/Game/Services/ServiceListeners.h"
#include "Scripts/Game/Services/ServicesRuntimeStart.h"
#include "Scripts/Game/Services/SocialService.h"
#include "Scripts/Game/Services/StartupComponents.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // Counts the callbacks of two waiting ad requests while one service message is delivered. Each
    // run resets the counters, starts both requests through the ads manager, lets the first input
    // byte route the message, and then compares the counters with the manager's pending flags. The
    // manager and the event logger outlive a single input, so both requests are ended before the
    // run returns. The counters are globals because the callback lambdas capture nothing.
    int s_Rewarded = 0;
    int s_Interstitial = 0;

    int32_t Platform() { return 8; }

    // Positions in these tables are part of the input format, since the selector byte indexes
    // them. A name inserted in the middle shifts the meaning of the seeds and of any saved input.
    const char* const kAdMethods[] = { "OnSessionStarted", "OnSessionError", "OnAdAvailabilityResponse", "OnAdWillClose", "OnRewardedCompleted",
        "OnOfferDisplayed", "OnOfferClosed", "OnNotificationReceived", "OnNotificationOpened", "OnConfigurationLoaded", "OnGameDataReceived",
        "OnNothing" };
    const char* const kInterstitialMethods[] = { InterstitialKit::kFailed, InterstitialKit::kDismissed, InterstitialKit::kClosed,
        InterstitialKit::kClicked, "OnNothing" };
    const char* const kSocialMethods[] = { SocialKit::kInitComplete, SocialKit::kLoginResult, SocialKit::kGraphResult, "OnNothing" };

    template<size_t N>
    const char* Pick(const char* const (&names)[N], uint8_t selector)
    {
        // The upper six bits give 0 to 63, and the remainder keeps the index inside whichever
        // table is passed. Selector 29 has low bits 1 and upper bits 7, so among the five
        // interstitial names it picks index 2, kClosed.
        return names[(selector >> 2) % N];
    }

    void WriteServiceMessageSeeds(FuzzSeedWriter& writer)
    {
        const struct
        {
            const char* name;
            // The low two bits name the service and the rest the method: 4 << 2 | 0 is 16, which
            // is service 0 and index 4, OnRewardedCompleted.
            uint8_t selector;
            const char* text;
        } seeds[] = {
            { "reward", uint8_t(4 << 2 | 0), R"({"zone": "z", "name": "coins", "amount": 3})" },
            { "availability", uint8_t(2 << 2 | 0), "[true, 0]" },
            { "notification", uint8_t(7 << 2 | 0), R"([1, "a", "b"])" },
            { "failed", uint8_t(0 << 2 | 1), R"({"location": "Default", "error": "NoAdFound"})" },
            { "dismissed", uint8_t(1 << 2 | 1), R"({"location": "Default"})" },
            { "login", uint8_t(1 << 2 | 2), R"(1:{"loggedIn": true})" },
            { "broken", uint8_t(1 << 2 | 0), "{\"a\": [1, 2" },
        };
        for (const auto& seed : seeds)
        {
            const std::string input = std::string(1, char(seed.selector)) + seed.text;
            writer.Add(seed.name, std::string_view(input));
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteServiceMessageSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Game::AdEventLogger* s_Logger = nullptr;
    Game::ServicesRuntime::StartOnce("Fuzz Domain", true, { { "OrvixEngine.Application::get_platform", reinterpret_cast<void*>(&Platform) } });
    // Without a first byte there is no selector to read, and size - 1 below would wrap.
    if (size == 0)
        return 0;
    if (s_Logger == nullptr)
    {
        s_Logger = static_cast<Game::AdEventLogger*>(Tarmic::ObjectNew(Game::AdEventLogger::Class()));
        // This handle is never freed, so the logger stays alive for the whole process and OnEnable
        // runs only once, on the first input that is not empty.
        Tarmic::GCHandleNew(s_Logger, Tarmic::kGCHandleStrong);
        s_Logger->OnEnable();
    }
    Game::AdsManager* ads = Game::AdsManager::Instance();
    s_Rewarded = 0;
    s_Interstitial = 0;
    ads->ShowRewardedVideo(Game::RewardedVideoCallback::FromLambda([](bool, TarmicObject*) { ++s_Rewarded; }));
    InterstitialKit::Testing::SetCached("Default");
    // Both settings come before ShowInterstitial: an ad is cached for the location, and the show
    // brings no end of its own, so the request is still waiting when the message arrives.
    InterstitialKit::Testing::SetShowEnd(InterstitialKit::Testing::ShowEnd::kNothing);
    ads->ShowInterstitial(System::Action::FromLambda([] { ++s_Interstitial; }));

    const uint8_t selector = data[0];
    TarmicString* message = Tarmic::StringNewUTF8(reinterpret_cast<const char*>(data) + 1, size - 1);
    TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
        switch (selector & 3)
        {
            case 0: Game::AdMediation::ReceiveNamed(Pick(kAdMethods, selector), message); break;
            case 1: Game::Interstitials::ReceiveNamed(Pick(kInterstitialMethods, selector), message); break;
            // Low bits 2 and 3 both lead here, so no selector value is left without a service.
            default: Game::SocialService::ReceiveNamed(Pick(kSocialMethods, selector), message); break;
        }
    });
    // A request that was not called back may still wait; its pending flag counts against it only
    // once its counter is 1. The test has to run before the cleanup below, which may call back a
    // request that still waits.
    if (raised != nullptr || s_Rewarded > 1 || s_Interstitial > 1 || (s_Rewarded == 1 && ads->rewardedPending) ||
        (s_Interstitial == 1 && ads->interstitialPending))
        std::abort();
    // The next input starts with both requests ended.
    ads->OnAdWillClose();
    // A callback made during this cleanup is not counted against any input, as the counters are
    // reset before the next requests start.
    ads->OnInterstitialDone(nullptr);
    return 0;
}
