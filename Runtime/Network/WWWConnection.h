// The web connection: one delegate per engine request, over the host kit's URL transfers. It
// collects the body and the response header text on the main thread, answers the server's demands
// for credentials and reports every event to the engine request by its opaque pointer. The delegate
// class and the class that builds the request are chosen by name at run time, so a game can put
// subclasses of its own in their place without touching the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Host/HostURLTransfer.h"
#include "Runtime/Network/WWWConnectionFunctions.h"

class HostRunLoop;

// Authentication methods of a challenge.
constexpr const char* kWWWAuthenticationMethodServerTrust = "ServerTrust";
constexpr const char* kWWWAuthenticationMethodHTTPBasic = "HTTPBasic";
constexpr const char* kWWWAuthenticationMethodHTTPDigest = "HTTPDigest";
// Any other HTTP scheme.
constexpr const char* kWWWAuthenticationMethodDefault = "Default";

struct WWWAuthenticationChallenge
{
    std::string authenticationMethod;
    std::string realm;
    int32_t previousFailureCount = 0;
};

// Where a challenge's answer goes; a delegate gives exactly one answer.
class WWWChallengeSender
{
public:
    // The credential is used for this answer only; nothing keeps it.
    virtual void UseCredential(const std::string& user, const std::string& password) = 0;
    virtual void CancelChallenge() = 0;
    virtual void PerformDefaultHandling() = 0;

protected:
    ~WWWChallengeSender() = default;
};

class OrvixWWWConnectionDelegate : public HostURLTransferClient
{
public:
    static constexpr const char* kClassName = "OrvixWWWConnectionDelegate";
    // The largest buffer reserved up front from a server's Content-Length; a larger body grows the
    // buffer as it arrives, so a lying server cannot make the player allocate gigabytes at once.
    static constexpr size_t kMaxPreallocation = 16u * 1024u * 1024u;

    // Takes user name and password out of the URL.
    OrvixWWWConnectionDelegate(const char* url, void* userData);
    virtual ~OrvixWWWConnectionDelegate();

    // An instance of the configured delegate class. A name that is not a delegate class is an
    // assertion failure, and this class stands in.
    static OrvixWWWConnectionDelegate* NewDelegateWithCStringURL(const char* url, void* userData);
    // The configured provider's request; a name that is no provider is an assertion failure, and
    // the default provider stands in.
    static std::unique_ptr<HostURLTransferRequest> NewRequestForHTTPMethod(const char* method, const std::string& url,
        const WWWHeaderMap& headers);

    // The transfer's events arrive as tasks on loop.
    void Start(const HostURLTransferRequest& request, HostRunLoop& loop);
    // Stops the transfer at once and reports the end to the engine request.
    void Abort();
    // Cancels the transfer and drops the body; no report follows.
    void Cleanup();

    // Server trust is left to the host's own verification; then the hook; then the URL's
    // credentials, offered once.
    void WillSendRequestForAuthenticationChallenge(const WWWAuthenticationChallenge& challenge, WWWChallengeSender& sender);

    const uint8_t* GetBytes() const { return m_HasData ? m_Data.data() : nullptr; }
    size_t GetLength() const { return m_HasData ? m_Data.size() : 0; }
    std::string GetURL() const;
    size_t GetCapacity() const { return m_Data.capacity(); }
    const std::string& GetUser() const { return m_User; }
    const std::string& GetPassword() const { return m_Password; }
    void* GetUserData() const { return m_UserData; }

    // The URL without user information, keeping port, path, query and fragment.
    static std::string StripUserInfo(const std::string& url, std::string& outUser, std::string& outPassword);

protected:
    // A subclass answers a challenge itself by answering through sender and returning true.
    virtual bool HandleAuthenticationChallenge(const WWWAuthenticationChallenge& challenge, WWWChallengeSender& sender);

private:
    // Answers the transfer's pending challenge; an answer given after the first changes nothing.
    class ConnectionSender final : public WWWChallengeSender
    {
    public:
        explicit ConnectionSender(OrvixWWWConnectionDelegate& owner) : m_Owner(owner) {}
        void UseCredential(const std::string& user, const std::string& password) override;
        void CancelChallenge() override;
        void PerformDefaultHandling() override;

