// The native half of the platform game service: the local player, friends and other players with
// their photos, achievements with their cache, scores, leaderboard queries and the two service
// screens. Answers reach the script class GameCenterPlatform (or a GcLeaderboard) by method name,
// directly or through the queue drained once per frame. Entry points run on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Tarmic/ScriptingTypes.h"

namespace GameService
{
    class Leaderboard;
}

// The manager: created on first use, never freed.
struct GameCenterManager
{
    // The service kit is present and the system is at least "4.1".
    bool available = false;
    // The local player's photo as a script texture (held by a strong handle), or 0.
    ScriptingGCHandle localPlayerImage = 0;
};
GameCenterManager& GetGameCenterManager();

// Numeric comparison of the host's system version (the host setting, "9.1" by default) with v.
bool IsSystemVersionAtLeast(const char* version);

void GameCenterAuthenticate();
bool GameCenterIsAuthenticated();
std::string GameCenterGetUserName();
std::string GameCenterGetUserID();
bool GameCenterIsUnderage();
// The photo after a sign-in; otherwise a new placeholder, kept for the next read.
ScriptingObjectPtr GameCenterGetUserImage();
void GameCenterLoadFriends();
// playerIDs: a script string array; null loads nobody and only answers.
void GameCenterLoadUsers(ScriptingArrayPtr playerIDs);

void GameCenterLoadAchievementDescriptions();
void GameCenterLoadAchievements();
// A null identifier answers "ProgressCallbackWrapper" with 0 at once.
void GameCenterReportProgress(const char* identifier, double progress);
void GameCenterResetAchievements();
void GameCenterSetShowCompletionBanner(bool show);
// A null category answers "ScoreCallbackWrapper" with 0 at once.
void GameCenterReportScore(int64_t score, const char* category);
void GameCenterLoadScores(const char* category);
void GameCenterShowAchievementsUI();
void GameCenterShowLeaderboardUI();
void GameCenterShowSpecificLeaderboardUI(const char* leaderboardID, int32_t timeScope);

// The query a GcLeaderboard owns through its native pointer. Its target's answers stop at Release:
// a load still running then delivers nothing.
class GameCenterLeaderboardQuery
{
public:
    GameCenterLeaderboardQuery();
    ~GameCenterLeaderboardQuery();
    GameCenterLeaderboardQuery(const GameCenterLeaderboardQuery&) = delete;
    GameCenterLeaderboardQuery& operator=(const GameCenterLeaderboardQuery&) = delete;

    void CreateLeaderboard();
    // playerIDs: a script string array (null entries become empty IDs).
    void CreateLeaderboardForPlayers(ScriptingArrayPtr playerIDs);
    void SetTarget(ScriptingObjectPtr target);
    // Sets the board up and loads it for the target.
    void Configure(const char* category, int32_t rangeStart, int32_t rangeLength, int32_t playerScope, int32_t timeScope);
    bool IsLoading() const;
    void Release();

    struct Target;

private:
    std::shared_ptr<GameService::Leaderboard> m_Board;
    std::shared_ptr<Target> m_Target;
};

// For tests: forgets the manager's state, the achievement cache and the banner flag.
void ResetGameCenterServiceForTests();
// For tests: the number of cached achievements, -1 without a cache.
int GetGameCenterAchievementCacheCount();
