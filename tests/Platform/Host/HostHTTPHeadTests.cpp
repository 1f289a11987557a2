// The response head reader: status lines, the last head after redirects, folded and malformed lines,
// Content-Length readings and the bounds on what a head may hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/HostHTTPHead.h"

namespace
{
    // Feeds raw response lines one by one to a head reader and checks what it then holds. Read
    // starts a new reader for each call and returns it by value, so the cases share no state and
    // look at the head after the last line went in. The bounds test feeds its readers directly,
    // because its lines are made in loops. The challenge test takes a finished head one step
    // further, into the function that picks the authentication scheme and realm out of it.
    HostHTTPHeadReader Read(const std::vector<std::string>& lines)
    {
        HostHTTPHeadReader reader;
        for (const std::string& line : lines)
            reader.FeedLine(line.data(), line.size());
        return reader;
    }
}

TEST(HostHTTPHeadTests, StatusLinesAndTheLastHead)
{
    struct Case
    {
        const char* line;
        long status;
        const char* reason;
    };
    // The status code must be three digits: 2000 is refused, not read as 200, and 099 is refused
    // although it has three. Blanks before the reason are dropped and those after it are kept. A
    // refused line leaves the status 0 and the reason empty.
    const Case cases[] = {
        { "HTTP/1.1 200 OK\r\n", 200, "OK" },
        { "HTTP/2 404\r\n", 404, "" },
        { "HTTP/1.0 500   Very Broken  \n", 500, "Very Broken  " },
        { "HTTP/1.1 2000 OK\r\n", 0, "" },
        { "HTTP/1.1 20 OK\r\n", 0, "" },
        { "HTTP/1.1 099 Low\r\n", 0, "" },
        { "HTTP/1.1 abc\r\n", 0, "" },
        { "HTTP/1.1 200 O\rK\r\n", 0, "" },
        { "FTP/1.1 200 OK\r\n", 0, "" },
    };
    for (const Case& c : cases)
    {
        const HostHTTPHeadReader reader = Read({ c.line });
        EXPECT_EQ(reader.GetHead().statusCode, c.status) << c.line;
        EXPECT_EQ(reader.GetHead().serverReason, c.reason) << c.line;
    }
    // Three heads in a row: each status line starts a new one, so Location from the 302 must be
    // gone and X is the one header left.
    const HostHTTPHeadReader redirected =
        Read({ "HTTP/1.1 302 Found\r\n", "Location: /b\r\n", "\r\n", "HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 201 Created\r\n", "X: 1\r\n", "\r\n" });
    EXPECT_EQ(redirected.GetHead().statusCode, 201);
    // An assertion that stops the test, since the next line indexes the first header.
    ASSERT_EQ(redirected.GetHead().headers.size(), 1u);
    EXPECT_EQ(redirected.GetHead().headers[0].first, "X");
    EXPECT_TRUE(redirected.IsComplete());
    // Lines before any status line, or after the head ended, are not the head's.
    EXPECT_TRUE(Read({ "X: 1\r\n" }).GetHead().headers.empty());
    EXPECT_EQ(Read({ "HTTP/1.1 200 OK\r\n", "\r\n", "Late: 1\r\n" }).GetHead().headers.size(), 0u);
}

TEST(HostHTTPHeadTests, HeaderLinesFoldedAndMalformed)
{
    // A line that starts with a blank or a tab continues the header before it, joined by one
    // space. The Nul line is built with its length, 10, because a plain literal would end at the
    // zero byte.
    const HostHTTPHeadReader reader = Read({ "HTTP/1.1 200 OK\r\n", "Name:  value  \r\n", "Long: one\r\n", "  two\r\n", "\tthree\r\n", "Bad Name: x\r\n",
        ": empty\r\n", "no colon\r\n", "Empty:\r\n", "Injected: a\rSet-Cookie: b\r\n", std::string("Nul: a\0b\r\n", 10), "Last: ok\r\n" });
    // A malformed line is dropped whole and does not end the head: Injected is not cut at its
    // carriage return, and Last is still read.
    const HostHeaderList expected = { { "Name", "value" }, { "Long", "one two three" }, { "Empty", "" }, { "Last", "ok" } };
    EXPECT_EQ(reader.GetHead().headers, expected);
}

