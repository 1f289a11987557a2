#include "Scripts/Game/Services/SocialManager.h"

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/WWW.h"
#include "Scripts/Game/Data/BoxedNumber.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Services/ServiceEntries.h"
#include "Scripts/Game/Services/ServiceListeners.h"
#include "Scripts/Game/Services/SocialService.h"

namespace Game
{
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    using ServiceListeners::Member;
    using ServiceListeners::TableMember;
    using ServiceListeners::TextMember;

    namespace
    {
        constexpr const char* kObjectName = GameTexts::kSocialManagerName;
        constexpr const char* kReadPermission = "user_friends";
        constexpr const char* kPublishPermission = "publish_actions";
        constexpr const char* kPublishFlagKey = "SocialPublishGranted";
        constexpr const char* kProfileQuery = "/me?fields=id,name,picture";
        constexpr const char* kScoresPrefix = "/";
        constexpr const char* kScoresSuffix = "/scores";
        constexpr const char* kScorePostPath = "/me/scores";
        constexpr const char* kPlayerId = "player";
        constexpr const char* kPlayerName = "You";
        constexpr const char* kPlayerPicture = "Portraits/Player";

        struct BuiltIn
        {
            const char* id;
            const char* name;
            int32_t score;
            const char* picture;
        };
        // The opponents every rink shows, in distance units.
        const BuiltIn kBuiltIns[] = {
            { "coach", "Coach", 500, "Portraits/Coach" },
            { "mascot", "Mascot", 100, "Portraits/Mascot" },
            { "driver", "Resurfacer Driver", 50, "Portraits/Driver" },
            { "captain", "Captain", 400, "Portraits/Captain" },
            { "referee", "Referee", 200, "Portraits/Referee" },
            { "goalie", "Goalie", 300, "Portraits/Goalie" },
        };

        void LogSocial(const std::string& line)
        {
            OrvixEngine::Debug::Log(ServiceText(line.c_str()));
        }

        TarmicObject* BoxedScore(int32_t score)
        {
            return Tarmic::ValueBox(Tarmic::ClassOf<int32_t>(), &score);
        }

        Hashtable* NewEntry(TarmicString* id, TarmicString* name, int32_t score, TarmicString* picture)
        {
            Hashtable* entry = Hashtable::New();
            entry->set_Item(ServiceText(SocialManager::kIdKey), id);
            entry->set_Item(ServiceText(SocialManager::kNameKey), name);
            entry->set_Item(ServiceText(SocialManager::kScoreKey), BoxedScore(score));
            entry->set_Item(ServiceText(SocialManager::kPictureUrlKey), picture);
            entry->set_Item(ServiceText(SocialManager::kPictureKey), nullptr);
            return entry;
        }

        bool ScoreOf(TarmicObject* value, int32_t& score)
        {
            double number = 0.0;
            if (!BoxedNumberOf(value, number) || !(number >= -2147483648.0 && number <= 2147483647.0))
                return false;
            score = int32_t(number);
            return true;
        }

        // The picture address of a user record: picture.data.url, or null.
        TarmicString* PictureOf(Hashtable* user)
        {
            return TextMember(TableMember(TableMember(user, "picture"), "data"), "url");
        }

        bool SameId(Hashtable* entry, TarmicString* id)
        {
            TarmicString* entryId = entry != nullptr ? TextMember(entry, SocialManager::kIdKey) : nullptr;
            return entryId != nullptr && id != nullptr && ServiceUtf8(entryId) == ServiceUtf8(id);
        }

        bool IsWebAddress(TarmicString* address)
        {
            std::string text = ServiceUtf8(address);
            for (char& c : text)
                c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
        }

        SocialLoginCallback* Then(SocialManager* self, void (*step)(SocialManager*, bool))
        {
            struct Capture
            {
                SocialManager* self;
                void (*step)(SocialManager*, bool);
            } capture{ self, step };
            return SocialLoginCallback::FromLambda([capture](bool ok) { capture.step(capture.self, ok); });
        }
    }

    SocialManager* SocialManager::Instance()
    {
        if (ServiceListeners::Ensure(s_Handle, kObjectName, Class()))
        {
            SocialManager* manager = static_cast<SocialManager*>(Tarmic::GCHandleGetTarget(s_Handle));
            manager->EnsureLists();
            return manager;
        }
        if (s_Detached == nullptr)
        {
            s_Detached = static_cast<SocialManager*>(Tarmic::ObjectNew(Class()));
            s_Detached->EnsureLists();
        }
        return s_Detached;
    }

    void SocialManager::Awake()
    {
        ServiceListeners::Adopt(this, kObjectName);
        EnsureLists();
    }

