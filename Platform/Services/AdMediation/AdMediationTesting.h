// What tests script of the ad mediation stand-in. The defaults are the shipped player's: no zone has
// an ad, and a show answers nothing.
#pragma once

#include <string>
#include <vector>

namespace AdMediationKit::Testing
{
    enum class ShowOutcome
    {
        // Rewarded completion with the reward record, then will-close.
        kCompletedThenClosed,
        kClosedOnly,
        kNothing,
    };

    // Back to the defaults, with an empty call log and nothing pending.
    void Reset();
    void SetAvailable(const std::string& zone, bool available);
    // The reward record of a completion names the shown zone, this currency and amount.
    void SetShowOutcome(ShowOutcome outcome, const std::string& currency = "coins", int amount = 1);
    // Posts one informational event with its arguments (a JSON value text); false for a method that
    // is none of the eleven.
    bool RaiseEvent(const std::string& method, const std::string& argumentsJson);
    // "available <zone>", "show <zone> <options>", "listener <name>".
    const std::vector<std::string>& GetCallLog();
    size_t GetPendingCount();
}
