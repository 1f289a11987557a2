// Character records, their unlocked flags, their labels and colours, and the tuning tables.
#include "Scripts/Game/Menus/CharacterRecord.h"

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Localization/Localization.h"
#include "Scripts/Game/Play/CharacterOutfit.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Play/PlayerController.h"

namespace Game
{
    namespace
    {
        // The array has three slots, one for each variant from 0 to 2, so a reader must bring any
        // other variant into that range before indexing it.
        FloatTriple* Triple(float a, float b, float c)
        {
            FloatTriple* table = FloatTriple::New(3);
            table->Data()[0] = a;
            table->Data()[1] = b;
            table->Data()[2] = c;
            return table;
        }

        // The stored flag hangs on the name alone: renaming a character gives it a new key and
        // leaves its old unlock behind. A null name yields just the suffix, so nameless records
        // would share one flag.
        TarmicString* UnlockedKey(TarmicString* name)
        {
            return Tarmic::StringConcat(name != nullptr ? name : Tarmic::StringEmpty(), Tarmic::StringNewUTF8(GameTexts::kUnlockedSuffix));
        }

        // The attachment setters accept null, so values pass through here before they are joined
        // or handed to the outfit.
        TarmicString* TextOrEmpty(TarmicString* value) { return value != nullptr ? value : Tarmic::StringEmpty(); }

        // Bounds both the colour table and HasKind. GameTexts::kKindKeys is indexed with the same
        // kind - 1, so it needs an entry for each new kind too.
        constexpr int32_t kKindCount = 11;
        // Kinds 1 to 11.
        constexpr float kKindColours[kKindCount][3] = {
            { 0.0f, 0.0f, 1.0f },
            { 0.9f, 0.74f, 0.23f },
            { 0.65f, 0.16f, 0.16f },
            { 0.64f, 0.8f, 0.35f },
            { 0.65f, 0.26f, 0.26f },
            { 0.72f, 0.53f, 0.4f },
            { 0.73f, 0.69f, 0.3f },
            { 0.73f, 0.33f, 0.83f },
            { 0.75f, 0.15f, 0.15f },
            { 0.78f, 0.15f, 0.21f },
            { 0.82f, 0.82f, 0.82f },
        };

        // Must pass before anything is indexed with kind - 1: kind 0 would read index -1, and kind
        // 12 would read index 11, one past the last row.
        bool HasKind(int32_t kind) { return kind >= 1 && kind <= kKindCount; }
    }

    // New tests RewardDuration alone to learn whether the tables exist, so all seven have to be
    // made together. The brake factors fall as the variant rises, from 0.9 to 0.8, while the other
    // rows grow.
    void CharacterTuningTables::MakeTables()
    {
        RewardDuration = Triple(1.2f, 1.35f, 1.5f);
        RewardScale = Triple(1.2f, 1.3f, 1.4f);
        BoostFactor = Triple(1.2f, 1.35f, 1.5f);
        BrakeFactor = Triple(0.9f, 0.85f, 0.8f);
        MaxSpeedFactor = Triple(1.1f, 1.2f, 1.3f);
        AccelerationFactor = Triple(1.1f, 1.25f, 1.4f);
        EvadeDuration = Triple(1.25f, 1.35f, 1.45f);
    }

    CharacterRecord* CharacterRecord::New(TarmicString* name, TarmicString* text1, TarmicString* text2, TarmicString* text3, TarmicString* text4,
        TarmicString* text5, TarmicString* displayName, TarmicString* look, TarmicString* portraitPath, int32_t availability, int32_t variant,
        int32_t kind)
    {
        if (CharacterTuningTables::RewardDuration == nullptr)
            CharacterTuningTables::MakeTables();
        // The numbers are stored as given, without a range check. GetVariantLabel and HasKind deal
        // with values outside their ranges when they are read.
        CharacterRecord* record = static_cast<CharacterRecord*>(Tarmic::ObjectNew(Class()));
        record->name = name;
        record->text1 = text1;
        record->text2 = text2;
        record->text3 = text3;
        record->text4 = text4;
        record->text5 = text5;
        record->displayName = displayName;
        record->look = look;
        record->portraitPath = portraitPath;
        record->availability = availability;
        record->variant = variant;
        record->kind = kind;
        // These four are not parameters: they start with defaults, and the catalog's owner of the
        // record replaces them through the setters.
        record->attachment1 = Tarmic::StringEmpty();
        record->attachment2 = Tarmic::StringEmpty();
        record->attachment3 = Tarmic::StringEmpty();
        record->lockedLabel = Tarmic::StringNewUTF8(GameTexts::kDefaultLockedLabel);
        return record;
    }

