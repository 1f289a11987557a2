// The engine side of the PlayerPrefs internal calls. The store belongs to the player, which sits
// above the script API, so the player installs its calls here at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TarmicString;

// The player's preferences calls; a set answers false when the store refused the value.
// Upward call into the player's store (see the top of this file).
struct PlayerPrefsScriptStore
{
    bool (*setInt)(std::string_view key, int32_t value);
    bool (*setFloat)(std::string_view key, float value);
    bool (*setString)(std::string_view key, std::string_view value);
    int32_t (*getInt)(std::string_view key, int32_t defaultValue);
    float (*getFloat)(std::string_view key, float defaultValue);
    std::string (*getString)(std::string_view key, std::string_view defaultValue);
    void (*deleteAll)();
};

// Kept, not copied; null removes it. Without a store every set is refused with a logged error and
// every get answers its default.
void SetPlayerPrefsScriptStore(const PlayerPrefsScriptStore* store);

namespace PlayerPrefsBindings
{
    // Keys and string values arrive as UTF-8; a null one is "".
    bool TrySetInt(TarmicString* key, int32_t value);
    bool TrySetFloat(TarmicString* key, float value);
    bool TrySetString(TarmicString* key, TarmicString* value);
    int32_t GetInt(TarmicString* key, int32_t defaultValue);
    float GetFloat(TarmicString* key, float defaultValue);
    TarmicString* GetString(TarmicString* key, TarmicString* defaultValue);
    // Removes everything the store holds; the store holds only the game's preferences.
    void DeleteAll();
}
