// The interstitial's loads, showing and reload rules.
#include "Classes/OrvixInterstitialAd.h"

#include <algorithm>
#include <cstdio>

#include "Classes/Orvix/ViewControllerObservers.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Platform/iOS/PlatformEvents.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"

namespace
{
    const double kFirstAdRetryDelay = 1.0;
    const double kLongestAdRetryDelay = 60.0;
}

OrvixInterstitialAd::OrvixInterstitialAd(HostViewController* presentController, bool autoReload)
    : m_PresentController(presentController), m_AutoReload(autoReload), m_Alive(std::make_shared<bool>(true))
{
    // Show registers this object as a view controller observer, and viewWillAppear: takes it off
    // again. The pair therefore brackets one showing: the engine pauses when the game's view has
    // gone and resumes when it is about to return.
    Implement("viewDidDisappear:", [](const void*) { SetPlayerPausedFromPlatform(true); });
    Implement("viewWillAppear:", [this](const void*) {
        SetPlayerPausedFromPlatform(false);
        RemoveViewControllerObservers(this);
    });
    LoadAD();
}

OrvixInterstitialAd::~OrvixInterstitialAd()
{
    *m_Alive = false;
    // The retry timer's callback holds a bare this and does not look at m_Alive, so it must be
    // cancelled before the object goes.
    CancelRetry();
    // A shown ad goes first: the game's view appears again and the listener lets the engine run.
    UnloadAD();
    RemoveViewControllerObservers(this);
}

void OrvixInterstitialAd::LoadAD()
{
    m_Interstitial = std::make_unique<AdInterstitial>();
    m_Interstitial->SetDelegate(this);
}

void OrvixInterstitialAd::UnloadAD()
{
    // The delegate is cleared first so that destroying the ad cannot call back into this object
    // and start another load.
    if (m_Interstitial != nullptr)
        m_Interstitial->SetDelegate(nullptr);
    m_Interstitial.reset();
}

void OrvixInterstitialAd::HandleReloadAD()
{
    UnloadAD();
    if (m_AutoReload)
        LoadAD();
}

void OrvixInterstitialAd::ReloadAD()
{
    CancelRetry();
    UnloadAD();
    LoadAD();
}

void OrvixInterstitialAd::CancelRetry()
{
    if (m_RetryTimer != 0)
        HostTimers::Cancel(m_RetryTimer);
    m_RetryTimer = 0;
}

void OrvixInterstitialAd::Show()
{
    AddViewControllerObservers(this);
    m_DidShowAd = true;
    if (m_Interstitial != nullptr)
        m_Interstitial->PresentFromViewController(m_PresentController);
}

void OrvixInterstitialAd::InterstitialAdDidLoad(AdInterstitial*)
{
    m_RetryDelay = kFirstAdRetryDelay;
    RaiseInterstitialLoaded();
}

void OrvixInterstitialAd::InterstitialAdDidFail(AdInterstitial*, const AdError& error)
{
    std::printf("ADInterstitialAd error: %s\n", error.localizedDescription.c_str());
    // The ad that failed goes now; the next load waits, longer after every failure in a row.
    UnloadAD();
    CancelRetry();
    const double delay = m_RetryDelay;
    // Failures in a row wait 1, 2, 4, 8, 16, 32 and then 60 seconds each; only a successful load
    // sets the wait back to 1, ReloadAD does not.
    m_RetryDelay = std::min(m_RetryDelay * 2.0, kLongestAdRetryDelay);
    m_RetryTimer = HostTimers::Schedule(delay, [this]() {
        // The timer has fired, so its handle is dropped before a later CancelRetry could pass it
        // on.
        m_RetryTimer = 0;
        UnloadAD();
        LoadAD();
    });
}

void OrvixInterstitialAd::InterstitialAdDidUnload(AdInterstitial*)
{
    HandleReloadAD();
}

bool OrvixInterstitialAd::InterstitialAdActionShouldBegin(AdInterstitial*, bool)
{
    return true;
}

void OrvixInterstitialAd::InterstitialAdActionDidFinish(AdInterstitial*)
{
    // Accepts one finish per Show; a repeated one, or one without a Show, queues no reload.
    if (!m_DidShowAd)
        return;
    m_DidShowAd = false;
    std::weak_ptr<bool> alive = m_Alive;
    // The reload destroys the ad making this call, so it waits for a later turn of the run loop.
    // This object may be gone by then, which the weak flag detects.
    GetMainRunLoop().Post([this, alive]() {
        if (auto flag = alive.lock(); flag && *flag)
            HandleReloadAD();
    });
}
