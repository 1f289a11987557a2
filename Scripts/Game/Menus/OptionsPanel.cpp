// The offers panel: the choice of offers, the two slots and the coin line, the blinks, the
// rewarded video and the static button actions.
#include "Scripts/Game/Menus/OptionsPanel.h"

#include <cmath>
#include <limits>
#include <string>

#include "Platform/Tarmic/ClassLibrary/NonGenericCollections.h"
#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Audio/SoundSettings.h"
#include "Scripts/Game/Data/BoxedNumber.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Menus/MenuSounds.h"
#include "Scripts/Game/Menus/MenuTexts.h"
#include "Scripts/Game/Menus/NullChecked.h"
#include "Scripts/Game/Menus/SceneHelpers.h"
#include "Scripts/Game/Play/GameController.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Services/AdsManager.h"
#include "Scripts/UI/Graphics/Graphic.h"

namespace Game
{
    using OrvixEngine::Vector3;
    using OrvixEngine::UI::Button;

    namespace
    {
        OrvixEngine::GameObject* OfferObject(OrvixEngine::Component* component)
        {
            return static_cast<OrvixEngine::GameObject*>(NullChecked(component)->GetGameObjectObject());
        }

        bool OfferShown(Button* button) { return OfferObject(button)->GetActiveSelf(); }

        void ShowOffer(OrvixEngine::Component* component, bool shown) { OfferObject(component)->SetActive(shown); }

        TarmicString* OfferText(const std::string& text) { return Tarmic::StringNewUTF8(text.c_str()); }

        std::string Utf8Of(TarmicString* text) { return text != nullptr ? Tarmic::StringToUTF8(text) : std::string(); }
    }

    void OptionsPanel::Construct() { rowDrop = 120.0f; }

    // WriteCoinLine moves the coin group to zero while the balance covers the price, so its first
    // position is kept here for the way back.
    void OptionsPanel::RecordLayout() { coinGroupHome = NullChecked(coinGroup)->GetLocalPosition(); }

    void OptionsPanel::OnEnable()
    {
        PopupBase::OnEnable();
        GameController* controller = NullChecked(SceneLoader::Get<GameController>());
        // Measured against the saved best: a best of 100 and a run to 90 leave 10, which offers a
        // continue. A run that equals or beats the best leaves 0 or less and does not set the
        // offer, nor does one that is 25 short.
        const int32_t shortOfBest = SaveData::Instance()->GetBestDistance() - NullChecked(controller->player)->GetDistanceIndex();
        if (shortOfBest >= 1 && shortOfBest <= kContinueReach)
            continueOffer = true;
        Refresh();
    }

    bool OptionsPanel::RateRule(int32_t playCount)
    {
        // Play counts 0, 8 and 16 pass, 24 does not, 32 does.
        return playCount < 17 ? playCount % 8 == 0 : playCount % 16 == 0;
    }

    OfferChoice OptionsPanel::Choose(const OfferInputs& in)
    {
        OfferChoice choice;
        choice.gift = true;
        // The first gift never waits.
        choice.giftWaiting = in.giftStep > 0 && in.secondsSinceGift < in.giftWait;
        if (choice.giftWaiting)
        {
            // Subtracted in 64 bits because a negative number of seconds since the gift could push
            // the difference past 32 bits. Adding 59 rounds up: 61 seconds left show 2 minutes, 60
            // show 1 and a single second still shows 1, so a waiting gift never shows 0.
            const int64_t left = static_cast<int64_t>(in.giftWait) - in.secondsSinceGift;
            choice.waitMinutes = static_cast<int32_t>((left + 59) / 60);
        }
        choice.visible = 1;
        if (!in.rated && RateRule(in.playCount))
        {
            choice.rate = true;
            ++choice.visible;
        }
        // A balance equal to the price already unlocks. Unlock and video exclude each other, so
        // with the gift and the rating request the count reaches 3 at most.
        if (in.balance < in.price)
            choice.video = in.playCount >= 2 && in.videoReady && !in.videoUsed;
        else
            choice.unlock = true;
        if (choice.video || choice.unlock)
            ++choice.visible;
        // Three can only mean gift, rating and one of the other two; dropping the gift leaves two
        // for the two slots. The count itself stays at 3, which is enough for Refresh, as it only
        // asks whether the count is 1.
        if (choice.visible == 3)
            choice.gift = false;
        return choice;
    }

