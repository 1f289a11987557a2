// Small scene components that start or watch the outside services from their own messages.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Services/ServiceDelegates.h"

namespace Game
{
    // Starts an analytics session without a key, crash reporting on.
    struct AnalyticsAutoStart : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(AnalyticsAutoStart, OrvixEngine::TarmicBehaviour, "Game", "AnalyticsAutoStart")
        TARMIC_METHOD(Start)
        void Start();
    };

    // Signs the local player in to the platform game service (its sign-in screen shows when needed).
    struct GameCenterLogin : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(GameCenterLogin, OrvixEngine::TarmicBehaviour, "Game", "GameCenterLogin")
        TARMIC_METHOD(Start)
        TARMIC_METHOD(OnAuthenticated)
        void Start();
        void OnAuthenticated(bool signedIn);
    };

    // One log line per ad mediation event while enabled. Each enable adds its handlers again, so
    // two enables without a disable log every event twice.
    struct AdEventLogger : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(AdEventLogger, OrvixEngine::TarmicBehaviour, "Game", "AdEventLogger")
        TARMIC_FIELD(ServiceEvent*, sessionStarted, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ServiceCodeEvent*, sessionError, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ServiceFlagCodeEvent*, availability, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ServiceEvent*, willClose, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ServiceRecordEvent*, rewarded, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ServiceRecordEvent*, offerDisplayed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ServiceRecordEvent*, offerClosed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ServiceNotificationEvent*, notificationReceived, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ServiceNotificationEvent*, notificationOpened, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ServiceObjectEvent*, configurationLoaded, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ServiceObjectEvent*, gameDataReceived, Tarmic::kFieldPrivate)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(OnDisable)

        void OnEnable();
        void OnDisable();

    private:
        void MakeHandlers();
    };
}

TARMIC_EXTERN_TABLE(Game::AnalyticsAutoStart)
TARMIC_EXTERN_TABLE(Game::GameCenterLogin)
TARMIC_EXTERN_TABLE(Game::AdEventLogger)
