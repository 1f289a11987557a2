// Captures console output (plain prints and log messages) while a test runs.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"

// Installs a console print hook for its lifetime and gathers the formatted text in one static
// string. That string and its mutex are shared by all instances, so a new capture clears what an
// earlier one gathered, and captures should not overlap. The hook appends and Get copies under the
// mutex, so other threads may print meanwhile.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        Text().clear();
        SetConsolePrintHook(Hook);
    }
    ~ConsoleCapture() { SetConsolePrintHook(nullptr); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string Get() const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Text();
    }

    bool Contains(const std::string& part) const { return Get().find(part) != std::string::npos; }

private:
    static std::string& Text()
    {
        static std::string text;
        return text;
    }

    static std::mutex& Lock()
    {
        static std::mutex mutex;
        return mutex;
    }

    static int Hook(LogType, const char* format, va_list args)
    {
        // Measuring consumes a va_list, so it runs on a copy and args stays usable for the real
        // formatting.
        va_list copy;
        va_copy(copy, args);
        int length = vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        if (length < 0)
            return 0;
        // The extra byte holds the terminator vsnprintf writes; the resize below drops it.
        std::string piece(size_t(length) + 1, '\0');
        vsnprintf(&piece[0], piece.size(), format, args);
        piece.resize(size_t(length));
        std::lock_guard<std::mutex> lock(Lock());
        Text() += piece;
        return 0;
    }
};
