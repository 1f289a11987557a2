#include "Platform/Services/Transport/ServiceTransfer.h"

#include <map>
#include <memory>

#include "Platform/Host/HostHTTPHead.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostURLTransfer.h"

namespace Services
{
    namespace
    {
        class Transfer;

        // Never destroyed: a transfer still running at exit must not be cancelled after the
        // host's transfer worker has gone.
        std::map<uint64_t, std::unique_ptr<Transfer>>& Active()
        {
            static auto* s_Active = new std::map<uint64_t, std::unique_ptr<Transfer>>();
            return *s_Active;
        }

        class Transfer final : public HostURLTransferClient
        {
        public:
            Transfer(uint64_t key, TransferDone done) : m_Key(key), m_Done(static_cast<TransferDone&&>(done)) {}
            ~Transfer()
            {
                if (m_Handle != nullptr)
                    HostCancelURLTransfer(m_Handle);
            }
            Transfer(const Transfer&) = delete;
            Transfer& operator=(const Transfer&) = delete;

            void Start(const HostURLTransferRequest& request) { m_Handle = HostStartURLTransfer(request, *this, GetMainRunLoop()); }

            void OnTransferResponse(const HostHTTPResponseHead& head, bool isHTTP) override { m_Outcome.status = isHTTP ? head.statusCode : 0; }
            // Service layers send no credentials.
            void OnTransferChallenge(const HostURLTransferChallenge&) override { HostAnswerURLTransferChallenge(m_Handle, kChallengeCancel); }
            void OnTransferData(const uint8_t* bytes, size_t count) override { m_Outcome.body.append(reinterpret_cast<const char*>(bytes), count); }
            void OnTransferSendProgress(int64_t, int64_t) override {}
            void OnTransferFailure(const std::string& message) override
            {
                m_Outcome.failure = message.empty() ? std::string("the transfer failed") : message;
            }
            void OnTransferFinished() override
            {
                m_Done(m_Outcome);
                // Let go of on a later turn: the transfer is still delivering this event.
                const uint64_t key = m_Key;
                GetMainRunLoop().Post([key] { Active().erase(key); });
            }

        private:
            uint64_t m_Key;
            TransferDone m_Done;
            HostURLTransfer* m_Handle = nullptr;
            TransferOutcome m_Outcome;
        };
    }

    std::string JoinURL(std::string base, const std::string& path)
    {
        if (!base.empty() && base.back() == '/' && !path.empty() && path.front() == '/')
            base.pop_back();
        return base + path;
    }

    void StartTransfer(const HostURLTransferRequest& request, TransferDone done)
    {
        static uint64_t s_LastKey = 0;
        const uint64_t key = ++s_LastKey;
        auto [entry, inserted] = Active().emplace(key, std::make_unique<Transfer>(key, static_cast<TransferDone&&>(done)));
        (void)inserted;
        entry->second->Start(request);
    }

    size_t GetActiveTransferCount()
    {
        return Active().size();
    }
}
