// The texts of the player's language: one string table per language, a JSON text asset among the
// resources, looked up by key. The language is detected once per process; a language without a
// table reads the fallback table, and a key without a text reads as itself.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"

namespace Game
{
    struct Localization : TarmicObject
    {
        TARMIC_CLASS(Localization, TarmicObject, "Game", "Localization", Tarmic::kTypeSealed)
        TARMIC_FIELD(System::Collections::Hashtable*, table, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(Localization*, s_Instance, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(TarmicString*, s_Language, Tarmic::kFieldPrivate)
        TARMIC_METHOD(GetLocalizedString)
        TARMIC_METHOD_NAMED("get_Instance", Instance)
        TARMIC_METHOD(DetectLanguage)
        TARMIC_METHOD(SetLanguage)
        TARMIC_METHOD(LoadStringTable)
        TARMIC_METHOD(Lookup)
        TARMIC_METHOD(HasKey)
        TARMIC_METHOD(GetStringForLanguage)
        TARMIC_METHOD(ReadTable)
        TARMIC_METHOD(Format)

        // The lookup every caller makes, through the single object.
        static TarmicString* GetLocalizedString(TarmicString* key);
        static Localization* Instance();
        // The language in use: the system language's name on first call, kept for the process.
        static TarmicString* DetectLanguage();
        // Takes effect for a table not yet loaded.
        static void SetLanguage(TarmicString* language);
        // The name of a system-language value; "Unknown" outside the list.
        static const char* SystemLanguageName(int32_t value);

        // The table of the current language, else the fallback's; neither, or a resource that is no
        // text asset, is a null reference.
        void LoadStringTable();
        // The text form of the key's value; on any failure the key itself (the empty text for a null
        // key), with a warning in play.
        TarmicString* Lookup(TarmicString* key);
        bool HasKey(TarmicString* key);
        // That language's table read afresh, without fallback or caching; failures raise.
        static TarmicString* GetStringForLanguage(TarmicString* key, TarmicString* language);

        // A table from JSON text: only a top-level object is one; anything else is null, logged.
        static System::Collections::Hashtable* ReadTable(TarmicString* json);
        // Composite formatting: "{index[,alignment][:format]}" items filled from the arguments by
        // their text form, "{{" and "}}" for braces. A bad item or a missing argument raises a
        // format exception; a null format raises an argument-null exception.
        static TarmicString* Format(TarmicString* format, Tarmic::Array<TarmicObject*>* arguments);
    };
}

TARMIC_EXTERN_TABLE(Game::Localization)
