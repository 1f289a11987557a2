// Asynchronous URL transfers: one worker thread runs every transfer over libcurl, and every event of
// a transfer reaches its client, in order, as a task on the run loop it was started for. Only that
// loop's thread touches the client, so the client needs no lock of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Host/HostHTTP.h"

class HostRunLoop;
struct HostHTTPResponseHead;

struct HostURLTransferRequest
{
    std::string url;
    // "GET" or "POST"; a POST sends body.
    std::string method = "GET";
    HostHeaderList headers;
    std::string body;
    // Offered when a server asks for them, never before; empty user or password offers nothing.
    std::string user;
    std::string password;
    // A transfer that moves no byte for this long fails.
    long idleTimeoutSeconds = 60;
};

// Called on the run loop's thread.
class HostURLTransferClient
{
public:
    // Once, before any data. http and https give the final response's head (after redirects);
    // other schemes give isHTTP false and a head without status.
    virtual void OnTransferResponse(const HostHTTPResponseHead& head, bool isHTTP) = 0;
    virtual void OnTransferData(const uint8_t* bytes, size_t count) = 0;
    virtual void OnTransferSendProgress(int64_t sent, int64_t total) = 0;
    // Then OnTransferFinished.
    virtual void OnTransferFailure(const std::string& message) = 0;
    virtual void OnTransferFinished() = 0;

protected:
    ~HostURLTransferClient() = default;
};

struct HostURLTransfer;

// Starts at once on the worker. A URL whose scheme is not http, https, file or ftp fails (the failure
// comes as an event like any other). Redirects are followed on http and https only, TLS peers are
// verified, and header names or values holding line breaks are dropped.
HostURLTransfer* HostStartURLTransfer(const HostURLTransferRequest& request, HostURLTransferClient& client, HostRunLoop& deliverTo);
// Stops the transfer and frees the handle; no event reaches the client afterwards, even one already
// queued. Call on the run loop's thread.
void HostCancelURLTransfer(HostURLTransfer* transfer);
// The URL the transfer ended at (after redirects); the request URL before that.
std::string HostGetURLTransferURL(const HostURLTransfer* transfer);
