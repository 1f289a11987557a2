// The host's one HTTP transport: a synchronous request over libcurl (http and https only, redirects
// followed within those), and an operation queue that runs work on its own thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

typedef std::vector<std::pair<std::string, std::string>> HostHeaderList;

struct HostHTTPRequest
{
    std::string url;
    // "GET", "POST", "PUT", "HEAD" or "DELETE".
    std::string method = "GET";
    HostHeaderList headers;
    std::string body;
    long timeoutSeconds = 60;
};

struct HostHTTPResponse
{
    long statusCode = 0;
    // After redirects.
    std::string url;
    // In arrival order, names as sent.
    HostHeaderList headers;
};

// Blocks until the exchange ends. True with the response and the body when a response came (any
// status); false with the error text when none did (refused connection, bad URL, unsupported
// scheme, time-out). Any thread.
bool SendSynchronousHTTPRequest(const HostHTTPRequest& request, HostHTTPResponse& outResponse, std::string& outData, std::string& outError);

// Work run in order on one thread of its own; the destructor runs what is queued, then joins.
class HostOperationQueue
{
public:
    typedef std::function<void()> Operation;

    HostOperationQueue();
    ~HostOperationQueue();
    HostOperationQueue(const HostOperationQueue&) = delete;
    HostOperationQueue& operator=(const HostOperationQueue&) = delete;

    void AddOperation(Operation operation);
    // Returns once every operation added so far has run.
    void WaitUntilAllOperationsAreFinished();

private:
    void Work();

    std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::deque<Operation> m_Operations;
    size_t m_Running = 0;
    bool m_Stopping = false;
    std::thread m_Thread;
};