    void SocialManager::EnsureLists()
    {
        if (friendEntries == nullptr)
            friendEntries = ArrayList::New();
        if (builtInEntries == nullptr)
            builtInEntries = ArrayList::New();
        if (readPermissions == nullptr)
        {
            readPermissions = ArrayList::New();
            readPermissions->Add(ServiceText(kReadPermission));
        }
        if (publishPermissions == nullptr)
        {
            publishPermissions = ArrayList::New();
            publishPermissions->Add(ServiceText(kPublishPermission));
        }
        if (playerEntry == nullptr)
            playerEntry = NewEntry(ServiceText(kPlayerId), ServiceText(kPlayerName), 0, ServiceText(kPlayerPicture));
    }

    void SocialManager::Setup()
    {
        EnsureLists();
        Refresh();
    }

    void SocialManager::InitEntries()
    {
        friendEntries = ArrayList::New();
        builtInEntries = ArrayList::New();
        playerEntry = NewEntry(ServiceText(kPlayerId), ServiceText(kPlayerName), SaveData::Instance()->GetBestDistance(), ServiceText(kPlayerPicture));
        for (const BuiltIn& opponent : kBuiltIns)
            builtInEntries->Add(NewEntry(ServiceText(opponent.id), ServiceText(opponent.name), opponent.score, ServiceText(opponent.picture)));
    }

    bool SocialManager::IsLoggedIn()
    {
        return loggedIn || SocialService::IsLoggedIn();
    }

    bool SocialManager::HasPublishPermission()
    {
        return OrvixEngine::PlayerPrefs::GetInt(ServiceText(kPublishFlagKey)) != 0;
    }

    void SocialManager::SetPublishPermission(int32_t value)
    {
        OrvixEngine::PlayerPrefs::SetInt(ServiceText(kPublishFlagKey), value);
    }

    void SocialManager::Refresh()
    {
        if (IsLoggedIn())
            RefreshOnce();
    }

    bool SocialManager::RefreshOnce()
    {
        if (!loggedIn)
        {
            FetchMe(Then(this, [](SocialManager* self, bool) { self->RequestFriends(nullptr); }));
            loggedIn = true;
        }
        return true;
    }

    void SocialManager::LogIn(SocialLoginCallback* callback)
    {
        loginCallback = callback;
        SocialService::LogIn(readPermissions, Then(this, [](SocialManager* self, bool ok) { self->OnLoginResult(ok); }));
    }

    void SocialManager::OnLoginResult(bool)
    {
        if (!IsLoggedIn())
        {
            LogSocial("Social: the login was not confirmed");
            FinishLogin(false);
            return;
        }
        Hashtable* token = SocialService::GetAccessToken();
        LogSocial("Social: logged in as " + ServiceUtf8(TextMember(token, "userId")));
        TarmicObject* granted = Member(token, "permissions");
        if (granted != nullptr && Tarmic::ObjectIsInstanceOf(granted, ArrayList::Class()))
        {
            ArrayList* list = static_cast<ArrayList*>(granted);
            for (int32_t i = 0; i < list->get_Count(); ++i)
            {
                TarmicObject* permission = list->get_Item(i);
                if (permission != nullptr && permission->m_Class == Tarmic::ClassOf<TarmicString>())
                    LogSocial("Social: granted " + ServiceUtf8(static_cast<TarmicString*>(permission)));
            }
        }
        FetchMe(Then(this, [](SocialManager* self, bool ok) {
            if (ok)
                self->RequestFriends(Then(self, [](SocialManager* me, bool) { me->FinishLogin(true); }));
            else
                self->FinishLogin(true);
        }));
        loggedIn = true;
        SocialService::LogIn(publishPermissions, Then(this, [](SocialManager* self, bool) {
            if (self->TokenGrants(static_cast<TarmicString*>(self->publishPermissions->get_Item(0))))
                SetPublishPermission(1);
        }));
    }

    void SocialManager::FinishLogin(bool ok)
    {
        SocialLoginCallback* callback = loginCallback;
        loginCallback = nullptr;
        if (callback != nullptr)
            callback->Invoke(ok);
    }

