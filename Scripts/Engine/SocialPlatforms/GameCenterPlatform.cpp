// GameCenterPlatform's requests and answers, and GcLeaderboard's query.
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/FinalizerRule.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterInternalCallTables.h"

namespace OrvixEngine::SocialPlatforms::GameCenter
{
    namespace
    {
        using namespace OrvixEngine::InternalCalls;

        void LogText(const std::string& text)
        {
            Debug::Log(Tarmic::StringNewUTF8(text.c_str()));
        }

        // Answers a request whose callback may be null, which means that the caller wants no
        // answer. Both the refusals made on the spot and the later answers of the service go
        // through here.
        template<class Callback, class Value>
        void Call(Callback* callback, Value value)
        {
            if (callback != nullptr)
                callback->Invoke(value);
        }
    }

    // ---- GcLeaderboard ----

    GcLeaderboard* GcLeaderboard::New(Leaderboard* board)
    {
        // ObjectNew only makes the object; the board reaches it through Construct, so the two
        // calls belong together.
        GcLeaderboard* query = static_cast<GcLeaderboard*>(Tarmic::ObjectNew(Class()));
        query->Construct(board);
        return query;
    }

    void GcLeaderboard::Finalize()
    {
        // Passes Dispose as the first step and an empty second one: this class has nothing of its
        // own to add after its native side is let go.
        FinalizeNativeOwner([this] { Dispose(); }, [] {});
    }

    // Converts the service's records into script Score objects and hands them to the board in one
    // call, once the whole array is filled. Without a board the records are dropped, and that test
    // comes first, so null records raise only when a board is attached.
    void GcLeaderboard::SetScores(Tarmic::Array<GcScoreData>* records)
    {
        if (m_GenericLeaderboard == nullptr)
            return;
        if (records == nullptr)
            Tarmic::RaiseNullReference();
        Tarmic::Array<Score*>* scores = Tarmic::Array<Score*>::New(records->m_Length);
        for (uint32_t i = 0; i < records->m_Length; ++i)
            scores->Data()[i] = records->Data()[i].ToScore();
        m_GenericLeaderboard->SetScores(scores);
    }

    // Like the other setters here, does nothing when no board is attached; the record is then not
    // even converted.
    void GcLeaderboard::SetLocalScore(GcScoreData record)
    {
        if (m_GenericLeaderboard != nullptr)
            m_GenericLeaderboard->SetLocalUserScore(record.ToScore());
    }

    void GcLeaderboard::SetMaxRange(uint32_t maxRange)
    {
        if (m_GenericLeaderboard != nullptr)
            m_GenericLeaderboard->SetMaxRange(maxRange);
    }

    void GcLeaderboard::SetTitle(TarmicString* title)
    {
        if (m_GenericLeaderboard != nullptr)
            m_GenericLeaderboard->SetTitle(title);
    }

    void GcLeaderboard::Internal_LoadScores(TarmicString* category, int32_t from, int32_t count, int32_t userScope, int32_t timeScope)
    {
        // The object goes first because the row is an Instance call. The order of the four
        // integers must stay from, count, userScope, timeScope, as LoadScores passes them.
        CallInternal<GcLeaderboard_Internal_LoadScores>(this, category, from, count, userScope, timeScope);
    }

    void GcLeaderboard::Internal_LoadScoresWithUsers(TarmicString* category, int32_t timeScope, Tarmic::Array<TarmicString*>* userIDs)
    {
        CallInternal<GcLeaderboard_Internal_LoadScoresWithUsers>(this, category, timeScope, userIDs);
    }

    bool GcLeaderboard::Loading()
    {
        return CallInternal<GcLeaderboard_Loading>(this);
    }

    void GcLeaderboard::Dispose()
    {
        CallInternal<GcLeaderboard_Dispose>(this);
    }

    // ---- GameCenterPlatform: requests ----

    GameCenterPlatform* GameCenterPlatform::New()
    {
        // The platform's requests and answers work on static state, so the shared arrays and the
        // board list are made before the first object is.
        EnsureStatics();
        GameCenterPlatform* platform = static_cast<GameCenterPlatform*>(Tarmic::ObjectNew(Class()));
        platform->Construct();
        return platform;
    }

