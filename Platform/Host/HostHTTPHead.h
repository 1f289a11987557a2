// Reading an HTTP response head line by line as a transport delivers it, and the reason phrases the
// host gives status codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Host/HostHTTP.h"

struct HostHTTPResponseHead
{
    // 0 until a status line was read.
    long statusCode = 0;
    // The reason phrase the server sent (the host's own table is used for display).
    std::string serverReason;
    // In arrival order, names as sent, values without surrounding blanks.
    HostHeaderList headers;
    // -1 when the response gave no usable Content-Length.
    int64_t contentLength = -1;
};

class HostHTTPHeadReader
{
public:
    // Bounds on what one head may hold; lines past them are dropped.
    static constexpr size_t kMaxHeaders = 512;
    static constexpr size_t kMaxHeadBytes = 256 * 1024;

    // One line, with or without its CR LF. A status line starts a new head: after a redirect or a
    // 100 Continue the last head is the response's. An empty line ends the head.
    void FeedLine(const char* data, size_t length);
    void Reset();

    bool HasStatus() const { return m_Head.statusCode != 0; }
    // True after the empty line that ends a head with a status.
    bool IsComplete() const { return m_Complete; }
    const HostHTTPResponseHead& GetHead() const { return m_Head; }

private:
    bool ReadStatusLine(const char* data, size_t length);

    HostHTTPResponseHead m_Head;
    size_t m_HeadBytes = 0;
    bool m_Complete = false;
};

// "Not Found" for 404; "Unknown Status" for a code the table lacks.
const char* HostHTTPReasonPhrase(long statusCode);

// The scheme and realm of the first usable "WWW-Authenticate" of a 401 head (the realm unquoted,
// empty when none is given); false for any other head.
bool HostReadAuthenticationChallenge(const HostHTTPResponseHead& head, std::string& scheme, std::string& realm);
