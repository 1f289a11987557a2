// The ad mediation service's script face: its option keys, its eleven events, availability and show,
// and the listener behaviour that turns the service's messages into the events.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Services/ServiceDelegates.h"

namespace Game
{
    struct AdMediation : TarmicObject
    {
        TARMIC_CLASS(AdMediation, TarmicObject, "Game", "AdMediation", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(uint32_t, s_Listener, Tarmic::kFieldPrivate)
        GAME_SERVICE_EVENT(ServiceEvent, onSessionStarted)
        GAME_SERVICE_EVENT(ServiceCodeEvent, onSessionError)
        GAME_SERVICE_EVENT(ServiceFlagCodeEvent, onAdAvailabilityResponse)
        GAME_SERVICE_EVENT(ServiceEvent, onAdWillClose)
        GAME_SERVICE_EVENT(ServiceRecordEvent, onRewardedCompleted)
        GAME_SERVICE_EVENT(ServiceRecordEvent, onOfferDisplayed)
        GAME_SERVICE_EVENT(ServiceRecordEvent, onOfferClosed)
        GAME_SERVICE_EVENT(ServiceNotificationEvent, onNotificationReceived)
        GAME_SERVICE_EVENT(ServiceNotificationEvent, onNotificationOpened)
        GAME_SERVICE_EVENT(ServiceObjectEvent, onConfigurationLoaded)
        GAME_SERVICE_EVENT(ServiceObjectEvent, onGameDataReceived)
        TARMIC_METHOD(IsAdAvailable)
        TARMIC_METHOD(ShowAd)
        TARMIC_METHOD(Receive)

        static constexpr const char* kListenerName = "AdMediationListener";
        // The show options' keys; values are texts.
        static constexpr const char* kOptionPrePopup = "showPrePopup";
        static constexpr const char* kOptionPostPopup = "showPostPopup";
        static constexpr const char* kOptionPlayerId = "playerId";

        static bool IsAdAvailable(TarmicString* zone);
        // Options: texts under option keys, or null.
        static void ShowAd(TarmicString* zone, System::Collections::Hashtable* options);
        // One delivered message: raises its event. A message of no known name, or whose arguments
        // are not what the event carries, is logged and dropped.
        static void Receive(TarmicString* method, TarmicString* message);
        static void ReceiveNamed(const char* method, TarmicString* message);
        // Makes the listener unless it lives, and names it to the kit.
        static void EnsureListener();
    };

    struct AdMediationListener : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(AdMediationListener, OrvixEngine::TarmicBehaviour, "Game", "AdMediationListener")
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Update)
#define GAME_AD_MESSAGE(name) \
    TARMIC_METHOD(name)       \
    void name(TarmicString* message) { AdMediation::ReceiveNamed(#name, message); }
        GAME_AD_MESSAGE(OnSessionStarted)
        GAME_AD_MESSAGE(OnSessionError)
        GAME_AD_MESSAGE(OnAdAvailabilityResponse)
        GAME_AD_MESSAGE(OnAdWillClose)
        GAME_AD_MESSAGE(OnRewardedCompleted)
        GAME_AD_MESSAGE(OnOfferDisplayed)
        GAME_AD_MESSAGE(OnOfferClosed)
        GAME_AD_MESSAGE(OnNotificationReceived)
        GAME_AD_MESSAGE(OnNotificationOpened)
        GAME_AD_MESSAGE(OnConfigurationLoaded)
        GAME_AD_MESSAGE(OnGameDataReceived)
#undef GAME_AD_MESSAGE

        void Awake();
        // Pumps the kit: answers posted on an earlier frame arrive in this frame's message pass.
        void Update();
    };
}

TARMIC_EXTERN_TABLE(Game::AdMediation)
TARMIC_EXTERN_TABLE(Game::AdMediationListener)
