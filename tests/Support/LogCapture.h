// Collects what reaches the engine's log callback while it is alive, from any thread.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Messages() const;
    std::vector<LogType> Types() const;
    // True when some captured message contains the text.
    bool Contains(const std::string& text) const;
    // How many captured messages contain the text.
    int Count(const std::string& text) const;
    // The captured errors, exceptions and failed asserts, one a line; empty when there are none.
    std::string Problems() const;
    void Clear();

private:
    static void Callback(const std::string& message, const std::string& text1, LogType type);
};
