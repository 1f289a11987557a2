// The platform web request, its live registry and the connection's reports.
#include "Runtime/Network/iPhoneWWW.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Time/TimeSinceStartup.h"
#include "Runtime/Network/WebStream.h"
#include "Runtime/Network/WebStreamHeader.h"
#include "Runtime/Serialize/SerializedFileFormat.h"

namespace
{
    // Only the pointer is kept, so the table must stay alive while requests use it. It may be
    // null, and so may its optional entries, hence the checks before the calls.
    const WWWConnectionFunctions* s_Connection = nullptr;
    // Not null at any time, since SetWWWClock turns null into the default; callers use it without
    // a check.
    double (*s_Clock)() = &GetTimeSinceStartup;

    // Built on first use and never destroyed: requests may outlive static destruction order.
    Mutex& RegistryMutex()
    {
        static Mutex* s_Mutex = new Mutex();
        return *s_Mutex;
    }

    // The caller must hold RegistryMutex while it reads or changes the list.
    std::vector<iPhoneWWW*>& Registry()
    {
        static std::vector<iPhoneWWW*>* s_Registry = new std::vector<iPhoneWWW*>();
        return *s_Registry;
    }

    // Compares addresses and does not dereference the pointer, so it can be asked about a request
    // that is already destroyed. The caller must hold RegistryMutex from this test until it has
    // finished with the request, because the destructor needs the same lock to leave the list.
    bool IsLive(const void* request)
    {
        const std::vector<iPhoneWWW*>& registry = Registry();
        return std::find(registry.begin(), registry.end(), request) != registry.end();
    }

    // Only the two start functions are required. The others are tested where they are used, with a
    // neutral result such as null or 0 when absent.
    bool HasConnection()
    {
        return s_Connection != nullptr && s_Connection->startGet != nullptr && s_Connection->startPost != nullptr;
    }
}

void SetWWWConnectionFunctions(const WWWConnectionFunctions* functions)
{
    s_Connection = functions;
}

const WWWConnectionFunctions* GetWWWConnectionFunctions()
{
    return s_Connection;
}

void SetWWWClock(double (*clock)())
{
    s_Clock = clock != nullptr ? clock : &GetTimeSinceStartup;
}

iPhoneWWW* iPhoneWWW::Create(const char* url, const void* postData, int32_t postLength, const WWWHeaderMap& headers)
{
    if (url == nullptr)
        url = "";
    // The caller's map stays unchanged; the version entry goes into this copy and replaces a value
    // given under the same key.
    WWWHeaderMap local(headers);
    // The length is tested first so that a shorter URL is not read past its end. The prefix also
    // matches "https", and the comparison is case-sensitive.
    if (std::strlen(url) >= 4 && std::memcmp(url, "http", 4) == 0)
        local[kVersionHeader] = SerializedFileFormat::kEngineVersion;
    return ORVIX_NEW(iPhoneWWW, kMemWebRequest)(url, postData, postLength, local);
}

iPhoneWWW::iPhoneWWW(const char* url, const void* postData, int32_t postLength, const WWWHeaderMap& headers)
    : WWW(kMemWebRequest)
{
    {
        // Registered before the connection starts, since reports for an unregistered request are
        // dropped. The lock ends with this block, so a connection that reports from inside its
        // start function can take it.
        Mutex::AutoLock lock(RegistryMutex());
        Registry().push_back(this);
    }
    // Set before the connection starts, because the first data report measures its elapsed time
    // from here.
    m_StartTime = s_Clock();
    // The request is complete at once, with an error text, so a caller polling IsDone does not
    // wait for a transfer that never began.
    if (!HasConnection())
    {
        ErrorString("Web requests have no connection to go out on.");
        m_Error = "No web connection is available.";
        m_Done = true;
        return;
    }
    if (postData != nullptr && postLength > 0)
        m_Connection = s_Connection->startPost(this, headers, url, postData, postLength);
    else
        m_Connection = s_Connection->startGet(this, headers, url);
}

iPhoneWWW::~iPhoneWWW()
{
    {
        // Leaving the registry comes first. The lock waits for a report in progress on another
        // thread, and later reports find nothing. It is released before destroy, so the
        // connection's own code does not run under it.
        Mutex::AutoLock lock(RegistryMutex());
        std::vector<iPhoneWWW*>& registry = Registry();
        registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
    }
    if (m_Connection != nullptr && s_Connection != nullptr && s_Connection->destroy != nullptr)
        s_Connection->destroy(m_Connection);
    m_Connection = nullptr;
    if (m_Stream != nullptr)
        m_Stream->Release();
    m_Stream = nullptr;
}

