// The service records' conversions and native forms.
#include "Scripts/Engine/SocialPlatforms/GameCenterRecords.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/SocialPlatforms/SocialText.h"

namespace OrvixEngine::SocialPlatforms::GameCenter
{
    namespace
    {
        // Owned copies for native code; null stays null.
        char* NativeText(TarmicString* text)
        {
            if (text == nullptr)
                return nullptr;
            const std::string utf8 = Tarmic::StringToUTF8(text);
            char* copy = static_cast<char*>(std::malloc(utf8.size() + 1));
            if (copy != nullptr)
                std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
            return copy;
        }

        TarmicString* ScriptStringOrNull(const char* text)
        {
            return text != nullptr ? Tarmic::StringNewUTF8(text) : nullptr;
        }

        void FreeText(char*& text)
        {
            std::free(text);
            text = nullptr;
        }
    }

    UserProfile* GcUserProfileData::ToUserProfile()
    {
        return UserProfile::New(userName, userID, isFriend == 1, UserState::Offline, image);
    }

    void GcUserProfileData::AddToArray(Tarmic::Array<UserProfile*>*& array, int32_t index)
    {
        if (array == nullptr)
            Tarmic::RaiseNullReference();
        if (index < 0 || static_cast<uint32_t>(index) >= array->m_Length)
        {
            Debug::Log(Tarmic::StringNewUTF8(("Failed to add a user profile at index " + std::to_string(index) + " of an array of " +
                                                 std::to_string(array->m_Length))
                                                 .c_str()));
            return;
        }
        array->Data()[index] = ToUserProfile();
    }

    AchievementDescription* GcAchievementDescriptionData::ToAchievementDescription()
    {
        return AchievementDescription::New(m_Identifier, m_Title, m_Image, m_AchievedDescription, m_UnachievedDescription, m_Hidden != 0, m_Points);
    }

    Achievement* GcAchievementData::ToAchievement()
    {
        return Achievement::New(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0, SocialDateFromSeconds(m_LastReportedDate));
    }

    Score* GcScoreData::ToScore()
    {
        return Score::New(m_Category, Value(), m_PlayerID, SocialDateFromSeconds(m_Date), m_FormattedValue, m_Rank);
    }

    void GcAchievementDataToNative(const GcAchievementData& record, GcAchievementDataNative& native)
    {
        native.identifier = NativeText(record.m_Identifier);
        native.percentCompleted = record.m_PercentCompleted;
        native.completed = record.m_Completed;
        native.hidden = record.m_Hidden;
        native.lastReportedDate = record.m_LastReportedDate;
    }

    void GcAchievementDataFromNative(const GcAchievementDataNative& native, GcAchievementData& record)
    {
        record.m_Identifier = ScriptStringOrNull(native.identifier);
        record.m_PercentCompleted = native.percentCompleted;
        record.m_Completed = native.completed;
        record.m_Hidden = native.hidden;
        record.m_LastReportedDate = native.lastReportedDate;
    }

    void GcAchievementDataCleanup(GcAchievementDataNative& native)
    {
        FreeText(native.identifier);
    }

    void GcScoreDataToNative(const GcScoreData& record, GcScoreDataNative& native)
    {
        native.category = NativeText(record.m_Category);
        native.valueLow = record.m_ValueLow;
        native.valueHigh = record.m_ValueHigh;
        native.date = record.m_Date;
        native.formattedValue = NativeText(record.m_FormattedValue);
        native.playerID = NativeText(record.m_PlayerID);
        native.rank = record.m_Rank;
    }

    void GcScoreDataFromNative(const GcScoreDataNative& native, GcScoreData& record)
    {
        record.m_Category = ScriptStringOrNull(native.category);
        record.m_ValueLow = native.valueLow;
        record.m_ValueHigh = native.valueHigh;
        record.m_Date = native.date;
        record.m_FormattedValue = ScriptStringOrNull(native.formattedValue);
        record.m_PlayerID = ScriptStringOrNull(native.playerID);
        record.m_Rank = native.rank;
    }

    void GcScoreDataCleanup(GcScoreDataNative& native)
    {
        FreeText(native.category);
        FreeText(native.formattedValue);
        FreeText(native.playerID);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::SocialPlatforms::GameCenter::GcUserProfileData)
TARMIC_DEFINE_TABLE(OrvixEngine::SocialPlatforms::GameCenter::GcAchievementDescriptionData)
TARMIC_DEFINE_TABLE(OrvixEngine::SocialPlatforms::GameCenter::GcAchievementData)
TARMIC_DEFINE_TABLE(OrvixEngine::SocialPlatforms::GameCenter::GcScoreData)
