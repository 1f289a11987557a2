// The web connection delegate, the connection classes chosen by name and the C entry points.
#include "Runtime/Network/WWWConnection.h"

#include <cstring>
#include <map>
#include <mutex>

#include "Platform/Host/HostAssert.h"
#include "Platform/Host/HostHTTPHead.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    // Runs web requests for a C-style function table on top of the host's URL transfers. Starting
    // a request looks up a delegate class and a request provider by name in a locked table, builds
    // both objects and hands the request to the main run loop. The host then calls the delegate
    // back with challenges, response, data and completion, which it passes on as reports carrying
    // the caller's userData. The caller holds the delegate as an opaque pointer until it destroys
    // it; aborting ends the transfer but not the object.
    bool StartsWithIgnoringCase(const std::string& text, const char* prefix)
    {
        const size_t n = std::strlen(prefix);
        return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
    }

    // Filled by position, so the entries must keep the order of the struct's members.
    const WWWConnectionFunctions kFunctions = {
        &WWWConnectionStartGet,
        &WWWConnectionStartPost,
        &WWWConnectionDestroy,
        &WWWConnectionGetBytes,
        &WWWConnectionGetLength,
        &WWWConnectionGetURL,
        &WWWConnectionAbort,
    };

    // Delegate classes and request providers share one map; an entry usually fills just the
    // function for its own role. The lock covers the map and both selected names.
    struct ClassTable
    {
        std::mutex lock;
        std::map<std::string, WWWConnectionClass> classes;
        std::string delegateClassName = OrvixWWWConnectionDelegate::kClassName;
        std::string providerClassName = kWWWRequestDefaultProviderName;

        ClassTable()
        {
            WWWConnectionClass base;
            base.newDelegate = [](const char* url, void* userData) { return new OrvixWWWConnectionDelegate(url, userData); };
            classes[OrvixWWWConnectionDelegate::kClassName] = base;
            WWWConnectionClass selfSigned;
            selfSigned.newDelegate = [](const char* url, void* userData) {
                // The cast gives the lambda the base pointer as its return type.
                return static_cast<OrvixWWWConnectionDelegate*>(new OrvixWWWConnectionSelfSignedCertDelegate(url, userData));
            };
            classes[OrvixWWWConnectionSelfSignedCertDelegate::kClassName] = selfSigned;
            WWWConnectionClass provider;
            provider.allocRequest = &WWWRequestDefaultProviderAlloc;
            classes[kWWWRequestDefaultProviderName] = provider;
        }
    };

    // Built on first use and never destroyed, so a request started during static destruction still
    // finds it.
    ClassTable& Classes()
    {
        static ClassTable* s_Table = new ClassTable();
        return *s_Table;
    }

    // A copy, so the class's functions run without the table's lock.
    bool FindClass(bool delegateSetting, WWWConnectionClass& out)
    {
        ClassTable& table = Classes();
        std::lock_guard<std::mutex> lock(table.lock);
        // The selected name may have no entry, since the setters do not check it; the callers then
        // fall back to the built-in class.
        auto found = table.classes.find(delegateSetting ? table.delegateClassName : table.providerClassName);
        if (found == table.classes.end())
            return false;
        // Copied while the lock is held, so a later unregistration cannot pull the functions away
        // from a caller about to run them.
        out = found->second;
        return true;
    }

    bool EqualsIgnoringCase(const std::string& a, const char* b)
    {
        // The sizes are compared first, as strncasecmp alone would accept a longer string's
        // prefix.
        return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
    }

    // Schemes other than Basic and Digest map to the default method.
    const char* MethodOfScheme(const std::string& scheme)
    {
        if (EqualsIgnoringCase(scheme, "Basic"))
            return kWWWAuthenticationMethodHTTPBasic;
        if (EqualsIgnoringCase(scheme, "Digest"))
            return kWWWAuthenticationMethodHTTPDigest;
        return kWWWAuthenticationMethodDefault;
    }

    // Builds the delegate first, because its constructor takes the user information out of the URL
    // and the request must be made from that stripped form. The returned delegate belongs to the
    // caller, who frees it through WWWConnectionDestroy; the request itself is freed on return.
    OrvixWWWConnectionDelegate* Start(void* userData, const WWWHeaderMap& headers, const char* url, const char* method, const void* body,
        size_t length)
    {
        OrvixWWWConnectionDelegate* delegate = OrvixWWWConnectionDelegate::NewDelegateWithCStringURL(url, userData);
        std::unique_ptr<HostURLTransferRequest> request = OrvixWWWConnectionDelegate::NewRequestForHTTPMethod(method, delegate->GetURL(), headers);
        if (std::strcmp(method, "POST") == 0)
        {
            // A null body is sent as empty, whatever the length says.
            request->body.assign(static_cast<const char*>(body), body != nullptr ? length : 0);
            HostHeaderList& list = request->headers;
            // The index moves on only when nothing was erased, since erasing shifts the next
            // header into the current slot.
            for (size_t i = 0; i < list.size();)
            {
                if (EqualsIgnoringCase(list[i].first, "Content-Length"))
                    list.erase(list.begin() + long(i));
                else
                    ++i;
            }
            // The length comes from the body actually stored: a caller's "content-length: 10" with
            // a 4-byte body goes out as 4.
            list.emplace_back("Content-Length", std::to_string(request->body.size()));
        }
        delegate->Start(*request, GetMainRunLoop());
        return delegate;
    }
}

