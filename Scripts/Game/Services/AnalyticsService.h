// The analytics and attribution services' script faces. Analytics passes the engine's platform code
// with every call; the kit acts only on the device's.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    struct AnalyticsService : TarmicObject
    {
        TARMIC_CLASS(AnalyticsService, TarmicObject, "Game", "AnalyticsService", Tarmic::kTypeSealed)
        TARMIC_METHOD(StartSession)
        TARMIC_METHOD(LogEvent)

        static void StartSession(TarmicString* applicationKey, bool crashReporting);
        // Parameters: texts under names, or null.
        static void LogEvent(TarmicString* name, System::Collections::Hashtable* parameters);
    };

    struct AttributionService : TarmicObject
    {
        TARMIC_CLASS(AttributionService, TarmicObject, "Game", "AttributionService", Tarmic::kTypeSealed)
        TARMIC_METHOD(SetDeveloperKey)
        TARMIC_METHOD(SetAppId)
        TARMIC_METHOD(SetDelegate)
        TARMIC_METHOD(TrackAppLaunch)

        static constexpr const char* kDelegateName = "AttributionListener";

        static void SetDeveloperKey(TarmicString* key);
        static void SetAppId(TarmicString* appId);
        static void SetDelegate(TarmicString* objectName);
        static void TrackAppLaunch();
    };
}

TARMIC_EXTERN_TABLE(Game::AnalyticsService)
TARMIC_EXTERN_TABLE(Game::AttributionService)
