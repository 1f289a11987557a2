// A full-screen interstitial ad: loads on creation, is shown from a view controller, keeps the
// engine paused while it covers the game and reloads after it was shown or unloaded when asked to.
// A failed load is retried after a wait that doubles from one second up to a minute, so an offline
// service is not asked again on every turn. Nothing in the engine creates one. Main thread.
#pragma once

#include <memory>

#include "Platform/Host/HostObject.h"
#include "Platform/Host/HostTimers.h"
#include "Platform/Services/PlatformAds/AdKit.h"

class HostViewController;

class OrvixInterstitialAd : public HostObject, public AdInterstitialDelegate
{
public:
    OrvixInterstitialAd(HostViewController* presentController, bool autoReload);
    ~OrvixInterstitialAd() override;

    // Null between an unload and the next load.
    AdInterstitial* GetInterstitial() const { return m_Interstitial.get(); }
    void Show();
    void ReloadAD();
    // The wait before the next retry of a failed load, in seconds.
    double GetRetryDelay() const { return m_RetryDelay; }

    // ---- interstitial delegate ----
    void InterstitialAdDidLoad(AdInterstitial* ad) override;
    void InterstitialAdDidFail(AdInterstitial* ad, const AdError& error) override;
    void InterstitialAdDidUnload(AdInterstitial* ad) override;
    bool InterstitialAdActionShouldBegin(AdInterstitial* ad, bool willLeaveApplication) override;
    void InterstitialAdActionDidFinish(AdInterstitial* ad) override;

private:
    void LoadAD();
    void UnloadAD();
    void HandleReloadAD();
    void CancelRetry();

    std::unique_ptr<AdInterstitial> m_Interstitial;
    HostViewController* m_PresentController;
    bool m_AutoReload;
    bool m_DidShowAd = false;
    double m_RetryDelay = 1.0;
    HostTimers::Handle m_RetryTimer = 0;
    // Cleared when the object goes: a queued reload for it does nothing.
    std::shared_ptr<bool> m_Alive;
};