TEST(HostHTTPHeadTests, ContentLengthReadings)
{
    struct Case
    {
        std::vector<std::string> lines;
        int64_t length;
    };
    // The length -1 means that none is known, as in the row without a header. 4294967296 is 2^32
    // and needs more than 32 bits; the value of twenty nines does not fit in 64 and is refused,
    // not clamped. Of two lengths the later one stands.
    const Case cases[] = {
        { { "Content-Length: 1000" }, 1000 },
        { { "content-length:4294967296" }, 4294967296LL },
        { { "Content-Length: -1" }, -1 },
        { { "Content-Length: 12abc" }, -1 },
        { { "Content-Length: 99999999999999999999" }, -1 },
        { { "Content-Length: 5", "Content-Length: 7" }, 7 },
        { {}, -1 },
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> lines = { "HTTP/1.1 200 OK" };
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        // Calling back() on an empty vector is undefined, so the row without headers prints an
        // empty text.
        EXPECT_EQ(Read(lines).GetHead().contentLength, c.length) << (c.lines.empty() ? "" : c.lines.back());
    }
}

TEST(HostHTTPHeadTests, AHeadHoldsBoundedHeaders)
{
    HostHTTPHeadReader reader;
    reader.FeedLine("HTTP/1.1 200 OK", 15);
    // The names differ, so no two lines can count as one header; the 50 past the bound are
    // dropped.
    for (size_t i = 0; i < HostHTTPHeadReader::kMaxHeaders + 50; ++i)
    {
        const std::string line = "H" + std::to_string(i) + ": v";
        reader.FeedLine(line.data(), line.size());
    }
    EXPECT_EQ(reader.GetHead().headers.size(), HostHTTPHeadReader::kMaxHeaders);
    HostHTTPHeadReader large;
    large.FeedLine("HTTP/1.1 200 OK", 15);
    // Each line is about 100 KiB. Two are kept and the other two dropped, so the head is bounded
    // by size as well.
    const std::string big = "Big: " + std::string(100 * 1024, 'x');
    for (int i = 0; i < 4; ++i)
        large.FeedLine(big.data(), big.size());
    EXPECT_EQ(large.GetHead().headers.size(), 2u);
    EXPECT_STREQ(HostHTTPReasonPhrase(404), "Not Found");
    EXPECT_STREQ(HostHTTPReasonPhrase(299), "Unknown Status");
}

TEST(HostHTTPHeadTests, ACredentialChallengeIsTheFirstNamedSchemeOfA401)
{
    struct Case
    {
        const char* status;
        std::vector<std::string> lines;
        bool challenge;
        const char* scheme;
        const char* realm;
    };
    // A lone comma names no scheme, so the search goes on to the next header. The realm's key
    // matches in any case, its value may stand without quotes, and an unclosed quote runs to the
    // end of the line. A 407 or a 200 gives no challenge even with the right header.
    const Case cases[] = {
        { "HTTP/1.1 401 Unauthorized", { "WWW-Authenticate: Basic realm=\"rink side\", charset=\"UTF-8\"" }, true, "Basic", "rink side" },
        { "HTTP/1.1 401 Unauthorized", { "www-authenticate: ,", "WWW-Authenticate: Digest nonce=\"1\", REALM=bench" }, true, "Digest", "bench" },
        { "HTTP/1.1 401 Unauthorized", { "WWW-Authenticate: Bearer realm=\"open" }, true, "Bearer", "open" },
        { "HTTP/1.1 401 Unauthorized", { "WWW-Authenticate: Negotiate" }, true, "Negotiate", "" },
        { "HTTP/1.1 401 Unauthorized", { "X-Authenticate: Basic" }, false, "", "" },
        { "HTTP/1.1 407 Proxy Authentication Required", { "WWW-Authenticate: Basic realm=\"p\"" }, false, "", "" },
        { "HTTP/1.1 200 OK", { "WWW-Authenticate: Basic" }, false, "", "" },
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> lines = { c.status };
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        // Both outputs start with a leftover value, which shows that they are overwritten even
        // when the answer is false.
        std::string scheme = "stale";
        std::string realm = "stale";
        EXPECT_EQ(HostReadAuthenticationChallenge(Read(lines).GetHead(), scheme, realm), c.challenge) << c.lines.back();
        EXPECT_EQ(scheme, c.scheme) << c.lines.back();
        EXPECT_EQ(realm, c.realm) << c.lines.back();
    }
}
