// The social records' constructors and texts.
#include "Scripts/Engine/SocialPlatforms/SocialRecords.h"

#include <cstdio>
#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/SocialPlatforms/SocialText.h"

namespace OrvixEngine::SocialPlatforms
{
    namespace
    {
        // The edge of a profile's default image, before the service sends a photo.
        constexpr int32_t kDefaultImageSide = 32;

        std::string Utf8(TarmicString* text)
        {
            return text != nullptr ? Tarmic::StringToUTF8(text) : std::string();
        }

        std::string Flag(bool value)
        {
            return value ? "True" : "False";
        }

        TarmicString* Result(const std::string& text)
        {
            return Tarmic::StringNewUTF8(text.c_str());
        }
    }

    std::string FormatSocialDate(System::DateTime date)
    {
        // Civil date from the day count (0001-01-01 is day 0 of the proleptic Gregorian calendar).
        const int64_t totalSeconds = date._ticks / System::DateTime::TicksPerSecond;
        int64_t days = totalSeconds / 86400;
        const int64_t secondOfDay = totalSeconds % 86400;
        // Shift to days since 0000-03-01 for the era arithmetic.
        days += 306;
        const int64_t era = days / 146097;
        const int64_t dayOfEra = days - era * 146097;
        const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const int64_t monthPart = (5 * dayOfYear + 2) / 153;
        const int64_t day = dayOfYear - (153 * monthPart + 2) / 5 + 1;
        const int64_t month = monthPart < 10 ? monthPart + 3 : monthPart - 9;
        const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
        char text[48];
        std::snprintf(text, sizeof(text), "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(year), static_cast<long long>(month),
            static_cast<long long>(day), static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
            static_cast<long long>(secondOfDay % 60));
        return text;
    }

    System::DateTime SocialDateFromSeconds(int32_t seconds)
    {
        return System::DateTime{ System::DateTime::UnixEpochTicks }.AddSeconds(static_cast<double>(seconds));
    }

    // ---- UserProfile ----

    UserProfile* UserProfile::New()
    {
        UserProfile* profile = static_cast<UserProfile*>(Tarmic::ObjectNew(Class()));
        profile->Construct();
        return profile;
    }

    UserProfile* UserProfile::New(TarmicString* name, TarmicString* id, bool isFriend, UserState state, Texture2D* image)
    {
        UserProfile* profile = static_cast<UserProfile*>(Tarmic::ObjectNew(Class()));
        profile->ConstructWith(name, id, isFriend, state, image);
        return profile;
    }

    void UserProfile::Construct()
    {
        m_UserName = Tarmic::StringNew(kInitialName);
        m_ID = Tarmic::StringNew(kInitialID);
        m_IsFriend = false;
        m_State = UserState::Offline;
        m_Image = Texture2D::New(kDefaultImageSide, kDefaultImageSide);
    }

    void UserProfile::ConstructWith(TarmicString* name, TarmicString* id, bool isFriend, UserState state, Texture2D* image)
    {
        m_UserName = name;
        m_ID = id;
        m_IsFriend = isFriend;
        m_State = state;
        m_Image = image;
    }

    TarmicString* UserProfile::ToString()
    {
        return Result(Utf8(m_ID) + " - " + Utf8(m_UserName) + " - " + Flag(m_IsFriend) + " - " + std::to_string(static_cast<int32_t>(m_State)));
    }

    // ---- LocalUser ----

    LocalUser* LocalUser::New()
    {
        LocalUser* user = static_cast<LocalUser*>(Tarmic::ObjectNew(Class()));
        user->Construct();
        return user;
    }

    void LocalUser::Construct()
    {
        UserProfile::Construct();
        m_Friends = Tarmic::Array<UserProfile*>::New(0);
        m_Authenticated = false;
        m_Underage = false;
    }

    // ---- Achievement ----

    Achievement* Achievement::New()
    {
        Achievement* achievement = static_cast<Achievement*>(Tarmic::ObjectNew(Class()));
        achievement->Construct();
        return achievement;
    }

    Achievement* Achievement::New(TarmicString* id, double percent, bool completed, bool hidden, System::DateTime date)
    {
        Achievement* achievement = static_cast<Achievement*>(Tarmic::ObjectNew(Class()));
        achievement->ConstructWith(id, percent, completed, hidden, date);
        return achievement;
    }

    void Achievement::Construct()
    {
        ConstructWithProgress(Tarmic::StringNew(kInitialID), 0.0);
    }

    void Achievement::ConstructWithProgress(TarmicString* id, double percent)
    {
        set_id(id);
        set_percentCompleted(percent);
        m_Completed = false;
        m_Hidden = false;
        m_LastReportedDate = System::DateTime::get_MinValue();
    }

    void Achievement::ConstructWith(TarmicString* id, double percent, bool completed, bool hidden, System::DateTime date)
    {
        set_id(id);
        set_percentCompleted(percent);
        m_Completed = completed;
        m_Hidden = hidden;
        m_LastReportedDate = date;
    }

