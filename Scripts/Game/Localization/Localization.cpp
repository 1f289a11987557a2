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

        std::string TablePath(TarmicString* language)
        {
            Tarmic::Array<TarmicObject*>* arguments = Tarmic::Array<TarmicObject*>::New(1);
            arguments->Data()[0] = language;
            return Tarmic::StringToUTF8(Localization::Format(Tarmic::StringNewUTF8(WindowTexts::kStringTablePattern), arguments));
        }

        OrvixEngine::TextAsset* LoadText(const std::string& path)
        {
            OrvixEngine::Object* loaded = OrvixEngine::Resources::Load(Tarmic::StringNewUTF8(path.c_str()));
            if (loaded == nullptr)
                return nullptr;
            if (!Tarmic::ObjectIsInstanceOf(loaded, OrvixEngine::TextAsset::Class()))
                Tarmic::RaiseNullReference(("The string table \"" + path + "\" is not a text asset").c_str());
            return static_cast<OrvixEngine::TextAsset*>(loaded);
        }

        // The run of UTF-16 units of a string, for the formatter.
        std::u16string Units(TarmicString* text)
        {
            return std::u16string(reinterpret_cast<const char16_t*>(text->Chars()), static_cast<size_t>(text->Length()));
        }

        [[noreturn]] void BadFormat() { Tarmic::RaiseFormat("Input string was not in a correct format."); }
    }

    TarmicString* Localization::GetLocalizedString(TarmicString* key) { return Instance()->Lookup(key); }

    Localization* Localization::Instance()
    {
        if (s_Instance == nullptr)
            s_Instance = static_cast<Localization*>(Tarmic::ObjectNew(Class()));
        return s_Instance;
    }

    const char* Localization::SystemLanguageName(int32_t value)
    {
        constexpr int32_t count = static_cast<int32_t>(sizeof(kLanguageNames) / sizeof(kLanguageNames[0]));
        return value >= 0 && value < count ? kLanguageNames[value] : kLanguageNames[count - 1];
    }

    TarmicString* Localization::DetectLanguage()
    {
        if (s_Language == nullptr || s_Language->Length() == 0)
            s_Language = Tarmic::StringNewUTF8(SystemLanguageName(OrvixEngine::Application::get_systemLanguage()));
        return s_Language;
    }

    void Localization::SetLanguage(TarmicString* language) { s_Language = language; }

    void Localization::LoadStringTable()
    {
        const std::string path = TablePath(DetectLanguage());
        OrvixEngine::TextAsset* asset = LoadText(path);
        if (asset == nullptr)
            asset = LoadText(WindowTexts::kFallbackTablePath);
        if (asset == nullptr)
            Tarmic::RaiseNullReference(("Neither the string table \"" + path + "\" nor the fallback table is among the resources").c_str());
        table = ReadTable(asset->GetText());
    }

    TarmicString* Localization::Lookup(TarmicString* key)
    {
        try
        {
            if (table == nullptr)
                LoadStringTable();
            if (table == nullptr)
                Tarmic::RaiseNullReference();
            TarmicObject* value = table->get_Item(key);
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
        if (format == nullptr)
            Tarmic::RaiseArgumentNull("format");
        const std::u16string text = Units(format);
        const int32_t count = arguments != nullptr ? static_cast<int32_t>(arguments->m_Length) : 0;
        std::u16string out;
        out.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char16_t c = text[i];
            if (c == u'}')
            {
                if (i + 1 < text.size() && text[i + 1] == u'}')
                {
                    out += u'}';
                    ++i;
                    continue;
                }
                BadFormat();
            }
            if (c != u'{')
            {
                out += c;
                continue;
            }
            if (i + 1 < text.size() && text[i + 1] == u'{')
            {
                out += u'{';
                ++i;
                continue;
            }
            // An item: the index, an optional alignment, an optional format up to the closing brace.
            size_t at = i + 1;
            int64_t index = -1;
            while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
            {
                index = (index < 0 ? 0 : index * 10) + (text[at] - u'0');
                if (index > 1000000)
                    BadFormat();
                ++at;
            }
            if (index < 0)
                BadFormat();
            while (at < text.size() && text[at] == u' ')
                ++at;
            int64_t alignment = 0;
            if (at < text.size() && text[at] == u',')
            {
                ++at;
                while (at < text.size() && text[at] == u' ')
                    ++at;
                const bool negative = at < text.size() && text[at] == u'-';
                at += negative ? 1 : 0;
                bool digits = false;
                while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
                {
                    alignment = alignment * 10 + (text[at] - u'0');
                    if (alignment > 1000000)
                        BadFormat();
                    digits = true;
                    ++at;
                }
                if (!digits)
                    BadFormat();
                alignment = negative ? -alignment : alignment;
                while (at < text.size() && text[at] == u' ')
                    ++at;
            }
            std::u16string itemFormat;
            if (at < text.size() && text[at] == u':')
            {
                // The format part goes to the argument's own formatting ("{0:N0}", "{1:F1}").
                ++at;
                while (at < text.size() && text[at] != u'}')
                {
                    if (text[at] == u'{')
                        BadFormat();
                    itemFormat += text[at++];
                }
            }
            if (at >= text.size() || text[at] != u'}')
                BadFormat();
            if (index >= count)
                BadFormat();
            TarmicObject* argument = arguments->Data()[index];
            const std::u16string value = Tarmic::FormatItemText(argument, itemFormat);
            const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
            const std::u16string padding(value.size() < width ? width - value.size() : 0, u' ');
            out += alignment < 0 ? value + padding : padding + value;
            i = at;
        }
        return Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(out.data()), static_cast<int32_t>(out.size()));
    }
}

TARMIC_DEFINE_TABLE(Game::Localization)
