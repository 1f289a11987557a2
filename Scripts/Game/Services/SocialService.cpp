/*
 * Passes the game's requests to the native social kit through entry points looked up by name, and
 * routes the kit's text messages back to the callbacks that wait for them. A login or graph
 * request takes the next number from one shared counter, stores its callback under that number and
 * sends the number along; the reply brings it back, and the callback is taken out and invoked.
 * Initialization has no number: its callbacks gather in one event that is emptied on completion.
 * Requests that wait for an answer set up the listener first, since the messages arrive through
 * it.
 */
#include "Scripts/Game/Services/SocialService.h"

#include <cstring>
#include <string>

#include "Platform/Services/Social/SocialKit.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Services/ServiceEntries.h"
#include "Scripts/Game/Services/ServiceListeners.h"
#include "Scripts/Game/Services/ServiceSettings.h"

namespace Game
{
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    namespace
    {
        // The type declared for a slot is the signature its entry is called with, while the lookup
        // goes by name alone. A parameter changed in the kit must be changed here too, because the
        // compiler cannot notice the difference.
        void (*s_SocialSetListener)(const char*) = nullptr;
        bool (*s_SocialIsInitialized)() = nullptr;
        void (*s_SocialInitialize)(const char*) = nullptr;
        void (*s_SocialActivateApp)() = nullptr;
        bool (*s_SocialIsLoggedIn)() = nullptr;
        void (*s_SocialLogIn)(int32_t, const char*) = nullptr;
        const char* (*s_SocialGetAccessToken)() = nullptr;
        const char* (*s_SocialGetAppId)() = nullptr;
        void (*s_SocialFeedShare)(const char*) = nullptr;
        void (*s_SocialPump)() = nullptr;
        void (*s_SocialGraph)(int32_t, const char*, const char*, const char*) = nullptr;
        bool s_SocialNamed = false;

        template<class F>
        F* SocialEntry(F*& slot, const char* name)
        {
            return ServiceEntry(slot, &SocialKit::FindEntry, name);
        }

        void DropSocialMessage(const char* method, const std::string& why)
        {
            OrvixEngine::Debug::LogWarning(ServiceText((std::string("Social network: the ") + method + " message is dropped: " + why).c_str()), nullptr);
        }

        Hashtable* Logins()
        {
            if (SocialService::s_Logins == nullptr)
                SocialService::s_Logins = Hashtable::New();
            return SocialService::s_Logins;
        }

        // A new box still finds the stored entry, because the table compares boxed integers by
        // value, not by reference.
        TarmicObject* BoxedId(int32_t id)
        {
            return Tarmic::ValueBox(Tarmic::ClassOf<int32_t>(), &id);
        }

        // The callback waiting under the reply's id, taken out; null (logged) when none waits.
        TarmicObject* TakeWaiting(Hashtable* waiting, const char* method, TarmicString* message, std::string& text)
        {
            int32_t id = 0;
            if (!ServiceListeners::SplitReply(message, id, text))
            {
                DropSocialMessage(method, "it carries no request id");
                return nullptr;
            }
            // The table yields null for an unknown key. That covers an id answered before, an id
            // that belongs to the other table, and a request made with a null callback, which is
            // not stored at all.
            TarmicObject* callback = waiting->get_Item(BoxedId(id));
            if (callback == nullptr)
            {
                DropSocialMessage(method, "no request " + std::to_string(id) + " is waiting");
                return nullptr;
            }
            // Removed before the caller invokes it, so a second reply with the same id is dropped
            // with a warning instead of calling back twice.
            waiting->Remove(BoxedId(id));
            return callback;
        }

        void ReceiveLoginResult(TarmicString* message)
        {
            std::string text;
            auto* callback = static_cast<SocialLoginCallback*>(TakeWaiting(Logins(), SocialKit::kLoginResult, message, text));
            // The network's own state decides; the text only names the request.
            if (callback != nullptr)
                callback->Invoke(SocialService::IsLoggedIn());
        }

        Hashtable* Graphs()
        {
            if (SocialService::s_Graphs == nullptr)
                SocialService::s_Graphs = Hashtable::New();
            return SocialService::s_Graphs;
        }

        // A reply with an id but no text still invokes the callback, with null, so the requester
        // learns that its request has ended. Graph callbacks must therefore accept a null table.
        void ReceiveGraphResult(TarmicString* message)
        {
            std::string text;
            auto* callback = static_cast<SocialGraphCallback*>(TakeWaiting(Graphs(), SocialKit::kGraphResult, message, text));
            if (callback != nullptr)
                callback->Invoke(text.empty() ? nullptr : JsonCodec::DeserializeTable(ServiceText(text.c_str())));
        }
    }

    bool SocialService::IsInitialized()
    {
        return SocialEntry(s_SocialIsInitialized, "OrvixSocial_IsInitialized")();
    }

    void SocialService::Initialize(ServiceEvent* onComplete)
    {
        EnsureListener();
        // Callbacks add up: two calls before completion leave both waiting, and one completion
        // message invokes both. Adding comes before the kit is called, so an answer given during
        // that call would find its callback.
        Tarmic::EventAdd(s_InitCallbacks, onComplete);
        const std::string appId = ServiceUtf8(ServiceSettings::GetNamed(ServiceSettings::kSocialAppId));
        SocialEntry(s_SocialInitialize, "OrvixSocial_Initialize")(appId.c_str());
    }

