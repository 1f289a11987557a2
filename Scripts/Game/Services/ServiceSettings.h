// The services' keys and ids: one JSON table among the game's resources (GameTexts::kServiceSettingsPath),
// read on first use.
#pragma once

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    struct ServiceSettings : TarmicObject
    {
        TARMIC_CLASS(ServiceSettings, TarmicObject, "Game", "ServiceSettings", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(System::Collections::Hashtable*, s_Values, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Get)
        TARMIC_METHOD(UseText)

        static constexpr const char* kAnalyticsPhoneKey = "analyticsPhoneKey";
        static constexpr const char* kAnalyticsTabletKey = "analyticsTabletKey";
        static constexpr const char* kAttributionDeveloperKey = "attributionDeveloperKey";
        static constexpr const char* kStoreAppId = "storeAppId";
        static constexpr const char* kSocialAppId = "socialAppId";
        static constexpr const char* kBackendTitleId = "backendTitleId";

        // The text of the setting; empty (with one logged error for the whole table) when the table
        // is missing or holds no text under the name.
        static TarmicString* Get(TarmicString* name);
        static TarmicString* GetNamed(const char* name);
        // Replaces the table with one read from the text (the builder's and the tests' way in).
        static void UseText(TarmicString* json);
    };
}

TARMIC_EXTERN_TABLE(Game::ServiceSettings)