    void GameCenterPlatform::StaticConstruct()
    {
        s_adCache = Tarmic::Array<AchievementDescription*>::New(0);
        s_friends = Tarmic::Array<UserProfile*>::New(0);
        s_users = Tarmic::Array<UserProfile*>::New(0);
        // Assigned last on purpose of order: EnsureStatics takes a non-null m_GcBoards as the sign
        // that the three arrays exist too. Were it set first and a later allocation raised, the
        // arrays would stay null and never be made.
        m_GcBoards = BoardList::New();
    }

    void GameCenterPlatform::EnsureStatics()
    {
        // Calls made from compiled code do not pass through the runtime's type initialisation.
        if (m_GcBoards == nullptr)
            StaticConstruct();
    }

    void GameCenterPlatform::Authenticate(LocalUser*, BoolCallback* callback)
    {
        // The callback is stored before the request goes out, so an answer that arrives during the
        // call already finds it. There is one slot per kind of request: a second request made
        // before the first is answered replaces its callback.
        s_AuthenticateCallback = callback;
        Internal_Authenticate();
    }

    void GameCenterPlatform::LoadFriends(LocalUser*, BoolCallback* callback)
    {
        s_FriendsCallback = callback;
        Internal_LoadFriends();
    }

    LocalUser* GameCenterPlatform::get_LocalPlayer()
    {
        return LocalUserObject();
    }

    // Makes the local user on first use and returns the same object afterwards. The other requests
    // reach the user through here, so the late fill-in below also happens on their path.
    LocalUser* GameCenterPlatform::LocalUserObject()
    {
        if (m_LocalUser == nullptr)
            m_LocalUser = LocalUser::New();
        // A user signed in before anyone asked still carries the initial ID: fill it in now.
        if (Internal_Authenticated() && Tarmic::StringToUTF8(m_LocalUser->get_id()) == Tarmic::StringToUTF8(Tarmic::StringNew(UserProfile::kInitialID)))
            RefreshLocalUser();
        return m_LocalUser;
    }

    // The gate in front of most requests. It reads the flag kept on the local user, not the
    // service directly; LocalUserObject may have refreshed that flag a moment earlier. On false
    // the caller must answer its own callback, because nothing is sent to the service.
    bool GameCenterPlatform::RequireAuthentication()
    {
        if (LocalUserObject()->get_authenticated())
            return true;
        LogText("Not authenticated: sign the local user in before using the game service.");
        return false;
    }

    // Copies the service's present state into the existing user object, so references already
    // handed out see the new values. It does not test m_LocalUser: both callers make the user
    // first.
    void GameCenterPlatform::RefreshLocalUser()
    {
        m_LocalUser->SetAuthenticated(Internal_Authenticated());
        m_LocalUser->SetUserName(Internal_UserName());
        m_LocalUser->SetUserID(Internal_UserID());
        m_LocalUser->SetUnderage(Internal_Underage());
        m_LocalUser->SetImage(Internal_UserImage());
    }

    void GameCenterPlatform::LoadAchievementDescriptions(DescriptionsCallback* callback)
    {
        if (!RequireAuthentication())
        {
            // A refused request is answered at once, before this method returns, with an empty
            // array instead of null. The stored callback is left alone, so a refusal does not
            // disturb a request still waiting for its answer.
            Call(callback, Tarmic::Array<AchievementDescription*>::New(0));
            return;
        }
        s_AchievementDescriptionLoaderCallback = callback;
        Internal_LoadAchievementDescriptions();
    }

    void GameCenterPlatform::LoadAchievements(AchievementsCallback* callback)
    {
        if (!RequireAuthentication())
        {
            Call(callback, Tarmic::Array<Achievement*>::New(0));
            return;
        }
        s_AchievementLoaderCallback = callback;
        Internal_LoadAchievements();
    }

    void GameCenterPlatform::ReportProgress(TarmicString* id, double progress, BoolCallback* callback)
    {
        if (!RequireAuthentication())
        {
            // Requests that answer with a bool report a refusal as false, in the same immediate
            // way.
            Call(callback, false);
            return;
        }
        s_ProgressCallback = callback;
        Internal_ReportProgress(id, progress);
    }