    void OptionsPanel::Refresh()
    {
        const bool gateOpen = !TutorialFlags::IsFirstRunPending() && !TutorialFlags::IsUnlockHintPending();
        for (uint32_t i = 0; tutorialGated != nullptr && i < tutorialGated->Length(); ++i)
            ShowOffer(tutorialGated->Data()[i], gateOpen);

        SaveData* data = SaveData::Instance();
        LevelBuilder* builder = LevelBuilder::Instance();
        // Filled by position, so the order must follow the fields of OfferInputs; several
        // neighbours are int32_t, and a swap of those would compile unnoticed.
        const OfferInputs inputs = { data->GetCoins(), builder->GetFirstTimeBonus(), data->GetPlayCount(), data->HasRated() != 0, data->GetLevelSetting(),
            data->GetDailyStamp(), builder->GetLevelValue(), AdsManager::Instance()->IsRewardedVideoReady(), videoUsed };
        const OfferChoice choice = Choose(inputs);

        // Both arrays share one order, and it also decides the slots: with the gift hidden and
        // rate and unlock shown, rate takes the first slot and unlock the second. The showing loop
        // below starts at 1 because the gift is handled by itself.
        Button* const buttons[] = { giftButton, rateButton, unlockButton, videoButton };
        const bool shown[] = { choice.gift, choice.rate, choice.unlock, choice.video };
        for (Button* button : buttons)
            ShowOffer(button, false);
        ShowOffer(giftButton, true);
        // A gift that waits stays in sight but cannot be pressed; one whose wait is over can again.
        giftButton->SetEnabled(!choice.giftWaiting);
        for (int i = 1; i < 4; ++i)
            ShowOffer(buttons[i], shown[i]);
        ShowOffer(giftButton, choice.gift);

        NullChecked(buttonRow)->SetLocalPosition(choice.visible == 1 ? Vector3{ 0.0f, -rowDrop, 0.0f } : Vector3::get_zero());
        NullChecked(rowPair)->SetActive(choice.visible != 1);
        // Shown again on each refresh because WriteCoinLine hides it, along with rowPair, when the
        // balance covers the price; that call must therefore come after these two lines.
        NullChecked(rowExtra)->SetActive(true);

        int32_t placed = 0;
        for (Button* button : buttons)
        {
            if (!OfferShown(button) || placed == 2)
                continue;
            PlaceInSlot(button, placed == 0 ? firstSlot : secondSlot, placed == 0 ? firstSlotLabel : secondSlotLabel, LabelOf(button, choice));
            ++placed;
        }
        // A slot that gets no button this time says nothing: the unlock's line under an empty slot
        // stayed after a draw spent the coins.
        if (placed < 2)
            NullChecked(secondSlotLabel)->set_text(Tarmic::StringNewUTF8(""));
        // Must follow the placing: with the price covered it takes the unlock button out of its
        // slot and into the coin group, and a later placing would pull it back.
        WriteCoinLine(inputs.balance, inputs.price);

        StopAllCoroutines();
        // A blink stopped in the middle of a flash (this refresh's stop, or the panel hidden while
        // it blinked) left its button yellow and shrunk until that button's next cycle: every offer
        // starts again from its resting look.
        for (Button* button : buttons)
            OfferBlinkRoutine::Show(button, false);
        // A panel closed by its own video's continue has nothing to blink.
        if (!gameObject()->GetActiveInHierarchy())
            return;
        // Only buttons that can be pressed get a number, so a waiting gift neither blinks nor uses
        // up a phase.
        int32_t number = 0;
        for (Button* button : buttons)
            if (OfferShown(button) && button->GetEnabled())
                BlinkRoutine(button, number++);
    }

    TarmicString* OptionsPanel::LabelOf(Button* button, const OfferChoice& choice)
    {
        // The minutes are joined straight onto the localized text, so any space between them has
        // to come from that text.
        if (button == giftButton)
            return choice.giftWaiting ? OfferText(Utf8Of(Localized(MenuTexts::kGiftWaitKey)) + std::to_string(choice.waitMinutes))
                                      : Localized(MenuTexts::kFreeGiftKey);
        if (button == unlockButton)
            return Localized(MenuTexts::kUnlockKey);
        if (button == videoButton)
            return Localized(continueOffer ? MenuTexts::kContinueKey : MenuTexts::kVideoCoinsKey);
        return Localized(MenuTexts::kRateKey);
    }

