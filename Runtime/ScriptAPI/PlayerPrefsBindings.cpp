// PlayerPrefs internal calls on the player's store.
#include "Runtime/ScriptAPI/PlayerPrefsBindings.h"

#include <atomic>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"

namespace
{
    std::atomic<const PlayerPrefsScriptStore*> s_Store{nullptr};

    const PlayerPrefsScriptStore* Store()
    {
        const PlayerPrefsScriptStore* store = s_Store.load(std::memory_order_acquire);
        if (store == nullptr)
            ErrorString("PlayerPrefs was used before the player installed its preferences store.");
        return store;
    }
}

void SetPlayerPrefsScriptStore(const PlayerPrefsScriptStore* store)
{
    s_Store.store(store, std::memory_order_release);
}

namespace PlayerPrefsBindings
{
    bool TrySetInt(TarmicString* key, int32_t value)
    {
        const PlayerPrefsScriptStore* store = Store();
        return store != nullptr && store->setInt(ScriptStringArgument(key), value);
    }

    bool TrySetFloat(TarmicString* key, float value)
    {
        const PlayerPrefsScriptStore* store = Store();
        return store != nullptr && store->setFloat(ScriptStringArgument(key), value);
    }

    bool TrySetString(TarmicString* key, TarmicString* value)
    {
        const PlayerPrefsScriptStore* store = Store();
        return store != nullptr && store->setString(ScriptStringArgument(key), ScriptStringArgument(value));
    }

    int32_t GetInt(TarmicString* key, int32_t defaultValue)
    {
        const PlayerPrefsScriptStore* store = Store();
        return store != nullptr ? store->getInt(ScriptStringArgument(key), defaultValue) : defaultValue;
    }

    float GetFloat(TarmicString* key, float defaultValue)
    {
        const PlayerPrefsScriptStore* store = Store();
        return store != nullptr ? store->getFloat(ScriptStringArgument(key), defaultValue) : defaultValue;
    }

    TarmicString* GetString(TarmicString* key, TarmicString* defaultValue)
    {
        const std::string fallback = ScriptStringArgument(defaultValue);
        const PlayerPrefsScriptStore* store = Store();
        return ScriptStringResult(store != nullptr ? store->getString(ScriptStringArgument(key), fallback) : fallback);
    }

    void DeleteAll()
    {
        if (const PlayerPrefsScriptStore* store = Store())
            store->deleteAll();
    }
}
