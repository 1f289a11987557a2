// The game's analytics: the session and attribution start at launch, and the game's named events.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    struct AnalyticsManager : TarmicObject
    {
        TARMIC_CLASS(AnalyticsManager, TarmicObject, "Game", "AnalyticsManager", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(AnalyticsManager*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD_NAMED("get_Instance", Instance)
        TARMIC_METHOD(StartSessions)
        TARMIC_METHOD(ApplicationKeyFor)
        TARMIC_METHOD(LogEvent)
        TARMIC_METHOD(LogRunStart)
        TARMIC_METHOD(LogRunEnd)
        TARMIC_METHOD(LogInterstitialShown)
        TARMIC_METHOD(LogDuelWon)
        TARMIC_METHOD(LogDuelLost)
        TARMIC_METHOD(LogPlainEvent)
        TARMIC_METHOD(LogValueEvent)

        static AnalyticsManager* Instance();
        // The analytics session with the key the device model picks, crash reporting off; then the
        // attribution service's key, store id, delegate and launch report.
        static void StartSessions();
        // The tablet key for a model naming the tablet family, else the phone key.
        static TarmicString* ApplicationKeyFor(TarmicString* deviceModel);
        static void LogEvent(TarmicString* name, System::Collections::Hashtable* parameters);
        static void LogRunStart(int32_t playCount);
        // The duration is reported in whole seconds, rounded down.
        static void LogRunEnd(int32_t distance, int32_t playCount, float seconds);
        static void LogInterstitialShown();
        static void LogDuelWon();
        static void LogDuelLost();
        static void LogPlainEvent();
        static void LogValueEvent(int32_t value);
    };
}

TARMIC_EXTERN_TABLE(Game::AnalyticsManager)
