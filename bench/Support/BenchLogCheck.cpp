#include "bench/Support/BenchLogCheck.h"

#include <cstdio>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    constexpr int kErrorModes = kError | kAssert | kFatal | kScriptingError | kScriptCompileError | kScriptingException | kScriptingAssertion;

    void MarkError(const std::string& message, int modeFlags, int /*instanceID*/)
    {
        // A benchmark that holds the console's output back (a set-up that builds less than the player
        // and expects what it lacks to be reported) has taken those lines as read.
        if ((modeFlags & kErrorModes) == 0 || GetConsolePrintHook() != nullptr)
            return;
        const std::string::size_type end = message.find('\n');
        std::fprintf(stderr, "benchmark: logged error: %.*s\n", static_cast<int>(end == std::string::npos ? message.size() : end), message.c_str());
    }
}

void BenchMarkLoggedErrors()
{
    SetLogEntryObserver(&MarkError);
}
