// The platform game service's internal calls.
#include "Runtime/ScriptAPI/GameCenterBindings.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GameService/GameCenterService.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterPlatform.h"

namespace GameCenterBindings
{
    namespace
    {
        using OrvixEngine::SocialPlatforms::GameCenter::GcLeaderboard;

        // A null script string stays null: the service answers such a request at once.
        struct OptionalText
        {
            // Forwards script calls to the platform game service, converting strings to UTF-8 on
            // the way in and back on the way out. OptionalText holds the converted text for the
            // length of a call and remembers whether the script string was null. The leaderboard
            // calls share m_InternalLeaderboard, the native query that a script leaderboard owns:
            // the two load calls replace it through NewQuery, LeaderboardLoading reads it and
            // LeaderboardDispose frees it. A null leaderboard raises the null-reference exception
            // in all four.
            explicit OptionalText(TarmicString* text) : isNull(text == nullptr), utf8(text != nullptr ? Tarmic::StringToUTF8(text) : std::string()) {}
            // Points into utf8, so the result is valid only while this object lives; callers
            // therefore keep it in a named local. An empty script string gives an empty text, not
            // null.
            const char* Get() const { return isNull ? nullptr : utf8.c_str(); }
            bool isNull;
            std::string utf8;
        };

        TarmicString* NewResultString(const std::string& text)
        {
            return Tarmic::StringNewUTF8(text.c_str());
        }

        GcLeaderboard* Receiver(GcLeaderboard* self)
        {
            if (self == nullptr)
                Tarmic::RaiseNullReference();
            return self;
        }

        GameCenterLeaderboardQuery* QueryOf(GcLeaderboard* self)
        {
            // Can be null, as it is after LeaderboardDispose, so callers have to test the result.
            return static_cast<GameCenterLeaderboardQuery*>(Receiver(self)->m_InternalLeaderboard);
        }

        // The object's new query, after its earlier one is released.
        GameCenterLeaderboardQuery* NewQuery(GcLeaderboard* self)
        {
            // Disposing comes first because the assignment below overwrites the only pointer this
            // object holds to its old query.
            LeaderboardDispose(self);
            GameCenterLeaderboardQuery* query = ORVIX_NEW(GameCenterLeaderboardQuery, kMemInput)();
            self->m_InternalLeaderboard = query;
            return query;
        }
    }

    void Authenticate() { GameCenterAuthenticate(); }
    bool Authenticated() { return GameCenterIsAuthenticated(); }
    TarmicString* UserName() { return NewResultString(GameCenterGetUserName()); }
    TarmicString* UserID() { return NewResultString(GameCenterGetUserID()); }
    bool Underage() { return GameCenterIsUnderage(); }

    OrvixEngine::Texture2D* UserImage()
    {
        return static_cast<OrvixEngine::Texture2D*>(static_cast<TarmicObject*>(GameCenterGetUserImage()));
    }

    void LoadFriends() { GameCenterLoadFriends(); }
    void LoadAchievementDescriptions() { GameCenterLoadAchievementDescriptions(); }
    void LoadAchievements() { GameCenterLoadAchievements(); }

    void ReportProgress(TarmicString* identifier, double progress)
    {
        const OptionalText id(identifier);
        GameCenterReportProgress(id.Get(), progress);
    }

    void ReportScore(int64_t score, TarmicString* category)
    {
        const OptionalText board(category);
        GameCenterReportScore(score, board.Get());
    }

    void LoadScores(TarmicString* category)
    {
        const OptionalText board(category);
        GameCenterLoadScores(board.Get());
    }

    void ShowAchievementsUI() { GameCenterShowAchievementsUI(); }
    void ShowLeaderboardUI() { GameCenterShowLeaderboardUI(); }

    void LoadUsers(Tarmic::Array<TarmicString*>* userIDs)
    {
        GameCenterLoadUsers(static_cast<ScriptingArrayPtr>(static_cast<TarmicObject*>(userIDs)));
    }

    void ResetAllAchievements() { GameCenterResetAchievements(); }
    void ShowDefaultAchievementBanner(bool show) { GameCenterSetShowCompletionBanner(show); }

    void ShowSpecificLeaderboardUI(TarmicString* leaderboardID, int32_t timeScope)
    {
        const OptionalText board(leaderboardID);
        GameCenterShowSpecificLeaderboardUI(board.Get(), timeScope);
    }

    void LeaderboardLoadScores(GcLeaderboard* self, TarmicString* category, int32_t from, int32_t count, int32_t userScope, int32_t timeScope)
    {
        GameCenterLeaderboardQuery* query = NewQuery(Receiver(self));
        // The leaderboard is created first, then given the script object as its target; Configure
        // comes last and so finds both in place.
        query->CreateLeaderboard();
        query->SetTarget(static_cast<ScriptingObjectPtr>(static_cast<TarmicObject*>(self)));
        const OptionalText board(category);
        query->Configure(board.Get(), from, count, userScope, timeScope);
    }

    void LeaderboardLoadScoresWithUsers(GcLeaderboard* self, TarmicString* category, int32_t timeScope, Tarmic::Array<TarmicString*>* userIDs)
    {
        GameCenterLeaderboardQuery* query = NewQuery(Receiver(self));
        // Takes the place of CreateLeaderboard and limits the query to the listed players; the
        // remaining steps keep the same order.
        query->CreateLeaderboardForPlayers(static_cast<ScriptingArrayPtr>(static_cast<TarmicObject*>(userIDs)));
        query->SetTarget(static_cast<ScriptingObjectPtr>(static_cast<TarmicObject*>(self)));
        const OptionalText board(category);
        // The player form always asks for the first ten of everyone's scores.
        query->Configure(board.Get(), 1, 10, 0, timeScope);
    }

    bool LeaderboardLoading(GcLeaderboard* self)
    {
        GameCenterLeaderboardQuery* query = QueryOf(self);
        // A null self has already raised inside QueryOf, so null here means that the leaderboard
        // holds no query.
        if (query == nullptr)
            Tarmic::RaiseNullReference("The leaderboard query has been disposed.");
        return query->IsLoading();
    }

    void LeaderboardDispose(GcLeaderboard* self)
    {
        GameCenterLeaderboardQuery* query = QueryOf(self);
        if (query == nullptr)
            return;
        // Cleared before the query is torn down, so the script object never points at a released
        // query and a second dispose returns early.
        self->m_InternalLeaderboard = nullptr;
        query->Release();
        // Pairs with the ORVIX_NEW in NewQuery and has to use the same memory label.
        ORVIX_DELETE(query, kMemInput);
    }
}
