// The connection a web request is carried by, chosen at run time: none (requests fail at once), the
// host kit's URL transfers (WWWConnection.h, put in place by InstallWWWConnection at the player's
// start-up), or a recording connection a test gives.
// Not an upward call: the host connection lives in this library; the table only chooses the transport.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// Header name to value, ordered byte-wise by name.
typedef std::map<std::string, std::string> WWWHeaderMap;

struct WWWConnectionFunctions
{
    // Each returns the connection, which reports to userData through the WWWReport functions.
    void* (*startGet)(void* userData, const WWWHeaderMap& headers, const char* url) = nullptr;
    // Sets "Content-Length" to the body's length.
    void* (*startPost)(void* userData, const WWWHeaderMap& headers, const char* url, const void* body, int32_t length) = nullptr;
    void (*destroy)(void* connection) = nullptr;
    // Null and 0 before any byte arrived.
    const uint8_t* (*getBytes)(void* connection) = nullptr;
    size_t (*getLength)(void* connection) = nullptr;
    // The URL after redirects, without credentials.
    std::string (*getURL)(void* connection) = nullptr;
    void (*abort)(void* connection) = nullptr;
};

// Null (or a table with an empty start) leaves requests without a transport: they fail at once.
void SetWWWConnectionFunctions(const WWWConnectionFunctions* functions);
const WWWConnectionFunctions* GetWWWConnectionFunctions();

// The connection's reports. Each takes the live-request lock, finds the request by userData and does
// nothing when it is gone. Main thread.
void WWWReportStatusError(void* userData, int32_t status, const char* reason);
void WWWReportResponse(void* userData, int32_t status, int32_t expectedLength, const char* headerText);
void WWWReportDataReceived(void* userData, int32_t received, int32_t expected);
void WWWReportFailure(void* userData, const char* message);
void WWWReportFinished(void* userData);
void WWWReportUploadProgress(void* userData, int64_t written, int64_t expected);
