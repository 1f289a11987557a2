// The game's link to the social network: the player's own entry, the built-in opponents and, after
// a login, the friends with their scores and pictures; the best distance posted as a score and
// shared as a feed post. One behaviour on its own kept game object.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Enumerators.h"
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/WWW.h"
#include "Scripts/Game/Services/ServiceDelegates.h"

namespace Game
{
    struct SocialManager : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(SocialManager, OrvixEngine::TarmicBehaviour, "Game", "SocialManager")
        TARMIC_FIELD(System::Collections::Hashtable*, playerEntry, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::ArrayList*, friendEntries, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::ArrayList*, builtInEntries, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, loggedIn, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::ArrayList*, readPermissions, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Collections::ArrayList*, publishPermissions, Tarmic::kFieldPrivate)
        TARMIC_FIELD(SocialLoginCallback*, loginCallback, Tarmic::kFieldPrivate)
        TARMIC_FIELD(SocialLoginCallback*, shareCallback, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, shareBest, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(uint32_t, s_Handle, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(SocialManager*, s_Detached, Tarmic::kFieldPrivate)
        TARMIC_METHOD_NAMED("get_Instance", Instance)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD_NAMED("Start", Setup)
        TARMIC_METHOD(Setup)
        TARMIC_METHOD(InitEntries)
        TARMIC_METHOD(GetPlayerEntry)
        TARMIC_METHOD(GetBuiltInEntries)
        TARMIC_METHOD(GetFriendEntries)
        TARMIC_METHOD(IsLoggedIn)
        TARMIC_METHOD(HasPublishPermission)
        TARMIC_METHOD(SetPublishPermission)
        TARMIC_METHOD(Refresh)
        TARMIC_METHOD(RefreshOnce)
        TARMIC_METHOD(LogIn)
        TARMIC_METHOD(FetchMe)
        TARMIC_METHOD(RequestFriends)
        TARMIC_METHOD(ReadFriends)
        TARMIC_METHOD(ApplyPicture)
        TARMIC_METHOD(SubmitScore)
        TARMIC_METHOD(ShareScore)
        TARMIC_METHOD(OpenRatingPage)

        // Entry keys.
        static constexpr const char* kIdKey = "id";
        static constexpr const char* kNameKey = "name";
        static constexpr const char* kScoreKey = "score";
        static constexpr const char* kPictureUrlKey = "pictureUrl";
        static constexpr const char* kPictureKey = "picture";
        static constexpr const char* kRatingAddress = "https://rink.orvix.example/rate";
        static constexpr const char* kRatingOpenFailedWarning = "SocialManager: the store's rating page could not be opened; the game counts as rated";

        // The behaviour on its kept object; a plain instance where no scene runs (the tests' manual
        // delivery), which then loads no pictures.
        static SocialManager* Instance();
        void Awake();
        // The permission lists, then Refresh.
        void Setup();
        // The player's entry (score: the saved best) and the built-in opponents.
        void InitEntries();
        System::Collections::Hashtable* GetPlayerEntry() { return playerEntry; }
        System::Collections::ArrayList* GetBuiltInEntries() { return builtInEntries; }
        System::Collections::ArrayList* GetFriendEntries() { return friendEntries; }
        bool IsLoggedIn();
        static bool HasPublishPermission();
        static void SetPublishPermission(int32_t value);
        void Refresh();
        bool RefreshOnce();
        // The callback hears true for every login the network confirmed, also when the profile
        // could not be read.
        void LogIn(SocialLoginCallback* callback);
        void FetchMe(SocialLoginCallback* callback);
        void RequestFriends(SocialLoginCallback* callback);
        // The scores list of a graph result: the player's own row updates the player's entry, a
        // friend listed already is updated, others are appended; an element that does not read is
        // skipped (one warning for the reply), and only http(s) pictures are fetched.
        void ReadFriends(System::Collections::Hashtable* result);
        // A downloaded picture for the entry of that id (the player's first, then the first friend);
        // null (a failed download) keeps what the entry had.
        void ApplyPicture(TarmicString* id, OrvixEngine::Object* texture);
        void SubmitScore(int32_t value);
        // Shares at once when logged in, else after a login; the callback hears once.
        void ShareScore(int32_t best, SocialLoginCallback* callback);
        // The store's rating page through the platform's URL opener; the game then counts as rated,
        // also when the page could not be opened, so that the offer is not made again.
        void OpenRatingPage();

    private:
        void EnsureLists();
        void OnLoginResult(bool ok);
        void FinishLogin(bool ok);
        void OnMeResult(System::Collections::Hashtable* result, SocialLoginCallback* callback);
        void ShareAfterLogin(bool ok);
        void PostScore(int32_t value);
        void LoadPicture(TarmicString* id, TarmicString* address);
        bool TokenGrants(TarmicString* permission);
    };

    // Downloads one picture and hands it to the manager.
    struct PictureRoutine : TarmicObject
    {
        TARMIC_CLASS(PictureRoutine, TarmicObject, "Game", "PictureRoutine", Tarmic::kTypeSealed)
        TARMIC_IMPLEMENTS(System::Collections::IEnumerator)
        TARMIC_FIELD(SocialManager*, owner, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, id, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicString*, address, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::WWW*, request, Tarmic::kFieldPrivate)
        TARMIC_FIELD(int32_t, step, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kVirtual)
        TARMIC_METHOD(get_Current, Tarmic::kVirtual)
        TARMIC_METHOD(Reset, Tarmic::kVirtual)

        bool MoveNext();
        TarmicObject* get_Current();
        void Reset();
    };
}

TARMIC_EXTERN_TABLE(Game::SocialManager)
TARMIC_EXTERN_TABLE(Game::PictureRoutine)
