// The loopback server of the web-request tests.
#include "tests/Classes/Orvix/LoopbackHTTPServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace
{
    // Accepts connections on a thread of its own and serves them one at a time: Serve reads a
    // request, records it and lets the handler answer through a writer. The test's thread
    // meanwhile reads copies of the recorded requests; one mutex guards both that list and the
    // gate. The free functions pick headers and the body out of the raw request text, and Serve
    // itself uses them to learn how long the body is.
    std::vector<std::pair<std::string, std::string>> HeadersOf(const std::string& request)
    {
        std::vector<std::pair<std::string, std::string>> headers;
        const size_t headEnd = request.find("\r\n\r\n");
        size_t line = request.find("\r\n");
        // Each step begins at the line break before a header, so the request line is skipped. In
        // "GET / HTTP/1.1\r\nHost: a\r\n\r\n" the first break is at 14 and the head ends at 23;
        // after "Host: a" the position is 23 and the loop stops.
        while (line != std::string::npos && line < headEnd)
        {
            const size_t start = line + 2;
            const size_t end = request.find("\r\n", start);
            const std::string text = request.substr(start, end - start);
            const size_t colon = text.find(':');
            if (colon != std::string::npos)
            {
                size_t value = colon + 1;
                while (value < text.size() && text[value] == ' ')
                    ++value;
                headers.emplace_back(text.substr(0, colon), text.substr(value));
            }
            line = end;
        }
        return headers;
    }
}

std::string RequestHeader(const std::string& request, const std::string& name)
{
    for (const auto& header : HeadersOf(request))
    {
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return header.second;
    }
    return std::string();
}

int CountRequestHeader(const std::string& request, const std::string& name)
{
    int count = 0;
    for (const auto& header : HeadersOf(request))
        count += strcasecmp(header.first.c_str(), name.c_str()) == 0 ? 1 : 0;
    return count;
}

std::string RequestBody(const std::string& request)
{
    const size_t headEnd = request.find("\r\n\r\n");
    // The 4 skips the blank line's "\r\n\r\n"; a request whose head never ended has an empty body.
    return headEnd == std::string::npos ? std::string() : request.substr(headEnd + 4);
}

LoopbackHTTPServer::LoopbackHTTPServer(Handler handler)
    : m_Handler(std::move(handler))
{
    m_Listener = socket(AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;
    setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // The address was bound with port 0, which lets the system choose a free one; getsockname
    // reads back the choice, and ntohs puts it in host byte order.
    socklen_t length = sizeof(address);
    getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
    listen(m_Listener, 8);
    // The thread starts last, when the listener and port are set.
    m_Thread = std::thread([this]() {
        while (!m_Stopping.load())
        {
            // The 50 ms limit makes the loop look at m_Stopping again even when nobody connects; a
            // bare accept could block the destructor's join forever.
            pollfd listening = { m_Listener, POLLIN, 0 };
            if (poll(&listening, 1, 50) <= 0)
                continue;
            const int client = accept(m_Listener, nullptr, nullptr);
            if (client < 0)
                continue;
            Serve(client);
            close(client);
        }
    });
}

LoopbackHTTPServer::~LoopbackHTTPServer()
{
    m_Stopping.store(true);
    // A handler may still be waiting at the gate, and join would then never return. The listener
    // is closed only after the thread that polls it has ended.
    OpenGate();
    m_Thread.join();
    close(m_Listener);
}

std::string LoopbackHTTPServer::URL(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::vector<std::string> LoopbackHTTPServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Requests;
}

void LoopbackHTTPServer::WaitForGate()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    // The condition covers spurious wake-ups and a gate opened before the wait began. Nothing
    // closes the gate again, so later waits return at once.
    m_GateChanged.wait(lock, [this]() { return m_GateOpen; });
}

void LoopbackHTTPServer::OpenGate()
{
    {
        // Changing the flag under the lock keeps the notification from falling between a waiter's
        // check and its sleep.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_GateOpen = true;
    }
    m_GateChanged.notify_all();
}

void LoopbackHTTPServer::Serve(int client)
{
    std::string request;
    char buffer[65536];
    size_t headEnd = std::string::npos;
    while ((headEnd = request.find("\r\n\r\n")) == std::string::npos)
    {
        const ssize_t n = read(client, buffer, sizeof(buffer));
        // A peer that closes before its head is complete leaves no recorded request and the
        // handler is not called.
        if (n <= 0)
            return;
        request.append(buffer, size_t(n));
    }
    const std::string lengthText = RequestHeader(request, "Content-Length");
    const size_t bodyLength = lengthText.empty() ? 0 : size_t(std::strtoull(lengthText.c_str(), nullptr, 10));
    // The first reads may already hold part of the body. With the head ending at 100 and a length
    // of 20, reading goes on until 124 bytes are there; an early close keeps what arrived.
    while (request.size() < headEnd + 4 + bodyLength)
    {
        const ssize_t n = read(client, buffer, sizeof(buffer));
        if (n <= 0)
            break;
        request.append(buffer, size_t(n));
    }
    {
        // Recorded before the handler answers, so a test that has seen the answer also finds the
        // request. The lock ends with this block because a handler may call WaitForGate, which
        // takes the same mutex.
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Requests.push_back(request);
    }
    const Writer write = [client](const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
            // peer into an error result instead of a SIGPIPE that would end the test process.
            const ssize_t n = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += size_t(n);
        }
        return true;
    };
    m_Handler(request, write);
}
