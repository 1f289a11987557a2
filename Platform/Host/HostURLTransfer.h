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
    // A transfer that moves no byte for this long fails.
    long idleTimeoutSeconds = 60;
};

// A server's demand for credentials: an http(s) response 401 that names a scheme in
// "WWW-Authenticate".
struct HostURLTransferChallenge
{
    // The first scheme the server named, as written ("Basic", "Digest", ...).
    std::string scheme;
    // Its realm parameter, unquoted; empty when it gave none.
    std::string realm;
    // Challenges of this transfer answered with a credential before this one.
    int32_t previousFailureCount = 0;
};

enum HostChallengeAnswer
{
    // Repeats the request with the credential; a refusal comes back as a further challenge.
    kChallengeUseCredential,
    // The 401 response is the transfer's answer, body and all.
    kChallengeCancel,
    // What the host does unasked: for a credential challenge the same as cancelling.
    kChallengePerformDefaultHandling,
};

// Called on the run loop's thread.
class HostURLTransferClient
{
public:
    // Once, before any data. http and https give the final response's head (after redirects);
    // other schemes give isHTTP false and a head without status.
    virtual void OnTransferResponse(const HostHTTPResponseHead& head, bool isHTTP) = 0;
    // Before any response: the transfer waits, sending nothing, until HostAnswerURLTransferChallenge.
    virtual void OnTransferChallenge(const HostURLTransferChallenge& challenge) = 0;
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
// verified (no setting turns that off), credentials go out only in answer to a challenge, and header
// names or values holding line breaks are dropped.
HostURLTransfer* HostStartURLTransfer(const HostURLTransferRequest& request, HostURLTransferClient& client, HostRunLoop& deliverTo);
// Stops the transfer and frees the handle; no event reaches the client afterwards, even one already
// queued. Call on the run loop's thread.
void HostCancelURLTransfer(HostURLTransfer* transfer);
// Answers the transfer's pending challenge; the user and password are read for a credential only.
// Call on the run loop's thread; nothing happens without a pending challenge.
void HostAnswerURLTransferChallenge(HostURLTransfer* transfer, HostChallengeAnswer answer, const std::string& user = std::string(),
    const std::string& password = std::string());
// The URL the transfer ended at (after redirects); the request URL before that.
std::string HostGetURLTransferURL(const HostURLTransfer* transfer);
