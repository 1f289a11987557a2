// The synchronous request inside a queued operation.
#include "Classes/Orvix/URLConnectionExtended.h"

#include "Platform/Host/HostRunLoop.h"

namespace
{
    // The request is captured by copy and the completion by move, so the operation depends on
    // nothing the caller keeps.
    std::function<void()> MakeOperation(const HostHTTPRequest& request, URLRequestCompletion completion)
    {
        return [request, completion = std::move(completion)]() {
            // These locals live as long as the operation's run: a completion that needs the
            // response, body or error later must copy them.
            HostHTTPResponse response;
            std::string data;
            std::string error;
            const bool answered = SendSynchronousHTTPRequest(request, response, data, error);
            // An empty completion is allowed; the request has been sent all the same.
            if (!completion)
                return;
            if (answered)
                completion(&response, &data, nullptr);
            else
                completion(nullptr, nullptr, &error);
        };
    }
}

void CustomSendAsynchronousRequest(const HostHTTPRequest& request, HostOperationQueue& queue, URLRequestCompletion completion)
{
    queue.AddOperation(MakeOperation(request, std::move(completion)));
}

void CustomSendAsynchronousRequest(const HostHTTPRequest& request, HostRunLoop& mainQueue, URLRequestCompletion completion)
{
    mainQueue.Post(MakeOperation(request, std::move(completion)));
}
