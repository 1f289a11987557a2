/*
 * Turns text keys into localized strings read from JSON tables among the resources.
 * GetLocalizedString goes through one shared instance, whose Lookup loads the table on first use:
 * the language gives the path, the path the text asset, and ReadTable the Hashtable that is kept.
 * The language is stored apart from the table, so it has to be set before the first lookup to
 * decide which table is loaded. GetStringForLanguage keeps nothing: it reads its table anew on
 * each call and raises where Lookup would answer with the key.
 */
#include "Scripts/Game/Localization/Localization.h"

#include <string>

#include "Platform/Tarmic/ClassLibrary/Formatting.h"
#include "Platform/Tarmic/ClassLibrary/SystemObject.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Menus/WindowTexts.h"

namespace Game
{
    using System::Collections::Hashtable;

    namespace
    {
        // The engine's system-language values in order; 42 is the unknown language.
        constexpr const char* kLanguageNames[] = { "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech",
            "Danish", "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian", "Icelandic",
            "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian", "Polish", "Portuguese", "Romanian", "Russian",
            "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified",
            "ChineseTraditional", "Unknown" };

        void Warn(const std::string& text) { OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8(text.c_str()), nullptr); }

        // The language is the pattern's only argument, item {0}.
        std::string TablePath(TarmicString* language)
        {
            Tarmic::Array<TarmicObject*>* arguments = Tarmic::Array<TarmicObject*>::New(1);
            arguments->Data()[0] = language;
            return Tarmic::StringToUTF8(Localization::Format(Tarmic::StringNewUTF8(WindowTexts::kStringTablePattern), arguments));
        }

