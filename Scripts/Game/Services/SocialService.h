// The social network's script face: initialization, app activation, login with permissions, the
// access token, the application id and the feed share, and the listener behaviour that hands the
// network's answers to the requests that wait for them.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Game/Services/ServiceDelegates.h"

namespace Game
{
    struct SocialService : TarmicObject
    {
        TARMIC_CLASS(SocialService, TarmicObject, "Game", "SocialService", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(uint32_t, s_Listener, Tarmic::kFieldPrivate)
        // The initialization's callbacks, called (and dropped) when it completes.
        TARMIC_STATIC_FIELD(ServiceEvent*, s_InitCallbacks, Tarmic::kFieldPrivate)
        // Login request id (boxed) to its callback.
        TARMIC_STATIC_FIELD(System::Collections::Hashtable*, s_Logins, Tarmic::kFieldPrivate)
        // Graph request id (boxed) to its callback.
        TARMIC_STATIC_FIELD(System::Collections::Hashtable*, s_Graphs, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(int32_t, s_LastRequest, Tarmic::kFieldPrivate)
        TARMIC_METHOD(IsInitialized)
        TARMIC_METHOD(Initialize)
        TARMIC_METHOD(ActivateApp)
        TARMIC_METHOD(IsLoggedIn)
        TARMIC_METHOD(LogIn)
        TARMIC_METHOD(GetAccessToken)
        TARMIC_METHOD(GetAppId)
        TARMIC_METHOD(FeedShare)
        TARMIC_METHOD(Graph)
        TARMIC_METHOD(Receive)

        static constexpr const char* kListenerName = "SocialListener";

        static bool IsInitialized();
        // The application id comes from the service settings.
        static void Initialize(ServiceEvent* onComplete);
        static void ActivateApp();
        static bool IsLoggedIn();
        // Permissions: a list of names. The callback hears whether the login holds.
        static void LogIn(System::Collections::ArrayList* permissions, SocialLoginCallback* callback);
        // {"userId", "permissions"} while logged in, else null.
        static System::Collections::Hashtable* GetAccessToken();
        static TarmicString* GetAppId();
        // Recorded by the network; no answer.
        static void FeedShare(System::Collections::Hashtable* fields);
        // "GET" or "POST" of a graph query (a POST sends the form's texts); the callback gets the
        // result's dictionary, or null when the request gave none.
        static void Graph(TarmicString* method, TarmicString* query, System::Collections::Hashtable* form, SocialGraphCallback* callback);
        static void Receive(TarmicString* method, TarmicString* message);
        static void ReceiveNamed(const char* method, TarmicString* message);
        static void EnsureListener();
    };

    struct SocialListener : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(SocialListener, OrvixEngine::TarmicBehaviour, "Game", "SocialListener")
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(OnInitComplete)
        TARMIC_METHOD(OnLoginResult)
        TARMIC_METHOD(OnGraphResult)

        void Awake();
        void Update();
        void OnInitComplete(TarmicString* message) { SocialService::ReceiveNamed("OnInitComplete", message); }
        void OnLoginResult(TarmicString* message) { SocialService::ReceiveNamed("OnLoginResult", message); }
        void OnGraphResult(TarmicString* message) { SocialService::ReceiveNamed("OnGraphResult", message); }
    };

    // Starts the social network once and reports each start of its scene as an app activation.
    struct PluginStarter : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(PluginStarter, OrvixEngine::TarmicBehaviour, "Game", "PluginStarter")
        TARMIC_METHOD(Start)
        TARMIC_METHOD(OnInitComplete)
        void Start();
        void OnInitComplete();
    };
}

TARMIC_EXTERN_TABLE(Game::SocialService)
TARMIC_EXTERN_TABLE(Game::SocialListener)
TARMIC_EXTERN_TABLE(Game::PluginStarter)