    void GameCenterPlatform::ReportScore(int64_t score, TarmicString* board, BoolCallback* callback)
    {
        if (!RequireAuthentication())
        {
            Call(callback, false);
            return;
        }
        s_ScoreCallback = callback;
        // The score comes before the board here, as in the table row, while ReportProgress puts
        // its ID first.
        Internal_ReportScore(score, board);
    }

    void GameCenterPlatform::LoadScores(TarmicString* category, ScoresCallback* callback)
    {
        if (!RequireAuthentication())
        {
            Call(callback, Tarmic::Array<Score*>::New(0));
            return;
        }
        s_ScoreLoaderCallback = callback;
        Internal_LoadScores(category);
    }

    // Finds or makes the query object for a board. Entries stay in the static list, which is also
    // where IsLeaderboardLoading looks them up, so a new entry must be added before it is
    // returned.
    GcLeaderboard* GameCenterPlatform::EntryFor(Leaderboard* board)
    {
        EnsureStatics();
        // One entry per board: a board loaded again reuses its entry, whose earlier query goes first,
        // so the loading flag always answers for the latest load and the list does not grow.
        for (int32_t i = 0; i < m_GcBoards->get_Count(); ++i)
        {
            GcLeaderboard* entry = m_GcBoards->get_Item(i);
            if (entry->Serves(board))
            {
                // Ends the entry's earlier query before the caller starts the next one on the same
                // object.
                entry->Dispose();
                return entry;
            }
        }
        GcLeaderboard* entry = GcLeaderboard::New(board);
        m_GcBoards->Add(entry);
        return entry;
    }

    void GameCenterPlatform::LoadScores(TarmicObject* board, BoolCallback* callback)
    {
        if (!RequireAuthentication())
        {
            Call(callback, false);
            return;
        }
        s_LeaderboardCallback = callback;
        // The parameter is a plain object, so its class is checked before the static_cast, which
        // checks nothing at run time. Null passes this test and raises a null reference just
        // below.
        if (board != nullptr && !Tarmic::ClassIsSubclassOf(board->m_Class, Leaderboard::Class()))
            Tarmic::RaiseInvalidCast("The leaderboard is not one the platform made.");
        Leaderboard* leaderboard = static_cast<Leaderboard*>(board);
        if (leaderboard == nullptr)
            Tarmic::RaiseNullReference();
        GcLeaderboard* entry = EntryFor(leaderboard);
        Tarmic::Array<TarmicString*>* filter = leaderboard->GetUserFilter();
        if (filter == nullptr)
            Tarmic::RaiseNullReference();
        // The length is unsigned, so below 1 means empty. An empty filter asks by range and user
        // scope; a filter of, say, two IDs asks for those users, and then the board's range and
        // user scope are not sent. The time scope goes along in both cases.
        if (filter->m_Length < 1)
            entry->Internal_LoadScores(leaderboard->get_id(), leaderboard->get_range().from, leaderboard->get_range().count,
                static_cast<int32_t>(leaderboard->get_userScope()), static_cast<int32_t>(leaderboard->get_timeScope()));
        else
            entry->Internal_LoadScoresWithUsers(leaderboard->get_id(), static_cast<int32_t>(leaderboard->get_timeScope()), filter);
    }

    // Looks for the entry whose board is this very object. A board that was never loaded through
    // LoadScores has no entry and reads as not loading, as does any board while the user is not
    // signed in.
    bool GameCenterPlatform::IsLeaderboardLoading(TarmicObject* board)
    {
        if (!RequireAuthentication())
            return false;
        EnsureStatics();
        for (int32_t i = 0; i < m_GcBoards->get_Count(); ++i)
        {
            GcLeaderboard* entry = m_GcBoards->get_Item(i);
            if (static_cast<TarmicObject*>(entry->m_GenericLeaderboard) == board)
                return entry->Loading();
        }
        return false;
    }

