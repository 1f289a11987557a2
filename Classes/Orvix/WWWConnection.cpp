// The web connection delegate and its C entry points.
#include "Classes/Orvix/WWWConnection.h"

#include <cstring>

#include "Platform/Host/HostHTTPHead.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    // Each engine request gets one delegate that runs a host URL transfer and passes its events
    // on. The engine calls in through kFunctions with the delegate as an opaque pointer; events go
    // back through the WWWReport functions with m_UserData. The response stores the expected
    // length, which the first piece of data uses to size the body buffer. A normal finish and an
    // abort both go through FinishProcessing, which reports the end once, while destroying the
    // delegate cancels the transfer without a report.
    bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
    {
        const size_t n = std::strlen(prefix);
        return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
    }

    // The entries are matched to the struct's fields by position, so their order must follow its
    // declaration.
    const WWWConnectionFunctions kFunctions = {
        &WWWConnectionStartGet,
        &WWWConnectionStartPost,
        &WWWConnectionDestroy,
        &WWWConnectionGetBytes,
        &WWWConnectionGetLength,
        &WWWConnectionGetURL,
        &WWWConnectionAbort,
    };

    // The caller owns the returned delegate and gives it back through WWWConnectionDestroy.
    OrvixWWWConnectionDelegate* Start(void* userData, const WWWHeaderMap& headers, const char* url, const char* method, std::string body)
    {
        OrvixWWWConnectionDelegate* delegate = new OrvixWWWConnectionDelegate(url, userData);
        delegate->Start(method, headers, std::move(body), GetMainRunLoop());
        return delegate;
    }
}

// Splits a URL into the part to request and the credentials. A URL without a scheme separator or
// without user information comes back unchanged, with both outputs empty.
std::string OrvixWWWConnectionDelegate::StripUserInfo(const std::string& url, std::string& outUser, std::string& outPassword)
{
    outUser.clear();
    outPassword.clear();
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    const size_t authority = scheme + 3;
    // The authority stops at the first slash, question mark or hash, so an "@" in the path or
    // query is not taken for the end of user information.
    size_t authorityEnd = url.find_first_of("/?#", authority);
    if (authorityEnd == std::string::npos)
        authorityEnd = url.size();
    // The last "@" of the authority ends the user information (a password may hold one).
    const size_t at = url.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at == std::string::npos || at < authority)
        return url;
    const std::string userInfo = url.substr(authority, at - authority);
    // The first colon splits, so "u:a:b" gives user "u" and password "a:b". Without a colon,
    // substr takes the whole text as the user and the password stays empty.
    const size_t colon = userInfo.find(':');
    outUser = userInfo.substr(0, colon);
    if (colon != std::string::npos)
        outPassword = userInfo.substr(colon + 1);
    return url.substr(0, authority) + url.substr(at + 1);
}

OrvixWWWConnectionDelegate::OrvixWWWConnectionDelegate(const char* url, void* userData)
    : m_UserData(userData)
{
    // A null URL is treated as an empty one. From here on m_URL holds no credentials; they travel
    // separately in the request.
    m_URL = StripUserInfo(url != nullptr ? url : "", m_User, m_Password);
    // The colon belongs to the prefix: without it, https URLs would match too.
    if (StartsWithIgnoringCase(m_URL, "http:"))
    {
        PrintConsole("You are using download over http. Currently orvix adds NSAllowsArbitraryLoads to Info.plist to simplify transition, but it will be removed soon. Please consider updating to https.\n");
        if (!m_User.empty())
            WarningString("The user name and password in a web request's URL go over plain http, unencrypted.");
    }
}

OrvixWWWConnectionDelegate::~OrvixWWWConnectionDelegate()
{
    Cleanup();
}

void OrvixWWWConnectionDelegate::Start(const char* method, const WWWHeaderMap& headers, std::string body, HostRunLoop& loop)
{
    HostURLTransferRequest request;
    request.url = m_URL;
    request.method = method;
    for (const auto& header : headers)
        request.headers.emplace_back(header.first, header.second);
    request.body = std::move(body);
    request.user = m_User;
    request.password = m_Password;
    // The transfer keeps calling back into this object, so the delegate must stay alive until the
    // transfer has ended or Cleanup has cancelled it.
    m_Connection = HostStartURLTransfer(request, *this, loop);
}

void OrvixWWWConnectionDelegate::Abort()
{
    // Nothing to do before Start, after an earlier abort or once the end was reported.
    if (m_Connection == nullptr || m_Finished)
        return;
    HostCancelURLTransfer(m_Connection);
    // Cleared before the report, so GetURL falls back to m_URL and Cleanup does not cancel a
    // second time. The body received so far is kept.
    m_Connection = nullptr;
    FinishProcessing();
}

void OrvixWWWConnectionDelegate::Cleanup()
{
    if (m_Connection != nullptr)
        HostCancelURLTransfer(m_Connection);
    m_Connection = nullptr;
    m_Data.clear();
    // clear alone keeps the capacity; this asks the vector to give the memory back.
    m_Data.shrink_to_fit();
    m_HasData = false;
}

