// Checking the game's text tables against each other and against the names the game reads.
#include "tools/DefaultData/Game/StringTableData.h"

#include <set>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Services/ServiceSettings.h"
#include "tools/DefaultData/Game/GameDataFile.h"

namespace BuildPaths
{
    // Loads the language tables, the line table and the service settings from JSON files, checks
    // them, and hands on a file's own text when its check passes. The first shipped language is
    // the fallback: it is checked alone, and the other languages and the line table are then
    // compared with it. A check goes on after a bad field, so that one run reports more than the
    // first problem, while a getter gives back something empty on failure. Each getter works on
    // its first call and keeps the result in a function static, so later calls read no file.
    extern const char* const kGameDataFolder;
}

namespace
{
    // The format arguments a text takes: each "{n}" in it.
    std::set<std::string> FormatArguments(const std::string& text)
    {
        // A set makes order and repetition irrelevant: "{1} of {0}, {0}" gives "{0}" and "{1}", so
        // a translation may reorder or repeat arguments without differing from the fallback.
        std::set<std::string> arguments;
        for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1))
        {
            const size_t close = text.find('}', open);
            // With no closing brace after this opening one there is none after a later one either,
            // so the scan can end.
            if (close == std::string::npos)
                break;
            arguments.insert(text.substr(open, close - open + 1));
        }
        return arguments;
    }

    std::string Listed(const std::set<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : " ") + name;
        return text.empty() ? std::string("none") : text;
    }

    // Loads and checks the file; the text as written, or empty (logged) when it is wrong.
    template<class Check>
    std::string CheckedText(const std::string& path, const char* what, Check check)
    {
        GameDataFile file;
        // The check runs on a loaded file alone; a failed load goes straight to the error.
        if (!file.Load(path) || !check(file))
        {
            ErrorString((std::string("The ") + what + " cannot be written: " + path + " is wrong").c_str());
            return std::string();
        }
        return file.TextAsWritten();
    }
}

const std::vector<std::string>& GetShippedLanguages()
{
    static const std::vector<std::string> s_Languages = { "English", "German" };
    return s_Languages;
}

std::string GetStringTableDataPath(const std::string& language)
{
    return std::string(BuildPaths::kGameDataFolder) + "/Localization/" + language + ".json";
}

std::string GetLineTableDataPath()
{
    return std::string(BuildPaths::kGameDataFolder) + "/Lines.json";
}

std::string GetServiceSettingsDataPath()
{
    return std::string(BuildPaths::kGameDataFolder) + "/ServiceSettings.json";
}

bool CheckStringTable(GameDataFile& file, const GameDataFile* fallback)
{
    const GameDataField root = RootField(file);
    if (!root.IsObject())
        return false;
    bool ok = true;
    // A fallback whose root is not an object counts as no fallback, since its keys could not be
    // looked up.
    const nlohmann::json* reference = fallback != nullptr && fallback->Root().is_object() ? &fallback->Root() : nullptr;
    for (auto entry = root.value->begin(); entry != root.value->end(); ++entry)
    {
        const GameDataField field = root.Field(entry.key());
        std::string text;
        if (!field.Read(text, true))
        {
            ok = false;
            continue;
        }
        if (reference == nullptr)
            continue;
        auto fallbackText = reference->find(entry.key());
        if (fallbackText == reference->end())
        {
            ok = field.Fail("is not a key of the fallback table " + fallback->Name());
            continue;
        }
        if (!fallbackText->is_string())
            continue;
        const std::set<std::string> arguments = FormatArguments(text), expected = FormatArguments(fallbackText->get<std::string>());
        if (arguments != expected)
            ok = field.Fail("takes the format arguments " + Listed(arguments) + " where the fallback's text takes " + Listed(expected));
    }
    // The loop above sees the keys of this table alone, so a second pass over the fallback finds
    // the texts a translation has left out.
    if (reference != nullptr)
        for (auto entry = reference->begin(); entry != reference->end(); ++entry)
            if (!root.value->contains(entry.key()))
                ok = root.Field(entry.key()).Fail("is missing: the fallback table " + fallback->Name() + " has a text for it");
    return ok && file.Problems() == 0;
}

