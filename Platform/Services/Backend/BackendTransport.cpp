#include "Platform/Services/Backend/BackendTransport.h"

#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "Platform/Host/HostHTTPHead.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostURLTransfer.h"

namespace BackendKit
{
    namespace
    {
        constexpr long kDefaultIdleTimeoutSeconds = 60;

        class Request;

        struct Kit
        {
            std::string baseURL;
            long idleTimeoutSeconds = kDefaultIdleTimeoutSeconds;
            int32_t lastId = 0;
            std::map<int32_t, std::unique_ptr<Request>> active;
            Services::Endpoint endpoint;
        };

        Kit& GetKit()
        {
            // Never destroyed: a transfer still running at exit must not be cancelled after the
            // host's transfer worker has gone.
            static Kit* s_Kit = new Kit();
            return *s_Kit;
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

        class Request final : public HostURLTransferClient
        {
        public:
            explicit Request(int32_t id) : m_Id(id) {}
            ~Request() { Cancel(); }
            Request(const Request&) = delete;
            Request& operator=(const Request&) = delete;
            void Start(const HostURLTransferRequest& request) { m_Transfer = HostStartURLTransfer(request, *this, GetMainRunLoop()); }
            void Cancel()
            {
                if (m_Transfer != nullptr)
                    HostCancelURLTransfer(m_Transfer);
                m_Transfer = nullptr;
            }

            void OnTransferResponse(const HostHTTPResponseHead& head, bool isHTTP) override
            {
                m_Status = isHTTP ? head.statusCode : 0;
            }
            void OnTransferChallenge(const HostURLTransferChallenge&) override { HostAnswerURLTransferChallenge(m_Transfer, kChallengeCancel); }
            void OnTransferData(const uint8_t* bytes, size_t count) override { m_Body.append(reinterpret_cast<const char*>(bytes), count); }
            void OnTransferSendProgress(int64_t, int64_t) override {}
            void OnTransferFailure(const std::string& message) override { m_Failure = message.empty() ? std::string("the transfer failed") : message; }
            void OnTransferFinished() override
            {
                Kit& kit = GetKit();
                const std::string prefix = std::to_string(m_Id) + ":";
                if (!m_Failure.empty())
                    kit.endpoint.Post(kError, prefix + ErrorEnvelope(0, "ConnectionFailed", m_Failure));
                else if (m_Status >= 200 && m_Status < 300)
                    kit.endpoint.Post(kResponse, prefix + m_Body);
                else
                    kit.endpoint.Post(kError, prefix + ErrorFromResponse(m_Status, m_Body));
                // Freed on a later turn: the transfer is still delivering this event.
                const int32_t id = m_Id;
                GetMainRunLoop().Post([id] { GetKit().active.erase(id); });
            }

        private:
            int32_t m_Id;
            HostURLTransfer* m_Transfer = nullptr;
            long m_Status = 0;
            std::string m_Body;
            std::string m_Failure;
        };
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
        return GetKit().active.size();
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
        std::string base = kit.baseURL;
        const std::string tail = path != nullptr ? path : "";
        if (!base.empty() && base.back() == '/' && !tail.empty() && tail.front() == '/')
            base.pop_back();
        request.url = base + tail;
        request.method = "POST";
        request.body = jsonBody != nullptr ? jsonBody : "";
        request.headers.push_back({ "Content-Type", "application/json" });
        request.idleTimeoutSeconds = kit.idleTimeoutSeconds;
        auto [entry, inserted] = kit.active.emplace(id, std::make_unique<Request>(id));
        (void)inserted;
        entry->second->Start(request);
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
