// libcurl under the synchronous request; the operation queue's thread.
#include "Platform/Host/HostHTTP.h"

#include <cctype>
#include <cstring>

#include "Platform/Host/HostCurl.h"

namespace
{
    // Runs one blocking libcurl transfer per call, and supplies a queue whose single thread runs
    // operations in the order they were added. A request is checked before a handle is made;
    // during the transfer two callbacks write body bytes and header pairs straight into the
    // caller's outputs, which a failure empties again. The queue guards its list, running count
    // and stop flag with one lock, and one condition variable signals both new and finished work.
    std::once_flag s_CurlInit;

    size_t CollectBody(char* data, size_t size, size_t count, void* userData)
    {
        static_cast<std::string*>(userData)->append(data, size * count);
        // Any count other than the one passed in makes libcurl abort the transfer with a write
        // error.
        return size * count;
    }

    size_t CollectHeader(char* data, size_t size, size_t count, void* userData)
    {
        HostHTTPResponse& response = *static_cast<HostHTTPResponse*>(userData);
        std::string line(data, size * count);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        // A status line starts the headers of a new response (after a redirect or a 100 Continue).
        if (line.compare(0, 5, "HTTP/") == 0)
        {
            response.headers.clear();
            return size * count;
        }
        const size_t colon = line.find(':');
        // The blank line that ends the headers lands here too; it is accepted but not stored.
        if (colon == std::string::npos || colon == 0)
            return size * count;
        size_t valueStart = colon + 1;
        // "Content-Type: text/html" is stored as "Content-Type" and "text/html".
        while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t'))
            ++valueStart;
        response.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
        return size * count;
    }

    bool IsKnownMethod(const std::string& method)
    {
        return method == "GET" || method == "POST" || method == "PUT" || method == "HEAD" || method == "DELETE";
    }

    // A header whose name or value holds a line break would start a header of its own.
    bool IsSafeHeader(const std::pair<std::string, std::string>& header)
    {
        if (header.first.empty())
            return false;
        for (const std::string* part : { &header.first, &header.second })
        {
            // A null byte is refused as well, because the header is later passed on as a C string
            // and would be cut short there.
            if (part->find_first_of("\r\n") != std::string::npos || std::memchr(part->data(), 0, part->size()) != nullptr)
                return false;
        }
        // A colon inside the name would move the point where the receiver splits name from value.
        return header.first.find(':') == std::string::npos;
    }
}

bool SendSynchronousHTTPRequest(const HostHTTPRequest& request, HostHTTPResponse& outResponse, std::string& outData, std::string& outError)
{
    outResponse = HostHTTPResponse();
    outData.clear();
    outError.clear();
    if (!IsKnownMethod(request.method))
    {
        outError = "Unsupported request method: " + request.method;
        return false;
    }
    for (const auto& header : request.headers)
    {
        if (!IsSafeHeader(header))
        {
            outError = "Request header is malformed: " + header.first;
            return false;
        }
    }
    if (GetHostCurlFunctions() == nullptr)
    {
        outError = "Could not create an HTTP transfer: libcurl could not be opened";
        return false;
    }
    // Global setup has to precede the first handle; call_once also holds back other threads until
    // it is done.
    std::call_once(s_CurlInit, []() { Curl().curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = Curl().curl_easy_init();
    if (curl == nullptr)
    {
        outError = "Could not create an HTTP transfer";
        return false;
    }
    // libcurl writes here during the transfer, so the buffer must outlive the handle's use.
    // Zeroed, it reads as no message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Curl().curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    Curl().curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    Curl().curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for its timeouts, which does not suit a process with
    // several threads.
    Curl().curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Zero means no time limit, and negative values are taken as zero.
    Curl().curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeoutSeconds > 0 ? request.timeoutSeconds : 0L);
    Curl().curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
    Curl().curl_easy_setopt(curl, CURLOPT_WRITEDATA, &outData);
    Curl().curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CollectHeader);
    Curl().curl_easy_setopt(curl, CURLOPT_HEADERDATA, &outResponse);
    if (request.method == "HEAD")
        Curl().curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    else if (request.method != "GET")
        Curl().curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // POST and PUT come here even with an empty body, so that a length of 0 is sent.
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT")
    {
        // libcurl keeps this pointer without copying, so the body must stay unchanged until the
        // transfer returns. The explicit size lets it contain null bytes.
        Curl().curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        Curl().curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    curl_slist* headers = nullptr;
    // Each append copies its string, so the temporary may go, but the list itself must live until
    // the transfer is over.
    for (const auto& header : request.headers)
        headers = Curl().curl_slist_append(headers, (header.first + ": " + header.second).c_str());
    if (headers != nullptr)
        Curl().curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode result = Curl().curl_easy_perform(curl);
    // This means the transfer completed, not that the server agreed: a 404 answers true with
    // statusCode 404.
    if (result == CURLE_OK)
    {
        Curl().curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outResponse.statusCode);
        char* effective = nullptr;
        if (Curl().curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective != nullptr)
            outResponse.url = effective;
    }
    else
    {
        // Prefers the detailed message of this transfer and falls back to the general text for the
        // code.
        outError = errorBuffer[0] != '\0' ? errorBuffer : Curl().curl_easy_strerror(result);
        // A transfer that broke off midway may already have delivered headers and part of the
        // body.
        outResponse = HostHTTPResponse();
        outData.clear();
    }
    Curl().curl_slist_free_all(headers);
    Curl().curl_easy_cleanup(curl);
    return result == CURLE_OK;
}

HostOperationQueue::HostOperationQueue()
    : m_Thread(&HostOperationQueue::Work, this)
{
}

// Operations still waiting are run before the join returns, since the thread leaves only once the
// list is empty.
HostOperationQueue::~HostOperationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
}

void HostOperationQueue::AddOperation(Operation operation)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Operations.push_back(std::move(operation));
    }
    m_Changed.notify_all();
}

void HostOperationQueue::WaitUntilAllOperationsAreFinished()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    // An empty list is not enough, because the running operation has already been taken off it. An
    // operation must not call this: it would wait for itself.
    m_Changed.wait(lock, [this]() { return m_Operations.empty() && m_Running == 0; });
}

void HostOperationQueue::Work()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;)
    {
        m_Changed.wait(lock, [this]() { return m_Stopping || !m_Operations.empty(); });
        // Waking with nothing to do can only mean stopping.
        if (m_Operations.empty())
            return;
        Operation operation = std::move(m_Operations.front());
        m_Operations.pop_front();
        ++m_Running;
        // Unlocked while the operation runs, so other threads, and the operation itself, can add
        // more.
        lock.unlock();
        operation();
        lock.lock();
        --m_Running;
        // Wakes those waiting for the queue to finish, who share this condition with the worker.
        m_Changed.notify_all();
    }
}
