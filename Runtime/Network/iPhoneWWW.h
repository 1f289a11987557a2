// The engine's platform web request: one GET or POST carried by its web connection. The
// connection reports by an opaque pointer; a request destroyed while its connection still reports is
// taken off the live registry first, so late reports find nothing.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Files/WWW.h"
#include "Runtime/Network/WWWConnectionFunctions.h"

class WebStream;

class iPhoneWWW : public WWW
{
public:
    static constexpr const char* kVersionHeader = "X-Orvix-Version";

    // Copies the headers, sets the version header on URLs beginning with "http", and starts the
    // connection: a POST when the body is not null and at least a byte long, else a GET. One
    // reference, the caller's.
    static iPhoneWWW* Create(const char* url, const void* postData, int32_t postLength, const WWWHeaderMap& headers);

    const uint8_t* GetData() override;
    size_t GetSize() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    // The request's own error text, else the stream's (with " URL: " and the URL); null for none.
    const char* GetError() override;
    // Transfer complete and, for an archive download, the stream done.
    bool IsDone() override;
    // Asks the connection to abort unless the transfer is complete.
    void Cancel() override;
    std::string GetUrl() override;
    void SetThreadPriority(int32_t priority) override;

    bool IsTransferComplete() const { return m_Done; }
    bool HasResponse() const { return m_ResponseReceived; }
    double GetETA() const { return m_Done ? 0.0 : m_TimeRemaining; }
    std::string GetResponseHeaders() const { return m_ResponseHeaders; }
    // The response's expected length; when that is 0, the archive stream's complete size, else 0.
    int32_t GetExpectedLength() const;
    // Blocks until an archive stream has decoded everything; nothing for a plain download.
    void CompleteStream();
    // Whether the archive stream writes into the download cache.
    bool UsesCache() const;
    // 1: a plain download (2 would be a cached one).
    int32_t GetRequestKind() const { return 1; }
    // 1: allowed.
    int32_t GetAccessAllowed() const { return 1; }
    int32_t GetTag() const { return m_Tag; }
    void SetTag(int32_t tag) { m_Tag = tag; }
    bool HasStream() const { return m_Stream != nullptr; }

    // After each chunk (final false) and once at the end (final true): classifies the first bytes and
    // feeds an archive stream.
    void ProcessReceivedData(bool final);

    // max(expected - received, 0) / (received / max(now - start, 0.1)); the counts' difference is
    // taken in integers, so an unknown (negative) or reached expected count gives 0.
    static double CalculateETA(int32_t received, int32_t expected, double startTime, double now);

private:
    friend void WWWReportStatusError(void*, int32_t, const char*);
    friend void WWWReportResponse(void*, int32_t, int32_t, const char*);
    friend void WWWReportDataReceived(void*, int32_t, int32_t);
    friend void WWWReportFailure(void*, const char*);
    friend void WWWReportFinished(void*);
    friend void WWWReportUploadProgress(void*, int64_t, int64_t);

    iPhoneWWW(const char* url, const void* postData, int32_t postLength, const WWWHeaderMap& headers);
    ~iPhoneWWW() override;

    void* m_Connection = nullptr;
    std::string m_ResponseHeaders;
    std::string m_Error;
    // The stream error form, built when first asked.
    std::string m_StreamError;
    double m_StartTime = 0.0;
    double m_TimeRemaining = 0.0;
    double m_UploadProgress = 0.0;
    int32_t m_ExpectedLength = 0;
    int32_t m_Tag = 0;
    bool m_Done = false;
    bool m_ResponseReceived = false;

    // The archive stream a body whose first bytes are a web-stream header goes to; one reference.
    WebStream* m_Stream = nullptr;
    bool m_StreamCheckDone = false;
    size_t m_StreamFedBytes = 0;
};

// The seconds the request layer reads as "now"; GetTimeSinceStartup unless a test sets another.
void SetWWWClock(double (*clock)());
