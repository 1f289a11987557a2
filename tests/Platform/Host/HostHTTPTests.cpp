// The synchronous HTTP call against a small server on the loopback address, and the asynchronous
// request that runs it on an operation queue: a response completes with (response, data, nil), a
// failure with (nil, nil, error).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "Classes/Orvix/URLConnectionExtended.h"
#include "Platform/Host/HostHTTP.h"

namespace
{
    // Answers one connection with a fixed response, then closes; records the request it read.
    class OneShotServer
    {
    public:
        // Binds, listens and learns the port before the thread starts, so URL() can be used as
        // soon as the constructor returns. The thread holds this, so the object must stay where it
        // was built until the destructor has joined it.
        explicit OneShotServer(std::string response)
            : m_Response(std::move(response))
        {
            m_Listener = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // Port 0 lets the system choose a free port; getsockname below reads back which one it
            // took.
            address.sin_port = 0;
            bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            socklen_t length = sizeof(address);
            getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
            m_Port = ntohs(address.sin_port);
            // From here the system queues a connection, so a client that connects before the
            // thread reaches accept is not refused.
            listen(m_Listener, 1);
            m_Thread = std::thread([this]() {
                const int client = accept(m_Listener, nullptr, nullptr);
                // Reached when the destructor shuts the listener down before a client came.
                if (client < 0)
                    return;
                char buffer[4096];
                // Headers end with an empty line; the test requests carry small bodies.
                while (m_Request.find("\r\n\r\n") == std::string::npos)
                {
                    // One read may bring just a part of the request, so the pieces are gathered
                    // until the empty line appears. If the client closes early or the read fails,
                    // the loop ends and the response is still written.
                    const ssize_t n = read(client, buffer, sizeof(buffer));
                    if (n <= 0)
                        break;
                    m_Request.append(buffer, size_t(n));
                }
                const ssize_t written = write(client, m_Response.data(), m_Response.size());
                (void)written;
                // Closing the socket marks the end of the response, as its Connection: close
                // header announces.
                close(client);
            });
        }
        ~OneShotServer()
        {
            // On Linux this wakes an accept that is still waiting. Without it the join below would
            // never return when no client had connected.
            shutdown(m_Listener, SHUT_RDWR);
            close(m_Listener);
            // A std::thread destroyed while still joinable ends the process, and this one uses the
            // members until it returns.
            m_Thread.join();
        }
        std::string URL(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
        // Read this after the response has arrived: the server thread fills the text without a
        // lock and is done with it before it writes the response.
        const std::string& Request() const { return m_Request; }

    private:
        std::string m_Response;
        std::string m_Request;
        int m_Listener = -1;
        int m_Port = 0;
        std::thread m_Thread;
    };

    // A port nothing listens on: bound, then closed.
    int ClosedPort()
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero from the initializer, so the system picks a free one here too.
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        close(s);
        return ntohs(address.sin_port);
    }

    TEST(HostHTTP, AResponseBringsStatusHeadersAndBody)
    {
        OneShotServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 5\r\nX-Test: yes\r\nConnection: close\r\n\r\nnope!");
        HostHTTPRequest request;
        request.url = server.URL("/missing");
        request.headers = { { "X-Orvix-Version", "7.2.3p3" } };
        HostHTTPResponse response;
        std::string data;
        std::string error;
        // A 404 is still a completed exchange, so the call returns true; false is kept for
        // requests that got no response.
        ASSERT_TRUE(SendSynchronousHTTPRequest(request, response, data, error)) << error;
        EXPECT_EQ(response.statusCode, 404);
        EXPECT_EQ(data, "nope!");
        // Looks for the exact pair: the name keeps its case and the blank after the colon is not
        // part of the value.
        EXPECT_NE(std::find(response.headers.begin(), response.headers.end(), std::make_pair(std::string("X-Test"), std::string("yes"))), response.headers.end());
        // No method was set, so this also checks that GET is the default.
        EXPECT_NE(server.Request().find("GET /missing HTTP/1.1\r\n"), std::string::npos);
        EXPECT_NE(server.Request().find("X-Orvix-Version: 7.2.3p3\r\n"), std::string::npos);
    }

    TEST(HostHTTP, RequestsThatCannotBeSentFailWithAnError)
    {
        struct Case
        {
            std::string url;
            HostHeaderList headers;
            std::string method;
        };
        // In order: a refused connection, a scheme other than HTTP, a text that is no URL, a
        // header value whose line break would start a second header line, and a method that is not
        // accepted.
        const Case cases[] = {
            { "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", {}, "GET" },
            { "file:///etc/passwd", {}, "GET" },
            { "not a url", {}, "GET" },
            { "http://127.0.0.1:1/", { { "X-A", "b\r\nInjected: yes" } }, "GET" },
            { "http://127.0.0.1:1/", {}, "CONNECT" },
        };
        for (const Case& c : cases)
        {
            HostHTTPRequest request;
            request.url = c.url;
            request.headers = c.headers;
            request.method = c.method;
            request.timeoutSeconds = 5;
            HostHTTPResponse response;
            // Starts filled, to show that a failed call empties it.
            std::string data = "stale";
            std::string error;
            EXPECT_FALSE(SendSynchronousHTTPRequest(request, response, data, error)) << c.url;
            EXPECT_FALSE(error.empty()) << c.url;
            EXPECT_TRUE(data.empty()) << c.url;
            EXPECT_EQ(response.statusCode, 0) << c.url;
        }
    }

    TEST(URLConnectionExtended, TheCompletionRunsOnTheQueueWithResponseOrError)
    {
        OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
        // Declared after the server, so the queue is destroyed first, while the server is still
        // there.
        HostOperationQueue queue;
        const std::thread::id caller = std::this_thread::get_id();
        std::string seen;
        std::atomic<bool> onOtherThread{ false };
        HostHTTPRequest good;
        good.url = server.URL("/");
        // A null pointer stands for nil, so each argument is tested before it is read.
        CustomSendAsynchronousRequest(good, queue, [&](const HostHTTPResponse* response, const std::string* data, const std::string* error) {
            onOtherThread.store(std::this_thread::get_id() != caller);
            seen += response != nullptr ? "response " + std::to_string(response->statusCode) : "nil";
            seen += data != nullptr ? " " + *data : " nil";
            seen += error != nullptr ? " error" : " nil";
            seen += ";";
        });
        HostHTTPRequest bad;
        bad.url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
        // Appends to the same string without a lock, which relies on the queue running one
        // operation at a time and in the order they were added.
        CustomSendAsynchronousRequest(bad, queue, [&](const HostHTTPResponse* response, const std::string* data, const std::string* error) {
            seen += response != nullptr ? "response" : "nil";
            seen += data != nullptr ? " data" : " nil";
            seen += error != nullptr && !error->empty() ? " error" : " no error";
            seen += ";";
        });
        // The completions hold locals by reference, and some of these are destroyed before the
        // queue, so both must have run before the test reads them or returns.
        queue.WaitUntilAllOperationsAreFinished();
        // The good request adds "response 200", " ok" and " nil"; the refused one adds "nil", "
        // nil" and " error".
        EXPECT_EQ(seen, "response 200 ok nil;nil nil error;");
        EXPECT_TRUE(onOtherThread.load());
    }
}
