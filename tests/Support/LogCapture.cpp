// Log capture for tests.
#include "tests/Support/LogCapture.h"

#include <mutex>

namespace
{
    // The callback is a static function without an instance, so the messages live here and every
    // LogCapture shares them; two alive at once would clear each other's.
    std::mutex s_Mutex;
    std::vector<std::string> s_Messages;
    std::vector<LogType> s_Types;
}

LogCapture::LogCapture()
{
    // Clearing comes before registering, so no message that arrives through the new callback is
    // lost.
    Clear();
    SetLogCallback(Callback, true);
}

LogCapture::~LogCapture()
{
    SetLogCallback(nullptr, false);
}

void LogCapture::Callback(const std::string& message, const std::string&, LogType type)
{
    // Both lists grow under one lock, which keeps entry i of each about the same message; Problems
    // relies on that.
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Messages.push_back(message);
    s_Types.push_back(type);
}

std::vector<std::string> LogCapture::Messages() const
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Messages;
}

std::vector<LogType> LogCapture::Types() const
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Types;
}

bool LogCapture::Contains(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    for (const std::string& message : s_Messages)
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

int LogCapture::Count(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    int count = 0;
    // Counts messages, not occurrences: a message that holds the text twice adds 1.
    for (const std::string& message : s_Messages)
        count += message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

std::string LogCapture::Problems() const
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    std::string text;
    for (size_t i = 0; i < s_Messages.size(); ++i)
        if (s_Types[i] == kLogTypeError || s_Types[i] == kLogTypeException || s_Types[i] == kLogTypeAssert)
            text += s_Messages[i] + "\n";
    return text;
}

void LogCapture::Clear()
{
    // The mutex isn't recursive, so a method that already holds it must not call Clear.
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Messages.clear();
    s_Types.clear();
}