    void OptionsPanel::PlaceInSlot(Button* button, OrvixEngine::Transform* slot, OrvixEngine::UI::Text* label, TarmicString* text)
    {
        NullChecked(label)->set_text(text);
        OrvixEngine::Transform* moved = button->transform();
        moved->SetParent(NullChecked(slot), false);
        moved->SetLocalPosition(Vector3::get_zero());
    }

    void OptionsPanel::WriteCoinLine(int32_t balance, int32_t price)
    {
        OrvixEngine::UI::Text* line = NullChecked(coinText);
        // The same comparison as in Choose, so the unlock button is active whenever it is moved
        // here.
        if (balance >= price)
        {
            coinGroup->SetLocalPosition(Vector3::get_zero());
            OrvixEngine::Transform* unlock = unlockButton->transform();
            unlock->SetParent(coinGroup, false);
            unlock->SetLocalPosition(Vector3::get_zero());
            line->transform()->SetLocalPosition(Vector3{ 0.0f, kCoinTextRise, 0.0f });
            line->set_text(OfferText(Utf8Of(Localized(MenuTexts::kUnlockNowKey)) + MenuTexts::kUnlockNowPrefix + std::to_string(price) +
                MenuTexts::kUnlockNowSuffix));
            rowExtra->SetActive(false);
            rowPair->SetActive(false);
            return;
        }
        coinGroup->SetLocalPosition(coinGroupHome);
        line->transform()->SetLocalPosition(Vector3::get_zero());
        const std::string separator = MenuTexts::kCoinLineSeparator;
        // A balance of 30 against a price of 100 starts the line with 70. The subtraction is done
        // in 64 bits so that a negative balance cannot overflow it.
        line->set_text(OfferText(std::to_string(static_cast<int64_t>(price) - balance) + separator +
            Utf8Of(System::StringToUpperInvariant(Localized(MenuTexts::kCoinsNeededKey))) + separator + Utf8Of(Localized(MenuTexts::kCoinsNeededForKey))));
    }

    void OptionsPanel::BlinkRoutine(Button* button, int32_t number)
    {
        OfferBlinkRoutine* routine = static_cast<OfferBlinkRoutine*>(Tarmic::ObjectNew(OfferBlinkRoutine::Class()));
        routine->button = button;
        routine->number = number;
        TimedRoutine::Run(this, routine);
    }

    void OfferBlinkRoutine::Light(bool lit) { Show(button, lit); }

    // Sets colour and scale together, so one call with false undoes a flash at whatever point it
    // stopped.
    void OfferBlinkRoutine::Show(Button* offer, bool lit)
    {
        OrvixEngine::UI::Graphic* graphic = NullChecked(offer->GetComponent<OrvixEngine::UI::Graphic>());
        OrvixEngine::UI::Graphic::CallSetColor(graphic, lit ? Yellow() : OrvixEngine::Color{ 1.0f, 1.0f, 1.0f, 1.0f });
        const float scale = lit ? kBlinkScale : 1.0f;
        offer->transform()->SetLocalScale(Vector3{ scale, scale, scale });
    }

    bool OfferBlinkRoutine::MoveNext()
    {
        // Steps: the phase's wait, four flashes, the period's rest; then the cycle starts over.
        if (step == 0)
        {
            Next();
            return true;
        }
        // Number 0 waits 1.25 s, goes through four quarter seconds and rests 3.75 s; number 1
        // waits 3.75 s and rests 1.25 s. A full cycle takes about 6 s for both, which keeps them
        // 2.5 s apart.
        const float waits[] = { kPeriod * Phase(), kFlash, kFlash, kFlash, kFlash, kPeriod * (1.0f - Phase()) };
        if (!Waited(waits[step - 1]))
            return true;
        // The end of steps 1 and 3 lights the button, the end of 2 and 4 puts it out; step 5 is
        // the dark quarter second after the second flash and changes nothing.
        if (step <= 4)
            Light(step % 2 == 1);
        if (step == 6)
            step = 0;
        Next();
        return true;
    }

