// The interstitial service's script face: has, cache and show per location, its four events, and
// the listener behaviour that turns the service's messages into them.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Services/ServiceDelegates.h"

namespace Game
{
    struct Interstitials : TarmicObject
    {
        TARMIC_CLASS(Interstitials, TarmicObject, "Game", "Interstitials", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(uint32_t, s_Listener, Tarmic::kFieldPrivate)
        // (location, error name)
        GAME_SERVICE_EVENT(ServiceTextPairEvent, onFailed)
        // (location)
        GAME_SERVICE_EVENT(ServiceTextEvent, onDismissed)
        GAME_SERVICE_EVENT(ServiceTextEvent, onClosed)
        GAME_SERVICE_EVENT(ServiceTextEvent, onClicked)
        TARMIC_METHOD(Has)
        TARMIC_METHOD(Cache)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(Receive)

        static constexpr const char* kListenerName = "InterstitialListener";
        // The service's predefined locations.
        static constexpr const char* kLocationDefault = "Default";
        static constexpr const char* kLocationGameOver = "Game Over";

        static bool Has(TarmicString* location);
        static void Cache(TarmicString* location);
        static void Show(TarmicString* location);
        static void Receive(TarmicString* method, TarmicString* message);
        static void ReceiveNamed(const char* method, TarmicString* message);
        static void EnsureListener();
    };

    struct InterstitialListener : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(InterstitialListener, OrvixEngine::TarmicBehaviour, "Game", "InterstitialListener")
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Update)
#define GAME_INTERSTITIAL_MESSAGE(name) \
    TARMIC_METHOD(name)                 \
    void name(TarmicString* message) { Interstitials::ReceiveNamed(#name, message); }
        GAME_INTERSTITIAL_MESSAGE(OnInterstitialFailed)
        GAME_INTERSTITIAL_MESSAGE(OnInterstitialDismissed)
        GAME_INTERSTITIAL_MESSAGE(OnInterstitialClosed)
        GAME_INTERSTITIAL_MESSAGE(OnInterstitialClicked)
#undef GAME_INTERSTITIAL_MESSAGE

        void Awake();
        void Update();
    };
}

TARMIC_EXTERN_TABLE(Game::Interstitials)
TARMIC_EXTERN_TABLE(Game::InterstitialListener)
