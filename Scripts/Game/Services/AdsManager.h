// The game's rewarded videos and interstitials: one completion callback per request over the two
// ad services' events.
#pragma once

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Game/Services/ServiceDelegates.h"

namespace Game
{
    struct AdsManager : TarmicObject
    {
        TARMIC_CLASS(AdsManager, TarmicObject, "Game", "AdsManager", Tarmic::kTypeSealed)
        TARMIC_FIELD(RewardedVideoCallback*, rewardedCallback, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Action*, interstitialCallback, Tarmic::kFieldPrivate)
        // A request waits while its handlers are subscribed, whatever its callback.
        TARMIC_FIELD(bool, rewardedPending, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, interstitialPending, Tarmic::kFieldPrivate)
        // The handlers, made once so that removing them removes what was added.
        TARMIC_FIELD(ServiceRecordEvent*, completedHandler, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ServiceEvent*, willCloseHandler, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ServiceTextPairEvent*, failedHandler, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ServiceTextEvent*, doneHandler, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(AdsManager*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD_NAMED("get_Instance", Instance)
        TARMIC_METHOD(GetRewardedZone)
        TARMIC_METHOD(IsRewardedVideoReady)
        TARMIC_METHOD(HasInterstitial)
        TARMIC_METHOD(CacheInterstitial)
        TARMIC_METHOD(CacheInterstitialNow)
        TARMIC_METHOD(ShowRewardedVideo)
        TARMIC_METHOD(ShowInterstitial)
        TARMIC_METHOD(OnRewardedCompleted)
        TARMIC_METHOD(OnAdWillClose)
        TARMIC_METHOD(OnInterstitialFailed)
        TARMIC_METHOD(OnInterstitialDone)

        static AdsManager* Instance();
        static TarmicString* GetRewardedZone();
        bool IsRewardedVideoReady();
        bool HasInterstitial();
        void CacheInterstitial();
        // The same, for callers without the instance.
        static void CacheInterstitialNow() { Instance()->CacheInterstitial(); }
        // A request while one waits first ends that one with (false, null).
        void ShowRewardedVideo(RewardedVideoCallback* callback);
        // A request while one shows first calls that one's callback. With nothing cached the
        // callback runs before this returns (a null one raises the null-reference exception) and a
        // cache is asked for.
        void ShowInterstitial(System::Action* callback);
        // The first deciding event ends the request; events with no request waiting are ignored.
        void OnRewardedCompleted(System::Collections::Hashtable* reward);
        void OnAdWillClose();
        void OnInterstitialFailed(TarmicString* location, TarmicString* error);
        void OnInterstitialDone(TarmicString* location);

    private:
        void EndRewarded(bool completed, TarmicObject* reward);
        void EndInterstitial();
    };
}

TARMIC_EXTERN_TABLE(Game::AdsManager)