bool CheckLineTable(GameDataFile& file, const GameDataFile& fallback)
{
    const GameDataField root = RootField(file);
    if (!root.IsObject())
        return false;
    bool ok = root.OnlyKeys({ GameTexts::kLinesKey });
    const GameDataField lines = root.Field(GameTexts::kLinesKey);
    if (!lines.IsArray())
        return false;
    if (lines.Size() == 0)
        ok = lines.Fail("holds no line");
    for (size_t i = 0; i < lines.Size(); ++i)
    {
        std::string line;
        if (!lines.Element(i).Read(line, true))
        {
            ok = false;
            continue;
        }
        // The fallback is a precondition here: without an object at its root there are no keys to
        // find, and each line that reads as a text is reported.
        if (!fallback.Root().is_object() || !fallback.Root().contains(line))
            ok = lines.Element(i).Fail("\"" + line + "\" is not a key of the string table " + fallback.Name());
    }
    return ok && file.Problems() == 0;
}

bool CheckServiceSettings(GameDataFile& file)
{
    using Settings = Game::ServiceSettings;
    const GameDataField root = RootField(file);
    if (!root.IsObject())
        return false;
    bool ok = root.OnlyKeys({ Settings::kAnalyticsPhoneKey, Settings::kAnalyticsTabletKey, Settings::kAttributionDeveloperKey, Settings::kStoreAppId,
        Settings::kSocialAppId, Settings::kBackendTitleId });
    for (const char* name : { Settings::kAnalyticsPhoneKey, Settings::kAnalyticsTabletKey, Settings::kAttributionDeveloperKey, Settings::kStoreAppId,
             Settings::kSocialAppId, Settings::kBackendTitleId })
    {
        std::string text;
        // The read stands before "&& ok", so a name is still read and reported after an earlier
        // one has failed.
        ok = root.Field(name).Read(text, true) && ok;
    }
    return ok && file.Problems() == 0;
}

const std::vector<StringTable>& GetDefaultStringTables()
{
    static const std::vector<StringTable> s_Tables = [] {
        std::vector<StringTable> tables;
        GameDataFile fallback;
        // The list of languages must not be empty, for front() on an empty vector is undefined.
        const std::string fallbackPath = GetStringTableDataPath(GetShippedLanguages().front());
        if (!fallback.Load(fallbackPath) || !CheckStringTable(fallback, nullptr))
        {
            ErrorString(("The string tables cannot be written: " + fallbackPath + " is wrong").c_str());
            return tables;
        }
        tables.push_back({ GetShippedLanguages().front(), fallback.TextAsWritten() });
        for (size_t i = 1; i < GetShippedLanguages().size(); ++i)
        {
            const std::string& language = GetShippedLanguages()[i];
            const std::string text = CheckedText(GetStringTableDataPath(language), "string tables", [&fallback](GameDataFile& file) { return CheckStringTable(file, &fallback); });
            // One wrong language gives up the whole list, the fallback included, so a caller gets
            // a complete set or nothing.
            if (text.empty())
                return std::vector<StringTable>();
            tables.push_back({ language, text });
        }
        return tables;
    }();
    return s_Tables;
}

const std::string& GetDefaultLineTable()
{
    static const std::string s_Table = [] {
        // The fallback lives in this lambda and is captured by reference, which holds because the
        // check runs before the lambda returns.
        GameDataFile fallback;
        if (!fallback.Load(GetStringTableDataPath(GetShippedLanguages().front())))
            return std::string();
        return CheckedText(GetLineTableDataPath(), "line table", [&fallback](GameDataFile& file) { return CheckLineTable(file, fallback); });
    }();
    return s_Table;
}

const std::string& GetDefaultServiceSettings()
{
    static const std::string s_Table = CheckedText(GetServiceSettingsDataPath(), "service settings", CheckServiceSettings);
    return s_Table;
}
