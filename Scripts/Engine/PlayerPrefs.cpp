// The PlayerPrefs wrappers.
#include "Scripts/Engine/PlayerPrefs.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    namespace
    {
        // Wraps the engine's preference store and turns a refused write into a script exception.
        // The three setters pass the bool from their internal call to CheckStored, which raises
        // PlayerPrefsException on false, so a setter that returns normally had its value accepted.
        // The getters raise nothing here; they hand the caller's default to the engine along with
        // the key.
        void CheckStored(bool stored)
        {
            if (!stored)
                Tarmic::Raise(Tarmic::ExceptionNew(PlayerPrefsException::Class(), "Could not store preference value"));
        }
    }

    void PlayerPrefs::SetInt(TarmicString* key, int32_t value)
    {
        CheckStored(CallInternal<InternalCalls::PlayerPrefs_TrySetInt>(key, value));
    }

    void PlayerPrefs::SetFloat(TarmicString* key, float value)
    {
        CheckStored(CallInternal<InternalCalls::PlayerPrefs_TrySetFloat>(key, value));
    }

    void PlayerPrefs::SetString(TarmicString* key, TarmicString* value)
    {
        // The doubled Set is part of the row's identifier and has to be written this way to match
        // the table.
        CheckStored(CallInternal<InternalCalls::PlayerPrefs_TrySetSetString>(key, value));
    }

    int32_t PlayerPrefs::GetInt(TarmicString* key, int32_t defaultValue)
    {
        return CallInternal<InternalCalls::PlayerPrefs_GetInt>(key, defaultValue);
    }

    float PlayerPrefs::GetFloat(TarmicString* key, float defaultValue)
    {
        return CallInternal<InternalCalls::PlayerPrefs_GetFloat>(key, defaultValue);
    }

    TarmicString* PlayerPrefs::GetString(TarmicString* key, TarmicString* defaultValue)
    {
        return CallInternal<InternalCalls::PlayerPrefs_GetString>(key, defaultValue);
    }

    TarmicString* PlayerPrefs::GetString(TarmicString* key)
    {
        // Supplies the empty string as the default and leaves the lookup to the two-argument
        // overload.
        return GetString(key, Tarmic::StringEmpty());
    }

    void PlayerPrefs::DeleteAll()
    {
        // Takes no key and reports no result, so unlike the setters there is nothing to check.
        CallInternal<InternalCalls::PlayerPrefs_DeleteAll>();
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::PlayerPrefsException)
TARMIC_DEFINE_TABLE(OrvixEngine::PlayerPrefs)
