// The asynchronous request offered to plug-ins: the host's synchronous HTTP call run as an operation
// on a queue, its completion called there with (response, data, error).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Host/HostHTTP.h"

class HostOperationQueue;
class HostRunLoop;

// A failed request completes with a null response, null data and the error; a request that got a
// response completes with the response, the body and a null error.
typedef std::function<void(const HostHTTPResponse* response, const std::string* data, const std::string* error)> URLRequestCompletion;

// Returns at once; the request and the completion are kept until the operation has run.
void CustomSendAsynchronousRequest(const HostHTTPRequest& request, HostOperationQueue& queue, URLRequestCompletion completion);
// The same on the main run loop's queue (a later turn of the loop), for callers that need the main thread.
void CustomSendAsynchronousRequest(const HostHTTPRequest& request, HostRunLoop& mainQueue, URLRequestCompletion completion);