        // Null means that no such resource exists and leaves the choice to the caller:
        // LoadStringTable tries the fallback, GetStringForLanguage raises. A resource of another
        // type raises at once, so it does not lead to the fallback.
        OrvixEngine::TextAsset* LoadText(const std::string& path)
        {
            OrvixEngine::Object* loaded = OrvixEngine::Resources::Load(Tarmic::StringNewUTF8(path.c_str()));
            if (loaded == nullptr)
                return nullptr;
            if (!Tarmic::ObjectIsInstanceOf(loaded, OrvixEngine::TextAsset::Class()))
                Tarmic::RaiseNullReference(("The string table \"" + path + "\" is not a text asset").c_str());
            return static_cast<OrvixEngine::TextAsset*>(loaded);
        }
    }

    TarmicString* Localization::GetLocalizedString(TarmicString* key) { return Instance()->Lookup(key); }

    Localization* Localization::Instance()
    {
        // Made on the first request and then kept, so a table loaded by one lookup serves the
        // later ones.
        if (s_Instance == nullptr)
            s_Instance = static_cast<Localization*>(Tarmic::ObjectNew(Class()));
        return s_Instance;
    }

    const char* Localization::SystemLanguageName(int32_t value)
    {
        // The count follows the array, and the last name must stay the unknown one because it
        // answers for every value out of range. With 43 names, 10 gives "English", while -1 and 43
        // both give "Unknown".
        constexpr int32_t count = static_cast<int32_t>(sizeof(kLanguageNames) / sizeof(kLanguageNames[0]));
        return value >= 0 && value < count ? kLanguageNames[value] : kLanguageNames[count - 1];
    }

    TarmicString* Localization::DetectLanguage()
    {
        // The detected name is stored, so the system is asked again only after the language has
        // been set to null or empty.
        if (s_Language == nullptr || s_Language->Length() == 0)
            s_Language = Tarmic::StringNewUTF8(SystemLanguageName(OrvixEngine::Application::get_systemLanguage()));
        return s_Language;
    }

    void Localization::SetLanguage(TarmicString* language) { s_Language = language; }

    void Localization::LoadStringTable()
    {
        const std::string path = TablePath(DetectLanguage());
        OrvixEngine::TextAsset* asset = LoadText(path);
        // Only a missing asset leads to the fallback. One that is present but does not parse
        // leaves the table null, with ReadTable's error logged.
        if (asset == nullptr)
            asset = LoadText(WindowTexts::kFallbackTablePath);
        if (asset == nullptr)
            Tarmic::RaiseNullReference(("Neither the string table \"" + path + "\" nor the fallback table is among the resources").c_str());
        table = ReadTable(asset->GetText());
    }

    TarmicString* Localization::Lookup(TarmicString* key)
    {
        // The try covers the loading as well as the reading, so a missing table, a malformed one
        // and an unknown key all end the same way: the caller gets the key back as its text. After
        // a failed load the table is still null, and the next lookup tries to load it again.
        try
        {
            if (table == nullptr)
                LoadStringTable();
            if (table == nullptr)
                Tarmic::RaiseNullReference();
            TarmicObject* value = table->get_Item(key);
            // An entry with a null value is treated like an absent one and reaches the handler
            // below.
            if (value == nullptr)
                Tarmic::RaiseKeyNotFound();
            return Tarmic::ObjectCallToString(value);
        }
        catch (const Tarmic::ScriptException&)
        {
            if (OrvixEngine::Application::get_isPlaying())
                Warn(std::string(WindowTexts::kMissingKeyPrefix) + Tarmic::StringToUTF8(key) + WindowTexts::kMissingKeySuffix);
            // A null key reads as the empty text, as a label shows it.
            return key != nullptr ? key : Tarmic::StringEmpty();
        }
    }

    bool Localization::HasKey(TarmicString* key)
    {
        // Unlike Lookup, this has no handler: when neither the language's table nor the fallback
        // is found, the exception reaches the caller. A table that was found but could not be read
        // gives false.
        if (table == nullptr)
            LoadStringTable();
        if (table == nullptr)
            return false;
        return table->ContainsKey(key);
    }

    TarmicString* Localization::GetStringForLanguage(TarmicString* key, TarmicString* language)
    {
        const std::string path = TablePath(language);
        OrvixEngine::TextAsset* asset = LoadText(path);
        // There is no fallback here, since a text from another table would not be in the language
        // asked for.
        if (asset == nullptr)
            Tarmic::RaiseNullReference(("The string table \"" + path + "\" is not among the resources").c_str());
        Hashtable* read = ReadTable(asset->GetText());
        if (read == nullptr)
            Tarmic::RaiseNullReference(("The string table \"" + path + "\" holds no table").c_str());
        TarmicObject* value = read->get_Item(key);
        if (value == nullptr)
            Tarmic::RaiseKeyNotFound();
        return Tarmic::ObjectCallToString(value);
    }

    // Failure is logged and returned as null instead of raised, so callers must test the result. A
    // text such as [1, 2] parses but is no Hashtable, and gets the second message.
    Hashtable* Localization::ReadTable(TarmicString* json)
    {
        TarmicObject* value = JsonCodec::Deserialize(json);
        if (value != nullptr && Tarmic::ObjectIsInstanceOf(value, Hashtable::Class()))
            return static_cast<Hashtable*>(value);
        OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(value == nullptr ? "Localization: the string table is not valid JSON; every text shows its key"
                                                                             : "Localization: the string table is not a JSON object; every text shows its key"),
            nullptr);
        return nullptr;
    }

    TarmicString* Localization::Format(TarmicString* format, Tarmic::Array<TarmicObject*>* arguments)
    {
        // The class library's composite formatting: the same items, alignments and formats as
        // String.Format, so a table's text reads alike wherever it is formatted.
        const int32_t count = arguments != nullptr ? static_cast<int32_t>(arguments->m_Length) : 0;
        // A null array and an empty one both arrive as a null pointer with count 0, so Data is not
        // called on a null array.
        return Tarmic::FormatComposite(format, count > 0 ? arguments->Data() : nullptr, count);
    }
}

TARMIC_DEFINE_TABLE(Game::Localization)