    void GameCenterPlatform::LoadUsers(Tarmic::Array<TarmicString*>* userIDs, ProfilesCallback* callback)
    {
        if (!RequireAuthentication())
        {
            Call(callback, Tarmic::Array<UserProfile*>::New(0));
            return;
        }
        s_UsersCallback = callback;
        Internal_LoadUsers(userIDs);
    }

    // Goes to the service without the sign-in check that the load and report requests make, so
    // here the answer comes only through TriggerResetAchievementCallback.
    void GameCenterPlatform::ResetAllAchievements(BoolCallback* callback)
    {
        s_ResetAchievements = callback;
        Internal_ResetAllAchievements();
    }

    void GameCenterPlatform::ShowDefaultAchievementBanner(bool value)
    {
        Internal_ShowDefaultAchievementBanner(value);
    }

    void GameCenterPlatform::ShowAchievementsUI()
    {
        Internal_ShowAchievementsUI();
    }

    void GameCenterPlatform::ShowLeaderboardUI()
    {
        Internal_ShowLeaderboardUI();
    }

    void GameCenterPlatform::ShowSpecificLeaderboardUI(TarmicString* leaderboardID, TimeScope timeScope)
    {
        // The table row takes the time scope as an int32_t, hence the cast.
        Internal_ShowSpecificLeaderboardUI(leaderboardID, static_cast<int32_t>(timeScope));
    }

    // ---- GameCenterPlatform: answers ----

    void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
    {
        // The service's answer to Authenticate. Without a stored callback it returns before
        // touching the local user; LocalUserObject can still fill the user in later.
        EnsureStatics();
        if (s_AuthenticateCallback == nullptr)
            return;
        if (m_LocalUser == nullptr)
            m_LocalUser = LocalUser::New();
        // The user is refreshed before the callback runs, so the callback already sees the new
        // name, ID and sign-in state. Only a result of 1 counts as success; 0, 2 or a negative
        // value reports false.
        RefreshLocalUser();
        s_AuthenticateCallback->Invoke(result == 1);
    }

    // Gives the array exactly the asked length; a negative size counts as 0. The array is replaced
    // only when the length differs: going from 5 to 3 makes a new one with null entries, while 5
    // to 5 keeps the old one, whose profiles stay until they are overwritten. The reference
    // parameter lets one method serve both s_friends and s_users.
    void GameCenterPlatform::ResizeProfileArray(Tarmic::Array<UserProfile*>*& array, int32_t size)
    {
        if (size < 0)
            size = 0;
        if (array == nullptr || array->m_Length != static_cast<uint32_t>(size))
            array = Tarmic::Array<UserProfile*>::New(static_cast<uint32_t>(size));
    }

    void GameCenterPlatform::SetProfileImage(Tarmic::Array<UserProfile*>* array, Texture2D* texture, int32_t index)
    {
        // The negative test precedes the cast to unsigned. With 3 entries, indexes 0 to 2 pass and
        // 3 is logged and dropped; an image out of range is not treated as an error that stops the
        // answer.
        if (array == nullptr || index < 0 || static_cast<uint32_t>(index) >= array->m_Length)
        {
            LogText("Failed to set a user image: index " + std::to_string(index) + " is outside the user list.");
            LogText("The user list has " + std::to_string(array != nullptr ? array->m_Length : 0) + " entries.");
            return;
        }
        // A slot without a profile is skipped without a message, so the profile has to be set
        // before its image.
        if (UserProfile* profile = array->Data()[index])
            profile->SetImage(texture);
    }

    // First step of a friends answer: the array is sized here, then SetFriends and SetFriendImage
    // fill it by index, and TriggerFriendsCallbackWrapper hands it on. The users answer follows
    // the same steps with s_users.
    void GameCenterPlatform::ClearFriends(int32_t size)
    {
        EnsureStatics();
        ResizeProfileArray(s_friends, size);
    }

