// Tutorial flags over the player-preferences store.
#include "Scripts/Game/Data/TutorialFlags.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/GameTexts.h"

namespace Game
{
    using OrvixEngine::PlayerPrefs;

    namespace
    {
        // A key never written reads as 0, which is what makes each tutorial pending on a fresh
        // store.
        int32_t FlagValue(const char* key) { return PlayerPrefs::GetInt(Tarmic::StringNewUTF8(key)); }
        void SetFlagValue(const char* key, int32_t value) { PlayerPrefs::SetInt(Tarmic::StringNewUTF8(key), value); }
    }

    TutorialFlags* TutorialFlags::Instance()
    {
        if (s_Instance == nullptr)
            s_Instance = static_cast<TutorialFlags*>(Tarmic::ObjectNew(Class()));
        return s_Instance;
    }

    // A count rather than a yes or no; IsShotTutorialPending compares it with kShotTutorialShots.
    int32_t TutorialFlags::GetShotCount() { return FlagValue(GameTexts::kShotTutorialKey); }
    void TutorialFlags::SetShotCount(int32_t value) { SetFlagValue(GameTexts::kShotTutorialKey, value); }
    int32_t TutorialFlags::GetDuelFlag() { return FlagValue(GameTexts::kDuelTutorialKey); }
    void TutorialFlags::SetDuelFlag(int32_t value) { SetFlagValue(GameTexts::kDuelTutorialKey, value); }
    // Any value but 0 is true here, a negative one included, whereas the pending tests below treat
    // negative values as not done.
    bool TutorialFlags::IsHintShown() { return FlagValue(GameTexts::kHintShownKey) != 0; }
    void TutorialFlags::SetHintShown(int32_t value) { SetFlagValue(GameTexts::kHintShownKey, value); }
    int32_t TutorialFlags::GetUnlockFlag() { return FlagValue(GameTexts::kUnlockTutorialKey); }
    void TutorialFlags::SetUnlockFlag(int32_t value) { SetFlagValue(GameTexts::kUnlockTutorialKey, value); }
    int32_t TutorialFlags::GetFirstRunFlag() { return FlagValue(GameTexts::kFirstRunKey); }
    void TutorialFlags::SetFirstRunFlag(int32_t value) { SetFlagValue(GameTexts::kFirstRunKey, value); }

    // Pending at counts 0, 1 and 2, and over at 3. Nothing in this class raises the count: the
    // caller has to write it with SetShotCount.
    bool TutorialFlags::IsShotTutorialPending() { return Instance()->GetShotCount() < kShotTutorialShots; }
    // Answers from the duel flag, so it is SetDuelFlag with 1 or more that ends it, not
    // SetHintShown.
    bool TutorialFlags::IsHintPending() { return Instance()->GetDuelFlag() <= 0; }
    bool TutorialFlags::IsUnlockHintPending() { return Instance()->GetUnlockFlag() <= 0; }
    bool TutorialFlags::IsFirstRunPending() { return Instance()->GetFirstRunFlag() <= 0; }
    // Goes through SaveData, whose getter turns a negative count into 0, so such a store also
    // counts as a first play. It ends when SetPlayCount stores 1 or more.
    bool TutorialFlags::IsFirstPlay() { return SaveData::Instance()->GetPlayCount() == 0; }
}

TARMIC_DEFINE_TABLE(Game::TutorialFlags)
