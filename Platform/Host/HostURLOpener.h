// Opening a URL in the system: the backend's opener gets only URLs of the schemes a browser or mail
// program handles, written without spaces or control characters, so a URL can never be taken for
// an option or a file by the program that opens it. Without an opener (headless) the URLs are
// recorded.
#pragma once

#include <string>
#include <vector>

enum class HostOpenURLResult
{
    Opened,
    // Not a URL the opener takes; nothing was opened.
    Refused,
    // The opener could not open it.
    Failed,
};

typedef bool (*HostURLOpenerFunction)(const char* url);

// Null restores the recording opener.
void SetHostURLOpener(HostURLOpenerFunction opener);
HostOpenURLResult HostOpenURL(const char* url);

// "http", "https" or "mailto" (any case), then ':' and at least one more character, all printable
// ASCII without spaces, at most 4096 characters.
bool IsOpenableURL(const char* url);

// What the recording opener took, oldest first; and forgetting it.
std::vector<std::string> GetRecordedURLs();
void ClearRecordedURLs();
