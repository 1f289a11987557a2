// A small HTTP server on 127.0.0.1 for the web-request tests: each connection's request (head and
// Content-Length body) goes to a handler that writes the answer; the connection closes after it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHTTPServer
{
public:
    // write sends bytes on the connection; false once the peer has gone.
    typedef std::function<bool(const std::string& bytes)> Writer;
    typedef std::function<void(const std::string& request, const Writer& write)> Handler;

    explicit LoopbackHTTPServer(Handler handler);
    ~LoopbackHTTPServer();

    std::string URL(const std::string& path) const;
    int Port() const { return m_Port; }
    // Every request read so far, head and body.
    std::vector<std::string> Requests() const;

    // A gate a handler can wait at until the test opens it (or the server stops).
    void WaitForGate();
    void OpenGate();

private:
    void Serve(int client);

    Handler m_Handler;
    int m_Listener = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stopping { false };
    mutable std::mutex m_Lock;
    std::condition_variable m_GateChanged;
    bool m_GateOpen = false;
    std::vector<std::string> m_Requests;
    std::thread m_Thread;
};

// The value of a request's header (first one, name compared ignoring case), or "" when absent.
std::string RequestHeader(const std::string& request, const std::string& name);
int CountRequestHeader(const std::string& request, const std::string& name);
std::string RequestBody(const std::string& request);
