// What tests script of the ad kit: the outcome of the next loads, the kit unloading an interstitial,
// and the player tapping an ad and coming back from its action. Main thread.
#pragma once

#include <string>

class AdBannerView;
class AdInterstitial;

namespace AdKit::Testing
{
    // One load's answer: loaded, or failed with the error's description, after this many turns.
    struct LoadOutcome
    {
        bool loaded = false;
        std::string error;
        int turns = 1;
    };

    // Offline again: no scripted outcomes, no pending answers.
    void Reset();
    // Queued: each later load (banner or interstitial) takes the next outcome; with none left it
    // fails as the offline service does.
    void ScriptNextLoad(const LoadOutcome& outcome);
    // Loads requested since the last reset.
    int GetLoadCount();

    // The service withdraws a loaded interstitial: it is no longer loaded and its delegate hears so.
    void UnloadInterstitial(AdInterstitial* ad);
    // The player taps the ad. Answers whether the delegate let the action run; a running action
    // ends with the matching Finish call.
    bool TapBanner(AdBannerView* banner, bool leavesApplication);
    void FinishBannerAction(AdBannerView* banner);
    bool TapInterstitial(AdInterstitial* ad, bool leavesApplication);
    void FinishInterstitialAction(AdInterstitial* ad);
}

