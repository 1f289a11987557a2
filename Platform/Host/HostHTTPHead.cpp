// The response head reader and the reason phrase table.
#include "Platform/Host/HostHTTPHead.h"

#include <cstring>
#include <strings.h>

namespace
{
    // Builds a response head from lines fed one at a time, and answers two lookups: the phrase for
    // a code and the challenge of a 401. FeedLine trims the line end and then routes the line: an
    // empty one ends the head, one starting with HTTP/ goes to ReadStatusLine, and the rest become
    // a new header or extend the last one. Header lines count only between a status line and the
    // closing empty line. An accepted status line clears the state through Reset, so one reader
    // can follow several heads in a row.
    bool IsBlank(char c)
    {
        return c == ' ' || c == '\t';
    }

    bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    // RFC 9110 token characters: what a header name may hold.
    bool IsTokenChar(unsigned char c)
    {
        // Control characters, space, DEL and bytes above 127 are out. NUL must be caught here,
        // because strchr would find it as the terminator of the list below.
        if (c <= 32 || c >= 127)
            return false;
        return std::strchr("()<>@,;:\\\"/[]?={}", c) == nullptr;
    }

    // Digits only, below 2^62 so sums stay in range; -1 otherwise.
    int64_t ParseLength(const std::string& text)
    {
        if (text.empty())
            return -1;
        int64_t value = 0;
        for (char c : text)
        {
            if (!IsDigit(c))
                return -1;
            // Tested before the multiplication, so value * 10 plus a digit cannot overflow int64_t
            // however long the digit string is.
            if (value > (int64_t(1) << 62) / 10)
                return -1;
            value = value * 10 + (c - '0');
        }
        return value;
    }

