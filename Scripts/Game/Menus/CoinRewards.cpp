/*
 * Runs the coin and reward sequences as routines whose MoveNext is a switch on a step number.
 * Spawn places the coins and starts one CoinFlightRoutine for each, so the flights share only the
 * panel and the callback. Grant starts a GiftGrantRoutine, which after its wait calls FinishGrant,
 * and that opens the reward window and calls Reward on it. Here the saved coins change in Reward
 * alone; the floating coins are display, and any counting on arrival is left to the callback.
 */
#include "Scripts/Game/Menus/CoinRewards.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/Game/Menus/NullChecked.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/Menus/HudPanels.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Menus/WindowTexts.h"
#include "Scripts/Game/Tween/TweenArguments.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::Random;
    using OrvixEngine::Vector3;

    namespace
    {
        void ScaleCoin(GameObject* coin, Vector3 scale, float seconds, int32_t ease)
        {
            Tweener::ScaleTo(coin, TweenArgs({ { "scale", Boxed(scale) }, { "duration", Boxed(seconds) }, { "ease", Boxed(ease) } }));
        }

        // A random side: +1 or -1.
        float RandomSign() { return Random::Range(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f; }
    }

    // Both calls aim at fixed points, zero when shown and kHiddenX when hidden, so a repeated call
    // heads for the same place instead of moving the panel further.
    void FloatingRewardPanel::Show(float seconds) { SlidePanelTo(panel, Vector3::get_zero(), seconds); }
    void FloatingRewardPanel::Hide(float seconds) { SlidePanelTo(panel, Vector3{ kHiddenX, 0.0f, 0.0f }, seconds); }

    void FloatingRewardPanel::Spawn(int32_t count, float fx, float fy, System::Action* onArrived)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GameObject* coin = static_cast<GameObject*>(NullChecked(OrvixEngine::Object::Instantiate(NullChecked(coinPrefab))));
            coin->GetTransform()->SetParent(transform(), true);
            const OrvixEngine::Rect pixels = NullChecked(canvas)->get_pixelRect();
            const float width = pixels.get_width();
            const float height = pixels.get_height();
            // Side and distance are drawn separately for each axis, so a coin lands diagonally off
            // the point and never on it. On a canvas 1000 pixels wide with fx 0.5, x falls between
            // 450 and 460 or between 540 and 550.
            const float sx = RandomSign();
            const float sy = RandomSign();
            const float rx = Random::Range(kNearSpread * width, kFarSpread * width);
            const float ry = Random::Range(kNearSpread * height, kFarSpread * height);
            coin->GetTransform()->SetPosition(Vector3{ fx * width + sx * rx, fy * height + sy * ry, 0.0f });
            CoinFlightRoutine* routine = static_cast<CoinFlightRoutine*>(Tarmic::ObjectNew(CoinFlightRoutine::Class()));
            routine->panel = this;
            routine->coin = coin;
            // The index sets only the coin's turn: all coins are created in this call, and the
            // routines wait for different times.
            routine->index = i;
            routine->onArrived = onArrived;
            TimedRoutine::Run(this, routine);
        }
    }

    // Returns true to be called again and false when finished; a case whose wait is not over
    // returns without advancing. The waits add up to 0.5 + 0.25 + 0.4 + 0.25 = 1.4 seconds for
    // coin 0, and to 1.7 for coin 2, whose first wait is 0.8.
    bool CoinFlightRoutine::MoveNext()
    {
        switch (step)
        {
            case 0:
                // Zero scale keeps the coin out of sight until its turn to pop in.
                coin->GetTransform()->SetLocalScale(Vector3::get_zero());
                Next();
                return true;
            case 1:
                if (!Waited(kFirstDelay + kStagger * static_cast<float>(index)))
                    return true;
                ScaleCoin(coin, Vector3::get_one(), kPopTime, kPopEase);
                Next();
                return true;
            case 2:
                if (!Waited(kPopTime))
                    return true;
                // The target's position is read once, as the flight starts, so a counter that
                // moves during the flight is not followed.
                Tweener::MoveTo(coin, TweenArgs({ { "position", Boxed(NullChecked(panel->coinTarget)->GetTransform()->GetPosition()) },
                                          { "duration", Boxed(kFlightTime) }, { "ease", Boxed(kFlightEase) } }));
                Next();
                return true;
            case 3:
                if (!Waited(kFlightWait))
                    return true;
                ScaleCoin(coin, Vector3::get_zero(), kShrinkTime, kShrinkEase);
                Next();
                return true;
            case 4:
                if (!Waited(kShrinkTime))
                    return true;
                // The step advances before the callback runs, so a further call would reach the
                // default case and could not report the same arrival twice.
                Next();
                OrvixEngine::Object::Destroy(coin);
                NullChecked(onArrived)->Invoke();
                return false;
            default: return false;
        }
    }

    void CoinRewardPopup::Reward(int32_t amount)
    {
        SaveData* save = SaveData::Instance();
        // The balance is credited before any display work, so a missing text, icon or clip further
        // down cannot cost the player the amount.
        save->SetCoins(AddToCount(save->GetCoins(), amount));
        NullChecked(PopupPanel::LoadPersistentPrefab())->Show(1.0f, 1.0f, 1.0f, 1.0f, true, kFlashTime, 0.0f, false, nullptr);
        SoundBank* bank = SoundBank::Instance();
        if (bank == nullptr || bank->playerClips == nullptr)
            Tarmic::RaiseNullReference();
        bank->Play(bank->playerClips->coin, 0.0f);
        NullChecked(amountText)->set_text(Tarmic::StringNewUTF8(std::to_string(amount).c_str()));
        Tweener::MoveTo(static_cast<GameObject*>(NullChecked(coinIcon)->GetGameObjectObject()),
            TweenArgs({ { "y", Boxed(static_cast<float>(coinBobHeight)) }, { "local", Boxed(true) }, { "duration", Boxed(kBobTime) },
                { "ease", Boxed(kBobEase) }, { "loop", Boxed(kBobLoop) } }));
    }

    void CoinRewardPopup::Update()
    {
        if (OrvixEngine::Input::GetKeyDown(Tarmic::StringNewUTF8(WindowTexts::kBackKeyName)))
            CloseWindow(this);
    }

    void FirstRunPopup::Grant(int32_t amount)
    {
        // Every call gets a routine of its own with its own amount, so two calls make two grants.
        GiftGrantRoutine* routine = static_cast<GiftGrantRoutine*>(Tarmic::ObjectNew(GiftGrantRoutine::Class()));
        routine->popup = this;
        routine->amount = amount;
        TimedRoutine::Run(this, routine);
    }

    void FirstRunPopup::FinishGrant(int32_t amount)
    {
        // The reward window is checked before anything is saved, so a missing one stops the grant
        // while the level setting is still unchanged.
        CoinRewardPopup* reward = NullChecked(rewardPopup);
        SaveData* save = SaveData::Instance();
        save->SetLevelSetting(save->GetLevelSetting() + 1);
        gameObject()->SetActive(false);
        reward->gameObject()->SetActive(true);
        reward->Reward(amount);
        TutorialFlags* flags = TutorialFlags::Instance();
        flags->SetFirstRunFlag(flags->GetFirstRunFlag() + 1);
    }

    bool GiftGrantRoutine::MoveNext()
    {
        switch (step)
        {
            case 0:
                Next();
                return true;
            case 1:
                if (!Waited(FirstRunPopup::kGrantDelay))
                    return true;
                // FinishGrant deactivates the popup this routine was started on, so it has to be
                // the last step, with no wait left after it.
                Next();
                popup->FinishGrant(amount);
                return false;
            default: return false;
        }
    }
}

// Each class whose table the header declares extern needs its own line here.
TARMIC_DEFINE_TABLE(Game::CoinFlightRoutine)
TARMIC_DEFINE_TABLE(Game::FloatingRewardPanel)
TARMIC_DEFINE_TABLE(Game::CoinRewardPopup)
TARMIC_DEFINE_TABLE(Game::GiftGrantRoutine)
TARMIC_DEFINE_TABLE(Game::FirstRunPopup)
