/*
 * Moves the panels of the game's display in and out and fills them with values. Most Show and Hide
 * methods only slide an object between a shown and a hidden local position through SlidePanelTo;
 * the object stays active, so its updates go on while it is out of view. The title and button
 * panels poll the player in Update, while the profile panel gets its data through the level
 * builder's events. The toggle panel works differently: it switches its object on and off and
 * holds one callback for its confirmation.
 */
#include "Scripts/Game/Menus/HudPanels.h"

#include <cmath>
#include <string>

#include "Platform/Tarmic/ClassLibrary/NumberFormat.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/Game/Menus/NullChecked.h"
#include "Scripts/Game/Menus/PictureSprite.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Tween/TweenArguments.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::Vector3;

    namespace
    {
        GameObject* ObjectOf(OrvixEngine::Component* component)
        {
            return static_cast<GameObject*>(NullChecked(component)->GetGameObjectObject());
        }

        // Plain digits without grouping, with a minus sign for negative values.
        TarmicString* Decimal(int32_t value)
        {
            return Tarmic::StringNewUTF8(std::to_string(value).c_str());
        }

        void SetActive(GameObject* object, bool active)
        {
            NullChecked(object)->SetActive(active);
        }
    }

    void SlidePanelTo(OrvixEngine::Component* moved, Vector3 to, float seconds)
    {
        Tweener::MoveToLocal(ObjectOf(moved), to, seconds);
    }

    void TitlePanel::Show(float seconds) { SlidePanelTo(panel, Vector3::get_zero(), seconds); }
    void TitlePanel::Hide(float seconds) { SlidePanelTo(panel, Vector3{ 0.0f, kHiddenY, 0.0f }, seconds); }

    // Two conditions decide whether the panel is in view: a reward is running (shown) and the HUD
    // is there (not hudAway). If a reward starts while the HUD is away, Update records it without
    // sliding, and the call with hudShown true brings the panel in.
    void TitlePanel::FollowHud(bool hudShown, float seconds)
    {
        hudAway = !hudShown;
        if (hudAway)
            Hide(seconds);
        else if (shown)
            Show(seconds);
    }

    void TitlePanel::Update()
    {
        PlayerController* skater = NullChecked(player);
        if (skater->IsRewardActive())
        {
            // Slides on the change only; without the flag a new tween would start in each frame of
            // the reward.
            if (!shown)
            {
                shown = true;
                if (!hudAway)
                    Show(kFollowTime);
            }
            // Written even while the HUD is away, so the bar is up to date when the panel slides
            // back.
            NullChecked(fillImage)->set_fillAmount(skater->GetRewardLeft());
            return;
        }
        if (shown)
        {
            shown = false;
            Hide(kFollowTime);
        }
    }

    void ScorePanel::Show(float seconds) { SlidePanelTo(panel, Vector3::get_zero(), seconds); }
    void ScorePanel::Hide(float seconds) { SlidePanelTo(panel, Vector3{ kHiddenX, 0.0f, 0.0f }, seconds); }

    void ResultsPanel::Show(float seconds) { SlidePanelTo(panel, Vector3::get_zero(), seconds); }
    void ResultsPanel::Hide(float seconds) { SlidePanelTo(panel, Vector3{ kHiddenX, 0.0f, 0.0f }, seconds); }

    // Slides its own object, where the panels above slide the one in their panel field.
    void ButtonPanel::Show(float seconds) { SlidePanelTo(this, Vector3::get_zero(), seconds); }
    void ButtonPanel::Hide(float seconds) { SlidePanelTo(this, Vector3{ 0.0f, kHiddenY, 0.0f }, seconds); }

    // Expects ascending thresholds. With {10, 20, 40} and 8 pips, a speed of 25 lies in band 2, a
    // quarter of the way from 20 to 40, and gives { 2, 2 }. A speed of 20 still belongs to band 1
    // and fills it: { 1, 8 }. From 40 on the result is { 3, 8 }.
    GaugeReading ButtonPanel::Read(float speed, const float* thresholds, int32_t count, int32_t pipCount)
    {
        // With no thresholds the next line would read before the start of the array.
        if (count <= 0)
            Tarmic::RaiseIndexOutOfRange();
        if (thresholds[count - 1] <= speed)
            return { count, pipCount };
        // Bounded: a speed that compares with nothing (NaN) stops in the last band.
        int32_t band = 0;
        while (band < count - 1 && !(speed <= thresholds[band]))
            ++band;
        // A band starts at the threshold before it; the first one starts at 0.
        const float low = band == 0 ? 0.0f : thresholds[band - 1];
        const float width = thresholds[band] - low;
        // A band of no width (two equal thresholds, or a first threshold of 0) is reached whole.
        const float fraction = width > 0.0f ? std::fmin((speed - low) / width, 1.0f) : 1.0f;
        // In the default rounding mode halves go to the even number, so 2.5 pips become 2 and 3.5
        // become 4. A negative speed gives a negative count, which Update shows as no pips lit.
        // For NaN, fmin picks the 1, so all pips are lit.
        return { band, static_cast<int32_t>(std::nearbyint(fraction * static_cast<float>(pipCount))) };
    }

    void ButtonPanel::Update()
    {
        // The player is checked here, which also covers its use for the speed below.
        Tarmic::Array<float>* thresholds = NullChecked(NullChecked(player)->coinSpeedThresholds);
        NullChecked(pips);
        NullChecked(markers);
        const GaugeReading reading = Read(player->GetSpeed(), thresholds->Data(), static_cast<int32_t>(thresholds->m_Length), static_cast<int32_t>(pips->m_Length));
        // Band 0 has a marker of its own, and band b above it uses markers[b - 1]. A reading of {
        // 2, 2 } turns on markers[1] and the pips 0 and 1, and turns the others off.
        SetActive(firstMarker, reading.band < 1);
        for (uint32_t i = 0; i < markers->m_Length; ++i)
            SetActive(markers->Data()[i], static_cast<int32_t>(i) == reading.band - 1);
        for (uint32_t j = 0; j < pips->m_Length; ++j)
            SetActive(pips->Data()[j], static_cast<int32_t>(j) < reading.lit);
    }

    void ProfilePanel::Show(float seconds) { SlidePanelTo(this, Vector3{ shownX, shownY, 0.0f }, seconds); }
    void ProfilePanel::Hide(float seconds) { SlidePanelTo(this, Vector3{ hiddenX, hiddenY, 0.0f }, seconds); }

    void ProfilePanel::Start()
    {
        LevelBuilder* builder = NullChecked(LevelBuilder::Instance());
        // The handlers are found by name and parameter count, so a change to either in
        // OnFriendShown or OnScoreChanged must be repeated here and in OnDestroy.
        builder->add_NextFriend(NextFriendEvent::FromMethod(this, Tarmic::ClassGetMethodFromName(Class(), "OnFriendShown", 4)));
        builder->add_FriendDistance(FriendDistanceEvent::FromMethod(this, Tarmic::ClassGetMethodFromName(Class(), "OnScoreChanged", 1)));
    }

    void ProfilePanel::OnDestroy()
    {
        // A delegate equals another of the same target and method, so new ones remove the pair.
        LevelBuilder* builder = LevelBuilder::Existing();
        // With no builder left there is nothing to unsubscribe from. Otherwise the removal keeps
        // the builder from calling a destroyed panel.
        if (builder == nullptr)
            return;
        builder->remove_NextFriend(NextFriendEvent::FromMethod(this, Tarmic::ClassGetMethodFromName(Class(), "OnFriendShown", 4)));
        builder->remove_FriendDistance(FriendDistanceEvent::FromMethod(this, Tarmic::ClassGetMethodFromName(Class(), "OnScoreChanged", 1)));
    }

    void ProfilePanel::OnFriendShown(TarmicString* name, int32_t score, TarmicString* picturePath, OrvixEngine::Texture* texture)
    {
        // Without both texts the whole call is dropped, the picture included.
        if (nameText == nullptr || scoreText == nullptr)
            return;
        nameText->set_text(name);
        OnScoreChanged(score);
        OrvixEngine::Sprite* sprite = WholeTextureSprite(texture);
        // A sprite made from the texture wins; the path is loaded from the resources only when
        // there is none.
        NullChecked(picture)->SetOverrideSprite(sprite != nullptr ? sprite : OrvixEngine::Resources::Load<OrvixEngine::Sprite>(picturePath));
    }

    void ProfilePanel::OnScoreChanged(int32_t score)
    {
        // Needed although OnFriendShown checks it too, because the distance event calls this
        // method directly.
        if (scoreText == nullptr)
            return;
        scoreText->set_text(Tarmic::StringNewUTF8(Tarmic::FormatWithPattern(score, true, score, kScoreFormat, false).c_str()));
    }

    bool SlideHideRoutine::MoveNext()
    {
        switch (step)
        {
            case 0:
            {
                // Stays set from the first step until the shrink time has passed, so other code
                // can tell that the items are still on their way out.
                panel->busy = true;
                Tarmic::Array<GameObject*>* items = NullChecked(panel->items);
                // The tweens start together, so one wait of kShrinkTime covers them all. The items
                // end at scale zero but are not deactivated here.
                for (uint32_t i = 0; i < items->m_Length; ++i)
                    Tweener::ScaleTo(NullChecked(items->Data()[i]), Vector3::get_zero(), SlidePanel::kShrinkTime);
                Next();
                return true;
            }
            case 1:
                if (!Waited(SlidePanel::kShrinkTime))
                    return true;
                Next();
                panel->busy = false;
                return false;
            default: return false;
        }
    }

    void SlidePanel::Start()
    {
        // The hint appears only while the play count is 0; otherwise this call hides it. Its
        // tweens run unscaled.
        NullChecked(hintPanel)->Show(SaveData::Instance()->GetPlayCount() == 0, true);
    }

    // Returns without waiting for the items to shrink; the busy field tells when they are done.
    void SlidePanel::HideItems()
    {
        SlideHideRoutine* routine = static_cast<SlideHideRoutine*>(Tarmic::ObjectNew(SlideHideRoutine::Class()));
        routine->panel = this;
        TimedRoutine::Run(this, routine);
    }

    void TogglePanel::Show(TarmicString* text, System::Action* callback, bool second)
    {
        gameObject()->SetActive(true);
        ObjectOf(secondButton)->SetActive(second);
        // Replaces the callback of an earlier Show. With null, Confirm just plays the sound and
        // closes.
        onConfirm = callback;
        NullChecked(label)->set_text(text);
    }

    void TogglePanel::Confirm()
    {
        SoundBank* bank = SoundBank::Instance();
        // Checked before the callback is touched, so a missing sound bank raises with the callback
        // still in place.
        if (bank == nullptr || bank->menuClips == nullptr)
            Tarmic::RaiseNullReference();
        bank->Play(bank->menuClips->close, 0.0f);
        if (onConfirm != nullptr)
        {
            // Cleared before the call, so that a callback that raises is not run again by the next Confirm.
            System::Action* callback = onConfirm;
            onConfirm = nullptr;
            callback->Invoke();
        }
        gameObject()->SetActive(false);
    }

    void PanelLink::SetNumber(int32_t number) { NullChecked(numberText)->set_text(Decimal(number)); }

    // The value goes to the image as given, with no clamping here.
    void FillBar::SetFill(float fill) { NullChecked(fillImage)->set_fillAmount(fill); }
}

TARMIC_DEFINE_TABLE(Game::TitlePanel)
TARMIC_DEFINE_TABLE(Game::ScorePanel)
TARMIC_DEFINE_TABLE(Game::ResultsPanel)
TARMIC_DEFINE_TABLE(Game::ButtonPanel)
TARMIC_DEFINE_TABLE(Game::ProfilePanel)
TARMIC_DEFINE_TABLE(Game::SlideHideRoutine)
TARMIC_DEFINE_TABLE(Game::SlidePanel)
TARMIC_DEFINE_TABLE(Game::TogglePanel)
TARMIC_DEFINE_TABLE(Game::PanelLink)
TARMIC_DEFINE_TABLE(Game::FillBar)