// ProcessReceivedData indexes this from the first byte of the body, so getBytes has to give
// everything received so far and not just the newest piece.
const uint8_t* iPhoneWWW::GetData()
{
    if (m_Connection == nullptr || s_Connection == nullptr || s_Connection->getBytes == nullptr)
        return nullptr;
    return s_Connection->getBytes(m_Connection);
}

size_t iPhoneWWW::GetSize()
{
    if (m_Connection == nullptr || s_Connection == nullptr || s_Connection->getLength == nullptr)
        return 0;
    return s_Connection->getLength(m_Connection);
}

float iPhoneWWW::GetProgress()
{
    if (m_Done)
        return 1.0f;
    if (m_ExpectedLength == 0)
        return 0.0f;
    // Going through uint32_t turns a negative expected length into a very large one: -1 becomes
    // 4294967295, and the progress stays near 0 instead of going negative. 512 bytes of 2048 give
    // 0.25.
    return float(double(GetSize()) / double(uint32_t(m_ExpectedLength)));
}

float iPhoneWWW::GetUploadProgress()
{
    // A response counts as the upload being complete, whatever ratio was reported last.
    if (m_ResponseReceived)
        return 1.0f;
    return float(m_UploadProgress);
}

const char* iPhoneWWW::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    if (m_Stream != nullptr)
    {
        if (const char* streamError = m_Stream->GetErrorText())
        {
            // Built once and kept in a member, so the returned pointer stays valid after the call
            // and repeated calls do not build the text again.
            if (m_StreamError.empty())
                m_StreamError = std::string(streamError) + " URL: " + GetUrl();
            return m_StreamError.c_str();
        }
    }
    return nullptr;
}

bool iPhoneWWW::IsDone()
{
    // Once there is a stream, its state alone decides and m_Done is not consulted: the levels
    // needed can be ready while later bytes still arrive.
    if (m_Stream != nullptr)
        return m_Stream->IsDone();
    return m_Done;
}

int32_t iPhoneWWW::GetExpectedLength() const
{
    // A negative length from the response is returned as it is; only 0 falls back to the stream.
    if (m_ExpectedLength != 0)
        return m_ExpectedLength;
    if (m_Stream != nullptr)
        return int32_t(m_Stream->GetCompleteSize());
    return 0;
}

void iPhoneWWW::CompleteStream()
{
    if (m_Stream != nullptr)
        m_Stream->WaitForCompletion();
}

bool iPhoneWWW::UsesCache() const
{
    return m_Stream != nullptr && !m_Stream->GetCacheName().empty();
}

void iPhoneWWW::Cancel()
{
    // Only asks for the abort. m_Done and m_Error are left alone here and change through the
    // report functions.
    if (!m_Done && m_Connection != nullptr && s_Connection != nullptr && s_Connection->abort != nullptr)
        s_Connection->abort(m_Connection);
}

std::string iPhoneWWW::GetUrl()
{
    // The URL is not stored in the request, so one that never got a connection returns an empty
    // text.
    if (m_Connection == nullptr || s_Connection == nullptr || s_Connection->getURL == nullptr)
        return std::string();
    return s_Connection->getURL(m_Connection);
}

void iPhoneWWW::SetThreadPriority(int32_t priority)
{
    // The base class is told as well as the stream, and ProcessReceivedData passes the request's
    // priority on to a stream created later.
    WWW::SetThreadPriority(priority);
    if (m_Stream != nullptr)
        m_Stream->SetThreadPriority(static_cast<ThreadPriority>(priority));
}

