// The platform game service's internal calls, one row each, in the form of InternalCallTables.h.
// A table of its own, expanded here into its row types: only the service's script classes and the
// registration list include it, so the calls do not reach every user of the shared table.
#pragma once

#include "Scripts/Engine/InternalCallBinding.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"

// Lists the game service's calls as macro rows and expands them into one type per call, which
// callers name as a template argument, as in CallInternal<GcLeaderboard_Loading>. A row gives, in
// order, the type's name, static or instance, the script class, the method's name, the bound
// function, the return type and the parameter types. The two lists, one per script class, are
// joined by a third macro, so a single expansion covers both. Callers must pass their arguments in
// the order of the row's parameter types.
#define ORVIX_GAMECENTERPLATFORM_INTERNAL_CALLS(ROW) \
    ROW(GameCenterPlatform_Internal_Authenticate, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_Authenticate", \
        GameCenterBindings::Authenticate, void) \
    ROW(GameCenterPlatform_Internal_Authenticated, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", \
        "Internal_Authenticated", GameCenterBindings::Authenticated, bool) \
    ROW(GameCenterPlatform_Internal_UserName, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_UserName", \
        GameCenterBindings::UserName, TarmicString*) \
    ROW(GameCenterPlatform_Internal_UserID, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_UserID", \
        GameCenterBindings::UserID, TarmicString*) \
    ROW(GameCenterPlatform_Internal_Underage, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_Underage", \
        GameCenterBindings::Underage, bool) \
    ROW(GameCenterPlatform_Internal_UserImage, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_UserImage", \
        GameCenterBindings::UserImage, Texture2D*) \
    ROW(GameCenterPlatform_Internal_LoadFriends, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_LoadFriends", \
        GameCenterBindings::LoadFriends, void) \
    ROW(GameCenterPlatform_Internal_LoadAchievementDescriptions, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", \
        "Internal_LoadAchievementDescriptions", GameCenterBindings::LoadAchievementDescriptions, void) \
    ROW(GameCenterPlatform_Internal_LoadAchievements, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", \
        "Internal_LoadAchievements", GameCenterBindings::LoadAchievements, void) \
    ROW(GameCenterPlatform_Internal_ReportProgress, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", \
        "Internal_ReportProgress", GameCenterBindings::ReportProgress, void, TarmicString*, double) \
    ROW(GameCenterPlatform_Internal_ReportScore, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_ReportScore", \
        GameCenterBindings::ReportScore, void, int64_t, TarmicString*) \
    ROW(GameCenterPlatform_Internal_LoadScores, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_LoadScores", \
        GameCenterBindings::LoadScores, void, TarmicString*) \
    ROW(GameCenterPlatform_Internal_ShowAchievementsUI, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", \
        "Internal_ShowAchievementsUI", GameCenterBindings::ShowAchievementsUI, void) \
    ROW(GameCenterPlatform_Internal_ShowLeaderboardUI, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", \
        "Internal_ShowLeaderboardUI", GameCenterBindings::ShowLeaderboardUI, void) \
    ROW(GameCenterPlatform_Internal_LoadUsers, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", "Internal_LoadUsers", \
        GameCenterBindings::LoadUsers, void, Tarmic::Array<TarmicString*>*) \
    ROW(GameCenterPlatform_Internal_ResetAllAchievements, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", \
        "Internal_ResetAllAchievements", GameCenterBindings::ResetAllAchievements, void) \
    ROW(GameCenterPlatform_Internal_ShowDefaultAchievementBanner, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", \
        "Internal_ShowDefaultAchievementBanner", GameCenterBindings::ShowDefaultAchievementBanner, void, bool) \
    ROW(GameCenterPlatform_Internal_ShowSpecificLeaderboardUI, Static, "OrvixEngine.SocialPlatforms.GameCenter.GameCenterPlatform", \
        "Internal_ShowSpecificLeaderboardUI", GameCenterBindings::ShowSpecificLeaderboardUI, void, TarmicString*, int32_t)

// These rows are Instance calls, so each lists the GcLeaderboard itself as the first parameter,
// and callers pass this ahead of the other arguments. The four integers of Internal_LoadScores are
// from, count, user scope and time scope, in that order; they share a type, so the compiler would
// not notice two of them swapped. Internal_LoadScoresWithUsers takes the time scope and the user
// IDs, and has no place for a range or a user scope.
#define ORVIX_GCLEADERBOARD_INTERNAL_CALLS(ROW) \
    ROW(GcLeaderboard_Internal_LoadScores, Instance, "OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard", "Internal_LoadScores", \
        GameCenterBindings::LeaderboardLoadScores, void, SocialPlatforms::GameCenter::GcLeaderboard*, TarmicString*, int32_t, int32_t, int32_t, \
        int32_t) \
    ROW(GcLeaderboard_Internal_LoadScoresWithUsers, Instance, "OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard", \
        "Internal_LoadScoresWithUsers", GameCenterBindings::LeaderboardLoadScoresWithUsers, void, SocialPlatforms::GameCenter::GcLeaderboard*, \
        TarmicString*, int32_t, Tarmic::Array<TarmicString*>*) \
    ROW(GcLeaderboard_Loading, Instance, "OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard", "Loading", GameCenterBindings::LeaderboardLoading, \
        bool, SocialPlatforms::GameCenter::GcLeaderboard*) \
    ROW(GcLeaderboard_Dispose, Instance, "OrvixEngine.SocialPlatforms.GameCenter.GcLeaderboard", "Dispose", GameCenterBindings::LeaderboardDispose, \
        void, SocialPlatforms::GameCenter::GcLeaderboard*)

// The row macro is a parameter, so the same list can be expanded again with a different macro for
// a different purpose. A list for a further class has to be added here as well, or its rows would
// be left out of every expansion made through this macro.
#define ORVIX_GAMECENTER_INTERNAL_CALLS(ROW) \
    ORVIX_GAMECENTERPLATFORM_INTERNAL_CALLS(ROW) \
    ORVIX_GCLEADERBOARD_INTERNAL_CALLS(ROW)

namespace OrvixEngine::InternalCalls
{
    // Row types share this one namespace, so their names must be unique. The class name in front
    // keeps them apart: both classes have an Internal_LoadScores, which become
    // GameCenterPlatform_Internal_LoadScores and GcLeaderboard_Internal_LoadScores.
    ORVIX_GAMECENTER_INTERNAL_CALLS(ORVIX_INTERNAL_CALL_ROW_TYPE)
}
