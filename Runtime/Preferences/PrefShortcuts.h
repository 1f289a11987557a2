// Text and yes/no shortcuts over the player-preferences store.
#pragma once

#include <string>
#include <string_view>

// The stored text, "" when absent.
std::string GetPrefString(std::string_view key);
// True for exactly "yes", false for exactly "no", otherwise the default (case matters: "YES" is
// neither).
bool GetPrefBool(std::string_view key, bool defaultValue);
// False after a logged error, as the store reports it.
bool SetPrefString(std::string_view key, std::string_view value);
// Stores "yes" or "no".
bool SetPrefBool(std::string_view key, bool value);
