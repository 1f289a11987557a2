// The script side of the platform game service: GameCenterPlatform, through which scripts sign in,
// load and report, and whose static methods the native service calls by name with its answers;
// and GcLeaderboard, which runs one leaderboard query for a Leaderboard.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterRecords.h"
#include "Scripts/Engine/SocialPlatforms/SocialRecords.h"
#include "Scripts/Engine/Texture.h"

namespace OrvixEngine::SocialPlatforms::GameCenter
{
    typedef System::Action1<bool> BoolCallback;
    typedef System::Action1<Tarmic::Array<AchievementDescription*>*> DescriptionsCallback;
    typedef System::Action1<Tarmic::Array<Achievement*>*> AchievementsCallback;
    typedef System::Action1<Tarmic::Array<Score*>*> ScoresCallback;
    typedef System::Action1<Tarmic::Array<UserProfile*>*> ProfilesCallback;

    struct GcLeaderboard : TarmicObject
    {
        TARMIC_CLASS(GcLeaderboard, TarmicObject, "OrvixEngine.SocialPlatforms.GameCenter", "GcLeaderboard", Tarmic::kTypeSealed)
        // The native query, zero when none.
        TARMIC_FIELD(Tarmic::IntPtr, m_InternalLeaderboard, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Leaderboard*, m_GenericLeaderboard, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_FINALIZER(Finalize)
        TARMIC_METHOD(Serves)
        TARMIC_METHOD(SetScores)
        TARMIC_METHOD(SetLocalScore)
        TARMIC_METHOD(SetMaxRange)
        TARMIC_METHOD(SetTitle)
        TARMIC_METHOD(Internal_LoadScores)
        TARMIC_METHOD(Internal_LoadScoresWithUsers)
        TARMIC_METHOD(Loading)
        TARMIC_METHOD(Dispose)

        static GcLeaderboard* New(Leaderboard* board);
        void Construct(Leaderboard* board) { m_GenericLeaderboard = board; }
        // Releases the query first, then whatever the base does; an exception of the release is raised
        // again after the base finalizer ran.
        void Finalize();
        bool Serves(Leaderboard* board) { return m_GenericLeaderboard == board; }

        // Answers of the native service.
        void SetScores(Tarmic::Array<GcScoreData>* records);
        void SetLocalScore(GcScoreData record);
        void SetMaxRange(uint32_t maxRange);
        void SetTitle(TarmicString* title);

        // Internal calls.
        void Internal_LoadScores(TarmicString* category, int32_t from, int32_t count, int32_t userScope, int32_t timeScope);
        void Internal_LoadScoresWithUsers(TarmicString* category, int32_t timeScope, Tarmic::Array<TarmicString*>* userIDs);
        bool Loading();
        void Dispose();
    };

    struct GameCenterPlatform : TarmicObject
    {
        typedef System::Collections::Generic::List<GcLeaderboard*> BoardList;

