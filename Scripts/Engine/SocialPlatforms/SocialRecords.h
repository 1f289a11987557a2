// The social platform's records as game scripts see them: user profiles and the local user,
// achievements and their descriptions, scores, leaderboards and score ranges.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/DateTime.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Texture.h"

namespace OrvixEngine::SocialPlatforms
{
    enum class UserState : int32_t
    {
        Online = 0,
        OnlineAndAway = 1,
        OnlineAndBusy = 2,
        Offline = 3,
        Playing = 4,
    };
    TARMIC_ENUM(UserState, "OrvixEngine.SocialPlatforms", "UserState", { "Online", 0 }, { "OnlineAndAway", 1 }, { "OnlineAndBusy", 2 },
        { "Offline", 3 }, { "Playing", 4 })

    enum class UserScope : int32_t
    {
        Global = 0,
        FriendsOnly = 1,
    };
    TARMIC_ENUM(UserScope, "OrvixEngine.SocialPlatforms", "UserScope", { "Global", 0 }, { "FriendsOnly", 1 })

    enum class TimeScope : int32_t
    {
        Today = 0,
        Week = 1,
        AllTime = 2,
    };
    TARMIC_ENUM(TimeScope, "OrvixEngine.SocialPlatforms", "TimeScope", { "Today", 0 }, { "Week", 1 }, { "AllTime", 2 })

    struct ScoreRange
    {
        TARMIC_STRUCT(ScoreRange, "OrvixEngine.SocialPlatforms", "ScoreRange")
        TARMIC_FIELD(int32_t, from, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, count, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)

        void Construct(int32_t fromValue, int32_t countValue)
        {
            from = fromValue;
            count = countValue;
        }
    };

    struct UserProfile : TarmicObject
    {
        TARMIC_CLASS(UserProfile, TarmicObject, "OrvixEngine.SocialPlatforms", "UserProfile")
        TARMIC_FIELD(TarmicString*, m_UserName, Tarmic::kFieldFamily)
        TARMIC_FIELD(TarmicString*, m_ID, Tarmic::kFieldFamily)
        TARMIC_FIELD(bool, m_IsFriend, Tarmic::kFieldFamily)
        TARMIC_FIELD(UserState, m_State, Tarmic::kFieldFamily)
        TARMIC_FIELD(Texture2D*, m_Image, Tarmic::kFieldFamily)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_CONSTRUCTOR(ConstructWith)
        TARMIC_METHOD(get_userName)
        TARMIC_METHOD(SetUserName)
        TARMIC_METHOD(get_id)
        TARMIC_METHOD(SetUserID)
        TARMIC_METHOD(get_isFriend)
        TARMIC_METHOD(get_state)
        TARMIC_METHOD(SetImage)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        // The name and ID a profile has before the service filled it.
        static constexpr const char16_t* kInitialName = u"Uninitialized";
        static constexpr const char16_t* kInitialID = u"0";

        static UserProfile* New();
        static UserProfile* New(TarmicString* name, TarmicString* id, bool isFriend, UserState state, Texture2D* image);
        // A placeholder name and ID, not a friend, offline, a new 32 x 32 image.
        void Construct();
        void ConstructWith(TarmicString* name, TarmicString* id, bool isFriend, UserState state, Texture2D* image);

        TarmicString* get_userName() { return m_UserName; }
        void SetUserName(TarmicString* name) { m_UserName = name; }
        TarmicString* get_id() { return m_ID; }
        void SetUserID(TarmicString* id) { m_ID = id; }
        bool get_isFriend() { return m_IsFriend; }
        UserState get_state() { return m_State; }
        void SetImage(Texture2D* image) { m_Image = image; }
        TarmicString* ToString();
    };

    struct LocalUser : UserProfile
    {
        TARMIC_CLASS(LocalUser, UserProfile, "OrvixEngine.SocialPlatforms", "LocalUser")
        TARMIC_FIELD(Tarmic::Array<UserProfile*>*, m_Friends, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Authenticated, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Underage, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(SetFriends)
        TARMIC_METHOD(get_authenticated)
        TARMIC_METHOD(SetAuthenticated)
        TARMIC_METHOD(SetUnderage)

        static LocalUser* New();
        // A new profile without friends, neither signed in nor underage.
        void Construct();
        void SetFriends(Tarmic::Array<UserProfile*>* friends) { m_Friends = friends; }
        bool get_authenticated() { return m_Authenticated; }
        void SetAuthenticated(bool value) { m_Authenticated = value; }
        void SetUnderage(bool value) { m_Underage = value; }
    };