    void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t index)
    {
        EnsureStatics();
        data.AddToArray(s_friends, index);
    }

    void GameCenterPlatform::SetFriendImage(Texture2D* texture, int32_t index)
    {
        EnsureStatics();
        SetProfileImage(s_friends, texture, index);
    }

    void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
    {
        EnsureStatics();
        // The friends go onto the local user before the callback runs, so it can read them there.
        // This happens whatever the result is; the callback itself receives only the bool.
        if (s_friends != nullptr)
            LocalUserObject()->SetFriends(s_friends);
        Call(s_FriendsCallback, result == 1);
    }

    void GameCenterPlatform::ClearUsers(int32_t size)
    {
        EnsureStatics();
        ResizeProfileArray(s_users, size);
    }

    void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t index)
    {
        EnsureStatics();
        data.AddToArray(s_users, index);
    }

    void GameCenterPlatform::SetUserImage(Texture2D* texture, int32_t index)
    {
        EnsureStatics();
        SetProfileImage(s_users, texture, index);
    }

    void GameCenterPlatform::TriggerUsersCallbackWrapper()
    {
        EnsureStatics();
        // The callback gets the shared array itself. A later answer with the same number of users
        // writes into that same array, so a receiver that wants to keep the list should copy it.
        Call(s_UsersCallback, s_users);
    }

    void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
    {
        EnsureStatics();
        if (size < 0)
            size = 0;
        if (s_adCache == nullptr || s_adCache->m_Length != static_cast<uint32_t>(size))
            s_adCache = Tarmic::Array<AchievementDescription*>::New(static_cast<uint32_t>(size));
    }

    void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t index)
    {
        EnsureStatics();
        // A description with a bad index raises, unlike its image, where the same condition is
        // only logged. ClearAchievementDescriptions must therefore have sized the cache first.
        if (s_adCache == nullptr || index < 0 || static_cast<uint32_t>(index) >= s_adCache->m_Length)
            Tarmic::RaiseIndexOutOfRange();
        s_adCache->Data()[index] = data.ToAchievementDescription();
    }

    void GameCenterPlatform::SetAchievementDescriptionImage(Texture2D* texture, int32_t index)
    {
        EnsureStatics();
        if (s_adCache == nullptr || index < 0 || static_cast<uint32_t>(index) >= s_adCache->m_Length)
        {
            LogText("Failed to set an achievement description's image: index " + std::to_string(index) + " is outside the descriptions.");
            return;
        }
        if (AchievementDescription* description = s_adCache->Data()[index])
            description->SetImage(texture);
    }

    void GameCenterPlatform::TriggerAchievementDescriptionCallback()
    {
        EnsureStatics();
        if (s_AchievementDescriptionLoaderCallback == nullptr || s_adCache == nullptr)
            return;
        // An empty result is logged but still delivered, so the caller learns that the request has
        // ended.
        if (s_adCache->m_Length == 0)
            LogText("No achievement descriptions returned");
        s_AchievementDescriptionLoaderCallback->Invoke(s_adCache);
    }

    void GameCenterPlatform::AchievementCallbackWrapper(Tarmic::Array<GcAchievementData>* records)
    {
        if (s_AchievementLoaderCallback == nullptr)
            return;
        // Null records count as none, so the callback receives an empty array and never null. The
        // records are converted only after a callback is known to exist.
        const uint32_t count = records != nullptr ? records->m_Length : 0;
        if (count == 0)
            LogText("No achievements returned");
        Tarmic::Array<Achievement*>* achievements = Tarmic::Array<Achievement*>::New(count);
        for (uint32_t i = 0; i < count; ++i)
            achievements->Data()[i] = records->Data()[i].ToAchievement();
        s_AchievementLoaderCallback->Invoke(achievements);
    }

    void GameCenterPlatform::ProgressCallbackWrapper(bool success)
    {
        Call(s_ProgressCallback, success);
    }

    void GameCenterPlatform::ScoreCallbackWrapper(bool success)
    {
        Call(s_ScoreCallback, success);
    }

    // The answer to LoadScores by category. The scores come here as one array and go to the
    // callback, whereas those of a Leaderboard object arrive through GcLeaderboard::SetScores and
    // this callback is not involved.
    void GameCenterPlatform::ScoreLoaderCallbackWrapper(Tarmic::Array<GcScoreData>* records)
    {
        if (s_ScoreLoaderCallback == nullptr)
            return;
        const uint32_t count = records != nullptr ? records->m_Length : 0;
        Tarmic::Array<Score*>* scores = Tarmic::Array<Score*>::New(count);
        for (uint32_t i = 0; i < count; ++i)
            scores->Data()[i] = records->Data()[i].ToScore();
        s_ScoreLoaderCallback->Invoke(scores);
    }

    void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
    {
        // Carries only success or failure: the scores themselves are delivered to the board
        // through its GcLeaderboard entry.
        Call(s_LeaderboardCallback, success);
    }

    void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
    {
        Call(s_ResetAchievements, result);
    }

    // ---- GameCenterPlatform: internal calls ----

    void GameCenterPlatform::Internal_Authenticate()
    {
        // This and the following methods forward to the table row named in the template argument.
        // These rows are Static, so no object is passed, unlike the GcLeaderboard calls above.
        CallInternal<GameCenterPlatform_Internal_Authenticate>();
    }

    bool GameCenterPlatform::Internal_Authenticated()
    {
        return CallInternal<GameCenterPlatform_Internal_Authenticated>();
    }

    TarmicString* GameCenterPlatform::Internal_UserName()
    {
        return CallInternal<GameCenterPlatform_Internal_UserName>();
    }

    TarmicString* GameCenterPlatform::Internal_UserID()
    {
        return CallInternal<GameCenterPlatform_Internal_UserID>();
    }

    bool GameCenterPlatform::Internal_Underage()
    {
        return CallInternal<GameCenterPlatform_Internal_Underage>();
    }

    Texture2D* GameCenterPlatform::Internal_UserImage()
    {
        return CallInternal<GameCenterPlatform_Internal_UserImage>();
    }

    void GameCenterPlatform::Internal_LoadFriends()
    {
        CallInternal<GameCenterPlatform_Internal_LoadFriends>();
    }

    void GameCenterPlatform::Internal_LoadAchievementDescriptions()
    {
        CallInternal<GameCenterPlatform_Internal_LoadAchievementDescriptions>();
    }

    void GameCenterPlatform::Internal_LoadAchievements()
    {
        CallInternal<GameCenterPlatform_Internal_LoadAchievements>();
    }

    void GameCenterPlatform::Internal_ReportProgress(TarmicString* id, double progress)
    {
        CallInternal<GameCenterPlatform_Internal_ReportProgress>(id, progress);
    }

    void GameCenterPlatform::Internal_ReportScore(int64_t score, TarmicString* category)
    {
        // What ReportScore calls the board arrives here as category; the value is passed on
        // unchanged.
        CallInternal<GameCenterPlatform_Internal_ReportScore>(score, category);
    }

    void GameCenterPlatform::Internal_LoadScores(TarmicString* category)
    {
        CallInternal<GameCenterPlatform_Internal_LoadScores>(category);
    }

    void GameCenterPlatform::Internal_ShowAchievementsUI()
    {
        CallInternal<GameCenterPlatform_Internal_ShowAchievementsUI>();
    }

    void GameCenterPlatform::Internal_ShowLeaderboardUI()
    {
        CallInternal<GameCenterPlatform_Internal_ShowLeaderboardUI>();
    }

    void GameCenterPlatform::Internal_LoadUsers(Tarmic::Array<TarmicString*>* userIds)
    {
        CallInternal<GameCenterPlatform_Internal_LoadUsers>(userIds);
    }

    void GameCenterPlatform::Internal_ResetAllAchievements()
    {
        CallInternal<GameCenterPlatform_Internal_ResetAllAchievements>();
    }

    void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool value)
    {
        CallInternal<GameCenterPlatform_Internal_ShowDefaultAchievementBanner>(value);
    }

    void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(TarmicString* leaderboardID, int32_t timeScope)
    {
        // The ID comes first and the time scope second, matching the row's TarmicString* and
        // int32_t.
        CallInternal<GameCenterPlatform_Internal_ShowSpecificLeaderboardUI>(leaderboardID, timeScope);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::SocialPlatforms::GameCenter::GcLeaderboard)
TARMIC_DEFINE_TABLE(OrvixEngine::SocialPlatforms::GameCenter::GameCenterPlatform)