    TarmicString* Achievement::ToString()
    {
        char percent[32];
        std::snprintf(percent, sizeof(percent), "%g", m_PercentCompleted);
        return Result(Utf8(m_ID) + " - " + percent + " - " + Flag(m_Completed) + " - " + Flag(m_Hidden) + " - " + FormatSocialDate(m_LastReportedDate));
    }

    // ---- AchievementDescription ----

    AchievementDescription* AchievementDescription::New(TarmicString* id, TarmicString* title, Texture2D* image, TarmicString* achieved,
        TarmicString* unachieved, bool hidden, int32_t points)
    {
        AchievementDescription* description = static_cast<AchievementDescription*>(Tarmic::ObjectNew(Class()));
        description->Construct(id, title, image, achieved, unachieved, hidden, points);
        return description;
    }

    void AchievementDescription::Construct(TarmicString* id, TarmicString* title, Texture2D* image, TarmicString* achieved, TarmicString* unachieved,
        bool hidden, int32_t points)
    {
        set_id(id);
        m_Title = title;
        m_Image = image;
        m_AchievedDescription = achieved;
        m_UnachievedDescription = unachieved;
        m_Hidden = hidden;
        m_Points = points;
    }

    TarmicString* AchievementDescription::ToString()
    {
        return Result(Utf8(m_ID) + " - " + Utf8(m_Title) + " - " + Utf8(m_AchievedDescription) + " - " + Utf8(m_UnachievedDescription) + " - " +
            std::to_string(m_Points) + " - " + Flag(m_Hidden));
    }

    // ---- Score ----

    Score* Score::New(TarmicString* leaderboardID, int64_t value)
    {
        Score* score = static_cast<Score*>(Tarmic::ObjectNew(Class()));
        score->Construct(leaderboardID, value);
        return score;
    }

    Score* Score::New(TarmicString* leaderboardID, int64_t value, TarmicString* userID, System::DateTime date, TarmicString* formattedValue,
        int32_t rank)
    {
        Score* score = static_cast<Score*>(Tarmic::ObjectNew(Class()));
        score->ConstructWith(leaderboardID, value, userID, date, formattedValue, rank);
        return score;
    }

    void Score::Construct(TarmicString* leaderboardID, int64_t value)
    {
        ConstructWith(leaderboardID, value, Tarmic::StringNew(kInitialUserID), System::DateTime::get_Now(), Tarmic::StringNew(u""), -1);
    }

    void Score::ConstructWith(TarmicString* leaderboardID, int64_t value, TarmicString* userID, System::DateTime date, TarmicString* formattedValue,
        int32_t rank)
    {
        set_leaderboardID(leaderboardID);
        set_value(value);
        m_UserID = userID;
        m_Date = date;
        m_FormattedValue = formattedValue;
        m_Rank = rank;
    }

    TarmicString* Score::ToString()
    {
        return Result("Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(m_Value) + "' Category: '" + Utf8(m_LeaderboardID) +
            "' PlayerID: '" + Utf8(m_UserID) + "' Date: '" + FormatSocialDate(m_Date) + "'");
    }

    // ---- Leaderboard ----

    Leaderboard* Leaderboard::New()
    {
        Leaderboard* board = static_cast<Leaderboard*>(Tarmic::ObjectNew(Class()));
        board->Construct();
        return board;
    }

    void Leaderboard::Construct()
    {
        m_ID = Tarmic::StringNew(kInitialID);
        m_Title = m_ID;
        m_Range.Construct(1, 10);
        m_UserScope = UserScope::Global;
        m_TimeScope = TimeScope::AllTime;
        m_Loading = false;
        m_LocalUserScore = Score::New(m_ID, 0);
        m_MaxRange = 0;
        m_Scores = Tarmic::Array<Score*>::New(0);
        m_UserIDs = Tarmic::Array<TarmicString*>::New(0);
    }

    TarmicString* Leaderboard::ToString()
    {
        return Result("ID: '" + Utf8(m_ID) + "' Title: '" + Utf8(m_Title) + "' Loading: '" + Flag(m_Loading) + "' Range: [" + std::to_string(m_Range.from) +
            "," + std::to_string(m_Range.count) + "] MaxRange: '" + std::to_string(m_MaxRange) + "' Scores: '" +
            std::to_string(m_Scores != nullptr ? m_Scores->m_Length : 0) + "' UserScope: '" + std::to_string(static_cast<int32_t>(m_UserScope)) +
            "' TimeScope: '" + std::to_string(static_cast<int32_t>(m_TimeScope)) + "' UserFilter: '" +
            std::to_string(m_UserIDs != nullptr ? m_UserIDs->m_Length : 0) + "'");
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::SocialPlatforms::ScoreRange)
TARMIC_DEFINE_TABLE(OrvixEngine::SocialPlatforms::UserProfile)
TARMIC_DEFINE_TABLE(OrvixEngine::SocialPlatforms::LocalUser)
TARMIC_DEFINE_TABLE(OrvixEngine::SocialPlatforms::Achievement)
TARMIC_DEFINE_TABLE(OrvixEngine::SocialPlatforms::AchievementDescription)
TARMIC_DEFINE_TABLE(OrvixEngine::SocialPlatforms::Score)
TARMIC_DEFINE_TABLE(OrvixEngine::SocialPlatforms::Leaderboard)
