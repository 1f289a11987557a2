// What tests script of the social network stand-in. The defaults are the shipped player's: the
// initialization succeeds and a login is cancelled.
#pragma once

#include <string>
#include <vector>

namespace SocialKit::Testing
{
    // Back to the defaults: not initialized, logged out, empty call log.
    void Reset();
    void SetInitializeResult(bool succeeds);
    // The next logins end logged in as the user with these granted permissions, or cancelled.
    void SetLoginResult(bool loggedIn, const std::string& userId = "", const std::vector<std::string>& granted = {});
    // "init <app id>", "activate", "login <permissions>", "share <fields>", "listener <name>".
    const std::vector<std::string>& GetCallLog();
}
