// The host's settings file: "<bundle>/HostSettings.txt", lines of "Key = Value" ("#" starts a
// comment line). It names what the platform would answer from the application's own description:
// the launch storyboard, and the system version the host claims (its capabilities).
#pragma once

#include <map>
#include <string>

struct HostSettings
{
    // The system version the shell compares against, when the file names none.
    static constexpr const char* kDefaultSystemVersion = "9.1";

    std::string launchStoryboardName;
    std::string systemVersion = kDefaultSystemVersion;
    // Every key of the file.
    std::map<std::string, std::string> values;
};

// Reads the file; a missing file gives the defaults. False, with errorText naming the line, for a
// line that is not "Key = Value" or a value that does not fit its key; the defaults stand for it.
bool ReadHostSettings(const std::string& path, HostSettings& out, std::string& errorText);
bool ParseHostSettings(const std::string& text, HostSettings& out, std::string& errorText);

// Numeric comparison of dotted versions ("9.10" after "9.9"; missing parts count as 0): negative,
// 0 or positive.
int CompareVersions(const std::string& a, const std::string& b);
// Digits separated by single dots: "9", "9.1", "10.3.4".
bool IsVersionText(const std::string& text);

// The settings the shell read at launch, for whoever asks later (defaults until it stores some).
// Main thread.
void SetCurrentHostSettings(const HostSettings& settings);
const HostSettings& GetCurrentHostSettings();
