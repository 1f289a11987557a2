// The controller's answers to the menu's and the end-of-run panels' buttons: the gift, rating and
// sharing, the window openers, the dialog, the fade, the record link, the saved looks.
#include <cmath>

#include "Platform/Tarmic/TarmicArray.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Menus/FadeColour.h"
#include "Scripts/Game/Menus/MenuSounds.h"
#include "Scripts/Game/Menus/NullChecked.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Play/CharacterOutfit.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Services/SocialManager.h"

namespace Game
{
    namespace
    {
        constexpr float kFadeSeconds = 0.5f;
        // Gift amounts drawn at random are rounded to multiples of this step.
        constexpr int32_t kGiftStep = 10;

        void OpenWindow(OrvixEngine::GameObject* window) { NullChecked(window)->SetActive(true); }

        // Calls Shrink with a time of zero on the persistent popup before the window is activated.
        // The popup goes through NullChecked here, while BeginRun simply skips a missing one.
        void OpenAfterShrink(OrvixEngine::GameObject* window)
        {
            NullChecked(PopupPanel::LoadPersistentPrefab())->Shrink(0.0f);
            OpenWindow(window);
        }
    }

    // Turns a random draw into the amount shown. Both operands are cast to float because integer
    // division would drop the remainder before rounding: a draw of 37 gives 3.7, rounds to 4 and
    // returns 40, where 37 / 10 in integers would end at 30. A draw of 4 rounds down to 0.
    int32_t GameController::GiftAmount(int32_t draw, bool firstGift, int32_t unlockPrice)
    {
        // The first gift ignores the draw and is returned exactly as passed in, without rounding
        // to the step.
        if (firstGift)
            return unlockPrice;
        return OrvixEngine::Mathf::RoundToInt(static_cast<float>(draw) / static_cast<float>(kGiftStep)) * kGiftStep;
    }

    void GameController::OnGiftClicked()
    {
        PlayClickClip();
        // The next gift's wait counts from this press, whatever happens after it.
        SaveData::Instance()->StampGiftTime();
        LevelBuilder* builder = LevelBuilder::Instance();
        // The draw is made on every press, even when GiftAmount then discards it for the
        // first-time bonus.
        const int32_t draw = OrvixEngine::Random::Range(builder->GetBonusMin(), builder->GetBonusMax());
        FirstRunPopup* popup = NullChecked(firstRunPopup);
        popup->gameObject()->SetActive(true);
        popup->Grant(GiftAmount(draw, TutorialFlags::IsFirstRunPending(), builder->GetFirstTimeBonus()));
    }

    void GameController::OnRateClicked()
    {
        PlayClickClip();
        SocialManager::Instance()->OpenRatingPage();
    }

    void GameController::OnShareClicked()
    {
        PlayClickClip();
        GameController* self = this;
        // The lambda copies the plain controller pointer and hands the outcome to OnShareResult,
        // which ignores it.
        SocialManager::Instance()->ShareScore(SaveData::Instance()->GetBestDistance(),
            SocialLoginCallback::FromLambda([self](bool shared) { self->OnShareResult(shared); }));
    }

    // The social network shows the post itself; the play scene has nothing to add.
    void GameController::OnShareResult(bool) {}

    // Unlike the unlock screen, side panel and main menu, this window opens without shrinking the
    // persistent popup first.
    void GameController::OpenInfoPopup()
    {
        PlayClickClip();
        OpenWindow(NullChecked(popupTwo)->gameObject());
    }

    void GameController::OpenUnlockScreen()
    {
        PlayClickClip();
        OpenAfterShrink(unlockScreen);
    }

    void GameController::OpenSidePanel()
    {
        PlayClickClip();
        OpenAfterShrink(sidePanel);
    }

    void GameController::OpenMainMenu()
    {
        PlayClickClip();
        OpenAfterShrink(NullChecked(mainMenu)->gameObject());
    }

    void GameController::OpenLinkPanel()
    {
        PlayClickClip();
        OpenWindow(linkPanel);
    }

    void GameController::RefreshOffers() { NullChecked(optionsPanel)->Refresh(); }

    // Starts the fade and leaves the rest to the callback: when the popup invokes it,
    // OnFadeFinished reloads the scene.
    void GameController::OnFadeClicked()
    {
        PlayClickClip();
        // The callback is built on the first press and kept in the field, so later presses pass
        // the same object.
        if (afterFade == nullptr)
        {
            GameController* self = this;
            afterFade = System::Action::FromLambda([self] { self->OnFadeFinished(); });
        }
        const OrvixEngine::Color colour = FadeColour::Colour();
        NullChecked(PopupPanel::LoadPersistentPrefab())->Show(colour.r, colour.g, colour.b, colour.a, false, kFadeSeconds, 0.0f, true, afterFade);
    }

    // The run is left behind a covered screen: the level starts over.
    void GameController::OnFadeFinished() { SceneLoader::ReloadScene(); }

    void GameController::ShowDialog(TarmicString* text, System::Action* onConfirm, bool secondButton)
    {
        NullChecked(togglePanel)->Show(text, onConfirm, secondButton);
    }

    void GameController::ConfirmDialog() { NullChecked(togglePanel)->Confirm(); }

    // Reacts only to switching on, which closes the record panel; switching off does nothing.
    void GameController::OnBestLinkToggled(bool value)
    {
        if (value)
            PopupBase::CloseWindow(recordPanel);
    }

    // Puts the saved look on every outfit found under piecesRoot. The look is read once, before
    // the loop, so all of them get the same one.
    void GameController::ApplySavedLooks()
    {
        TarmicString* look = SaveData::Instance()->GetEnemyPart1();
        Tarmic::Array<CharacterOutfit*>* outfits = NullChecked(piecesRoot)->GetComponentsInChildren<CharacterOutfit>(true);
        for (uint32_t i = 0; i < outfits->Length(); ++i)
            outfits->Data()[i]->ApplySkin(look);
    }
}
