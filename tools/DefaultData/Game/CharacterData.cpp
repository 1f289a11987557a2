// Checking the character catalog's data file against the game's enumerations and the builder's looks.
#include "tools/DefaultData/Game/CharacterData.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Scripts/Game/Data/GameEnums.h"
#include "Scripts/Game/GameTexts.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/GameDataFile.h"
#include "tools/DefaultData/Game/PortraitContent.h"

namespace BuildPaths
{
    // Validates the character table field by field and hands back the file's own text once nothing
    // is wrong. ReadCharacterTable loads the file through GameDataFile, CheckCharacterTable walks
    // the characters and passes their fields to CheckEnum and CheckAmong, and only after both
    // succeed is the file read again as raw bytes. A failed check is logged through the field and
    // the walk goes on, so one run reports many mistakes; a root that is no object or a character
    // list that is no array ends it at once.
    extern const char* const kGameDataFolder;
}

namespace
{
    namespace GT = GameTexts;

    // Passes an absent field unless it is required. A present one must spell a member's name
    // exactly, case included.
    template<class E>
    bool CheckEnum(const GameDataField& field, bool required, const char* enumeration)
    {
        std::string name;
        if (!field.Present())
            return !required || field.Fail("is missing");
        if (!field.Read(name))
            return false;
        // The null pointer is never read; its type alone picks the enumeration's table.
        const Tarmic::EnumTable& table = TarmicEnumTable(static_cast<E*>(nullptr));
        std::string members;
        for (size_t i = 0; i < table.m_Count; ++i)
        {
            if (name == table.m_Values[i].m_Name)
                return true;
            // Gathered during the search so that a miss can list the whole enumeration: members A,
            // B and C end up as "A, B, C".
            members += (i == 0 ? "" : ", ") + std::string(table.m_Values[i].m_Name);
        }
        return field.Fail("\"" + name + "\" is not a member of " + enumeration + " (" + members + ")");
    }

    // An absent field passes. With an empty prefix the whole name is looked up in known.
    bool CheckAmong(const GameDataField& field, const std::vector<std::string>& known, const std::string& prefix, const char* what)
    {
        std::string name;
        if (!field.Present())
            return true;
        if (!field.Read(name))
            return false;
        // The prefix comparison must stay first: it proves the name is at least that long, and
        // substr would throw on a shorter one.
        if (name.compare(0, prefix.size(), prefix) == 0 && std::find(known.begin(), known.end(), name.substr(prefix.size())) != known.end())
            return true;
        return field.Fail("\"" + name + "\" is not " + what);
    }
}

bool CheckCharacterTable(GameDataFile& file)
{
    const GameDataField root = RootField(file);
    if (!root.IsObject())
        return false;
    bool ok = root.OnlyKeys({ GT::kCharactersKey });
    const GameDataField characters = root.Field(GT::kCharactersKey);
    if (!characters.IsArray())
        return false;
    if (characters.Size() == 0)
        ok = characters.Fail("holds no character");
    // The kinds are merged into one list, so each part key is checked against the part names of
    // all kinds together.
    std::vector<std::string> parts;
    for (const std::vector<std::string>& kind : GetPartNames())
        parts.insert(parts.end(), kind.begin(), kind.end());
    std::set<std::string> names;
    std::set<std::string> displayNames;
    bool anyUnlocked = false;
    for (size_t i = 0; i < characters.Size(); ++i)
    {
        const GameDataField character = characters.Element(i);
        if (!character.IsObject())
        {
            ok = false;
            continue;
        }
        // The check stands left of "&& ok" here and below, so it still runs and logs after an
        // earlier failure.
        ok = character.OnlyKeys({ GT::kNameKey, GT::kRecordTextKeys[0], GT::kRecordTextKeys[1], GT::kRecordTextKeys[2], GT::kRecordTextKeys[3],
                 GT::kRecordTextKeys[4], GT::kDisplayNameKey, GT::kSkinKey, GT::kPortraitKey, GT::kLookKey, GT::kVariantKey, GT::kKindKey,
                 GT::kUnlockedKey, GT::kPartKeys[0], GT::kPartKeys[1], GT::kPartKeys[2] }) &&
            ok;
        std::string name;
        std::string displayName;
        ok = character.Field(GT::kNameKey).Read(name, true) && ok;
        for (const char* key : GT::kRecordTextKeys)
        {
            // The text itself is dropped; only its presence and type matter here.
            std::string text;
            ok = character.Field(key).Read(text, true) && ok;
        }
        ok = character.Field(GT::kDisplayNameKey).Read(displayName, true) && ok;
        // A name that could not be read stays empty and is skipped, so two characters lacking one
        // are not also reported as duplicates.
        if (!name.empty() && !names.insert(name).second)
            ok = character.Field(GT::kNameKey).Fail("\"" + name + "\" names a character twice");
        if (!displayName.empty() && !displayNames.insert(displayName).second)
            ok = character.Field(GT::kDisplayNameKey).Fail("\"" + displayName + "\" is another character's display name");
        ok = CheckAmong(character.Field(GT::kSkinKey), GetSkinNames(), GT::kSkinNamePrefix, "one of the builder's skins") && ok;
        ok = CheckAmong(character.Field(GT::kPortraitKey), GetPortraitPaths(), "", "one of the builder's portraits") && ok;
        for (const char* key : GT::kPartKeys)
            ok = CheckAmong(character.Field(key), parts, "", "one of the builder's outfit parts") && ok;
        ok = CheckEnum<Game::CharacterLook>(character.Field(GT::kLookKey), true, "CharacterLook") && ok;
        ok = CheckEnum<Game::CharacterVariant>(character.Field(GT::kVariantKey), false, "CharacterVariant") && ok;
        ok = CheckEnum<Game::CharacterKind>(character.Field(GT::kKindKey), true, "CharacterKind") && ok;
        // Starts false, so a value that fails to read does not count as an unlocked character.
        bool unlocked = false;
        ok = character.Field(GT::kUnlockedKey).Read(unlocked) && ok;
        anyUnlocked = anyUnlocked || unlocked;
    }
    if (!anyUnlocked)
        ok = characters.Fail("unlocks no character to start with");
    // The file's own count is asked too, so problems it noted before this check also fail the
    // table.
    return ok && file.Problems() == 0;
}

std::string GetCharacterDataPath()
{
    return std::string(BuildPaths::kGameDataFolder) + "/Characters.json";
}

std::string ReadCharacterTable()
{
    GameDataFile file;
    // The order matters: the check runs only on a file that loaded.
    if (!file.Load(GetCharacterDataPath()) || !CheckCharacterTable(file))
    {
        ErrorString(("The character table cannot be written: " + GetCharacterDataPath() + " is wrong").c_str());
        return std::string();
    }
    // Binary mode keeps the bytes as they stand, line endings included.
    std::ifstream in(GetCharacterDataPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string table = text.str();
    // A text ending in "}\r\n" loses both characters and ends in "}".
    while (!table.empty() && (table.back() == '\n' || table.back() == '\r'))
        table.pop_back();
    return table;
}
