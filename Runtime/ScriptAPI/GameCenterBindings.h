// The platform game service's internal calls: each forwards to the native service; the
// leaderboard calls own the query a GcLeaderboard points to.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"

struct TarmicString;
namespace OrvixEngine
{
    struct Texture2D;
    namespace SocialPlatforms::GameCenter
    {
        struct GcLeaderboard;
    }
}

namespace GameCenterBindings
{
    void Authenticate();
    bool Authenticated();
    TarmicString* UserName();
    TarmicString* UserID();
    bool Underage();
    OrvixEngine::Texture2D* UserImage();
    void LoadFriends();
    void LoadAchievementDescriptions();
    void LoadAchievements();
    void ReportProgress(TarmicString* identifier, double progress);
    void ReportScore(int64_t score, TarmicString* category);
    void LoadScores(TarmicString* category);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    void LoadUsers(Tarmic::Array<TarmicString*>* userIDs);
    void ResetAllAchievements();
    void ShowDefaultAchievementBanner(bool show);
    void ShowSpecificLeaderboardUI(TarmicString* leaderboardID, int32_t timeScope);

    // A new query replaces the object's earlier one, which is released first.
    void LeaderboardLoadScores(OrvixEngine::SocialPlatforms::GameCenter::GcLeaderboard* self, TarmicString* category, int32_t from, int32_t count,
        int32_t userScope, int32_t timeScope);
    void LeaderboardLoadScoresWithUsers(OrvixEngine::SocialPlatforms::GameCenter::GcLeaderboard* self, TarmicString* category, int32_t timeScope,
        Tarmic::Array<TarmicString*>* userIDs);
    // Raises the null-reference exception without a live query.
    bool LeaderboardLoading(OrvixEngine::SocialPlatforms::GameCenter::GcLeaderboard* self);
    // Nothing when the object holds no query.
    void LeaderboardDispose(OrvixEngine::SocialPlatforms::GameCenter::GcLeaderboard* self);
}
