// The social network's C entry points, which its script binding resolves by name. Answers reach the
// listener object as send-messages: "OnInitComplete" (no text), "OnLoginResult" ("<request
// id>:<JSON object with loggedIn>") and "OnGraphResult" ("<request id>:<JSON object>", or nothing
// after the colon when the request gave no object).
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Services/Delivery/ServiceDelivery.h"

extern "C"
{
    void OrvixSocial_SetListener(const char* objectName);
    bool OrvixSocial_IsInitialized();
    // The application id is the game's; the answer comes on a later frame.
    void OrvixSocial_Initialize(const char* appId);
    void OrvixSocial_ActivateApp();
    bool OrvixSocial_IsLoggedIn();
    // Permissions: a JSON list of names.
    void OrvixSocial_LogIn(int32_t requestId, const char* permissionsJson);
    // {"userId": ..., "permissions": [...]} while logged in, else "null". Valid until the next call.
    const char* OrvixSocial_GetAccessToken();
    // "" before initialization.
    const char* OrvixSocial_GetAppId();
    // The share's fields as a JSON object (recorded only).
    void OrvixSocial_FeedShare(const char* shareJson);
    // Real HTTP: "GET" or "POST" of the graph base URL followed by the query; a POST sends the form
    // (a JSON object of texts, or null) as URL-encoded form data.
    void OrvixSocial_Graph(int32_t requestId, const char* method, const char* query, const char* formJson);
    void OrvixSocial_Pump();
}

namespace SocialKit
{
    constexpr const char* kInitComplete = "OnInitComplete";
    constexpr const char* kLoginResult = "OnLoginResult";
    constexpr const char* kGraphResult = "OnGraphResult";

    // The host setting: the graph's address, "" (the default) for none: every request then gives
    // no object.
    void SetGraphBaseURL(const std::string& url);

    Services::EntryPoint FindEntry(const char* name);
}