        TARMIC_CLASS(GameCenterPlatform, TarmicObject, "OrvixEngine.SocialPlatforms.GameCenter", "GameCenterPlatform")
        // The most recent callback of each kind: a second request before the answer replaces it.
        TARMIC_STATIC_FIELD(BoolCallback*, s_AuthenticateCallback, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(BoolCallback*, s_FriendsCallback, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(DescriptionsCallback*, s_AchievementDescriptionLoaderCallback, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(AchievementsCallback*, s_AchievementLoaderCallback, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(BoolCallback*, s_ProgressCallback, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(BoolCallback*, s_ScoreCallback, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(ScoresCallback*, s_ScoreLoaderCallback, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(BoolCallback*, s_LeaderboardCallback, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(ProfilesCallback*, s_UsersCallback, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<AchievementDescription*>*, s_adCache, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<UserProfile*>*, s_friends, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Tarmic::Array<UserProfile*>*, s_users, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(BoolCallback*, s_ResetAchievements, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(LocalUser*, m_LocalUser, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(BoardList*, m_GcBoards, Tarmic::kFieldPrivate)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_CONSTRUCTOR(Construct)

        // What scripts call.
        TARMIC_METHOD(Authenticate)
        TARMIC_METHOD(LoadFriends)
        TARMIC_METHOD(get_LocalPlayer)
        TARMIC_METHOD(LoadAchievementDescriptions)
        TARMIC_METHOD(LoadAchievements)
        TARMIC_METHOD(ReportProgress)
        TARMIC_METHOD(ReportScore)
        TARMIC_METHOD_OVERLOAD(LoadScores, Tarmic::kMethodPublic, void (GameCenterPlatform::*)(TarmicString*, ScoresCallback*))
        TARMIC_METHOD_OVERLOAD(LoadScores, Tarmic::kMethodPublic, void (GameCenterPlatform::*)(TarmicObject*, BoolCallback*))
        TARMIC_METHOD(IsLeaderboardLoading)
        TARMIC_METHOD(LoadUsers)
        TARMIC_METHOD(ResetAllAchievements)
        TARMIC_METHOD(ShowDefaultAchievementBanner)
        TARMIC_METHOD(ShowAchievementsUI)
        TARMIC_METHOD(ShowLeaderboardUI)
        TARMIC_METHOD(ShowSpecificLeaderboardUI)
        TARMIC_METHOD(NewLeaderboard)
        TARMIC_METHOD(NewAchievement)

        // What the native service calls by name.
        TARMIC_METHOD(AuthenticateCallbackWrapper)
        TARMIC_METHOD(ClearFriends)
        TARMIC_METHOD(SetFriends)
        TARMIC_METHOD(SetFriendImage)
        TARMIC_METHOD(TriggerFriendsCallbackWrapper)
        TARMIC_METHOD(FriendsCallbackWrapper)
        TARMIC_METHOD(ClearUsers)
        TARMIC_METHOD(SetUser)
        TARMIC_METHOD(SetUserImage)
        TARMIC_METHOD(TriggerUsersCallbackWrapper)
        TARMIC_METHOD(ClearAchievementDescriptions)
        TARMIC_METHOD(SetAchievementDescription)
        TARMIC_METHOD(SetAchievementDescriptionImage)
        TARMIC_METHOD(TriggerAchievementDescriptionCallback)
        TARMIC_METHOD(AchievementCallbackWrapper)
        TARMIC_METHOD(ProgressCallbackWrapper)
        TARMIC_METHOD(ScoreCallbackWrapper)
        TARMIC_METHOD(ScoreLoaderCallbackWrapper)
        TARMIC_METHOD(LeaderboardCallbackWrapper)
        TARMIC_METHOD(TriggerResetAchievementCallback)

        // The internal calls.
        TARMIC_METHOD(Internal_Authenticate, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_Authenticated, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_UserName, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_UserID, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_Underage, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_UserImage, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_LoadFriends, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_LoadAchievementDescriptions, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_LoadAchievements, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_ReportProgress, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_ReportScore, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_LoadScores, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_ShowAchievementsUI, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_ShowLeaderboardUI, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_LoadUsers, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_ResetAllAchievements, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_ShowDefaultAchievementBanner, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_ShowSpecificLeaderboardUI, Tarmic::kMethodPrivate)

        static GameCenterPlatform* New();
        // Empty caches and an empty list of leaderboard queries.
        static void StaticConstruct();
        void Construct() {}

        void Authenticate(LocalUser* user, BoolCallback* callback);
        void LoadFriends(LocalUser* user, BoolCallback* callback);
        // The local user, refreshed from the service once it is signed in.
        LocalUser* get_LocalPlayer();
        void LoadAchievementDescriptions(DescriptionsCallback* callback);
        void LoadAchievements(AchievementsCallback* callback);
        void ReportProgress(TarmicString* id, double progress, BoolCallback* callback);
        void ReportScore(int64_t score, TarmicString* board, BoolCallback* callback);
        void LoadScores(TarmicString* category, ScoresCallback* callback);
        // board must be a Leaderboard (InvalidCastException otherwise).
        void LoadScores(TarmicObject* board, BoolCallback* callback);
        // Whether the query of this board is still loading; false for a board never loaded.
        bool IsLeaderboardLoading(TarmicObject* board);
        void LoadUsers(Tarmic::Array<TarmicString*>* userIDs, ProfilesCallback* callback);
        void ResetAllAchievements(BoolCallback* callback);
        void ShowDefaultAchievementBanner(bool value);
        void ShowAchievementsUI();
        void ShowLeaderboardUI();
        void ShowSpecificLeaderboardUI(TarmicString* leaderboardID, TimeScope timeScope);
        Leaderboard* NewLeaderboard() { return Leaderboard::New(); }
        Achievement* NewAchievement() { return Achievement::New(); }

        static void AuthenticateCallbackWrapper(int32_t result);
        static void ClearFriends(int32_t size);
        static void SetFriends(GcUserProfileData data, int32_t index);
        static void SetFriendImage(Texture2D* texture, int32_t index);
        static void TriggerFriendsCallbackWrapper(int32_t result);
        // The same answer under the name the service uses when nobody is signed in.
        static void FriendsCallbackWrapper(int32_t result) { TriggerFriendsCallbackWrapper(result); }
        static void ClearUsers(int32_t size);
        static void SetUser(GcUserProfileData data, int32_t index);
        static void SetUserImage(Texture2D* texture, int32_t index);
        static void TriggerUsersCallbackWrapper();
        static void ClearAchievementDescriptions(int32_t size);
        static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t index);
        static void SetAchievementDescriptionImage(Texture2D* texture, int32_t index);
        static void TriggerAchievementDescriptionCallback();
        static void AchievementCallbackWrapper(Tarmic::Array<GcAchievementData>* records);
        static void ProgressCallbackWrapper(bool success);
        static void ScoreCallbackWrapper(bool success);
        static void ScoreLoaderCallbackWrapper(Tarmic::Array<GcScoreData>* records);
        static void LeaderboardCallbackWrapper(bool success);
        static void TriggerResetAchievementCallback(bool result);

        static void Internal_Authenticate();
        static bool Internal_Authenticated();
        static TarmicString* Internal_UserName();
        static TarmicString* Internal_UserID();
        static bool Internal_Underage();
        static Texture2D* Internal_UserImage();
        static void Internal_LoadFriends();
        static void Internal_LoadAchievementDescriptions();
        static void Internal_LoadAchievements();
        static void Internal_ReportProgress(TarmicString* id, double progress);
        static void Internal_ReportScore(int64_t score, TarmicString* category);
        static void Internal_LoadScores(TarmicString* category);
        static void Internal_ShowAchievementsUI();
        static void Internal_ShowLeaderboardUI();
        static void Internal_LoadUsers(Tarmic::Array<TarmicString*>* userIds);
        static void Internal_ResetAllAchievements();
        static void Internal_ShowDefaultAchievementBanner(bool value);
        static void Internal_ShowSpecificLeaderboardUI(TarmicString* leaderboardID, int32_t timeScope);

        // Private helpers.
        static void EnsureStatics();
        static LocalUser* LocalUserObject();
        static bool RequireAuthentication();
        static void RefreshLocalUser();
        static void ResizeProfileArray(Tarmic::Array<UserProfile*>*& array, int32_t size);
        static void SetProfileImage(Tarmic::Array<UserProfile*>* array, Texture2D* texture, int32_t index);
        // The board's query entry: the one that served it before, else a new one in the list.
        static GcLeaderboard* EntryFor(Leaderboard* board);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::SocialPlatforms::GameCenter::GcLeaderboard)
TARMIC_EXTERN_TABLE(OrvixEngine::SocialPlatforms::GameCenter::GameCenterPlatform)
