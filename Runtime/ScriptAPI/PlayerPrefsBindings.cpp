// PlayerPrefs internal calls on the player preferences' store.
#include "Runtime/ScriptAPI/PlayerPrefsBindings.h"

#include "Runtime/Preferences/PlayerPrefs.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"

namespace PlayerPrefsBindings
{
    // The store's own answer goes back unchanged; this layer adds no exception or log when it is
    // false.
    bool TrySetInt(TarmicString* key, int32_t value)
    {
        return PlayerPrefs::SetInt(ScriptStringArgument(key), value);
    }

    bool TrySetFloat(TarmicString* key, float value)
    {
        return PlayerPrefs::SetFloat(ScriptStringArgument(key), value);
    }

    // Key and value go through the same conversion, so a null value is stored as the empty string.
    bool TrySetString(TarmicString* key, TarmicString* value)
    {
        return PlayerPrefs::SetString(ScriptStringArgument(key), ScriptStringArgument(value));
    }

    int32_t GetInt(TarmicString* key, int32_t defaultValue)
    {
        return PlayerPrefs::GetInt(ScriptStringArgument(key), defaultValue);
    }

    float GetFloat(TarmicString* key, float defaultValue)
    {
        return PlayerPrefs::GetFloat(ScriptStringArgument(key), defaultValue);
    }

    // A null default turns into "" before the store sees it, so a script can't use null to detect
    // a missing key.
    TarmicString* GetString(TarmicString* key, TarmicString* defaultValue)
    {
        return ScriptStringResult(PlayerPrefs::GetString(ScriptStringArgument(key), ScriptStringArgument(defaultValue)));
    }

    void DeleteAll()
    {
        PlayerPrefs::DeleteAll();
    }
}
