// The transfer worker: one thread with a libcurl multi handle; events are handed to the run loop.
#include "Platform/Host/HostURLTransfer.h"


#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Host/HostCurl.h"
#include "Platform/Host/HostHTTPHead.h"
#include "Platform/Host/HostRunLoop.h"

namespace
{
    struct TransferState;

    // The most of a 401 page held while its challenge is answered; a larger one fails the transfer.
    constexpr size_t kMaxHeldChallengeBody = 1024 * 1024;
}

struct HostURLTransfer
{
    std::shared_ptr<TransferState> state;
};

namespace
{
    struct TransferState
    {
        HostURLTransferRequest request;
        HostRunLoop* loop = nullptr;
        // Read and written on the loop's thread only; null once cancelled.
        HostURLTransferClient* client = nullptr;
        std::atomic<bool> cancelled { false };

        // Worker side.
        CURL* easy = nullptr;
        curl_slist* headerList = nullptr;
        HostHTTPHeadReader head;
        bool isHTTP = false;
        bool responseSent = false;
        int64_t lastSent = -1;
        char errorBuffer[CURL_ERROR_SIZE] = {};

        // Data the worker has read and the loop has not taken yet; one delivery task at a time.
        std::mutex dataLock;
        std::vector<uint8_t> pendingData;
        bool dataTaskQueued = false;
        std::string finalURL;
        std::weak_ptr<TransferState> self;

        // A 401 that asks for credentials: its body is held, not delivered, until the client answers.
        // Worker side.
        std::vector<uint8_t> heldBody;
        bool awaitingAnswer = false;
        int32_t challengesAnswered = 0;
        std::string challengeScheme;
        CURLcode challengedResult = CURLE_OK;
        bool isFTP = false;
        // Under dataLock: pending from the challenge's delivery to its answer, which the loop's
        // thread writes.
        bool challengePending = false;
        bool answered = false;
        HostChallengeAnswer answer = kChallengeCancel;
        std::string user;
        std::string password;
    };

    // Runs on the loop's thread: the event reaches the client unless the transfer was cancelled.
    template<class Event>
    void Deliver(const std::shared_ptr<TransferState>& state, Event event)
    {
        state->loop->Post([state, event]() {
            if (state->client != nullptr)
                event(*state->client);
        });
    }

    bool IsSafeHeader(const std::pair<std::string, std::string>& header)
    {
        if (header.first.empty() || header.first.find(':') != std::string::npos)
            return false;
        for (const std::string* part : { &header.first, &header.second })
        {
            if (part->find_first_of("\r\n") != std::string::npos || std::memchr(part->data(), 0, part->size()) != nullptr)
                return false;
        }
        return true;
    }

    bool EqualsIgnoringCase(const std::string& a, const char* b)
    {
        return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
    }

    bool ReadChallenge(const HostHTTPResponseHead& head, HostURLTransferChallenge& out)
    {
        return HostReadAuthenticationChallenge(head, out.scheme, out.realm);
    }

    bool IsChallengeResponse(const TransferState& state)
    {
        HostURLTransferChallenge ignored;
        return state.isHTTP && state.head.IsComplete() && ReadChallenge(state.head.GetHead(), ignored);
    }

    void SendResponseOnce(const std::shared_ptr<TransferState>& state)
    {
        if (state->responseSent)
            return;
        state->responseSent = true;
        HostHTTPResponseHead head = state->isHTTP ? state->head.GetHead() : HostHTTPResponseHead();
        const bool isHTTP = state->isHTTP && head.statusCode != 0;
        Deliver(state, [head, isHTTP](HostURLTransferClient& client) { client.OnTransferResponse(head, isHTTP); });
    }

    size_t OnHeader(char* data, size_t size, size_t count, void* userData)
    {
        TransferState& state = *static_cast<TransferState*>(userData);
        state.head.FeedLine(data, size * count);
        return size * count;
    }

    size_t OnBody(char* data, size_t size, size_t count, void* userData);

    int OnProgress(void* userData, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow);

    class Worker
    {
    public:
        static Worker& Get()
        {
            static Worker s_Worker;
            return s_Worker;
        }

        void Add(std::shared_ptr<TransferState> state)
        {
            {
                std::lock_guard<std::mutex> lock(m_Lock);
                m_Added.push_back(std::move(state));
                StartThreadLocked();
            }
            Curl().curl_multi_wakeup(m_Multi);
        }

        void Wake()
        {
            Curl().curl_multi_wakeup(m_Multi);
        }

