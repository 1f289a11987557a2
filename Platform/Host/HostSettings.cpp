// The settings file and version comparison.
#include "Platform/Host/HostSettings.h"

#include <cctype>
#include <sstream>

#include "Platform/Host/HostFileRead.h"

namespace
{
    const size_t kMaxSettingsBytes = 64 * 1024;

    std::string Trim(const std::string& text)
    {
        size_t begin = 0;
        size_t end = text.size();
        while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
            ++begin;
        while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
            --end;
        return text.substr(begin, end - begin);
    }
}

bool IsVersionText(const std::string& text)
{
    if (text.empty() || text.size() > 32 || text.front() == '.' || text.back() == '.')
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '.')
        {
            if (text[i - 1] == '.')
                return false;
        }
        else if (!std::isdigit(static_cast<unsigned char>(text[i])))
        {
            return false;
        }
    }
    return true;
}

int CompareVersions(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size())
    {
        // Each part as a number without leading zeros, compared by length then digits: no overflow.
        auto part = [](const std::string& text, size_t& at) {
            std::string digits;
            while (at < text.size() && text[at] != '.')
                digits += text[at++];
            if (at < text.size())
                ++at;
            const size_t first = digits.find_first_not_of('0');
            return first == std::string::npos ? std::string() : digits.substr(first);
        };
        const std::string pa = part(a, i);
        const std::string pb = part(b, j);
        if (pa.size() != pb.size())
            return pa.size() < pb.size() ? -1 : 1;
        const int order = pa.compare(pb);
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}

bool ParseHostSettings(const std::string& text, HostSettings& out, std::string& errorText)
{
    out = HostSettings();
    errorText.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        const size_t equals = trimmed.find('=');
        const std::string key = equals == std::string::npos ? std::string() : Trim(trimmed.substr(0, equals));
        if (key.empty())
        {
            errorText = "line " + std::to_string(number) + " is not \"Key = Value\"";
            out = HostSettings();
            return false;
        }
        const std::string value = Trim(trimmed.substr(equals + 1));
        if (key == "SystemVersion" && !IsVersionText(value))
        {
            errorText = "line " + std::to_string(number) + ": SystemVersion \"" + value + "\" is not a version";
            out = HostSettings();
            return false;
        }
        out.values[key] = value;
        if (key == "SystemVersion")
            out.systemVersion = value;
        else if (key == "LaunchStoryboardName")
            out.launchStoryboardName = value;
    }
    return true;
}

bool ReadHostSettings(const std::string& path, HostSettings& out, std::string& errorText)
{
    out = HostSettings();
    errorText.clear();
    std::string text;
    switch (ReadHostFile(path, kMaxSettingsBytes, text, errorText))
    {
        case HostFileReadResult::kMissing:
            return true;
        case HostFileReadResult::kFailed:
            return false;
        case HostFileReadResult::kRead:
            break;
    }
    return ParseHostSettings(text, out, errorText);
}

namespace
{
    HostSettings& CurrentHostSettings()
    {
        static HostSettings s_Settings;
        return s_Settings;
    }
}

void SetCurrentHostSettings(const HostSettings& settings)
{
    CurrentHostSettings() = settings;
}

const HostSettings& GetCurrentHostSettings()
{
    return CurrentHostSettings();
}