std::string OrvixWWWConnectionDelegate::GetURL() const
{
    // While a transfer is held, also after it finished, the URL comes from the transfer and not
    // from the one first requested.
    return m_Connection != nullptr ? HostGetURLTransferURL(m_Connection) : m_URL;
}

void OrvixWWWConnectionDelegate::OnTransferResponse(const HostHTTPResponseHead& head, bool isHTTP)
{
    // A response that is not HTTP counts as status 200 and is reported with null header text.
    m_Status = 200;
    const char* headerText = nullptr;
    if (isHTTP)
    {
        m_Status = int32_t(head.statusCode);
        const char* reason = HostHTTPReasonPhrase(head.statusCode);
        m_ResponseHeader.clear();
        m_ResponseHeader.reserve(1024);
        // The status becomes the first header line, always written as HTTP/1.1. For code 404 it
        // starts "Status: HTTP/1.1 404 " and ends with the reason phrase.
        m_ResponseHeader += "Status: HTTP/1.1 ";
        m_ResponseHeader += std::to_string(m_Status);
        m_ResponseHeader += ' ';
        m_ResponseHeader += reason;
        m_ResponseHeader += '\n';
        for (const auto& header : head.headers)
        {
            m_ResponseHeader += header.first;
            m_ResponseHeader += ": ";
            m_ResponseHeader += header.second;
            m_ResponseHeader += '\n';
        }
        // Taken only after the last append, since appending may move the string's storage.
        headerText = m_ResponseHeader.c_str();
        // The low 32 bits, as the request keeps its expected length in 32 bits.
        m_EstimatedLength = head.contentLength > 0 ? uint32_t(uint64_t(head.contentLength)) : 0;
        if (m_Status < 200 || m_Status > 299)
            WWWReportStatusError(m_UserData, m_Status, reason);
    }
    WWWReportResponse(m_UserData, m_Status, int32_t(m_EstimatedLength), headerText);
}

void OrvixWWWConnectionDelegate::OnTransferData(const uint8_t* bytes, size_t count)
{
    // Only the first piece reserves memory. An unknown length gives 1024 bytes, and an announced
    // 40 MiB is cut to 16 MiB, after which the vector grows by itself. Later pieces may move the
    // buffer, so a pointer from GetBytes holds only until more data arrives.
    if (!m_HasData)
    {
        size_t reserve = m_EstimatedLength != 0 ? m_EstimatedLength : 1024;
        if (reserve > kMaxPreallocation)
            reserve = kMaxPreallocation;
        m_Data.reserve(reserve);
        m_HasData = true;
    }
    m_Data.insert(m_Data.end(), bytes, bytes + count);
    // The counts are 32-bit on the report, as the request keeps them.
    WWWReportDataReceived(m_UserData, int32_t(uint32_t(m_Data.size())), int32_t(m_EstimatedLength));
}

void OrvixWWWConnectionDelegate::OnTransferSendProgress(int64_t sent, int64_t total)
{
    WWWReportUploadProgress(m_UserData, sent, total);
}

void OrvixWWWConnectionDelegate::OnTransferFailure(const std::string& message)
{
    // Only the message is passed on; m_Finished is not set here.
    WWWReportFailure(m_UserData, message.c_str());
}

void OrvixWWWConnectionDelegate::OnTransferFinished()
{
    FinishProcessing();
}

void OrvixWWWConnectionDelegate::FinishProcessing()
{
    if (m_Finished)
        return;
    // Set before the report, so a call that comes back in during it returns at once.
    m_Finished = true;
    WWWReportFinished(m_UserData);
}

void* WWWConnectionStartGet(void* userData, const WWWHeaderMap& headers, const char* url)
{
    return Start(userData, headers, url, "GET", std::string());
}

void* WWWConnectionStartPost(void* userData, const WWWHeaderMap& headers, const char* url, const void* body, int32_t length)
{
    // The caller's map is const, so the length goes into a copy, replacing an entry under the same
    // key. A negative length counts as 0.
    WWWHeaderMap withLength(headers);
    const size_t size = length > 0 ? size_t(length) : 0;
    withLength["Content-Length"] = std::to_string(size);
    return Start(userData, withLength, url, "POST", std::string(static_cast<const char*>(body), body != nullptr ? size : 0));
}

void WWWConnectionDestroy(void* connection)
{
    // The cast names the exact type that Start returned, which a conversion through void*
    // requires; a base pointer would not do. Null is allowed here, unlike in the calls below.
    delete static_cast<OrvixWWWConnectionDelegate*>(connection);
}

const uint8_t* WWWConnectionGetBytes(void* connection)
{
    // Null until the first data arrives.
    return static_cast<OrvixWWWConnectionDelegate*>(connection)->GetBytes();
}

size_t WWWConnectionGetLength(void* connection)
{
    return static_cast<OrvixWWWConnectionDelegate*>(connection)->GetLength();
}

std::string WWWConnectionGetURL(void* connection)
{
    return static_cast<OrvixWWWConnectionDelegate*>(connection)->GetURL();
}

void WWWConnectionAbort(void* connection)
{
    static_cast<OrvixWWWConnectionDelegate*>(connection)->Abort();
}

void InstallWWWConnection()
{
    // Only the address is passed, which suits a table that lives as long as the program.
    SetWWWConnectionFunctions(&kFunctions);
}
