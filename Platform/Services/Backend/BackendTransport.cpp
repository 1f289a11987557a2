#include "Platform/Services/Backend/BackendTransport.h"

#include <nlohmann/json.hpp>

#include "Platform/Host/HostURLTransfer.h"
#include "Platform/Services/Transport/ServiceTransfer.h"

namespace BackendKit
{
    namespace
    {
        constexpr long kDefaultIdleTimeoutSeconds = 60;

        struct Kit
        {
            std::string baseURL;
            long idleTimeoutSeconds = kDefaultIdleTimeoutSeconds;
            int32_t lastId = 0;
            Services::Endpoint endpoint;
        };

        Kit& GetKit()
        {
            static Kit s_Kit;
            return s_Kit;
        }

        std::string ErrorEnvelope(long status, const char* error, const std::string& message)
        {
            return nlohmann::json{ { "status", status }, { "error", error }, { "message", message } }.dump();
        }

        // A non-2xx answer keeps the backend's own error envelope; any other body becomes one.
        std::string ErrorFromResponse(long status, const std::string& body)
        {
            const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
            if (parsed.is_object() && parsed.contains("error"))
                return body;
            return ErrorEnvelope(status, "HttpError", "HTTP " + std::to_string(status));
        }

        // A refusal that is no error envelope becomes one, keeping the status.
        std::string ReplyText(const Services::TransferOutcome& outcome, bool& succeeded)
        {
            succeeded = outcome.Succeeded();
            if (!outcome.failure.empty())
                return ErrorEnvelope(0, "ConnectionFailed", outcome.failure);
            return succeeded ? outcome.body : ErrorFromResponse(outcome.status, outcome.body);
        }
    }

    void SetBaseURL(const std::string& url)
    {
        GetKit().baseURL = url;
    }

    const std::string& GetBaseURL()
    {
        return GetKit().baseURL;
    }

    void SetIdleTimeoutSeconds(long seconds)
    {
        GetKit().idleTimeoutSeconds = seconds > 0 ? seconds : kDefaultIdleTimeoutSeconds;
    }

    size_t GetActiveCount()
    {
        return Services::GetActiveTransferCount();
    }
}

using namespace BackendKit;

extern "C"
{
    void OrvixBackend_SetReplyObject(const char* objectName)
    {
        GetKit().endpoint.SetListener(objectName);
    }

    int32_t OrvixBackend_Post(const char* path, const char* jsonBody)
    {
        Kit& kit = GetKit();
        if (kit.baseURL.empty())
            return 0;
        const int32_t id = ++kit.lastId;
        HostURLTransferRequest request;
        request.url = Services::JoinURL(kit.baseURL, Services::TextOf(path));
        request.method = "POST";
        request.body = jsonBody != nullptr ? jsonBody : "";
        request.headers.push_back({ "Content-Type", "application/json" });
        request.idleTimeoutSeconds = kit.idleTimeoutSeconds;
        Services::StartTransfer(request, [id](const Services::TransferOutcome& outcome) {
            bool succeeded = false;
            const std::string text = ReplyText(outcome, succeeded);
            GetKit().endpoint.Post(succeeded ? kResponse : kError, std::to_string(id) + ":" + text);
        });
        return id;
    }

    void OrvixBackend_Pump()
    {
        GetKit().endpoint.outbox.Pump();
    }
}

namespace BackendKit
{
    Services::EntryPoint FindEntry(const char* name)
    {
        static const Services::NamedEntry kEntries[] = {
            ORVIX_SERVICE_ENTRY(OrvixBackend_SetReplyObject),
            ORVIX_SERVICE_ENTRY(OrvixBackend_Post),
            ORVIX_SERVICE_ENTRY(OrvixBackend_Pump),
        };
        return Services::FindEntry(kEntries, sizeof(kEntries) / sizeof(kEntries[0]), name);
    }
}
