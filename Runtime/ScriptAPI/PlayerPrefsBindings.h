// The engine side of the PlayerPrefs internal calls, on the player preferences' store.
#pragma once

#include <cstdint>

struct TarmicString;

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
