// The shortcuts go through PlayerPrefs, so they follow whichever store is installed.
#include "Runtime/Preferences/PrefShortcuts.h"

#include "Runtime/Preferences/PlayerPrefs.h"

std::string GetPrefString(std::string_view key)
{
    return PlayerPrefs::GetString(key, "");
}

bool GetPrefBool(std::string_view key, bool defaultValue)
{
    // A missing key, or one written as a number, reads as "" here and so ends at defaultValue.
    const std::string text = GetPrefString(key);
    if (text == "yes")
        return true;
    if (text == "no")
        return false;
    return defaultValue;
}

bool SetPrefString(std::string_view key, std::string_view value)
{
    return PlayerPrefs::SetString(key, value);
}

bool SetPrefBool(std::string_view key, bool value)
{
    // These are the exact words GetPrefBool compares with; change them in both places or saved
    // settings fall back to their defaults.
    return SetPrefString(key, value ? "yes" : "no");
}
