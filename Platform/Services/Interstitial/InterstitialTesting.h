// What tests script of the interstitial stand-in. The defaults are the shipped player's: nothing is
// cached, a cache request makes one available two frames later, and a show ends dismissed.
#pragma once

#include <string>
#include <vector>

namespace InterstitialKit::Testing
{
    enum class ShowEnd
    {
        kDismissed,
        kClosed,
        kClicked,
        // The show fails with the error set by SetFailure.
        kFailed,
        kNothing,
    };

    void Reset();
    // Frames (pumps) from a cache request until the interstitial is available.
    void SetCacheFrames(int frames);
    void SetShowEnd(ShowEnd end, const std::string& errorName = "Internal");
    // Makes one available at once.
    void SetCached(const std::string& location);
    // Posts a message as the service would (any text: tests send malformed ones too).
    void PostMessage(const std::string& method, const std::string& message);
    // "has <location>", "cache <location>", "show <location>", "listener <name>".
    const std::vector<std::string>& GetCallLog();
}
