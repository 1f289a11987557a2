/*
 * Sends device logins to the backend and matches replies, which arrive later as messages, to the
 * callbacks that wait for them. LoginWithDeviceId posts a JSON body and gets a request id, under
 * which Await stores the callbacks in the pending table. The BackendReplies object pumps the
 * transport from Update and passes its messages to HandleResponse or HandleError. Both take the
 * waiting call out of the table first, then read the envelope and invoke a callback. The reply
 * object must exist and be named to the transport before a request is posted, which
 * EnsureReplyObject sees to.
 */
#include "Scripts/Game/Services/BackendClient.h"

#include <string>

#include "Platform/Services/Backend/BackendTransport.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Data/BoxedNumber.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Services/ServiceEntries.h"
#include "Scripts/Game/Services/ServiceListeners.h"

namespace Game
{
    using System::Collections::Hashtable;

    using ServiceListeners::Member;
    using ServiceListeners::TableMember;
    using ServiceListeners::TextMember;

    namespace
    {
        void (*s_BackendSetReplyObject)(const char*) = nullptr;
        int32_t (*s_BackendPost)(const char*, const char*) = nullptr;
        void (*s_BackendPump)() = nullptr;
        // Kept apart from s_Replies because the transport needs the name just once, while the
        // object may have to be made again under that same name.
        bool s_ReplyObjectNamed = false;

        template<class F>
        F* BackendEntry(F*& slot, const char* name)
        {
            return ServiceEntry(slot, &BackendKit::FindEntry, name);
        }

        void LogDropped(const std::string& why)
        {
            OrvixEngine::Debug::LogWarning(ServiceText(("Backend: a reply is dropped: " + why).c_str()), nullptr);
        }

        // The pending table is keyed by objects. Boxed integers compare by value, so the fresh box
        // made for a reply finds the entry stored under another box with the same id.
        TarmicObject* Boxed(int32_t id)
        {
            return Tarmic::ValueBox(Tarmic::ClassOf<int32_t>(), &id);
        }

        // Made on first use, so even PendingCount can be called before any request.
        Hashtable* Pending()
        {
            if (BackendClient::s_Pending == nullptr)
                BackendClient::s_Pending = Hashtable::New();
            return BackendClient::s_Pending;
        }

        bool WholeNumberOf(TarmicObject* value, int32_t& number)
        {
            // HTTP statuses: three digits at most, 0 for no answer.
            double wide = 0.0;
            // The range test comes before the cast, which keeps the cast within int32_t and also
            // rejects NaN. 404.0 is accepted, 404.5 fails the comparison with 404, and 1000 is out
            // of range. On failure the output is left as it was.
            if (!BoxedNumberOf(value, wide) || !(wide >= 0.0 && wide <= 999.0) || wide != double(int32_t(wide)))
                return false;
            number = int32_t(wide);
            return true;
        }

        // The waiting call the reply answers, taken out of the waiting ones; null (logged) for a
        // reply that answers none.
        BackendCall* TakeCall(TarmicString* message, std::string& text)
        {
            // A message such as "7:{...}" gives id 7 and leaves the part after the colon in text.
            int32_t id = 0;
            if (!ServiceListeners::SplitReply(message, id, text))
            {
                LogDropped("it carries no request id");
                return nullptr;
            }
            TarmicObject* key = Boxed(id);
            BackendCall* call = static_cast<BackendCall*>(Pending()->get_Item(key));
            if (call == nullptr)
            {
                LogDropped("no request " + std::to_string(id) + " is waiting");
                return nullptr;
            }
            // Removed before any callback runs, so a second reply with the same id finds nothing
            // and is dropped, and a callback that logs in again does not meet its own old entry.
            Pending()->Remove(key);
            return call;
        }

        // An error envelope; null when the table is none.
        BackendError* ReadError(Hashtable* envelope)
        {
            int32_t status = 0;
            TarmicString* error = TextMember(envelope, "error");
            TarmicString* message = TextMember(envelope, "message");
            // The error name and the status are required; a missing message just becomes empty
            // text.
            if (error == nullptr || !WholeNumberOf(Member(envelope, "status"), status))
                return nullptr;
            // New takes the error name as a C string, but here it is already a script string, so a
            // placeholder goes in and the field is set afterwards.
            BackendError* result = BackendError::New(status, "", message != nullptr ? message : ServiceText(""));
            result->Error = error;
            return result;
        }

        void Fail(BackendCall* call, BackendError* error)
        {
            // Callers may pass no failure callback; the error then ends here.
            if (call->failure != nullptr)
                call->failure->Invoke(error);
        }
    }

    LoginRequest* LoginRequest::New()
    {
        return static_cast<LoginRequest*>(Tarmic::ObjectNew(Class()));
    }

    BackendError* BackendError::New(int32_t status, const char* error, TarmicString* message)
    {
        BackendError* result = static_cast<BackendError*>(Tarmic::ObjectNew(Class()));
        result->HttpStatus = status;
        result->Error = ServiceText(error);
        result->ErrorMessage = message;
        return result;
    }

    void BackendClient::EnsureReplyObject()
    {
        // Runs for each request, so a reply object that has gone is replaced before the next post.
        ServiceListeners::Ensure(s_Replies, kReplyObjectName, BackendReplies::Class());
        if (!s_ReplyObjectNamed)
        {
            s_ReplyObjectNamed = true;
            BackendEntry(s_BackendSetReplyObject, "OrvixBackend_SetReplyObject")(kReplyObjectName);
        }
    }