    private:
        OrvixWWWConnectionDelegate& m_Owner;
    };

    void OnTransferResponse(const HostHTTPResponseHead& head, bool isHTTP) override;
    void OnTransferChallenge(const HostURLTransferChallenge& challenge) override;
    void OnTransferData(const uint8_t* bytes, size_t count) override;
    void OnTransferSendProgress(int64_t sent, int64_t total) override;
    void OnTransferFailure(const std::string& message) override;
    void OnTransferFinished() override;
    void FinishProcessing();

    void* m_UserData;
    HostURLTransfer* m_Connection = nullptr;
    std::string m_URL;
    std::string m_User;
    std::string m_Password;
    std::string m_ResponseHeader;
    int32_t m_Status = 200;
    uint32_t m_EstimatedLength = 0;
    int32_t m_RetryCount = 0;
    std::vector<uint8_t> m_Data;
    bool m_HasData = false;
    bool m_Finished = false;
    ConnectionSender m_Sender { *this };
};

// Kept for games that name it: it answers every challenge as its base does. A certificate the host
// does not trust fails the transfer here too; no class here accepts one.
class OrvixWWWConnectionSelfSignedCertDelegate : public OrvixWWWConnectionDelegate
{
public:
    static constexpr const char* kClassName = "OrvixWWWConnectionSelfSignedCertDelegate";
    using OrvixWWWConnectionDelegate::OrvixWWWConnectionDelegate;

protected:
    bool HandleAuthenticationChallenge(const WWWAuthenticationChallenge& challenge, WWWChallengeSender& sender) override;
};

// Builds the request a connection sends; the default one sets the URL, the method and every header,
// leaving the timeouts at the host's defaults.
constexpr const char* kWWWRequestDefaultProviderName = "OrvixWWWRequestDefaultProvider";
std::unique_ptr<HostURLTransferRequest> WWWRequestDefaultProviderAlloc(const std::string& method, const std::string& url,
    const WWWHeaderMap& headers);

// A class the connection can be told to use by name. A delegate class makes delegates (subclasses
// of OrvixWWWConnectionDelegate); a provider class builds requests. A class lacking the part its
// setting needs is a misconfiguration.
struct WWWConnectionClass
{
    std::function<OrvixWWWConnectionDelegate*(const char* url, void* userData)> newDelegate;
    std::function<std::unique_ptr<HostURLTransferRequest>(const std::string& method, const std::string& url, const WWWHeaderMap& headers)>
        allocRequest;
};
// Replaces a class of the same name. The three classes above are registered from the start.
void RegisterWWWConnectionClass(const std::string& name, WWWConnectionClass connectionClass);
void UnregisterWWWConnectionClass(const std::string& name);
// Null or empty restores the default name.
void SetWWWConnectionDelegateClassName(const char* name);
std::string GetWWWConnectionDelegateClassName();
void SetWWWRequestProviderClassName(const char* name);
std::string GetWWWRequestProviderClassName();

// The entry points the engine request reaches through its connection table. Main thread.
void* WWWConnectionStartGet(void* userData, const WWWHeaderMap& headers, const char* url);
void* WWWConnectionStartPost(void* userData, const WWWHeaderMap& headers, const char* url, const void* body, int32_t length);
void WWWConnectionDestroy(void* connection);
const uint8_t* WWWConnectionGetBytes(void* connection);
size_t WWWConnectionGetLength(void* connection);
std::string WWWConnectionGetURL(void* connection);
void WWWConnectionAbort(void* connection);

// Puts the entry points above in place as the requests' connection, reporting on the main run loop
// (the player program does at start-up; until then requests fail at once).
void InstallWWWConnection();
