// What a player run of the game's bundle logged, beside the online login the start-up scene runs on
// every start: its announcement and its one outcome.
#pragma once

#include <string>
#include <vector>

namespace GamePlayer
{
    struct LoggedBesideLogin
    {
        // How many times the login's outcome (signed in or failed) was logged.
        int loginOutcomes = 0;
        // The login's announcement, then its outcome, in that order.
        bool announcedFirst = false;
        // Every other logged message, as the player's messages are found.
        std::vector<std::string> others;
    };

    // The run's output split into the login's lines and the rest.
    LoggedBesideLogin SplitLoginMessages(const std::string& output);

    // The outcome the start-up scene's login logs on the offline backend.
    inline constexpr const char* kOfflineLoginOutcome = "Online login failed: status 0: no backend address is set";
}