    bool CharacterRecord::IsUnlocked()
    {
        // Reads the store on each call and keeps no copy in the record, so a change made through
        // another record of the same name shows at once. Any value but 0 counts as unlocked.
        return OrvixEngine::PlayerPrefs::GetInt(UnlockedKey(name)) != 0;
    }

    void CharacterRecord::SetUnlocked(int32_t value)
    {
        OrvixEngine::PlayerPrefs::SetInt(UnlockedKey(name), value);
        // Tests for exactly 1, so writing 0 to lock the character again leaves the reward-bonus
        // flag as it was.
        if (value == 1 && name != nullptr && Tarmic::StringEqualsASCII(name, GameTexts::kRewardBonusCharacter))
            SaveData::Instance()->SetRewardBonusFlag(1);
    }

    TarmicString* CharacterRecord::GetVariantLabel()
    {
        // Variant 2 takes row 2, while 0, -1 and 7 all take row 0, which keeps the index inside
        // the key table.
        const int32_t row = variant == 1 || variant == 2 ? variant : 0;
        return Localization::GetLocalizedString(Tarmic::StringNewUTF8(GameTexts::kVariantLabelKeys[row]));
    }

    TarmicString* CharacterRecord::GetKindDescription()
    {
        if (!HasKind(kind))
            return Tarmic::StringEmpty();
        // Kind 1 uses key 0 and kind 11 uses key 10. If the lookup gives null, the prefix and
        // suffix are still joined around an empty text.
        TarmicString* text = Localization::GetLocalizedString(Tarmic::StringNewUTF8(GameTexts::kKindKeys[kind - 1]));
        return Tarmic::StringConcat(Tarmic::StringConcat(Tarmic::StringNewUTF8(GameTexts::kKindDescriptionPrefix), TextOrEmpty(text)),
            Tarmic::StringNewUTF8(GameTexts::kKindDescriptionSuffix));
    }

    OrvixEngine::Color CharacterRecord::GetKindColour()
    {
        if (!HasKind(kind))
            return OrvixEngine::Color{ 1.0f, 1.0f, 1.0f, 1.0f };
        const float* rgb = kKindColours[kind - 1];
        return OrvixEngine::Color{ rgb[0], rgb[1], rgb[2], 1.0f };
    }

    void CharacterRecord::ApplyToPlayer()
    {
        GameController* game = SceneLoader::Get<GameController>();
        PlayerController* player = game != nullptr ? game->player : nullptr;
        // A scene with a character but without the play scene's controller (the first play's look
        // is chosen before the controller wakes) dresses that character.
        if (!OrvixEngine::Object::OpImplicit(player))
            player = OrvixEngine::Object::FindObjectOfType<PlayerController>();
        if (!OrvixEngine::Object::OpImplicit(player))
        {
            OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8("No character in the scene to dress: the character is not applied"), nullptr);
            return;
        }
        // The variant and kind go in before the outfit is looked up, so a character without an
        // outfit component still gets its play values and only keeps its old look.
        player->SetCharacter(variant, kind);
        CharacterOutfit* outfit = player->GetComponent<CharacterOutfit>();
        if (outfit == nullptr)
            return;
        outfit->ApplySkin(TextOrEmpty(look));
        outfit->SetPart1(TextOrEmpty(attachment1));
        outfit->SetPart2(TextOrEmpty(attachment2));
        outfit->SetPart3(TextOrEmpty(attachment3));
    }
}

TARMIC_DEFINE_TABLE(Game::CharacterTuningTables)
TARMIC_DEFINE_TABLE(Game::CharacterRecord)