    bool OptionsPanel::RewardAmountOf(TarmicObject* reward, int32_t balance, int32_t& amount)
    {
        System::Collections::Hashtable* record = reward != nullptr && Tarmic::ObjectIsInstanceOf(reward, System::Collections::Hashtable::Class())
            ? static_cast<System::Collections::Hashtable*>(reward)
            : nullptr;
        double number = 0.0;
        if (record == nullptr || !BoxedNumberOf(record->get_Item(Tarmic::StringNewUTF8(MenuTexts::kRewardAmountKey)), number))
            return false;
        // With a balance of 2,000,000,000 there is room for 147,483,647 more. A negative balance
        // counts as 0, so the room never exceeds the int32_t range that the cast below needs.
        const double room = static_cast<double>(std::numeric_limits<int32_t>::max()) - std::max(balance, 0);
        // Written as a negated range so that NaN, which fails both range tests, is refused too;
        // 2.5 passes the range but not the floor test. On false, amount keeps the value it had.
        if (!(number >= 0.0 && number <= room) || std::floor(number) != number)
            return false;
        amount = static_cast<int32_t>(number);
        return true;
    }

    void OptionsPanel::WatchVideo()
    {
        // GetSoundOption is read as true for sound off, hence the negation. The value travels
        // inside the callback, so a player who had sound off does not get it switched on when the
        // video ends.
        const bool soundWasOn = !SoundSettings::GetSoundOption();
        SoundSettings::SetEffectsVolume(0.0f);
        SoundSettings::SetMusicVolume(0.0f);
        OptionsPanel* self = this;
        AdsManager::Instance()->ShowRewardedVideo(
            RewardedVideoCallback::FromLambda([self, soundWasOn](bool completed, TarmicObject* reward) { self->OnVideoResult(completed, reward, soundWasOn); }));
    }

    void OptionsPanel::OnVideoResult(bool completed, TarmicObject* reward, bool soundWasOn)
    {
        if (soundWasOn)
        {
            SoundSettings::SetEffectsVolume(1.0f);
            SoundSettings::SetMusicVolume(1.0f);
        }
        // Marked as used before anything is granted, so a second completed result grants nothing
        // and Choose no longer offers the video. An unreadable amount uses it up as well.
        if (completed && !videoUsed)
        {
            videoUsed = true;
            GameController* controller = NullChecked(SceneLoader::Get<GameController>());
            if (continueOffer)
            {
                controller->ContinueRun();
                gameObject()->SetActive(false);
            }
            else
            {
                int32_t amount = 0;
                if (RewardAmountOf(reward, SaveData::Instance()->GetCoins(), amount))
                {
                    CoinRewardPopup* popup = NullChecked(OrvixEngine::CastTo<CoinRewardPopup>(controller->popupOne));
                    popup->gameObject()->SetActive(true);
                    popup->Reward(amount);
                }
                else
                    OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8(MenuTexts::kRewardUnreadableError), this);
            }
        }
        Refresh();
    }

    void OptionsPanel::PlayAfterInterstitial()
    {
        // Made once and kept for later calls. It captures nothing and looks the controller up when
        // it runs, so it does not hold on to one from an earlier scene; with no controller the
        // scene is reloaded.
        if (s_NextStep == nullptr)
            s_NextStep = System::Action::FromLambda([] {
                if (GameController* controller = SceneLoader::Get<GameController>())
                    controller->RestartLevel();
                else
                    SceneLoader::ReloadScene();
            });
        if (SaveData::Instance()->GetPlayCount() > 3)
            AdsManager::Instance()->ShowInterstitial(s_NextStep);
        else
            s_NextStep->Invoke();
    }

    void OptionsPanel::OpenUnlockScreen()
    {
        PlayClickClip();
        NullChecked(NullChecked(SceneLoader::Get<GameController>())->unlockScreen)->SetActive(true);
    }

    void OptionsPanel::FadeOut()
    {
        PlayClickClip();
        NullChecked(SceneLoader::Get<GameController>())->OnFadeClicked();
    }
}

TARMIC_DEFINE_TABLE(Game::OfferBlinkRoutine)
TARMIC_DEFINE_TABLE(Game::OptionsPanel)
