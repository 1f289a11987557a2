// The shell's web connection: one delegate per engine request, over the host's URL transfers. It
// collects the body and the response header text on the main thread and reports every event to the
// engine request by its opaque pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Host/HostURLTransfer.h"
#include "Runtime/Network/WWWConnectionFunctions.h"

class HostRunLoop;

class OrvixWWWConnectionDelegate final : public HostURLTransferClient
{
public:
    // The largest buffer reserved up front from a server's Content-Length; a larger body grows the
    // buffer as it arrives, so a lying server cannot make the player allocate gigabytes at once.
    static constexpr size_t kMaxPreallocation = 16u * 1024u * 1024u;

    // Takes user name and password out of the URL.
    OrvixWWWConnectionDelegate(const char* url, void* userData);
    ~OrvixWWWConnectionDelegate();

    // The transfer's events arrive as tasks on loop.
    void Start(const char* method, const WWWHeaderMap& headers, std::string body, HostRunLoop& loop);
    // Stops the transfer at once and reports the end to the engine request.
    void Abort();
    // Cancels the transfer and drops the body; no report follows.
    void Cleanup();

    const uint8_t* GetBytes() const { return m_HasData ? m_Data.data() : nullptr; }
    size_t GetLength() const { return m_HasData ? m_Data.size() : 0; }
    std::string GetURL() const;
    size_t GetCapacity() const { return m_Data.capacity(); }
    const std::string& GetUser() const { return m_User; }

    // The URL without user information, keeping port, path, query and fragment.
    static std::string StripUserInfo(const std::string& url, std::string& outUser, std::string& outPassword);

private:
    void OnTransferResponse(const HostHTTPResponseHead& head, bool isHTTP) override;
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
    std::vector<uint8_t> m_Data;
    bool m_HasData = false;
    bool m_Finished = false;
};

// The C entry points the engine request reaches through its connection table. Main thread.
void* WWWConnectionStartGet(void* userData, const WWWHeaderMap& headers, const char* url);
void* WWWConnectionStartPost(void* userData, const WWWHeaderMap& headers, const char* url, const void* body, int32_t length);
void WWWConnectionDestroy(void* connection);
const uint8_t* WWWConnectionGetBytes(void* connection);
size_t WWWConnectionGetLength(void* connection);
std::string WWWConnectionGetURL(void* connection);
void WWWConnectionAbort(void* connection);

// Fills the engine's connection table with the entry points above, reporting on the main run loop.
void InstallWWWConnection();