    void SocialService::ActivateApp()
    {
        SocialEntry(s_SocialActivateApp, "OrvixSocial_ActivateApp")();
    }

    bool SocialService::IsLoggedIn()
    {
        return SocialEntry(s_SocialIsLoggedIn, "OrvixSocial_IsLoggedIn")();
    }

    void SocialService::LogIn(ArrayList* permissions, SocialLoginCallback* callback)
    {
        EnsureListener();
        // Graph draws from the same counter, so the two kinds of request do not share ids: with
        // the counter at 4, this login waits under 5 and a graph request after it under 6.
        const int32_t id = ++s_LastRequest;
        if (callback != nullptr)
            Logins()->set_Item(BoxedId(id), callback);
        const std::string json = ServiceUtf8(permissions != nullptr ? JsonCodec::Serialize(permissions) : ServiceText("[]"));
        SocialEntry(s_SocialLogIn, "OrvixSocial_LogIn")(id, json.c_str());
    }

    Hashtable* SocialService::GetAccessToken()
    {
        return JsonCodec::DeserializeTable(ServiceText(SocialEntry(s_SocialGetAccessToken, "OrvixSocial_GetAccessToken")()));
    }

    TarmicString* SocialService::GetAppId()
    {
        return ServiceText(SocialEntry(s_SocialGetAppId, "OrvixSocial_GetAppId")());
    }

    void SocialService::FeedShare(Hashtable* fields)
    {
        const std::string json = ServiceUtf8(fields != nullptr ? JsonCodec::Serialize(fields) : ServiceText("{}"));
        SocialEntry(s_SocialFeedShare, "OrvixSocial_FeedShare")(json.c_str());
    }

    void SocialService::Graph(TarmicString* method, TarmicString* query, Hashtable* form, SocialGraphCallback* callback)
    {
        EnsureListener();
        const int32_t id = ++s_LastRequest;
        if (callback != nullptr)
            Graphs()->set_Item(BoxedId(id), callback);
        const std::string formText = ServiceUtf8(form != nullptr ? JsonCodec::Serialize(form) : nullptr);
        // A null form goes out as a null pointer and so stays distinct from an empty table, which
        // is sent as JSON text. The pointers hold only until this call returns: formText is a
        // local, and the method and query texts are temporaries of this statement.
        SocialEntry(s_SocialGraph, "OrvixSocial_Graph")(id, ServiceUtf8(method).c_str(), ServiceUtf8(query).c_str(), form != nullptr ? formText.c_str() : nullptr);
    }

    void SocialService::EnsureListener()
    {
        ServiceListeners::Ensure(s_Listener, kListenerName, SocialListener::Class());
        // The listener is ensured on every request, but its name is handed to the kit once. The
        // flag is set before the call, so a nested request would not hand it over again.
        if (!s_SocialNamed)
        {
            s_SocialNamed = true;
            SocialEntry(s_SocialSetListener, "OrvixSocial_SetListener")(kListenerName);
        }
    }

    void SocialService::Receive(TarmicString* method, TarmicString* message)
    {
        const std::string name = ServiceUtf8(method);
        ReceiveNamed(name.c_str(), message);
    }

    // The listener's methods pass their names as literals, which must equal the kit's constants
    // compared here; a name that differs ends in the last branch and its message is dropped.
    void SocialService::ReceiveNamed(const char* method, TarmicString* message)
    {
        if (std::strcmp(method, SocialKit::kInitComplete) == 0)
        {
            ServiceEvent* callbacks = s_InitCallbacks;
            // Cleared before the invoke, so a callback that calls Initialize again is kept for the
            // next completion, and a repeated message finds nothing to call.
            s_InitCallbacks = nullptr;
            if (callbacks != nullptr)
                callbacks->Invoke();
        }
        else if (std::strcmp(method, SocialKit::kLoginResult) == 0)
            ReceiveLoginResult(message);
        else if (std::strcmp(method, SocialKit::kGraphResult) == 0)
            ReceiveGraphResult(message);
        else
            DropSocialMessage(method, "the network has no such answer");
    }

    void SocialListener::Awake()
    {
        ServiceListeners::Adopt(this, SocialService::kListenerName);
    }

    void SocialListener::Update()
    {
        SocialEntry(s_SocialPump, "OrvixSocial_Pump")();
    }

    void PluginStarter::Start()
    {
        if (SocialService::IsInitialized())
        {
            SocialService::ActivateApp();
            return;
        }
        // Activation waits for the completion message on this path; the branch above reports it at
        // once and registers no callback.
        PluginStarter* self = this;
        SocialService::Initialize(ServiceEvent::FromLambda([self] { self->OnInitComplete(); }));
    }

    void PluginStarter::OnInitComplete()
    {
        // The completion message alone does not prove success, so the kit's state is asked again
        // before the activation is reported.
        if (SocialService::IsInitialized())
            SocialService::ActivateApp();
        else
            OrvixEngine::Debug::LogError(ServiceText("Social network: the initialization failed"), nullptr);
    }
}

TARMIC_DEFINE_TABLE(Game::SocialService)
TARMIC_DEFINE_TABLE(Game::SocialListener)
TARMIC_DEFINE_TABLE(Game::PluginStarter)
