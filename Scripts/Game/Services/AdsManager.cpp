/*
 * Shows rewarded videos and interstitials for callers that pass a callback, and reduces the
 * several events a service may raise for one ad to a single call of it. Each show stores the
 * callback, marks the request pending and subscribes the handlers before it asks the service to
 * show; each end undoes all of that before calling back. The two kinds keep separate state, so one
 * of each may be pending together. The handlers are made once with the single instance and kept in
 * its fields, so that removal gets the same delegates that were added.
 */
#include "Scripts/Game/Services/AdsManager.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Services/AdMediation.h"
#include "Scripts/Game/Services/AnalyticsManager.h"
#include "Scripts/Game/Services/Interstitials.h"
#include "Scripts/Game/Services/ServiceEntries.h"

namespace Game
{
    using System::Collections::Hashtable;

    namespace
    {
        constexpr const char* kRewardedZone = "rewardedVideoZone";
        constexpr const char* kLocation = Interstitials::kLocationDefault;

        void LogAds(const std::string& line)
        {
            OrvixEngine::Debug::Log(ServiceText(line.c_str()));
        }
    }

    AdsManager* AdsManager::Instance()
    {
        if (s_Instance != nullptr)
            return s_Instance;
        AdsManager* manager = static_cast<AdsManager*>(Tarmic::ObjectNew(Class()));
        // The lambdas capture nothing and find the manager through Instance(), so they rely on
        // s_Instance being set by the time an event arrives.
        manager->completedHandler = ServiceRecordEvent::FromLambda([](Hashtable* reward) { AdsManager::Instance()->OnRewardedCompleted(reward); });
        manager->willCloseHandler = ServiceEvent::FromLambda([] { AdsManager::Instance()->OnAdWillClose(); });
        manager->failedHandler = ServiceTextPairEvent::FromLambda([](TarmicString* location, TarmicString* error) {
            AdsManager::Instance()->OnInterstitialFailed(location, error);
        });
        // One handler serves the dismissed, closed and clicked events, as each of them ends the
        // request in the same way.
        manager->doneHandler = ServiceTextEvent::FromLambda([](TarmicString* location) { AdsManager::Instance()->OnInterstitialDone(location); });
        s_Instance = manager;
        return manager;
    }

    TarmicString* AdsManager::GetRewardedZone()
    {
        return ServiceText(kRewardedZone);
    }

    bool AdsManager::IsRewardedVideoReady()
    {
        return AdMediation::IsAdAvailable(GetRewardedZone());
    }

    bool AdsManager::HasInterstitial()
    {
        return Interstitials::Has(ServiceText(kLocation));
    }

    void AdsManager::CacheInterstitial()
    {
        Interstitials::Cache(ServiceText(kLocation));
    }

    void AdsManager::ShowRewardedVideo(RewardedVideoCallback* callback)
    {
        // A request still pending is ended as not completed, so its caller hears false and its
        // handlers are removed before the new ones are added.
        if (rewardedPending)
            EndRewarded(false, nullptr);
        rewardedCallback = callback;
        rewardedPending = true;
        // Subscribed before ShowAd, so an event raised from within that call is already heard.
        AdMediation::add_onRewardedCompleted(completedHandler);
        AdMediation::add_onAdWillClose(willCloseHandler);
        Hashtable* options = Hashtable::New();
        // Option values are texts, so this is the word "false" and not a boxed bool.
        options->set_Item(ServiceText(AdMediation::kOptionPrePopup), ServiceText("false"));
        AdMediation::ShowAd(GetRewardedZone(), options);
    }

    void AdsManager::OnRewardedCompleted(Hashtable* reward)
    {
        // The first event to arrive settles the request. After a reward the callback gets true,
        // and the closing that follows finds nothing pending and is ignored.
        if (rewardedPending)
            EndRewarded(true, reward);
    }

    void AdsManager::OnAdWillClose()
    {
        if (rewardedPending)
            EndRewarded(false, nullptr);
    }

    void AdsManager::EndRewarded(bool completed, TarmicObject* reward)
    {
        // The request is over before its caller hears of it, so a caller that asks again at once
        // starts a new one.
        RewardedVideoCallback* callback = rewardedCallback;
        rewardedCallback = nullptr;
        rewardedPending = false;
        AdMediation::remove_onRewardedCompleted(completedHandler);
        AdMediation::remove_onAdWillClose(willCloseHandler);
        // A rewarded video may be asked for without a callback; the reward is null unless the
        // video was completed.
        if (callback != nullptr)
            callback->Invoke(completed, reward);
    }

    void AdsManager::ShowInterstitial(System::Action* callback)
    {
        // The caller of a request still showing hears first, whatever becomes of this one.
        if (interstitialPending)
            EndInterstitial();
        // With nothing cached, the caller isn't kept waiting: an interstitial is requested for a
        // later call and the callback runs at once. On this path a null callback raises a null
        // reference, while EndInterstitial passes over one.
        if (!HasInterstitial())
        {
            LogAds("Ads: no interstitial cached; asking for one");
            CacheInterstitial();
            if (callback == nullptr)
                Tarmic::RaiseNullReference();
            callback->Invoke();
            return;
        }
        LogAds("Ads: showing an interstitial");
        interstitialCallback = callback;
        // The pending flag and the handlers are in place before Show, so a failure reported during
        // that call still ends the request and reaches the caller.
        interstitialPending = true;
        Interstitials::add_onFailed(failedHandler);
        Interstitials::add_onDismissed(doneHandler);
        Interstitials::add_onClosed(doneHandler);
        Interstitials::add_onClicked(doneHandler);
        Interstitials::Show(ServiceText(kLocation));
        AnalyticsManager::LogInterstitialShown();
    }

    void AdsManager::OnInterstitialFailed(TarmicString* location, TarmicString* error)
    {
        (void)location;
        // A failure that comes after the request has ended is neither logged nor passed on.
        if (!interstitialPending)
            return;
        LogAds("Ads: the interstitial failed: " + (error != nullptr ? Tarmic::StringToUTF8(error) : std::string()));
        EndInterstitial();
    }

    void AdsManager::OnInterstitialDone(TarmicString* location)
    {
        (void)location;
        // One ad may raise several of these events: if a click is followed by a close, the
        // callback runs at the click and the close is ignored.
        if (interstitialPending)
            EndInterstitial();
    }

    void AdsManager::EndInterstitial()
    {
        // The callback is taken into a local and the state cleared first, so a callback that asks
        // for another interstitial starts a fresh request that nothing afterwards wipes.
        System::Action* callback = interstitialCallback;
        interstitialCallback = nullptr;
        interstitialPending = false;
        Interstitials::remove_onFailed(failedHandler);
        Interstitials::remove_onDismissed(doneHandler);
        Interstitials::remove_onClosed(doneHandler);
        Interstitials::remove_onClicked(doneHandler);
        if (callback != nullptr)
            callback->Invoke();
    }
}

TARMIC_DEFINE_TABLE(Game::AdsManager)