// The report functions call this with RegistryMutex held. Until the body is classified, each call
// parses it again from its first byte; the decision is then final and the parse is skipped.
void iPhoneWWW::ProcessReceivedData(bool final)
{
    if (!m_StreamCheckDone)
    {
        const uint8_t* data = GetData();
        const size_t size = GetSize();
        WebStreamHeader header;
        const WebStreamHeaderResult kind = data != nullptr ? ParseWebStreamHeader(header, data, data + size) : kWebStreamHeaderNeedsMoreBytes;
        if (kind == kWebStreamHeaderNotAWebStream)
            m_StreamCheckDone = true;
        else if (kind == kWebStreamHeaderParsed)
        {
            // Both callers make plain requests: no cache entry, no CRC.
            m_Stream = ORVIX_NEW(WebStream, kMemFile)(nullptr, 0, 0, 0, 0, 0);
            m_Stream->SetThreadPriority(static_cast<ThreadPriority>(GetThreadPriority()));
            // The stream starts with a count of 0, so this makes the one reference that the
            // destructor releases.
            m_Stream->Retain();
            m_StreamCheckDone = true;
        }
        // A body cut short of its header is classified again from its start with the next bytes;
        // at the end it stays a plain download.
        else if (final)
            m_StreamCheckDone = true;
    }
    // Bytes that came before the decision were not fed, so a new stream starts at offset 0, header
    // included. If 200 bytes are undecided and 500 are enough, the first feed is bytes 0 to 500;
    // at 900 the next one is 400 bytes from offset 500.
    if (m_Stream != nullptr)
    {
        const size_t size = GetSize();
        const uint8_t* data = GetData();
        // The comparison keeps the unsigned subtraction from wrapping. Equality is let through on
        // purpose: when all bytes were fed earlier, a final call of length 0 still tells the
        // stream that the data has ended.
        if (size >= m_StreamFedBytes)
            m_Stream->FeedData(data + m_StreamFedBytes, size - m_StreamFedBytes, final);
        m_StreamFedBytes = size;
    }
}

// With 250 of 1000 bytes after 5 seconds the rate is 50 a second, and the 750 left take 15
// seconds.
double iPhoneWWW::CalculateETA(int32_t received, int32_t expected, double startTime, double now)
{
    double elapsed = now - startTime;
    // The floor avoids dividing by zero, and an inflated rate, when the first bytes arrive at
    // almost the start time.
    if (elapsed < 0.1)
        elapsed = 0.1;
    const int64_t left = int64_t(expected) - int64_t(received);
    // A received count of 0 would make the rate 0 and the last division meaningless.
    if (left <= 0 || received <= 0)
        return 0.0;
    const double rate = double(received) / elapsed;
    return double(left) / rate;
}

void WWWReportStatusError(void* userData, int32_t status, const char* reason)
{
    Mutex::AutoLock lock(RegistryMutex());
    if (!IsLive(userData))
        return;
    iPhoneWWW& request = *static_cast<iPhoneWWW*>(userData);
    request.m_Done = true;
    // Gives a text such as "404: Not Found", or "404: " when there is no reason.
    request.m_Error = std::to_string(status) + ": " + (reason != nullptr ? reason : "");
}

void WWWReportResponse(void* userData, int32_t, int32_t expectedLength, const char* headerText)
{
    Mutex::AutoLock lock(RegistryMutex());
    if (!IsLive(userData))
        return;
    iPhoneWWW& request = *static_cast<iPhoneWWW*>(userData);
    request.m_ResponseReceived = true;
    request.m_ExpectedLength = expectedLength;
    if (headerText != nullptr)
        request.m_ResponseHeaders = headerText;
}

void WWWReportDataReceived(void* userData, int32_t received, int32_t expected)
{
    Mutex::AutoLock lock(RegistryMutex());
    if (!IsLive(userData))
        return;
    iPhoneWWW& request = *static_cast<iPhoneWWW*>(userData);
    // The estimate uses the reported counts, while ProcessReceivedData asks the connection for its
    // own size.
    request.m_TimeRemaining = iPhoneWWW::CalculateETA(received, expected, request.m_StartTime, s_Clock());
    request.ProcessReceivedData(false);
}

void WWWReportFailure(void* userData, const char* message)
{
    Mutex::AutoLock lock(RegistryMutex());
    if (!IsLive(userData))
        return;
    static_cast<iPhoneWWW*>(userData)->m_Error = message != nullptr ? message : "";
}

void WWWReportFinished(void* userData)
{
    Mutex::AutoLock lock(RegistryMutex());
    if (!IsLive(userData))
        return;
    iPhoneWWW& request = *static_cast<iPhoneWWW*>(userData);
    // The lock is held until the final feed returns. That keeps the request alive, but requests on
    // other threads cannot be created or destroyed meanwhile, even when the stream decodes a whole
    // stored archive inside this call.
    request.m_Done = true;
    request.ProcessReceivedData(true);
}

void WWWReportUploadProgress(void* userData, int64_t written, int64_t expected)
{
    Mutex::AutoLock lock(RegistryMutex());
    if (!IsLive(userData))
        return;
    iPhoneWWW& request = *static_cast<iPhoneWWW*>(userData);
    // An unknown total, reported as 0 or less, gives 0 instead of a division by zero or a negative
    // ratio.
    request.m_UploadProgress = expected > 0 ? double(written) / double(expected) : 0.0;
}
