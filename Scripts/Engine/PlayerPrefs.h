// PlayerPrefs: the typed key/value store the game keeps its progress in.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    // Raised when the store refuses a value.
    struct PlayerPrefsException : System::Exception
    {
        TARMIC_CLASS(PlayerPrefsException, System::Exception, "OrvixEngine", "PlayerPrefsException", Tarmic::kTypeSealed,
            Tarmic::kTypeSerializable)
    };

    struct PlayerPrefs : TarmicObject
    {
        TARMIC_CLASS(PlayerPrefs, TarmicObject, "OrvixEngine", "PlayerPrefs", Tarmic::kTypeSealed)
        TARMIC_METHOD(SetInt)
        TARMIC_METHOD(SetFloat)
        TARMIC_METHOD(SetString)
        TARMIC_METHOD_OVERLOAD(GetInt, Tarmic::kMethodPublic, int32_t (*)(TarmicString*, int32_t))
        TARMIC_METHOD_OVERLOAD(GetInt, Tarmic::kMethodPublic, int32_t (*)(TarmicString*))
        TARMIC_METHOD_OVERLOAD(GetFloat, Tarmic::kMethodPublic, float (*)(TarmicString*, float))
        TARMIC_METHOD_OVERLOAD(GetFloat, Tarmic::kMethodPublic, float (*)(TarmicString*))
        TARMIC_METHOD_OVERLOAD(GetString, Tarmic::kMethodPublic, TarmicString* (*)(TarmicString*, TarmicString*))
        TARMIC_METHOD_OVERLOAD(GetString, Tarmic::kMethodPublic, TarmicString* (*)(TarmicString*))
        TARMIC_METHOD(DeleteAll)

        // Raise PlayerPrefsException when the store refuses the value.
        static void SetInt(TarmicString* key, int32_t value);
        static void SetFloat(TarmicString* key, float value);
        static void SetString(TarmicString* key, TarmicString* value);
        // The stored value when it is of that kind, else the default (a null default string gives "").
        static int32_t GetInt(TarmicString* key, int32_t defaultValue);
        static int32_t GetInt(TarmicString* key) { return GetInt(key, 0); }
        static float GetFloat(TarmicString* key, float defaultValue);
        static float GetFloat(TarmicString* key) { return GetFloat(key, 0.0f); }
        static TarmicString* GetString(TarmicString* key, TarmicString* defaultValue);
        static TarmicString* GetString(TarmicString* key);
        static void DeleteAll();
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::PlayerPrefsException)
TARMIC_EXTERN_TABLE(OrvixEngine::PlayerPrefs)
