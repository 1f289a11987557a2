// The online backend's client: its settings, the device login request, the result and error
// records, and the reply object that hands each reply to the request it answers. The wire format
// is in Platform/Services/Backend/README.md.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace Game
{
    struct LoginRequest : TarmicObject
    {
        TARMIC_CLASS(LoginRequest, TarmicObject, "Game", "LoginRequest", Tarmic::kTypeSealed)
        TARMIC_FIELD(TarmicString*, DeviceId, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, OperatingSystem, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, DeviceModel, Tarmic::kFieldPublic)
        // An optional flag: left out of the request while unset.
        TARMIC_FIELD(bool, CreateAccount, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, HasCreateAccount, Tarmic::kFieldPublic)
        static LoginRequest* New();
    };

    struct LoginResult : TarmicObject
    {
        TARMIC_CLASS(LoginResult, TarmicObject, "Game", "LoginResult", Tarmic::kTypeSealed)
        TARMIC_FIELD(TarmicString*, PlayerId, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, NewlyCreated, Tarmic::kFieldPublic)
    };

    struct BackendError : TarmicObject
    {
        TARMIC_CLASS(BackendError, TarmicObject, "Game", "BackendError", Tarmic::kTypeSealed)
        // 0 when no answer came.
        TARMIC_FIELD(int32_t, HttpStatus, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, Error, Tarmic::kFieldPublic)
        TARMIC_FIELD(TarmicString*, ErrorMessage, Tarmic::kFieldPublic)
        static BackendError* New(int32_t status, const char* error, TarmicString* message);
    };

    struct LoginSuccessCallback : Tarmic::TypedDelegate<LoginSuccessCallback, void, LoginResult*>
    {
        TARMIC_CLASS(LoginSuccessCallback, System::MulticastDelegate, "Game", "LoginSuccessCallback", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    struct BackendErrorCallback : Tarmic::TypedDelegate<BackendErrorCallback, void, BackendError*>
    {
        TARMIC_CLASS(BackendErrorCallback, System::MulticastDelegate, "Game", "BackendErrorCallback", Tarmic::kTypeSealed)
        TARMIC_METHOD(Invoke, Tarmic::kVirtual)
    };

    // One request waiting for its reply.
    struct BackendCall : TarmicObject
    {
        TARMIC_CLASS(BackendCall, TarmicObject, "Game", "BackendCall", Tarmic::kTypeSealed)
        TARMIC_FIELD(LoginSuccessCallback*, success, Tarmic::kFieldPrivate)
        TARMIC_FIELD(BackendErrorCallback*, failure, Tarmic::kFieldPrivate)
        TARMIC_FIELD(TarmicObject*, customData, Tarmic::kFieldPrivate)
    };

    struct BackendClient : TarmicObject
    {
        TARMIC_CLASS(BackendClient, TarmicObject, "Game", "BackendClient", Tarmic::kTypeSealed)
        TARMIC_STATIC_FIELD(TarmicString*, TitleId, Tarmic::kFieldPublic)
        // The client's second key, which the game leaves empty.
        TARMIC_STATIC_FIELD(TarmicString*, ServerKey, Tarmic::kFieldPublic)
        // Request id (boxed) to its BackendCall.
        TARMIC_STATIC_FIELD(System::Collections::Hashtable*, s_Pending, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(uint32_t, s_Replies, Tarmic::kFieldPrivate)
        TARMIC_METHOD(LoginWithDeviceId)
        TARMIC_METHOD(HandleResponse)
        TARMIC_METHOD(HandleError)
        TARMIC_METHOD(PendingCount)
        TARMIC_METHOD(Await)

        static constexpr const char* kReplyObjectName = "BackendReplies";
        static constexpr const char* kLoginPath = "/Client/LoginWithDeviceId";

        // Raises ArgumentException when the request has no device id. Without a backend address the
        // error callback runs at once.
        static void LoginWithDeviceId(LoginRequest* request, LoginSuccessCallback* success, BackendErrorCallback* failure, TarmicObject* customData);
        // The reply object's two messages ("<request id>:<text>"). A reply without a request id, for
        // no waiting request, or whose text does not read is logged once and dropped.
        static void HandleResponse(TarmicString* message);
        static void HandleError(TarmicString* message);
        static int32_t PendingCount();
        // Holds the callbacks until the reply of that request id arrives.
        static void Await(int32_t id, LoginSuccessCallback* success, BackendErrorCallback* failure, TarmicObject* customData);
        // Makes the reply object unless it lives, and names it to the transport.
        static void EnsureReplyObject();
    };

    struct BackendReplies : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(BackendReplies, OrvixEngine::TarmicBehaviour, "Game", "BackendReplies")
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(OnHttpResponse)
        TARMIC_METHOD(OnHttpError)

        void Awake();
        void Update();
        void OnHttpResponse(TarmicString* message) { BackendClient::HandleResponse(message); }
        void OnHttpError(TarmicString* message) { BackendClient::HandleError(message); }
    };
}

TARMIC_EXTERN_TABLE(Game::LoginRequest)
TARMIC_EXTERN_TABLE(Game::LoginResult)
TARMIC_EXTERN_TABLE(Game::BackendError)
TARMIC_EXTERN_TABLE(Game::LoginSuccessCallback)
TARMIC_EXTERN_TABLE(Game::BackendErrorCallback)
TARMIC_EXTERN_TABLE(Game::BackendCall)
TARMIC_EXTERN_TABLE(Game::BackendClient)
TARMIC_EXTERN_TABLE(Game::BackendReplies)