    private:
        Worker()
        {
            Curl().curl_global_init(CURL_GLOBAL_DEFAULT);
            m_Multi = Curl().curl_multi_init();
        }

        ~Worker()
        {
            {
                std::lock_guard<std::mutex> lock(m_Lock);
                m_Stopping = true;
            }
            Curl().curl_multi_wakeup(m_Multi);
            if (m_Thread.joinable())
                m_Thread.join();
            for (auto& state : m_Running)
                Close(*state);
            Curl().curl_multi_cleanup(m_Multi);
        }

        void StartThreadLocked()
        {
            if (!m_Thread.joinable())
                m_Thread = std::thread([this]() { Run(); });
        }

        void Close(TransferState& state)
        {
            if (state.easy != nullptr)
            {
                Curl().curl_multi_remove_handle(m_Multi, state.easy);
                Curl().curl_easy_cleanup(state.easy);
                state.easy = nullptr;
            }
            Curl().curl_slist_free_all(state.headerList);
            state.headerList = nullptr;
        }

        void Fail(const std::shared_ptr<TransferState>& state, const std::string& message)
        {
            Deliver(state, [message](HostURLTransferClient& client) {
                client.OnTransferFailure(message);
                client.OnTransferFinished();
            });
        }

        void Open(const std::shared_ptr<TransferState>& state)
        {
            const HostURLTransferRequest& request = state->request;
            state->finalURL = request.url;
            CURL* easy = Curl().curl_easy_init();
            if (easy == nullptr)
            {
                Fail(state, "The transfer could not be created.");
                return;
            }
            state->easy = easy;
            Curl().curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
            Curl().curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file,ftp");
            Curl().curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            Curl().curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            Curl().curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
            Curl().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
            Curl().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
            Curl().curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            Curl().curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, request.idleTimeoutSeconds);
            Curl().curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            Curl().curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, request.idleTimeoutSeconds);
            Curl().curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
            Curl().curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state->errorBuffer);
            Curl().curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
            Curl().curl_easy_setopt(easy, CURLOPT_HEADERDATA, state.get());
            Curl().curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
            Curl().curl_easy_setopt(easy, CURLOPT_WRITEDATA, state.get());
            Curl().curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
            Curl().curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
            Curl().curl_easy_setopt(easy, CURLOPT_XFERINFODATA, state.get());
            Curl().curl_easy_setopt(easy, CURLOPT_PRIVATE, state.get());
            for (const auto& header : request.headers)
            {
                if (!IsSafeHeader(header))
                    continue;
                const std::string line = header.first + ": " + header.second;
                state->headerList = Curl().curl_slist_append(state->headerList, line.c_str());
            }
            if (request.method == "POST")
            {
                // The body goes out at once, without waiting for a 100 Continue.
                state->headerList = Curl().curl_slist_append(state->headerList, "Expect:");
                Curl().curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
                Curl().curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.data());
            }
            Curl().curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state->headerList);
            const char* url = request.url.c_str();
            state->isHTTP = strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
            state->isFTP = strncasecmp(url, "ftp://", 6) == 0;
            if (Curl().curl_multi_add_handle(m_Multi, easy) != CURLM_OK)
            {
                Close(*state);
                Fail(state, "The transfer could not be started.");
                return;
            }
            m_Running.push_back(state);
        }

        void Finish(const std::shared_ptr<TransferState>& state, CURLcode result, bool mayChallenge = true)
        {
            char* effective = nullptr;
            if (Curl().curl_easy_getinfo(state->easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective != nullptr)
            {
                std::lock_guard<std::mutex> lock(state->dataLock);
                state->finalURL = effective;
            }
            HostURLTransferChallenge challenge;
            bool challenged = mayChallenge && result == CURLE_OK && state->isHTTP && ReadChallenge(state->head.GetHead(), challenge);
            // An ftp server asks by refusing the login: the refusal is its challenge.
            if (mayChallenge && result == CURLE_LOGIN_DENIED && state->isFTP)
            {
                challenge.scheme = "FTP";
                challenged = true;
            }
            if (challenged)
            {
                // The client decides: the transfer waits off the multi handle, its easy handle kept
                // to repeat the request.
                Curl().curl_multi_remove_handle(m_Multi, state->easy);
                challenge.previousFailureCount = state->challengesAnswered;
                state->challengeScheme = challenge.scheme;
                state->challengedResult = result;
                state->awaitingAnswer = true;
                {
                    std::lock_guard<std::mutex> lock(state->dataLock);
                    state->challengePending = true;
                }
                m_Running.push_back(state);
                Deliver(state, [challenge](HostURLTransferClient& client) { client.OnTransferChallenge(challenge); });
                return;
            }
            if (result == CURLE_OK)
            {
                SendResponseOnce(state);
                // Only a 401 that stays the answer hands over its page; one that libcurl answered
                // itself on the way (a digest's first round) is dropped.
                if (mayChallenge)
                    state->heldBody.clear();
                if (!state->heldBody.empty())
                {
                    std::vector<uint8_t> held;
                    held.swap(state->heldBody);
                    Deliver(state, [held](HostURLTransferClient& client) { client.OnTransferData(held.data(), held.size()); });
                }
                Deliver(state, [](HostURLTransferClient& client) { client.OnTransferFinished(); });
            }
            else if (!state->cancelled.load())
            {
                std::string message = Curl().curl_easy_strerror(result);
                if (state->errorBuffer[0] != '\0')
                    message = state->errorBuffer;
                Fail(state, message);
            }
            Close(*state);
        }

        // Challenges the clients answered: a credential repeats the request, anything else makes
        // the held 401 the transfer's answer.
        void TakeAnswers()
        {
            for (size_t i = 0; i < m_Running.size();)
            {
                std::shared_ptr<TransferState> state = m_Running[i];
                bool answered = false;
                HostChallengeAnswer answer = kChallengeCancel;
                std::string user;
                std::string password;
                if (state->awaitingAnswer)
                {
                    std::lock_guard<std::mutex> lock(state->dataLock);
                    answered = state->answered;
                    answer = state->answer;
                    user.swap(state->user);
                    password.swap(state->password);
                    state->answered = false;
                }
                if (!answered)
                {
                    ++i;
                    continue;
                }
                state->awaitingAnswer = false;
                if (answer == kChallengeUseCredential)
                {
                    ++state->challengesAnswered;
                    state->heldBody.clear();
                    state->head.Reset();
                    // Basic goes out with the repeated request; other schemes need the server's
                    // parameters first, which libcurl reads from a fresh 401.
                    const long method = EqualsIgnoringCase(state->challengeScheme, "Basic") ? long(CURLAUTH_BASIC)
                        : EqualsIgnoringCase(state->challengeScheme, "Digest")             ? long(CURLAUTH_DIGEST)
                                                                                            : long(CURLAUTH_ANY);
                    Curl().curl_easy_setopt(state->easy, CURLOPT_USERNAME, user.c_str());
                    Curl().curl_easy_setopt(state->easy, CURLOPT_PASSWORD, password.c_str());
                    Curl().curl_easy_setopt(state->easy, CURLOPT_HTTPAUTH, method);
                    if (Curl().curl_multi_add_handle(m_Multi, state->easy) == CURLM_OK)
                    {
                        ++i;
                        continue;
                    }
                    m_Running.erase(m_Running.begin() + long(i));
                    Close(*state);
                    Fail(state, "The transfer could not be started.");
                    continue;
                }
                m_Running.erase(m_Running.begin() + long(i));
                // A refused ftp login ends as the failure it was; a 401 as its page.
                Finish(state, state->challengedResult, false);
            }
        }

        void Run()
        {
            for (;;)
            {
                std::deque<std::shared_ptr<TransferState>> added;
                {
                    std::lock_guard<std::mutex> lock(m_Lock);
                    if (m_Stopping)
                        return;
                    added.swap(m_Added);
                }
                for (auto& state : added)
                {
                    if (!state->cancelled.load())
                        Open(state);
                }
                // Cancelled transfers leave at once rather than at their next byte.
                for (size_t i = 0; i < m_Running.size();)
                {
                    if (m_Running[i]->cancelled.load())
                    {
                        Close(*m_Running[i]);
                        m_Running.erase(m_Running.begin() + long(i));
                    }
                    else
                        ++i;
                }
                TakeAnswers();
                int running = 0;
                Curl().curl_multi_perform(m_Multi, &running);
                int queued = 0;
                while (CURLMsg* message = Curl().curl_multi_info_read(m_Multi, &queued))
                {
                    if (message->msg != CURLMSG_DONE)
                        continue;
                    for (size_t i = 0; i < m_Running.size(); ++i)
                    {
                        if (m_Running[i]->easy == message->easy_handle)
                        {
                            std::shared_ptr<TransferState> state = m_Running[i];
                            m_Running.erase(m_Running.begin() + long(i));
                            Finish(state, message->data.result);
                            break;
                        }
                    }
                }
                Curl().curl_multi_poll(m_Multi, nullptr, 0, 1000, nullptr);
            }
        }

        CURLM* m_Multi = nullptr;
        std::mutex m_Lock;
        std::deque<std::shared_ptr<TransferState>> m_Added;
        std::vector<std::shared_ptr<TransferState>> m_Running;
        bool m_Stopping = false;
        std::thread m_Thread;
    };

    std::shared_ptr<TransferState> SharedFrom(TransferState* state);

    // The worker's running list holds the states while libcurl calls back with raw pointers.
    size_t OnBody(char* data, size_t size, size_t count, void* userData)
    {
        TransferState& state = *static_cast<TransferState*>(userData);
        if (state.cancelled.load())
            return 0;
        const size_t bytes = size * count;
        if (IsChallengeResponse(state))
        {
            // A 401 page is kept back: the client may answer with a credential and never see it.
            if (state.heldBody.size() + bytes > kMaxHeldChallengeBody)
                return 0;
            state.heldBody.insert(state.heldBody.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + bytes);
            return bytes;
        }
        std::shared_ptr<TransferState> shared = SharedFrom(&state);
        SendResponseOnce(shared);
        bool post = false;
        {
            std::lock_guard<std::mutex> lock(state.dataLock);
            state.pendingData.insert(state.pendingData.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + bytes);
            if (!state.dataTaskQueued)
            {
                state.dataTaskQueued = true;
                post = true;
            }
        }
        if (post)
        {
            // The task takes whatever has arrived by the time it runs, so a fast download costs one
            // task per turn of the loop rather than one per chunk.
            state.loop->Post([shared]() {
                std::vector<uint8_t> bytes;
                {
                    std::lock_guard<std::mutex> lock(shared->dataLock);
                    bytes.swap(shared->pendingData);
                    shared->dataTaskQueued = false;
                }
                if (shared->client != nullptr && !bytes.empty())
                    shared->client->OnTransferData(bytes.data(), bytes.size());
            });
        }
        return bytes;
    }

    int OnProgress(void* userData, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
    {
        TransferState& state = *static_cast<TransferState*>(userData);
        if (state.cancelled.load())
            return 1;
        if (ultotal > 0 && ulnow != state.lastSent)
        {
            state.lastSent = ulnow;
            const int64_t sent = ulnow;
            const int64_t total = ultotal;
            Deliver(SharedFrom(&state), [sent, total](HostURLTransferClient& client) { client.OnTransferSendProgress(sent, total); });
        }
        return 0;
    }

    std::shared_ptr<TransferState> SharedFrom(TransferState* state)
    {
        return state->self.lock();
    }
}

