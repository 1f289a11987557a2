// The social service's face to the game: the player's own entry, the entries always shown on the
// rink, friends (none without a login) and the score report.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    struct SocialManager : TarmicObject
    {
        TARMIC_CLASS(SocialManager, TarmicObject, "Game", "SocialManager", Tarmic::kTypeSealed)
        TARMIC_FIELD(bool, loggedIn, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::ArrayList*, shownEntries, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::ArrayList*, friendEntries, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::ArrayList*, reportThresholds, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, lastReportedScore, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(SocialManager*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_METHOD_NAMED("get_Instance", Instance)
        TARMIC_METHOD(IsLoggedIn)
        TARMIC_METHOD(OwnEntry)
        TARMIC_METHOD(ShownEntries)
        TARMIC_METHOD(FriendEntries)
        TARMIC_METHOD(ReportScore)
        TARMIC_METHOD(LastReportedScore)

        // Made on first use and kept for the whole run.
        static SocialManager* Instance();
        bool IsLoggedIn() { return loggedIn; }
        // A table with "name", "score", "id" and "picture" (null): the player and the saved best.
        System::Collections::Hashtable* OwnEntry();
        System::Collections::ArrayList* ShownEntries() { return shownEntries; }
        System::Collections::ArrayList* FriendEntries() { return friendEntries; }
        // Logs the new best distance; -1 until a report was made.
        void ReportScore(int32_t distance);
        int32_t LastReportedScore() { return lastReportedScore; }
    };
}
