// Loading the character table.
#include "Scripts/Game/Data/CharacterCatalog.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Game/Data/GameEnums.h"
#include "Scripts/Game/Data/JsonCodec.h"
#include "Scripts/Game/Data/JsonPath.h"
#include "Scripts/Game/GameTexts.h"

namespace Game
{
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    namespace
    {
        TarmicString* CatalogText(const char* text) { return Tarmic::StringNewUTF8(text); }

        void LogCatalogError(const std::string& text)
        {
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(text.c_str()), nullptr);
        }

        // One character object; raises with `member` naming what was being read.
        CharacterRecord* ReadCharacter(TarmicObject* element, const char*& member)
        {
            // `member` refers to the caller's variable and is set before each read, so when a read
            // raises, the handler in LoadText can still name the value at fault.
            member = "(the character itself)";
            // Null is tested first because the class is read through the pointer. A list, a text
            // or a number in place of an object is refused here.
            if (element == nullptr || element->m_Class != Hashtable::Class())
                Tarmic::RaiseInvalidCast("a character is not an object");
            member = GameTexts::kNameKey;
            TarmicString* name = JsonPath::GetText(element, CatalogText(member));
            // The five texts are passed on by position, so the order of kRecordTextKeys must match
            // the parameters of CharacterRecord::New.
            TarmicString* texts[5];
            for (int i = 0; i < 5; ++i)
            {
                member = GameTexts::kRecordTextKeys[i];
                texts[i] = JsonPath::GetText(element, CatalogText(member));
            }
            member = GameTexts::kDisplayNameKey;
            TarmicString* displayName = JsonPath::GetText(element, CatalogText(member));
            member = GameTexts::kSkinKey;
            // The skin is optional: when the key is absent the record gets the empty string, not
            // null. The portrait below follows the same rule.
            TarmicString* skin = JsonPath::Has(element, CatalogText(member)) ? JsonPath::GetText(element, CatalogText(member)) : Tarmic::StringEmpty();
            member = GameTexts::kPortraitKey;
            TarmicString* portrait = JsonPath::Has(element, CatalogText(member)) ? JsonPath::GetText(element, CatalogText(member)) : Tarmic::StringEmpty();
            int32_t look = 0;
            int32_t variant = 0;
            int32_t kind = 0;
            member = GameTexts::kLookKey;
            // The look is required, and a name outside the enum raises, which drops the whole
            // character rather than storing a default.
            if (!EnumTryParse<CharacterLook>(JsonPath::GetText(element, CatalogText(member)), look))
                Tarmic::RaiseArgument("not a member of CharacterLook");
            member = GameTexts::kVariantKey;
            // The variant may be absent and then stays 0; the test for the key runs first, so only
            // a name that is present but unknown raises.
            if (JsonPath::Has(element, CatalogText(member)) && !EnumTryParse<CharacterVariant>(JsonPath::GetText(element, CatalogText(member)), variant))
                Tarmic::RaiseArgument("not a member of CharacterVariant");
            member = GameTexts::kKindKey;
            if (!EnumTryParse<CharacterKind>(JsonPath::GetText(element, CatalogText(member)), kind))
                Tarmic::RaiseArgument("not a member of CharacterKind");
            // Everything that can fail is read before anything is stored or unlocked.
            member = GameTexts::kUnlockedKey;
            const bool unlocked = JsonPath::Has(element, CatalogText(member)) && JsonPath::GetBoolean(element, CatalogText(member));
            // Null stands for a key that is absent, which keeps it apart from a text that is
            // present but empty.
            TarmicString* parts[3] = { nullptr, nullptr, nullptr };
            for (int i = 0; i < 3; ++i)
            {
                member = GameTexts::kPartKeys[i];
                if (JsonPath::Has(element, CatalogText(member)))
                    parts[i] = JsonPath::GetText(element, CatalogText(member));
            }
            CharacterRecord* record = CharacterRecord::New(name, texts[0], texts[1], texts[2], texts[3], texts[4], displayName, skin, portrait, look, variant, kind);
            // A false flag writes nothing: loading never locks a character the player unlocked.
            if (unlocked)
                record->SetUnlocked(true);
            // Only parts named in the table replace what New set up: if just the second key is
            // present, attachment2 changes and the other two keep their values.
            if (parts[0] != nullptr)
                record->attachment1 = parts[0];
            if (parts[1] != nullptr)
                record->attachment2 = parts[1];
            if (parts[2] != nullptr)
                record->attachment3 = parts[2];
            return record;
        }
    }

    // The first call creates the catalog with an empty list. It does not read the table; records
    // appear only after Load or LoadText.
    CharacterCatalog* CharacterCatalog::Instance()
    {
        if (s_Instance == nullptr)
        {
            s_Instance = static_cast<CharacterCatalog*>(Tarmic::ObjectNew(Class()));
            s_Instance->CreateList();
        }
        return s_Instance;
    }

    void CharacterCatalog::CreateList()
    {
        // Puts a new list in place of the old one, so records loaded earlier are no longer in the
        // catalog.
        records = CharacterRecordList::New();
    }

    void CharacterCatalog::Load()
    {
        OrvixEngine::TextAsset* asset = OrvixEngine::Resources::Load<OrvixEngine::TextAsset>(CatalogText(GameTexts::kCharacterTablePath));
        if (asset == nullptr)
        {
            LogCatalogError(std::string("The character table \"") + GameTexts::kCharacterTablePath + "\" is not among the resources");
            // The list is left as it was, so callers go on with whatever records it already holds.
            return;
        }
        LoadText(asset->GetText());
    }

    // Records are added to the current list, not swapped in: loading a second text keeps the
    // earlier records and appends the new ones.
    void CharacterCatalog::LoadText(TarmicString* json)
    {
        if (records == nullptr)
            CreateList();
        TarmicObject* root = JsonCodec::Deserialize(json);
        // The order matters: the key is looked up only once the root is known to be an object.
        // Unusable text and a missing key end in the same message, which carries the parser's last
        // error position.
        if (root == nullptr || root->m_Class != Hashtable::Class() || !JsonPath::Has(root, CatalogText(GameTexts::kCharactersKey)))
        {
            LogCatalogError("The character table holds no \"" + std::string(GameTexts::kCharactersKey) + "\" list (parse error at " +
                std::to_string(JsonCodec::LastErrorPosition()) + ")");
            return;
        }
        // A raise in GetList is caught and leaves this null, so the one test below covers both
        // that case and a null result.
        ArrayList* characters = nullptr;
        try
        {
            characters = JsonPath::GetList(root, CatalogText(GameTexts::kCharactersKey));
        }
        catch (const Tarmic::ScriptException&)
        {
        }
        if (characters == nullptr)
        {
            LogCatalogError("The character table's \"" + std::string(GameTexts::kCharactersKey) + "\" member is not a list");
            return;
        }
        for (int32_t i = 0; i < characters->get_Count(); ++i)
        {
            // Declared outside the try block so that the handler can still read it, and reset for
            // each character so that no name carries over from the one before.
            const char* member = "";
            // The try block sits inside the loop so that one bad character does not cost the rest.
            // With ten characters and a fault in number 3, nine are added and the log names 3; the
            // character numbered 4 in the table then takes position 3 in a list that began empty,
            // so list positions need not match table positions.
            try
            {
                records->Add(ReadCharacter(characters->get_Item(i), member));
            }
            catch (const Tarmic::ScriptException& exception)
            {
                LogCatalogError("Character " + std::to_string(i) + " skipped: member \"" + member + "\": " +
                    Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(exception.Object())));
            }
        }
    }
}

TARMIC_DEFINE_TABLE(Game::CharacterCatalog)
