// Fuzz target: arbitrary bytes as the header lines a transport delivers (status lines, header lines,
// folded lines, blank lines), read by the response head reader, and the credential challenge read
// from the head.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Host/HostHTTPHead.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // Cuts the input at line feeds, feeds the pieces in order to one HostHTTPHeadReader and then
    // examines the head it built. Next it reads the authentication challenge from that same head
    // and compares it with the status code. A broken rule ends in abort, which libFuzzer reports
    // as a crash; malformed input alone is no failure.
    void WriteHTTPHeadSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("ok", "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 5\r\n\r\n");
        writer.Add("redirect", "HTTP/1.1 302 Found\r\nLocation: /new\r\n\r\nHTTP/1.1 200 OK\r\nX-Final: yes\r\n\r\n");
        // 4294967296 is 2^32, one more than an unsigned 32-bit length can hold.
        writer.Add("continue", "HTTP/1.1 100 Continue\r\n\r\nHTTP/2 404 \r\nContent-Length: 4294967296\r\n\r\n");
        writer.Add("folded", "HTTP/1.0 500 Broken\r\nX-Long: one\r\n two\r\n\tthree\r\nBad Name: x\r\n: empty\r\n\r\n");
        writer.Add("challenge", "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: ,\r\nwww-authenticate: Digest realm=\"rink\", nonce=\"1\"\r\n\r\n");
        writer.Add("garbage", "HTTP/1.1 2x0 OK\r\nHTTP/\r\nContent-Length: -1\r\nContent-Length: 99999999999999999999999\r\n");
    }

    bool HasLineBreak(const std::string& text)
    {
        return text.find_first_of("\r\n") != std::string::npos;
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteHTTPHeadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HostHTTPHeadReader reader;
    const char* text = reinterpret_cast<const char*>(data);
    size_t start = 0;
    // Lines as a transport hands them over: each with its line feed.
    while (start < size)
    {
        const void* found = std::memchr(text + start, '\n', size - start);
        // The line feed belongs to its line, and a last line without one runs to the end: "a\nb"
        // is fed as "a\n" and "b". end is always past start, so the loop finishes.
        const size_t end = found != nullptr ? size_t(static_cast<const char*>(found) - text) + 1 : size;
        reader.FeedLine(text + start, end - start);
        start = end;
    }
    const HostHTTPResponseHead& head = reader.GetHead();
    // Zero is accepted as well as three-digit codes, since the input may contain no usable status
    // line.
    if (head.statusCode != 0 && (head.statusCode < 100 || head.statusCode > 999))
        std::abort();
    // -1 is the lowest length allowed, so a negative Content-Length such as the one in the
    // "garbage" seed must not come through as anything lower.
    if (head.headers.size() > HostHTTPHeadReader::kMaxHeaders || head.contentLength < -1 || HasLineBreak(head.serverReason))
        std::abort();
    if (reader.IsComplete() && !reader.HasStatus())
        std::abort();
    for (const auto& header : head.headers)
    {
        // The colon separates name from value, so one inside a name means the line was split in
        // the wrong place.
        if (header.first.empty() || header.first.find(':') != std::string::npos || HasLineBreak(header.first) || HasLineBreak(header.second))
            std::abort();
    }
    // Every status the reader can leave, 0 included, needs a phrase.
    if (HostHTTPReasonPhrase(head.statusCode) == nullptr)
        std::abort();
    std::string scheme;
    std::string realm;
    const bool challenge = HostReadAuthenticationChallenge(head, scheme, realm);
    // A challenge is reported exactly when the status is 401 and a scheme was found; without one
    // the realm must stay empty.
    if (challenge != (head.statusCode == 401 && !scheme.empty()) || (!challenge && !realm.empty()))
        std::abort();
    // The scheme is a single token, such as Digest in the "challenge" seed, whose first challenge
    // header holds just a comma.
    if (HasLineBreak(scheme) || HasLineBreak(realm) || scheme.find_first_of(" \t,") != std::string::npos)
        std::abort();
    return 0;
}