HostURLTransfer* HostStartURLTransfer(const HostURLTransferRequest& request, HostURLTransferClient& client, HostRunLoop& deliverTo)
{
    auto state = std::make_shared<TransferState>();
    state->request = request;
    state->loop = &deliverTo;
    state->client = &client;
    state->finalURL = request.url;
    state->self = state;
    HostURLTransfer* transfer = new HostURLTransfer { state };
    if (GetHostCurlFunctions() == nullptr)
    {
        Deliver(state, [](HostURLTransferClient& client) {
            client.OnTransferFailure("The transfer could not be created: libcurl could not be opened.");
            client.OnTransferFinished();
        });
        return transfer;
    }
    Worker::Get().Add(state);
    return transfer;
}

void HostCancelURLTransfer(HostURLTransfer* transfer)
{
    if (transfer == nullptr)
        return;
    transfer->state->client = nullptr;
    transfer->state->cancelled.store(true);
    // Without libcurl no transfer ever reached the worker.
    if (GetHostCurlFunctions() != nullptr)
        Worker::Get().Wake();
    delete transfer;
}

void HostAnswerURLTransferChallenge(HostURLTransfer* transfer, HostChallengeAnswer answer, const std::string& user, const std::string& password)
{
    if (transfer == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(transfer->state->dataLock);
        if (!transfer->state->challengePending)
            return;
        transfer->state->challengePending = false;
        transfer->state->answered = true;
        transfer->state->answer = answer;
        transfer->state->user = answer == kChallengeUseCredential ? user : std::string();
        transfer->state->password = answer == kChallengeUseCredential ? password : std::string();
    }
    if (GetHostCurlFunctions() != nullptr)
        Worker::Get().Wake();
}

std::string HostGetURLTransferURL(const HostURLTransfer* transfer)
{
    if (transfer == nullptr)
        return std::string();
    std::lock_guard<std::mutex> lock(transfer->state->dataLock);
    return transfer->state->finalURL;
}