// Serves both as the registered default provider and as the fallback when the selected one yields
// no request.
std::unique_ptr<HostURLTransferRequest> WWWRequestDefaultProviderAlloc(const std::string& method, const std::string& url,
    const WWWHeaderMap& headers)
{
    std::unique_ptr<HostURLTransferRequest> request(new HostURLTransferRequest());
    request->url = url;
    request->method = method;
    for (const auto& header : headers)
        request->headers.emplace_back(header.first, header.second);
    return request;
}

void RegisterWWWConnectionClass(const std::string& name, WWWConnectionClass connectionClass)
{
    ClassTable& table = Classes();
    std::lock_guard<std::mutex> lock(table.lock);
    // Registering a name again replaces its entry; delegates already made are not touched.
    table.classes[name] = std::move(connectionClass);
}

// Leaves the selected names as they are: if one of them was erased, later requests use the
// built-in fallback until it is registered again.
void UnregisterWWWConnectionClass(const std::string& name)
{
    ClassTable& table = Classes();
    std::lock_guard<std::mutex> lock(table.lock);
    table.classes.erase(name);
}

void SetWWWConnectionDelegateClassName(const char* name)
{
    ClassTable& table = Classes();
    std::lock_guard<std::mutex> lock(table.lock);
    // Null or empty restores the built-in class. The name is stored unchecked, so it may be set
    // before its class is registered.
    table.delegateClassName = name != nullptr && name[0] != '\0' ? name : OrvixWWWConnectionDelegate::kClassName;
}

std::string GetWWWConnectionDelegateClassName()
{
    ClassTable& table = Classes();
    std::lock_guard<std::mutex> lock(table.lock);
    return table.delegateClassName;
}

void SetWWWRequestProviderClassName(const char* name)
{
    ClassTable& table = Classes();
    std::lock_guard<std::mutex> lock(table.lock);
    // As for the delegate class, null or empty selects the default provider.
    table.providerClassName = name != nullptr && name[0] != '\0' ? name : kWWWRequestDefaultProviderName;
}

std::string GetWWWRequestProviderClassName()
{
    ClassTable& table = Classes();
    std::lock_guard<std::mutex> lock(table.lock);
    return table.providerClassName;
}

OrvixWWWConnectionDelegate* OrvixWWWConnectionDelegate::NewDelegateWithCStringURL(const char* url, void* userData)
{
    WWWConnectionClass found;
    OrvixWWWConnectionDelegate* delegate = nullptr;
    if (FindClass(true, found) && found.newDelegate)
        delegate = found.newDelegate(url, userData);
    // Covers three cases: no entry under the name, an entry without newDelegate, and a newDelegate
    // that returned null. The caller therefore gets a delegate in each of them.
    if (delegate == nullptr)
    {
        // The request still goes out, on the base class.
        HOST_ASSERT_FAILED("You MUST subclass OrvixWWWConnectionDelegate");
        delegate = new OrvixWWWConnectionDelegate(url, userData);
    }
    return delegate;
}

std::unique_ptr<HostURLTransferRequest> OrvixWWWConnectionDelegate::NewRequestForHTTPMethod(const char* method, const std::string& url,
    const WWWHeaderMap& headers)
{
    WWWConnectionClass found;
    std::unique_ptr<HostURLTransferRequest> request;
    if (FindClass(false, found) && found.allocRequest)
        request = found.allocRequest(method, url, headers);
    // The same three cases as for delegates, answered with the default provider.
    if (request == nullptr)
    {
        HOST_ASSERT_FAILED("You MUST implement OrvixWWWRequestProvider protocol");
        request = WWWRequestDefaultProviderAlloc(method, url, headers);
    }
    return request;
}