    struct Achievement : TarmicObject
    {
        TARMIC_CLASS(Achievement, TarmicObject, "OrvixEngine.SocialPlatforms", "Achievement")
        TARMIC_FIELD(bool, m_Completed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Hidden, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::DateTime, m_LastReportedDate, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_ID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(double, m_PercentCompleted, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_CONSTRUCTOR(ConstructWithProgress)
        TARMIC_CONSTRUCTOR(ConstructWith)
        TARMIC_METHOD(get_completed)
        TARMIC_METHOD(get_hidden)
        TARMIC_METHOD(get_lastReportedDate)
        TARMIC_METHOD(get_id)
        TARMIC_METHOD(set_id)
        TARMIC_METHOD(get_percentCompleted)
        TARMIC_METHOD(set_percentCompleted)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        static constexpr const char16_t* kInitialID = u"unknown";

        static Achievement* New();
        static Achievement* New(TarmicString* id, double percent, bool completed, bool hidden, System::DateTime date);
        void Construct();
        // Not completed, not hidden, reported never (the date's minimum).
        void ConstructWithProgress(TarmicString* id, double percent);
        void ConstructWith(TarmicString* id, double percent, bool completed, bool hidden, System::DateTime date);

        bool get_completed() { return m_Completed; }
        bool get_hidden() { return m_Hidden; }
        System::DateTime get_lastReportedDate() { return m_LastReportedDate; }
        TarmicString* get_id() { return m_ID; }
        void set_id(TarmicString* id) { m_ID = id; }
        double get_percentCompleted() { return m_PercentCompleted; }
        void set_percentCompleted(double percent) { m_PercentCompleted = percent; }
        TarmicString* ToString();
    };

    struct AchievementDescription : TarmicObject
    {
        TARMIC_CLASS(AchievementDescription, TarmicObject, "OrvixEngine.SocialPlatforms", "AchievementDescription")
        TARMIC_FIELD(TarmicString*, m_Title, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Texture2D*, m_Image, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_AchievedDescription, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_UnachievedDescription, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, m_Hidden, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Points, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_ID, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(get_title)
        TARMIC_METHOD(SetImage)
        TARMIC_METHOD(get_achievedDescription)
        TARMIC_METHOD(get_unachievedDescription)
        TARMIC_METHOD(get_hidden)
        TARMIC_METHOD(get_points)
        TARMIC_METHOD(get_id)
        TARMIC_METHOD(set_id)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        static AchievementDescription* New(TarmicString* id, TarmicString* title, Texture2D* image, TarmicString* achieved,
            TarmicString* unachieved, bool hidden, int32_t points);
        void Construct(TarmicString* id, TarmicString* title, Texture2D* image, TarmicString* achieved, TarmicString* unachieved, bool hidden,
            int32_t points);

        TarmicString* get_title() { return m_Title; }
        void SetImage(Texture2D* image) { m_Image = image; }
        TarmicString* get_achievedDescription() { return m_AchievedDescription; }
        TarmicString* get_unachievedDescription() { return m_UnachievedDescription; }
        bool get_hidden() { return m_Hidden; }
        int32_t get_points() { return m_Points; }
        TarmicString* get_id() { return m_ID; }
        void set_id(TarmicString* id) { m_ID = id; }
        TarmicString* ToString();
    };

    struct Score : TarmicObject
    {
        TARMIC_CLASS(Score, TarmicObject, "OrvixEngine.SocialPlatforms", "Score")
        TARMIC_FIELD(System::DateTime, m_Date, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_FormattedValue, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_UserID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, m_Rank, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_LeaderboardID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int64_t, m_Value, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_CONSTRUCTOR(ConstructWith)
        TARMIC_METHOD(get_leaderboardID)
        TARMIC_METHOD(set_leaderboardID)
        TARMIC_METHOD(get_value)
        TARMIC_METHOD(set_value)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        static constexpr const char16_t* kInitialUserID = u"0";

        static Score* New(TarmicString* leaderboardID, int64_t value);
        static Score* New(TarmicString* leaderboardID, int64_t value, TarmicString* userID, System::DateTime date, TarmicString* formattedValue,
            int32_t rank);
        // A placeholder user, now, no formatted value, rank -1.
        void Construct(TarmicString* leaderboardID, int64_t value);
        void ConstructWith(TarmicString* leaderboardID, int64_t value, TarmicString* userID, System::DateTime date, TarmicString* formattedValue,
            int32_t rank);

        TarmicString* get_leaderboardID() { return m_LeaderboardID; }
        void set_leaderboardID(TarmicString* id) { m_LeaderboardID = id; }
        int64_t get_value() { return m_Value; }
        void set_value(int64_t value) { m_Value = value; }
        TarmicString* ToString();
    };

    struct Leaderboard : TarmicObject
    {
        TARMIC_CLASS(Leaderboard, TarmicObject, "OrvixEngine.SocialPlatforms", "Leaderboard")
        TARMIC_FIELD(bool, m_Loading, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Score*, m_LocalUserScore, Tarmic::kFieldPrivate)
        TARMIC_FIELD(uint32_t, m_MaxRange, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<Score*>*, m_Scores, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_Title, Tarmic::kFieldPrivate)
        TARMIC_FIELD(Tarmic::Array<TarmicString*>*, m_UserIDs, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, m_ID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(UserScope, m_UserScope, Tarmic::kFieldPrivate)
        TARMIC_FIELD(ScoreRange, m_Range, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TimeScope, m_TimeScope, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(SetLocalUserScore)
        TARMIC_METHOD(SetMaxRange)
        TARMIC_METHOD(SetScores)
        TARMIC_METHOD(SetTitle)
        TARMIC_METHOD(GetUserFilter)
        TARMIC_METHOD(get_id)
        TARMIC_METHOD(set_id)
        TARMIC_METHOD(get_userScope)
        TARMIC_METHOD(set_userScope)
        TARMIC_METHOD(get_range)
        TARMIC_METHOD(set_range)
        TARMIC_METHOD(get_timeScope)
        TARMIC_METHOD(set_timeScope)
        TARMIC_METHOD(ToString, Tarmic::kOverride)

        static constexpr const char16_t* kInitialID = u"Invalid";

        static Leaderboard* New();
        // Range (1, 10) of everyone's all-time scores, nothing loaded.
        void Construct();

        void SetLocalUserScore(Score* score) { m_LocalUserScore = score; }
        void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
        void SetScores(Tarmic::Array<Score*>* scores) { m_Scores = scores; }
        void SetTitle(TarmicString* title) { m_Title = title; }
        Tarmic::Array<TarmicString*>* GetUserFilter() { return m_UserIDs; }
        TarmicString* get_id() { return m_ID; }
        void set_id(TarmicString* id) { m_ID = id; }
        UserScope get_userScope() { return m_UserScope; }
        void set_userScope(UserScope scope) { m_UserScope = scope; }
        ScoreRange get_range() { return m_Range; }
        void set_range(ScoreRange range) { m_Range = range; }
        TimeScope get_timeScope() { return m_TimeScope; }
        void set_timeScope(TimeScope scope) { m_TimeScope = scope; }
        TarmicString* ToString();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::SocialPlatforms::ScoreRange)
TARMIC_EXTERN_TABLE(OrvixEngine::SocialPlatforms::UserProfile)
TARMIC_EXTERN_TABLE(OrvixEngine::SocialPlatforms::LocalUser)
TARMIC_EXTERN_TABLE(OrvixEngine::SocialPlatforms::Achievement)
TARMIC_EXTERN_TABLE(OrvixEngine::SocialPlatforms::AchievementDescription)
TARMIC_EXTERN_TABLE(OrvixEngine::SocialPlatforms::Score)
TARMIC_EXTERN_TABLE(OrvixEngine::SocialPlatforms::Leaderboard)
