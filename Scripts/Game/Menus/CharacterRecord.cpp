// Character records and their unlocked flags.
#include "Scripts/Game/Menus/CharacterRecord.h"

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Play/CharacterOutfit.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Engine/Debug.h"

namespace Game
{
    namespace
    {
        FloatTriple* Triple(float a, float b, float c)
        {
            FloatTriple* table = FloatTriple::New(3);
            table->Data()[0] = a;
            table->Data()[1] = b;
            table->Data()[2] = c;
            return table;
        }

        TarmicString* UnlockedKey(TarmicString* name)
        {
            return Tarmic::StringConcat(name != nullptr ? name : Tarmic::StringEmpty(), Tarmic::StringNewUTF8(GameTexts::kUnlockedSuffix));
        }
    }

    CharacterRecord* CharacterRecord::New(TarmicString* name, TarmicString* text1, TarmicString* text2, TarmicString* text3, TarmicString* text4,
        TarmicString* text5, TarmicString* displayName, TarmicString* skinName, TarmicString* portraitPath, int32_t firstCategory,
        int32_t secondCategory, int32_t thirdCategory)
    {
        if (RewardDuration == nullptr)
            MakeTables();
        CharacterRecord* record = static_cast<CharacterRecord*>(Tarmic::ObjectNew(Class()));
        record->name = name;
        record->text1 = text1;
        record->text2 = text2;
        record->text3 = text3;
        record->text4 = text4;
        record->text5 = text5;
        record->displayName = displayName;
        record->skinName = skinName;
        record->portraitPath = portraitPath;
        record->firstCategory = firstCategory;
        record->secondCategory = secondCategory;
        record->thirdCategory = thirdCategory;
        record->part1 = Tarmic::StringEmpty();
        record->part2 = Tarmic::StringEmpty();
        record->part3 = Tarmic::StringEmpty();
        record->priceLabel = Tarmic::StringNewUTF8(GameTexts::kDefaultPriceLabel);
        return record;
    }

    void CharacterRecord::MakeTables()
    {
        RewardDuration = Triple(1.2f, 1.35f, 1.5f);
        RewardScale = Triple(1.2f, 1.3f, 1.4f);
        BoostFactor = Triple(1.2f, 1.35f, 1.5f);
        BrakeFactor = Triple(0.9f, 0.85f, 0.8f);
        MaxSpeedFactor = Triple(1.1f, 1.2f, 1.3f);
        AccelerationFactor = Triple(1.1f, 1.25f, 1.4f);
        EvadeDuration = Triple(1.25f, 1.35f, 1.45f);
    }

    bool CharacterRecord::IsUnlocked()
    {
        return OrvixEngine::PlayerPrefs::GetInt(UnlockedKey(name)) != 0;
    }

    void CharacterRecord::SetUnlocked(bool unlocked)
    {
        OrvixEngine::PlayerPrefs::SetInt(UnlockedKey(name), unlocked ? 1 : 0);
        if (unlocked && name != nullptr && Tarmic::StringEqualsASCII(name, GameTexts::kRewardBonusCharacter))
            SaveData::Instance()->SetRewardBonusFlag(1);
    }

    void CharacterRecord::ApplyLook()
    {
        PlayerController* player = OrvixEngine::Object::FindObjectOfType<PlayerController>();
        if (player == nullptr)
        {
            OrvixEngine::Debug::LogWarning(Tarmic::StringNewUTF8("No player's character is in the scene: the look is not applied"), nullptr);
            return;
        }
        player->SetCharacter(secondCategory, thirdCategory);
        CharacterOutfit* outfit = player->GetComponent<CharacterOutfit>();
        if (outfit == nullptr)
            return;
        auto text = [](TarmicString* value) { return value != nullptr ? value : Tarmic::StringEmpty(); };
        outfit->ApplySkin(text(skinName));
        outfit->SetPart1(text(part1));
        outfit->SetPart2(text(part2));
        outfit->SetPart3(text(part3));
    }
}