// Splits the user name and password off and returns the URL without them. Both outputs are cleared
// first, so a URL without user information leaves them empty.
std::string OrvixWWWConnectionDelegate::StripUserInfo(const std::string& url, std::string& outUser, std::string& outPassword)
{
    outUser.clear();
    outPassword.clear();
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return url;
    const size_t authority = scheme + 3;
    // The authority ends at the first slash, question mark or hash, so an at sign in a path such
    // as "/a@b" is not taken for the end of user information.
    size_t authorityEnd = url.find_first_of("/?#", authority);
    if (authorityEnd == std::string::npos)
        authorityEnd = url.size();
    // The last "@" of the authority ends the user information (a password may hold one).
    const size_t at = url.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    // The backward search can run past the authority's start, so a match in front of it is
    // ignored.
    if (at == std::string::npos || at < authority)
        return url;
    const std::string userInfo = url.substr(authority, at - authority);
    // The first colon splits the two: "user:a:b" gives the name "user" and the password "a:b".
    // Without a colon the whole text is the name.
    const size_t colon = userInfo.find(':');
    outUser = userInfo.substr(0, colon);
    if (colon != std::string::npos)
        outPassword = userInfo.substr(colon + 1);
    return url.substr(0, authority) + url.substr(at + 1);
}

// A null URL is treated as empty. The credentials stay in the delegate, to be used when the server
// asks for them.
OrvixWWWConnectionDelegate::OrvixWWWConnectionDelegate(const char* url, void* userData)
    : m_UserData(userData)
{
    m_URL = StripUserInfo(url != nullptr ? url : "", m_User, m_Password);
    // The colon is part of the prefix, so "https:" does not match.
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

void OrvixWWWConnectionDelegate::Start(const HostURLTransferRequest& request, HostRunLoop& loop)
{
    m_Connection = HostStartURLTransfer(request, *this, loop);
}

// Each challenge gets one answer, decided in order: server trust goes to the host, then the
// subclass hook may answer, and last come the URL's credentials. Only challenges that pass the
// first two steps count as a try, so the first finds a count of 0 and the second finds 1 and is
// cancelled.
void OrvixWWWConnectionDelegate::WillSendRequestForAuthenticationChallenge(const WWWAuthenticationChallenge& challenge, WWWChallengeSender& sender)
{
    if (challenge.authenticationMethod == kWWWAuthenticationMethodServerTrust)
    {
        sender.PerformDefaultHandling();
        return;
    }
    // True means the hook has already answered through the sender, so nothing more may be sent.
    if (HandleAuthenticationChallenge(challenge, sender))
        return;
    // Credentials are offered once: a server that refuses them gets no second try.
    if (m_RetryCount++ > 0)
    {
        sender.CancelChallenge();
        return;
    }
    // Both parts are needed: a user name without a password cancels the challenge.
    if (m_User.empty() || m_Password.empty())
    {
        sender.CancelChallenge();
        return;
    }
    sender.UseCredential(m_User, m_Password);
}

// The base answers nothing; returning false lets the caller go on to the URL's credentials. An
// override that returns true must have used the sender.
bool OrvixWWWConnectionDelegate::HandleAuthenticationChallenge(const WWWAuthenticationChallenge&, WWWChallengeSender&)
{
    return false;
}

bool OrvixWWWConnectionSelfSignedCertDelegate::HandleAuthenticationChallenge(const WWWAuthenticationChallenge& challenge, WWWChallengeSender& sender)
{
    // Trust in a server's certificate stays with the host's verification, which runs before any
    // challenge; what reaches this hook is a demand for credentials, answered as the base does.
    return OrvixWWWConnectionDelegate::HandleAuthenticationChallenge(challenge, sender);
}

void OrvixWWWConnectionDelegate::ConnectionSender::UseCredential(const std::string& user, const std::string& password)
{
    // The transfer is read from the owner at the time of the answer; the sender keeps none of its
    // own.
    HostAnswerURLTransferChallenge(m_Owner.m_Connection, kChallengeUseCredential, user, password);
}

void OrvixWWWConnectionDelegate::ConnectionSender::CancelChallenge()
{
    HostAnswerURLTransferChallenge(m_Owner.m_Connection, kChallengeCancel);
}

void OrvixWWWConnectionDelegate::ConnectionSender::PerformDefaultHandling()
{
    HostAnswerURLTransferChallenge(m_Owner.m_Connection, kChallengePerformDefaultHandling);
}

void OrvixWWWConnectionDelegate::OnTransferChallenge(const HostURLTransferChallenge& challenge)
{
    WWWAuthenticationChallenge converted;
    converted.authenticationMethod = MethodOfScheme(challenge.scheme);
    converted.realm = challenge.realm;
    // Passed on for overrides to use; the base class decides by its own m_RetryCount.
    converted.previousFailureCount = challenge.previousFailureCount;
    WillSendRequestForAuthenticationChallenge(converted, m_Sender);
}

// Does nothing before a start, after a finish or on a second call. Data received so far is kept,
// unlike in Cleanup.
void OrvixWWWConnectionDelegate::Abort()
{
    if (m_Connection == nullptr || m_Finished)
        return;
    HostCancelURLTransfer(m_Connection);
    m_Connection = nullptr;
    // The connection is cleared by now, so a report handler that calls GetURL gets m_URL rather
    // than asking the cancelled transfer.
    FinishProcessing();
}

// Cancels without calling FinishProcessing, so destroying a running request does not itself report
// a finish.
void OrvixWWWConnectionDelegate::Cleanup()
{
    if (m_Connection != nullptr)
        HostCancelURLTransfer(m_Connection);
    m_Connection = nullptr;
    m_Data.clear();
    // Clearing alone would keep the vector's capacity; this asks for the memory back.
    m_Data.shrink_to_fit();
    m_HasData = false;
}

std::string OrvixWWWConnectionDelegate::GetURL() const
{
    // While a transfer is held the host supplies the URL; before the start and after an abort it
    // is the stripped one.
    return m_Connection != nullptr ? HostGetURLTransferURL(m_Connection) : m_URL;
}

void OrvixWWWConnectionDelegate::OnTransferResponse(const HostHTTPResponseHead& head, bool isHTTP)
{
    // A response that is not HTTP counts as 200 and is reported with null header text.
    m_Status = 200;
    const char* headerText = nullptr;
    if (isHTTP)
    {
        m_Status = int32_t(head.statusCode);
        const char* reason = HostHTTPReasonPhrase(head.statusCode);
        // Cleared first, so a further response replaces the text instead of adding to it. A 404
        // begins "Status: HTTP/1.1 404 Not Found", followed by one "name: value" line per header.
        m_ResponseHeader.clear();
        m_ResponseHeader.reserve(1024);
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
        headerText = m_ResponseHeader.c_str();
        // The low 32 bits, as the request keeps its expected length in 32 bits.
        m_EstimatedLength = head.contentLength > 0 ? uint32_t(uint64_t(head.contentLength)) : 0;
        // Anything outside 200 to 299 is reported as an error, and the normal response report
        // still follows.
        if (m_Status < 200 || m_Status > 299)
            WWWReportStatusError(m_UserData, m_Status, reason);
    }
    WWWReportResponse(m_UserData, m_Status, int32_t(m_EstimatedLength), headerText);
}

void OrvixWWWConnectionDelegate::OnTransferData(const uint8_t* bytes, size_t count)
{
    if (!m_HasData)
    {
        // Runs for the first chunk only: an unknown length reserves 1024 bytes, and a large
        // announced one is capped, so a header alone cannot cause a huge allocation. The vector
        // still grows past the cap as data arrives.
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
    // Leaves m_Finished unset, so the finish report can still follow a failure.
    WWWReportFailure(m_UserData, message.c_str());
}

void OrvixWWWConnectionDelegate::OnTransferFinished()
{
    FinishProcessing();
}

// Reached from both Abort and the host's completion; the flag lets only the first through.
void OrvixWWWConnectionDelegate::FinishProcessing()
{
    if (m_Finished)
        return;
    // Set before the report, so a handler that calls Abort from inside it returns at once. Nothing
    // here touches the delegate after the report.
    m_Finished = true;
    WWWReportFinished(m_UserData);
}

void* WWWConnectionStartGet(void* userData, const WWWHeaderMap& headers, const char* url)
{
    // The pointer becomes void* from the base type, and the other entry points cast back to that
    // same type.
    return Start(userData, headers, url, "GET", nullptr, 0);
}

void* WWWConnectionStartPost(void* userData, const WWWHeaderMap& headers, const char* url, const void* body, int32_t length)
{
    // A negative length is taken as 0 rather than turning into a huge size_t.
    return Start(userData, headers, url, "POST", body, length > 0 ? size_t(length) : 0);
}

void WWWConnectionDestroy(void* connection)
{
    // Deleting null does nothing; the entry points below call through the pointer and need a live
    // connection.
    delete static_cast<OrvixWWWConnectionDelegate*>(connection);
}

const uint8_t* WWWConnectionGetBytes(void* connection)
{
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
    // The connection still has to be destroyed afterwards.
    static_cast<OrvixWWWConnectionDelegate*>(connection)->Abort();
}

void InstallWWWConnection()
{
    // The table has static storage, so the pointer stays valid after this call.
    SetWWWConnectionFunctions(&kFunctions);
}
