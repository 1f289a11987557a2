// A 50 MB download from a loopback server: an engine web request over the shell's connection (the
// worker thread, the main loop's queue, the body collected on the main thread) beside a plain
// libcurl easy transfer of the same body into a string.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Network/WWWConnection.h"
#include "Runtime/Network/iPhoneWWW.h"

namespace
{
    // 52,428,800 bytes; both benchmarks compare the received size with it exactly, so a cut-off
    // transfer is reported as an error.
    const size_t kBodySize = 50u * 1024u * 1024u;

    // Answers every connection with the same 50 MB body.
    class BodyServer
    {
    public:
        BodyServer()
        {
            // The header and body are built once as a single string, so serving a request costs no
            // formatting. Content-Length matches the bytes appended next, and "Connection: close"
            // matches Serve, which closes after one response.
            m_Response = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBodySize) + "\r\nConnection: close\r\n\r\n";
            m_Response.append(kBodySize, 'w');
            m_Listener = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The port was left at 0, so the system picks a free one; getsockname reads it back
            // for URL().
            bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            socklen_t length = sizeof(address);
            getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
            m_Port = ntohs(address.sin_port);
            listen(m_Listener, 4);
            // Started last, because Serve reads m_Response and the listening socket from its first
            // turn.
            m_Thread = std::thread([this]() { Serve(); });
        }
        ~BodyServer()
        {
            // The flag must be set before the join, or Serve would never leave its loop. The
            // listener is closed only after the join, when the thread no longer polls it.
            m_Stopping.store(true);
            m_Thread.join();
            close(m_Listener);
        }
        std::string URL() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/body"; }

    private:
        void Serve()
        {
            while (!m_Stopping.load())
            {
                pollfd listening = { m_Listener, POLLIN, 0 };
                // The 50 ms limit lets an idle server look at m_Stopping again; a bare accept
                // would block until a client came.
                if (poll(&listening, 1, 50) <= 0)
                    continue;
                const int client = accept(m_Listener, nullptr, nullptr);
                if (client < 0)
                    continue;
                char buffer[4096];
                std::string request;
                // The request may arrive in several pieces, so reading goes on until the blank
                // line that ends its headers. Its text is not looked at further: any path gets the
                // same body.
                while (request.find("\r\n\r\n") == std::string::npos)
                {
                    const ssize_t n = read(client, buffer, sizeof(buffer));
                    if (n <= 0)
                        break;
                    request.append(buffer, size_t(n));
                }
                size_t sent = 0;
                while (sent < m_Response.size())
                {
                    // send may take only part of the data, so sent marks where the next call
                    // resumes. MSG_NOSIGNAL turns a client's early hang-up into an error return
                    // instead of a SIGPIPE that would end the process.
                    const ssize_t n = send(client, m_Response.data() + sent, m_Response.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += size_t(n);
                }
                close(client);
            }
        }

        std::string m_Response;
        int m_Listener = -1;
        int m_Port = 0;
        std::atomic<bool> m_Stopping { false };
        std::thread m_Thread;
    };

    BodyServer& Server()
    {
        // Made at the first call and shared by both benchmarks; its destructor stops the thread at
        // process exit.
        static BodyServer s_Server;
        return s_Server;
    }

    void BM_Download50MB_Orvix(benchmark::State& state)
    {
        InstallWWWConnection();
        const std::string url = Server().URL();
        for (auto _ : state)
        {
            iPhoneWWW* request = iPhoneWWW::Create(url.c_str(), nullptr, -1, WWWHeaderMap());
            // The request finishes through work queued for this thread, so the loop has to be
            // turned here until it is done.
            while (!request->IsDone())
                GetMainRunLoop().RunOneTurn();
            if (request->GetSize() != kBodySize || request->GetError() != nullptr)
                state.SkipWithError("the download did not arrive whole");
            request->Release();
        }
        // Runs what is still queued before the connection functions are taken away.
        GetMainRunLoop().RunQueuedTasks();
        SetWWWConnectionFunctions(nullptr);
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
    }
    // Much of the work happens on other threads or is spent waiting, which this thread's processor
    // time would miss.
    BENCHMARK(BM_Download50MB_Orvix)->Unit(benchmark::kMillisecond)->UseRealTime();

    // libcurl's write callback: returning anything but size * count would make the transfer fail.
    size_t Collect(char* data, size_t size, size_t count, void* body)
    {
        static_cast<std::string*>(body)->append(data, size * count);
        return size * count;
    }

    void BM_Download50MB_CurlEasy(benchmark::State& state)
    {
        const std::string url = Server().URL();
        for (auto _ : state)
        {
            // The string and the handle are new in each pass, so buffer growth and connection
            // set-up are timed every time.
            std::string body;
            CURL* easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
            const CURLcode result = curl_easy_perform(easy);
            curl_easy_cleanup(easy);
            if (result != CURLE_OK || body.size() != kBodySize)
                state.SkipWithError("the download did not arrive whole");
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
    }
    BENCHMARK(BM_Download50MB_CurlEasy)->Unit(benchmark::kMillisecond)->UseRealTime();
}