    bool EqualsIgnoringCase(const std::string& a, const char* b)
    {
        const size_t n = std::strlen(b);
        if (a.size() != n)
            return false;
        for (size_t i = 0; i < n; ++i)
        {
            char x = a[i];
            char y = b[i];
            // Only ASCII letters are folded, so the result does not depend on the locale.
            if (x >= 'A' && x <= 'Z')
                x = char(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z')
                y = char(y - 'A' + 'a');
            if (x != y)
                return false;
        }
        return true;
    }

    struct ReasonEntry
    {
        long code;
        const char* text;
    };

    // Searched from front to back by HostHTTPReasonPhrase, so the order of entries carries no
    // meaning, but a code listed twice would yield its first text.
    const ReasonEntry kReasons[] = {
        { 100, "Continue" }, { 101, "Switching Protocols" }, { 200, "OK" }, { 201, "Created" }, { 202, "Accepted" },
        { 203, "Non-Authoritative Information" }, { 204, "No Content" }, { 205, "Reset Content" }, { 206, "Partial Content" },
        { 300, "Multiple Choices" }, { 301, "Moved Permanently" }, { 302, "Found" }, { 303, "See Other" }, { 304, "Not Modified" },
        { 305, "Use Proxy" }, { 307, "Temporary Redirect" }, { 308, "Permanent Redirect" }, { 400, "Bad Request" },
        { 401, "Unauthorized" }, { 402, "Payment Required" }, { 403, "Forbidden" }, { 404, "Not Found" },
        { 405, "Method Not Allowed" }, { 406, "Not Acceptable" }, { 407, "Proxy Authentication Required" },
        { 408, "Request Timeout" }, { 409, "Conflict" }, { 410, "Gone" }, { 411, "Length Required" },
        { 412, "Precondition Failed" }, { 413, "Content Too Large" }, { 414, "URI Too Long" }, { 415, "Unsupported Media Type" },
        { 416, "Range Not Satisfiable" }, { 417, "Expectation Failed" }, { 421, "Misdirected Request" },
        { 422, "Unprocessable Content" }, { 426, "Upgrade Required" }, { 428, "Precondition Required" },
        { 429, "Too Many Requests" }, { 431, "Request Header Fields Too Large" }, { 500, "Internal Server Error" },
        { 501, "Not Implemented" }, { 502, "Bad Gateway" }, { 503, "Service Unavailable" }, { 504, "Gateway Timeout" },
        { 505, "HTTP Version Not Supported" }, { 511, "Network Authentication Required" },
    };
}

void HostHTTPHeadReader::Reset()
{
    m_Head = HostHTTPResponseHead();
    m_HeadBytes = 0;
    m_Complete = false;
}

bool HostHTTPHeadReader::ReadStatusLine(const char* data, size_t length)
{
    // "HTTP/" version SP three digits [SP reason]
    if (length < 5 || std::memcmp(data, "HTTP/", 5) != 0)
        return false;
    // The version is skipped unread. For "HTTP/1.1 404 Not Found" i stops at the blank at 8, then
    // at 9, the digits give 4 * 100 + 0 * 10 + 4 = 404, and the reason starts at 13.
    size_t i = 5;
    while (i < length && !IsBlank(data[i]))
        ++i;
    while (i < length && IsBlank(data[i]))
        ++i;
    if (i + 3 > length || !IsDigit(data[i]) || !IsDigit(data[i + 1]) || !IsDigit(data[i + 2]))
        return false;
    // A fourth character must be a blank, so "2000" is refused rather than read as 200. A line
    // ending right after the code is fine and leaves the reason empty.
    if (i + 3 < length && !IsBlank(data[i + 3]))
        return false;
    const long code = (data[i] - '0') * 100 + (data[i + 1] - '0') * 10 + (data[i + 2] - '0');
    // Refuses codes such as 099, and 000 in particular, since a statusCode of 0 means that no
    // status was read.
    if (code < 100)
        return false;
    // Runs only once the line has passed the checks, so a malformed status line leaves the
    // previous head as it was.
    Reset();
    m_Head.statusCode = code;
    size_t reason = i + 3;
    while (reason < length && IsBlank(data[reason]))
        ++reason;
    m_Head.serverReason.assign(data + reason, length - reason);
    return true;
}

void HostHTTPHeadReader::FeedLine(const char* data, size_t length)
{
    if (data == nullptr)
        return;
    while (length > 0 && (data[length - 1] == '\n' || data[length - 1] == '\r'))
        --length;
    if (length == 0)
    {
        // An empty line ahead of any status line completes nothing.
        if (HasStatus())
            m_Complete = true;
        return;
    }
    // A line break or NUL inside a line would start a line of its own in the header text made from
    // the head; such a line is not a header.
    for (size_t i = 0; i < length; ++i)
    {
        if (data[i] == '\r' || data[i] == '\n' || data[i] == '\0')
            return;
    }
    // Tested before the completeness check below, so that a new status line can still open the
    // next head after one has ended.
    if (length >= 5 && std::memcmp(data, "HTTP/", 5) == 0)
    {
        ReadStatusLine(data, length);
        return;
    }
    if (!HasStatus() || m_Complete)
        return;
    // The count covers header lines without their line ends, and includes lines that the checks
    // below then reject. The status line is not counted.
    if (m_HeadBytes + length > kMaxHeadBytes)
        return;
    m_HeadBytes += length;
    // A folded line continues the value of the line before it.
    if (IsBlank(data[0]))
    {
        if (m_Head.headers.empty())
            return;
        size_t start = 0;
        while (start < length && IsBlank(data[start]))
            ++start;
        std::string& value = m_Head.headers.back().second;
        if (start < length)
        {
            // Line break and indent collapse to one space: "a" followed by a folded "   b" gives
            // "a b". An empty value gets no leading space.
            if (!value.empty())
                value.push_back(' ');
            value.append(data + start, length - start);
        }
        while (!value.empty() && IsBlank(value.back()))
            value.pop_back();
        return;
    }
    const char* colon = static_cast<const char*>(std::memchr(data, ':', length));
    // A line without a colon, or with nothing before it, has no name and is dropped.
    if (colon == nullptr || colon == data)
        return;
    // This also drops a name with a blank before the colon, as in "Host : x".
    for (const char* c = data; c < colon; ++c)
    {
        if (!IsTokenChar(static_cast<unsigned char>(*c)))
            return;
    }
    if (m_Head.headers.size() >= kMaxHeaders)
        return;
    // Narrows to the value without its blanks. In "Content-Length:  42 " the colon is at 14, so
    // the start moves from 15 to 17 and the end from 20 to 19, which leaves "42".
    size_t valueStart = size_t(colon - data) + 1;
    size_t valueEnd = length;
    while (valueStart < valueEnd && IsBlank(data[valueStart]))
        ++valueStart;
    while (valueEnd > valueStart && IsBlank(data[valueEnd - 1]))
        --valueEnd;
    std::string name(data, size_t(colon - data));
    std::string value(data + valueStart, valueEnd - valueStart);
    // Must come before the move below, which empties name and value. Text that is not a plain
    // number sets contentLength to -1, while the header itself is still kept.
    if (EqualsIgnoringCase(name, "Content-Length"))
        m_Head.contentLength = ParseLength(value);
    m_Head.headers.emplace_back(std::move(name), std::move(value));
}

const char* HostHTTPReasonPhrase(long statusCode)
{
    for (const ReasonEntry& entry : kReasons)
    {
        if (entry.code == statusCode)
            return entry.text;
    }
    return "Unknown Status";
}

bool HostReadAuthenticationChallenge(const HostHTTPResponseHead& head, std::string& scheme, std::string& realm)
{
    // Cleared first, so the caller sees empty strings, not old ones, whenever the result is false.
    scheme.clear();
    realm.clear();
    if (head.statusCode != 401)
        return false;
    for (const auto& header : head.headers)
    {
        if (header.first.size() != 16 || strncasecmp(header.first.c_str(), "WWW-Authenticate", 16) != 0)
            continue;
        const std::string& value = header.second;
        // The scheme runs up to the first blank or comma, or is the whole value when there is
        // neither, as in "Negotiate". An empty result moves on to the next header.
        const std::string name = value.substr(0, value.find_first_of(" \t,"));
        if (name.empty())
            continue;
        scheme = name;
        // The bound keeps six characters available for the comparison. In 'Basic realm="files"'
        // the match is at 6, the quote at 12, the text starts at 13 and stops at 18, giving
        // "files".
        for (size_t at = name.size(); at + 6 <= value.size(); ++at)
        {
            if (strncasecmp(value.c_str() + at, "realm=", 6) != 0)
                continue;
            size_t start = at + 6;
            const bool quoted = start < value.size() && value[start] == '"';
            if (quoted)
                ++start;
            // A quoted realm may contain blanks and commas; an unquoted one ends at the first of
            // them. Without an end mark the rest of the value is taken.
            const size_t stop = value.find_first_of(quoted ? "\"" : " \t,", start);
            realm = value.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
            break;
        }
        // A scheme without a realm still counts as a challenge.
        return true;
    }
    return false;
}