    void BackendClient::LoginWithDeviceId(LoginRequest* request, LoginSuccessCallback* success, BackendErrorCallback* failure, TarmicObject* customData)
    {
        // Checked before anything is made or sent, so a rejected request leaves no trace in the
        // pending table.
        if (request == nullptr || request->DeviceId == nullptr || ServiceUtf8(request->DeviceId).empty())
            Tarmic::RaiseArgument("The login request needs a device id.", "DeviceId");
        EnsureReplyObject();
        Hashtable* body = Hashtable::New();
        // An unset title id is sent as empty text, while the operating system and device model go
        // in as they are, null included.
        body->set_Item(ServiceText("titleId"), TitleId != nullptr ? TitleId : ServiceText(""));
        body->set_Item(ServiceText("deviceId"), request->DeviceId);
        body->set_Item(ServiceText("operatingSystem"), request->OperatingSystem);
        body->set_Item(ServiceText("deviceModel"), request->DeviceModel);
        // CreateAccount counts only when HasCreateAccount is set, so the backend can tell an
        // explicit false from no choice.
        if (request->HasCreateAccount)
        {
            bool create = request->CreateAccount;
            body->set_Item(ServiceText("createAccount"), Tarmic::ValueBox(Tarmic::ClassOf<bool>(), &create));
        }
        const std::string json = ServiceUtf8(JsonCodec::Serialize(body));
        const int32_t id = BackendEntry(s_BackendPost, "OrvixBackend_Post")(kLoginPath, json.c_str());
        // Id 0 means that nothing was posted. The failure callback runs inside this call with
        // HttpStatus 0, and no entry is left waiting.
        if (id == 0)
        {
            if (failure != nullptr)
                failure->Invoke(BackendError::New(0, "NoBackend", ServiceText("no backend address is set")));
            return;
        }
        // The id is known only once the post returns, so the callbacks are stored last.
        Await(id, success, failure, customData);
    }

    void BackendClient::Await(int32_t id, LoginSuccessCallback* success, BackendErrorCallback* failure, TarmicObject* customData)
    {
        BackendCall* call = static_cast<BackendCall*>(Tarmic::ObjectNew(BackendCall::Class()));
        call->success = success;
        call->failure = failure;
        call->customData = customData;
        // Ids must be unique among the waiting requests: storing under one already present
        // replaces its callbacks.
        Pending()->set_Item(Boxed(id), call);
    }

    void BackendClient::HandleResponse(TarmicString* message)
    {
        std::string text;
        BackendCall* call = TakeCall(message, text);
        if (call == nullptr)
            return;
        Hashtable* envelope = JsonCodec::DeserializeTable(ServiceText(text.c_str()));
        if (envelope == nullptr)
            return LogDropped("its text is no JSON table");
        // An error envelope can arrive through the response message too, so it is looked for
        // before the data and leads to the failure callback.
        if (Member(envelope, "error") != nullptr)
        {
            BackendError* error = ReadError(envelope);
            if (error == nullptr)
                return LogDropped("its error envelope lacks a status or an error name");
            return Fail(call, error);
        }
        // When the data table is absent, null is passed on to the readers below, so they must
        // accept a null table.
        Hashtable* data = TableMember(envelope, "data");
        TarmicString* playerId = TextMember(data, "playerId");
        TarmicObject* created = Member(data, "newlyCreated");
        // The exact class is checked because the unboxing below reads the raw value as a bool. A
        // number 1 or the text "true" does not count as the flag.
        if (playerId == nullptr || created == nullptr || created->m_Class != Tarmic::ClassOf<bool>())
            return LogDropped("its data holds no player id and newly-created flag");
        LoginResult* result = static_cast<LoginResult*>(Tarmic::ObjectNew(LoginResult::Class()));
        result->PlayerId = playerId;
        result->NewlyCreated = *static_cast<const bool*>(Tarmic::ObjectUnbox(created));
        if (call->success != nullptr)
            call->success->Invoke(result);
    }

    void BackendClient::HandleError(TarmicString* message)
    {
        std::string text;
        BackendCall* call = TakeCall(message, text);
        if (call == nullptr)
            return;
        // Text that is no JSON table reaches ReadError as null, so it shares the one log message
        // below with an incomplete envelope.
        BackendError* error = ReadError(JsonCodec::DeserializeTable(ServiceText(text.c_str())));
        if (error == nullptr)
            return LogDropped("its error envelope does not read");
        Fail(call, error);
    }

    int32_t BackendClient::PendingCount()
    {
        return Pending()->get_Count();
    }

    void BackendReplies::Awake()
    {
        // Ties this object to the name the transport was given, whichever way the object came to
        // be.
        ServiceListeners::Adopt(this, BackendClient::kReplyObjectName);
    }

    void BackendReplies::Update()
    {
        // Pumped from the same object that receives the replies, so the transport is driven while
        // that object is updating.
        BackendEntry(s_BackendPump, "OrvixBackend_Pump")();
    }
}

TARMIC_DEFINE_TABLE(Game::LoginRequest)
TARMIC_DEFINE_TABLE(Game::LoginResult)
TARMIC_DEFINE_TABLE(Game::BackendError)
TARMIC_DEFINE_TABLE(Game::LoginSuccessCallback)
TARMIC_DEFINE_TABLE(Game::BackendErrorCallback)
TARMIC_DEFINE_TABLE(Game::BackendCall)
TARMIC_DEFINE_TABLE(Game::BackendClient)
TARMIC_DEFINE_TABLE(Game::BackendReplies)
