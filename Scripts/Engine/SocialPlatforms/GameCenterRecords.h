// The flat records the native game service hands to scripts, and their conversions into the social
// records. The native side fills these same structs, so their layout (pointer-sized strings and
// images, then the 32-bit and 64-bit fields at their own alignment) is defined here once for both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/SocialPlatforms/SocialRecords.h"
#include "Scripts/Engine/Texture.h"

namespace OrvixEngine::SocialPlatforms::GameCenter
{
    struct GcUserProfileData
    {
        TARMIC_STRUCT(GcUserProfileData, "OrvixEngine.SocialPlatforms.GameCenter", "GcUserProfileData")
        TARMIC_FIELD(TarmicString*, userName, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, userID, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, isFriend, Tarmic::kFieldPublic)
        TARMIC_FIELD(Texture2D*, image, Tarmic::kFieldPublic)
        TARMIC_METHOD(ToUserProfile)
        TARMIC_METHOD(AddToArray)

        UserProfile* ToUserProfile();
        // Stores the profile at the index; an index outside the array is logged and changes nothing.
        void AddToArray(Tarmic::Array<UserProfile*>*& array, int32_t index);
    };

    struct GcAchievementDescriptionData
    {
        TARMIC_STRUCT(GcAchievementDescriptionData, "OrvixEngine.SocialPlatforms.GameCenter", "GcAchievementDescriptionData")
        TARMIC_FIELD(TarmicString*, m_Identifier, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, m_Title, Tarmic::kFieldPublic)
        TARMIC_FIELD(Texture2D*, m_Image, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, m_AchievedDescription, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, m_UnachievedDescription, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Hidden, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Points, Tarmic::kFieldPublic)
        TARMIC_METHOD(ToAchievementDescription)

        AchievementDescription* ToAchievementDescription();
    };

    struct GcAchievementData
    {
        TARMIC_STRUCT(GcAchievementData, "OrvixEngine.SocialPlatforms.GameCenter", "GcAchievementData")
        TARMIC_FIELD(TarmicString*, m_Identifier, Tarmic::kFieldPublic)
        TARMIC_FIELD(double, m_PercentCompleted, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Completed, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Hidden, Tarmic::kFieldPublic)
        // Whole seconds since 1970-01-01 00:00:00.
        TARMIC_FIELD(int32_t, m_LastReportedDate, Tarmic::kFieldPublic)
        TARMIC_METHOD(ToAchievement)

        Achievement* ToAchievement();
    };

    struct GcScoreData
    {
        TARMIC_STRUCT(GcScoreData, "OrvixEngine.SocialPlatforms.GameCenter", "GcScoreData")
        TARMIC_FIELD(TarmicString*, m_Category, Tarmic::kFieldPublic)
        // The 64-bit score as two words; the low one counts unsigned.
        TARMIC_FIELD(int32_t, m_ValueLow, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_ValueHigh, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Date, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, m_FormattedValue, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, m_PlayerID, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Rank, Tarmic::kFieldPublic)
        TARMIC_METHOD(ToScore)

        Score* ToScore();
        int64_t Value() const { return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(m_ValueHigh)) << 32) | static_cast<uint32_t>(m_ValueLow)); }
    };

    // The native forms of the two records that cross to native code by value: strings as owned
    // UTF-8 texts, everything else as it stands.
    struct GcAchievementDataNative
    {
        char* identifier;
        double percentCompleted;
        int32_t completed;
        int32_t hidden;
        int32_t lastReportedDate;
    };

    struct GcScoreDataNative
    {
        char* category;
        int32_t valueLow;
        int32_t valueHigh;
        int32_t date;
        char* formattedValue;
        char* playerID;
        int32_t rank;
    };

    void GcAchievementDataToNative(const GcAchievementData& record, GcAchievementDataNative& native);
    void GcAchievementDataFromNative(const GcAchievementDataNative& native, GcAchievementData& record);
    void GcAchievementDataCleanup(GcAchievementDataNative& native);
    void GcScoreDataToNative(const GcScoreData& record, GcScoreDataNative& native);
    void GcScoreDataFromNative(const GcScoreDataNative& native, GcScoreData& record);
    void GcScoreDataCleanup(GcScoreDataNative& native);
}

TARMIC_EXTERN_TABLE(OrvixEngine::SocialPlatforms::GameCenter::GcUserProfileData)
TARMIC_EXTERN_TABLE(OrvixEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData)
TARMIC_EXTERN_TABLE(OrvixEngine::SocialPlatforms::GameCenter::GcAchievementData)
TARMIC_EXTERN_TABLE(OrvixEngine::SocialPlatforms::GameCenter::GcScoreData)
