// The online backend's transport: a POST of a JSON body to the base URL plus an operation's path.
// Each reply reaches the reply object as "OnHttpResponse" (a 2xx answer: its body) or "OnHttpError"
// (anything else: an error envelope), the message being "<request id>:<text>". Main thread; the
// transfers' events arrive on the host's main run loop.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Services/Delivery/ServiceDelivery.h"

extern "C"
{
    void OrvixBackend_SetReplyObject(const char* objectName);
    // The request's id (1 and up), or 0 when no base URL is set: nothing is sent then.
    int32_t OrvixBackend_Post(const char* path, const char* jsonBody);
    // Once a frame, from the reply object.
    void OrvixBackend_Pump();
}

namespace BackendKit
{
    constexpr const char* kResponse = "OnHttpResponse";
    constexpr const char* kError = "OnHttpError";

    // The host setting: the backend's address, "" (the default) for none.
    void SetBaseURL(const std::string& url);
    const std::string& GetBaseURL();
    // A transfer that moves nothing for this long fails (the default is a minute).
    void SetIdleTimeoutSeconds(long seconds);
    // Transfers still running.
    size_t GetActiveCount();

    Services::EntryPoint FindEntry(const char* name);
}