    bool SocialManager::TokenGrants(TarmicString* permission)
    {
        TarmicObject* granted = Member(SocialService::GetAccessToken(), "permissions");
        if (granted == nullptr || !Tarmic::ObjectIsInstanceOf(granted, ArrayList::Class()))
            return false;
        ArrayList* list = static_cast<ArrayList*>(granted);
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            TarmicObject* item = list->get_Item(i);
            if (item != nullptr && item->m_Class == Tarmic::ClassOf<TarmicString>() && ServiceUtf8(static_cast<TarmicString*>(item)) == ServiceUtf8(permission))
                return true;
        }
        return false;
    }

    void SocialManager::FetchMe(SocialLoginCallback* callback)
    {
        SocialManager* self = this;
        SocialService::Graph(ServiceText("GET"), ServiceText(kProfileQuery), nullptr,
            SocialGraphCallback::FromLambda([self, callback](Hashtable* result) { self->OnMeResult(result, callback); }));
    }

    void SocialManager::OnMeResult(Hashtable* result, SocialLoginCallback* callback)
    {
        TarmicString* id = TextMember(result, "id");
        TarmicString* name = TextMember(result, "name");
        if (id == nullptr || name == nullptr)
        {
            LogSocial(result == nullptr ? "Social: the profile could not be read" : "Social: the profile holds no id and name");
            if (callback != nullptr)
                callback->Invoke(false);
            return;
        }
        TarmicString* picture = PictureOf(result);
        playerEntry->set_Item(ServiceText(kIdKey), id);
        playerEntry->set_Item(ServiceText(kNameKey), name);
        if (picture != nullptr)
            playerEntry->set_Item(ServiceText(kPictureUrlKey), picture);
        LoadPicture(id, picture);
        if (callback != nullptr)
            callback->Invoke(true);
    }

    void SocialManager::RequestFriends(SocialLoginCallback* callback)
    {
        LogSocial("Social: reading the friends' scores");
        const std::string query = std::string(kScoresPrefix) + ServiceUtf8(SocialService::GetAppId()) + kScoresSuffix;
        SocialManager* self = this;
        SocialService::Graph(ServiceText("GET"), ServiceText(query.c_str()), nullptr, SocialGraphCallback::FromLambda([self, callback](Hashtable* result) {
            if (result == nullptr)
                LogSocial("Social: the friends' scores could not be read");
            else
                self->ReadFriends(result);
            if (callback != nullptr)
                callback->Invoke(result != nullptr);
        }));
    }

    void SocialManager::ReadFriends(Hashtable* result)
    {
        TarmicObject* data = Member(result, "data");
        if (data == nullptr || !Tarmic::ObjectIsInstanceOf(data, ArrayList::Class()))
        {
            OrvixEngine::Debug::LogWarning(ServiceText("Social: the scores list holds no data list"), nullptr);
            return;
        }
        ArrayList* elements = static_cast<ArrayList*>(data);
        // The friends by id, so that a long list is read in one pass.
        Hashtable* byId = Hashtable::New();
        for (int32_t j = 0; j < friendEntries->get_Count(); ++j)
        {
            Hashtable* known = static_cast<Hashtable*>(friendEntries->get_Item(j));
            TarmicString* knownId = TextMember(known, kIdKey);
            if (knownId != nullptr && !byId->ContainsKey(knownId))
                byId->set_Item(knownId, known);
        }
        int32_t skipped = 0;
        int32_t refused = 0;
        for (int32_t i = 0; i < elements->get_Count(); ++i)
        {
            TarmicObject* item = elements->get_Item(i);
            Hashtable* element = item != nullptr && Tarmic::ObjectIsInstanceOf(item, Hashtable::Class()) ? static_cast<Hashtable*>(item) : nullptr;
            Hashtable* user = TableMember(element, "user");
            TarmicString* id = TextMember(user, "id");
            TarmicString* name = TextMember(user, "name");
            int32_t score = 0;
            if (id == nullptr || name == nullptr || !ScoreOf(Member(element, "score"), score))
            {
                ++skipped;
                continue;
            }
            if (SameId(playerEntry, id))
            {
                playerEntry->set_Item(ServiceText(kScoreKey), BoxedScore(score));
                continue;
            }
            TarmicString* picture = PictureOf(user);
            Hashtable* entry = static_cast<Hashtable*>(byId->get_Item(id));
            if (entry == nullptr)
            {
                entry = NewEntry(id, name, score, picture);
                friendEntries->Add(entry);
                byId->set_Item(id, entry);
                LogSocial("Social: friend " + ServiceUtf8(name) + " - " + std::to_string(score));
            }
            else
            {
                entry->set_Item(ServiceText(kNameKey), name);
                entry->set_Item(ServiceText(kScoreKey), BoxedScore(score));
                entry->set_Item(ServiceText(kPictureUrlKey), picture);
            }
            if (picture != nullptr && !IsWebAddress(picture))
                ++refused;
            else
                LoadPicture(id, picture);
        }
        if (skipped != 0 || refused != 0)
            OrvixEngine::Debug::LogWarning(ServiceText(("Social: the scores list had " + std::to_string(skipped) + " unreadable element(s) and " +
                                                           std::to_string(refused) + " picture(s) at no web address; they were passed over")
                                                           .c_str()),
                nullptr);
    }

    void SocialManager::LoadPicture(TarmicString* id, TarmicString* address)
    {
        // Only web pictures: the request would also read local files.
        if (address == nullptr || !IsWebAddress(address) || !OrvixEngine::Object::IsNativeObjectAlive(this))
            return;
        PictureRoutine* routine = static_cast<PictureRoutine*>(Tarmic::ObjectNew(PictureRoutine::Class()));
        routine->owner = this;
        routine->id = id;
        routine->address = address;
        StartCoroutine(static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(routine)));
    }

    void SocialManager::ApplyPicture(TarmicString* id, OrvixEngine::Object* texture)
    {
        if (texture == nullptr)
        {
            LogSocial("Social: the picture of " + ServiceUtf8(id) + " did not arrive; the entry keeps its own");
            return;
        }
        if (SameId(playerEntry, id))
        {
            playerEntry->set_Item(ServiceText(kPictureKey), texture);
            return;
        }
        for (int32_t i = 0; i < friendEntries->get_Count(); ++i)
        {
            Hashtable* entry = static_cast<Hashtable*>(friendEntries->get_Item(i));
            if (SameId(entry, id))
            {
                entry->set_Item(ServiceText(kPictureKey), texture);
                return;
            }
        }
    }

    void SocialManager::SubmitScore(int32_t value)
    {
        playerEntry->set_Item(ServiceText(kScoreKey), BoxedScore(value));
        LogSocial("Social: best distance " + std::to_string(value) + " submitted");
        if (!IsLoggedIn())
            return;
        if (HasPublishPermission())
        {
            PostScore(value);
            return;
        }
        struct Capture
        {
            SocialManager* self;
            int32_t value;
        } capture{ this, value };
        SocialService::LogIn(publishPermissions, SocialLoginCallback::FromLambda([capture](bool) {
            // Saved only once the permission is seen granted.
            if (!capture.self->TokenGrants(static_cast<TarmicString*>(capture.self->publishPermissions->get_Item(0))))
                return;
            SetPublishPermission(1);
            capture.self->PostScore(capture.value);
        }));
    }

    void SocialManager::PostScore(int32_t value)
    {
        Hashtable* form = Hashtable::New();
        form->set_Item(ServiceText(kScoreKey), ServiceText(std::to_string(value).c_str()));
        SocialService::Graph(ServiceText("POST"), ServiceText(kScorePostPath), form,
            SocialGraphCallback::FromLambda([](Hashtable*) { LogSocial("Social: the score post was answered"); }));
    }

    void SocialManager::ShareScore(int32_t best, SocialLoginCallback* callback)
    {
        shareBest = best;
        shareCallback = callback;
        if (IsLoggedIn())
            ShareAfterLogin(true);
        else
            LogIn(Then(this, [](SocialManager* self, bool ok) { self->ShareAfterLogin(ok); }));
    }

    void SocialManager::ShareAfterLogin(bool ok)
    {
        if (ok)
        {
            const std::string best = std::to_string(shareBest);
            Hashtable* share = Hashtable::New();
            share->set_Item(ServiceText("to"), ServiceText(""));
            share->set_Item(ServiceText("link"), ServiceText("https://rink.orvix.example/play"));
            share->set_Item(ServiceText("linkName"), ServiceText("Rink Run"));
            share->set_Item(ServiceText("linkCaption"), ServiceText(("I skated " + best + " m on the rink!").c_str()));
            share->set_Item(ServiceText("linkDescription"), ServiceText(("Can you beat " + best + " m?").c_str()));
            share->set_Item(ServiceText("picture"), ServiceText(""));
            share->set_Item(ServiceText("mediaSource"), ServiceText(""));
            SocialService::FeedShare(share);
        }
        SocialLoginCallback* callback = shareCallback;
        shareCallback = nullptr;
        if (callback != nullptr)
            callback->Invoke(ok);
    }

    bool PictureRoutine::MoveNext()
    {
        if (step == 0)
        {
            step = 1;
            request = OrvixEngine::WWW::New(address);
            return true;
        }
        if (step == 1)
        {
            step = 2;
            TarmicString* error = request->get_error();
            owner->ApplyPicture(id, error == nullptr || error->Length() == 0 ? request->get_BodyTexture() : nullptr);
            request->Dispose();
        }
        return false;
    }

    TarmicObject* PictureRoutine::get_Current()
    {
        return step == 1 ? request : nullptr;
    }

    void PictureRoutine::Reset()
    {
        Tarmic::RaiseNotSupported("A picture download cannot start over.");
    }

    void SocialManager::OpenRatingPage()
    {
        try
        {
            OrvixEngine::Application::OpenURL(Tarmic::StringNewUTF8(kRatingAddress));
        }
        catch (const Tarmic::ScriptException&)
        {
            OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8(kRatingOpenFailedWarning), this);
        }
        SaveData::Instance()->SetRated(1);
    }
}

TARMIC_DEFINE_TABLE(Game::SocialManager)
TARMIC_DEFINE_TABLE(Game::PictureRoutine)
