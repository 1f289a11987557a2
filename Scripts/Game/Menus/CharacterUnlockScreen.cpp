/*
 * Sells a randomly drawn character for the saved coins and plays the reveal. OnEnable sets the
 * cards swaying and records the rest poses that ResetView later puts back. OnCardChosen checks the
 * balance and draws the record before anything changes, then hands both card and record to
 * UnlockRoutine. That routine calls TakeAndGather, OpenDoors, NarrowLight and ShowResult in this
 * order, with a wait between them. The charge and the unlock are written in the first of these, so
 * they stand even if the animation is cut short.
 */
#include "Scripts/Game/Menus/CharacterUnlockScreen.h"

#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Data/CharacterCatalog.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Data/TutorialFlags.h"
#include "Scripts/Game/GameScriptImage.h"
#include "Scripts/Game/Menus/CarouselItem.h"
#include "Scripts/Game/Menus/NullChecked.h"
#include "Scripts/Game/Menus/PopupPanel.h"
#include "Scripts/Game/Menus/SceneHelpers.h"
#include "Scripts/Game/Menus/ScreenTexts.h"
#include "Scripts/Game/Rink/LevelBuilder.h"
#include "Scripts/Game/Tween/TweenArguments.h"

namespace Game
{
    TARMIC_REGISTER_CLASS(kGameImageName, CharacterUnlockScreen)
    TARMIC_REGISTER_CLASS(kGameImageName, HintTourRoutine)
    TARMIC_REGISTER_CLASS(kGameImageName, UnlockRoutine)

    using OrvixEngine::GameObject;
    using OrvixEngine::Transform;
    using OrvixEngine::Vector3;

    namespace
    {
        // Switching the text's whole object on or off hides the label without touching its string.
        GameObject* ObjectOfText(OrvixEngine::UI::Text* text)
        {
            return static_cast<GameObject*>(NullChecked(text)->GetGameObjectObject());
        }

        // Takes the slot rather than the clip, because the clip can only be read once the bank and
        // its clip set are known to exist. Without them the sequence goes on silently.
        void PlayUnlockClip(OrvixEngine::AudioClip* EffectClipSet::*slot)
        {
            SoundBank* bank = SoundBank::Instance();
            if (bank != nullptr && bank->effectClips != nullptr)
                bank->Play(bank->effectClips->*slot, 0.0f);
        }

        void FlashWhite(float seconds)
        {
            NullChecked(PopupPanel::LoadPersistentPrefab())->Show(1.0f, 1.0f, 1.0f, 1.0f, true, seconds, 0.0f, false, nullptr);
        }

        void StopTweens(GameObject* target) { Tweener::Stop(NullChecked(target), false); }
    }

    // Asked anew on each use: the label, the balance check and the charge all call this, so they
    // agree as long as the level builder's figure does not change in between.
    int32_t CharacterUnlockScreen::Price()
    {
        return NullChecked(LevelBuilder::Instance())->GetFirstTimeBonus();
    }

    void CharacterUnlockScreen::OnEnable()
    {
        PopupBase::OnEnable();
        NullChecked(priceText)->set_text(System::StringConcat(Localized(ScreenTexts::kUnlockPriceKey), Tarmic::StringNewUTF8(std::to_string(Price()).c_str())));
        // Read once, so that the panel's visibility and the start of the tour follow the same
        // answer.
        const bool hintPending = TutorialFlags::IsUnlockHintPending();
        NullChecked(hintPanel)->Show(hintPending, true);
        if (hintPending)
            StartHintTour();

        Tweener::MoveTo(NullChecked(floatingMarker), TweenArgs({ { "y", Boxed(static_cast<float>(markerHeight)) }, { "local", Boxed(true) },
                                                        { "duration", Boxed(kMarkerTime) }, { "ease", Boxed(kMarkerEase) }, { "loop", Boxed(kLoopOnce) } }));

        const uint32_t count = NullChecked(cards)->Length();
        // Besides holding the positions, a non-null array tells ResetView that there are rest
        // poses to go back to.
        cardPositions = Vector3Array::New(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            GameObject* card = NullChecked(cards->Data()[i]);
            Transform* at = card->GetTransform();
            // Each card overwrites this, so the last card's scale is the one ResetView gives to
            // all of them. The layout's cards therefore have to share one scale.
            cardScale = at->GetLocalScale();
            const Vector3 position = at->GetLocalPosition();
            // Recorded before the bobbing tween starts, since that tween changes y. A card resting
            // at y 50 then moves between 50 and 50 + kBobHeight.
            cardPositions->Data()[i] = position;
            Tweener::MoveTo(card, TweenArgs({ { "y", Boxed(position.y + kBobHeight) }, { "local", Boxed(true) }, { "duration", Boxed(kBobTime) },
                                      { "ease", Boxed(kFloatEase) }, { "loop", Boxed(kLoopBackAndForth) } }));
            // Starting at +kRockAngle and turning to -kRockAngle makes the back-and-forth loop
            // swing evenly around the upright position.
            at->SetLocalEulerAngles(Vector3{ 0.0f, 0.0f, kRockAngle });
            Tweener::RotateTo(card, TweenArgs({ { "angles", Boxed(Vector3{ 0.0f, 0.0f, -kRockAngle }) }, { "local", Boxed(true) },
                                        { "duration", Boxed(kRockTime) }, { "ease", Boxed(kFloatEase) }, { "loop", Boxed(kLoopBackAndForth) } }));
        }

        NullChecked(revealLight)->SetActive(false);
        // NarrowLight squeezes the light to zero width, so its rest scale has to be kept here for
        // ResetView.
        revealScale = revealLight->GetTransform()->GetLocalScale();
        Transform* left = NullChecked(leftDoor)->GetTransform();
        Transform* right = NullChecked(rightDoor)->GetTransform();
        // The door poses must be read while the doors are closed, because OpenDoors moves and
        // turns the same transforms.
        leftDoorPosition = left->GetLocalPosition();
        leftDoorAngles = left->GetLocalEulerAngles();
        rightDoorPosition = right->GetLocalPosition();
        rightDoorAngles = right->GetLocalEulerAngles();
    }

    void CharacterUnlockScreen::StartHintTour()
    {
        HintTourRoutine* routine = static_cast<HintTourRoutine*>(Tarmic::ObjectNew(HintTourRoutine::Class()));
        // The routine runs on after this call returns, so it carries its own pointer to the screen
        // for the hint and the cards.
        routine->screen = this;
        TimedRoutine::Run(this, routine);
    }

    // The step is the index of the card the hint goes to next: each pass moves the hint over one
    // card and then advances.
    bool HintTourRoutine::MoveNext()
    {
        HintPanel* hint = NullChecked(screen->hintPanel);
        const int32_t count = screen->cards != nullptr ? static_cast<int32_t>(screen->cards->Length()) : 0;
        // The first card gets the hint at once. Each later step first leaves it at the previous
        // card for kStopTime, returning true meanwhile to be called again.
        if (step > 0 && !Waited(kStopTime))
            return true;
        if (step >= count)
        {
            // Round again while the hint still shows; the tour ends with it.
            if (!hint->gameObject()->GetActiveSelf())
                return false;
            step = 0;
            return MoveNext();
        }
        Transform* at = hint->transform();
        const Vector3 own = at->GetLocalPosition();
        const float x = NullChecked(screen->cards->Data()[step])->GetTransform()->GetLocalPosition().x;
        // Only x follows the card, so the hint keeps its own height and depth. The x is local to
        // the card's parent and is applied under the hint's parent, so the two parents have to
        // line up horizontally.
        at->SetLocalPosition(Vector3{ x, own.y, own.z });
        Next();
        return true;
    }

    // Works in two passes over the catalog: the first counts records per variant to weigh the
    // variants, the second walks to the chosen record. Null means nothing could be drawn, and the
    // caller must then charge nothing.
    CharacterRecord* CharacterUnlockScreen::DrawCharacter()
    {
        // Drawing until a record of the rolled variant and of availability 0 comes up would never
        // end on a catalog without one: the same odds come from the candidate lists directly.
        CharacterRecordList* records = CharacterCatalog::Instance()->Records();
        const int32_t count = records != nullptr ? records->get_Count() : 0;
        int32_t all[3] = { 0, 0, 0 };
        int32_t drawable[3] = { 0, 0, 0 };
        for (int32_t i = 0; i < count; ++i)
        {
            CharacterRecord* record = records->get_Item(i);
            // The variant indexes the three-slot counters below, so values outside 0 to 2 have to
            // be dropped first.
            if (record == nullptr || record->variant < 0 || record->variant > 2)
                continue;
            ++all[record->variant];
            drawable[record->variant] += record->availability == 0 ? 1 : 0;
        }
        float weights[3] = { 0.0f, 0.0f, 0.0f };
        float total = 0.0f;
        for (int v = 0; v < 3; ++v)
        {
            // A variant's odds shrink by the share of its records that can be drawn. With odds of
            // 0.6 and one drawable record out of four, the weight is 0.6 * 1 / 4 = 0.15. The test
            // for zero records avoids a division by zero.
            weights[v] = all[v] > 0 ? kVariantOdds[v] * static_cast<float>(drawable[v]) / static_cast<float>(all[v]) : 0.0f;
            total += weights[v];
        }
        if (total <= 0.0f)
        {
            OrvixEngine::Debug::LogError(
                Tarmic::StringNewUTF8("CharacterUnlockScreen: the character catalog has no record of availability 0 and variant 0 to 2; nothing is drawn"),
                this);
            return nullptr;
        }
        // The weights need not add up to 1, so the roll spans their total. With weights 0.5, 0 and
        // 0.25 the total is 0.75, and a roll of 0.6 passes variant 0, skips variant 1 and lands on
        // variant 2.
        const float x = OrvixEngine::Random::Range(0.0f, total);
        int32_t variant = 0;
        float below = 0.0f;
        for (int v = 0; v < 3; ++v)
        {
            if (weights[v] <= 0.0f)
                continue;
            // Set before the comparison, so a roll equal to the total still ends on the last
            // variant that has weight. A variant without weight is skipped above, which guarantees
            // at least one drawable record for the next roll.
            variant = v;
            below += weights[v];
            if (x < below)
                break;
        }
        int32_t pick = OrvixEngine::Random::Range(0, drawable[variant]);
        for (int32_t i = 0; i < count; ++i)
        {
            CharacterRecord* record = records->get_Item(i);
            // The countdown comes last in the condition, so only matching records use it up: a
            // pick of 2 passes two matches and returns the third. The tests must match those of
            // the counting pass, or the pick would no longer fit the count.
            if (record != nullptr && record->variant == variant && record->availability == 0 && pick-- == 0)
                return record;
        }
        return nullptr;
    }

    void CharacterUnlockScreen::OnCardChosen(GameObject* card)
    {
        const int32_t coins = SaveData::Instance()->GetCoins();
        // A balance equal to the price is enough: 100 coins at a price of 100 leave 0.
        if (coins < Price())
        {
            // Opened from the menu the screen is reachable with any balance; it never goes below 0.
            OrvixEngine::Debug::Log(Tarmic::StringNewUTF8(
                ("CharacterUnlockScreen: the balance " + std::to_string(coins) + " is below the price " + std::to_string(Price()) + "; nothing is drawn").c_str()));
            return;
        }
        // Drawn before the charge and before any visible change, so a catalog with nothing to draw
        // costs no coins and leaves the screen as it was.
        CharacterRecord* record = DrawCharacter();
        if (record == nullptr)
            return;
        CarouselItem::PlayClick();
        ObjectOfText(priceText)->SetActive(false);
        NullChecked(floatingMarker)->SetActive(true);
        // Hiding the panel also ends the hint tour, which checks at the end of each round whether
        // the panel is still active.
        NullChecked(hintPanel)->gameObject()->SetActive(false);
        UnlockRoutine* routine = static_cast<UnlockRoutine*>(Tarmic::ObjectNew(UnlockRoutine::Class()));
        routine->screen = this;
        routine->card = card;
        routine->record = record;
        TimedRoutine::Run(this, routine);
    }

    void CharacterUnlockScreen::TakeAndGather(UnlockRoutine* routine)
    {
        PlayUnlockClip(&EffectClipSet::unlock1);
        NullChecked(drawGroup)->SetActive(true);
        NullChecked(resultGroup)->SetActive(false);
        // Stays hidden through the whole reveal; ShowResult brings it back as its last act.
        NullChecked(closeButton)->SetActive(false);

        TutorialFlags* flags = TutorialFlags::Instance();
        // Adds one instead of setting a fixed value, so the flag counts the draws.
        flags->SetUnlockFlag(flags->GetUnlockFlag() + 1);
        // Has to be read before SetUnlocked below, or each draw would look like a character
        // already owned.
        routine->wasUnlocked = routine->record->IsUnlocked();
        ObjectOfText(resultText)->SetActive(false);
        routine->record->SetUnlocked(1);
        SaveData* data = SaveData::Instance();
        // Reads the balance again instead of taking it from OnCardChosen: 250 coins at a price of
        // 100 become 150. A character already owned costs the same.
        data->SetCoins(data->GetCoins() - Price());

        for (uint32_t i = 0; i < NullChecked(cards)->Length(); ++i)
        {
            GameObject* card = NullChecked(cards->Data()[i]);
            // The bobbing and rocking loops have to stop first, or they would work against the
            // gathering tweens on the same transform.
            StopTweens(card);
            // The chosen card glides to the centre of its parent and turns upright, while the
            // others shrink to nothing where they are.
            if (card == routine->card)
            {
                Tweener::MoveTo(card, TweenArgs({ { "x", Boxed(0.0f) }, { "y", Boxed(0.0f) }, { "local", Boxed(true) }, { "duration", Boxed(kGatherTime) } }));
                Tweener::RotateTo(card, TweenArgs({ { "angles", Boxed(Vector3::get_zero()) }, { "local", Boxed(true) }, { "duration", Boxed(kGatherTime) } }));
            }
            else
                Tweener::ScaleTo(card, TweenArgs({ { "scale", Boxed(Vector3::get_zero()) }, { "duration", Boxed(kGatherTime) }, { "ease", Boxed(kRevealEase) } }));
        }
    }

    void CharacterUnlockScreen::OpenDoors()
    {
        NullChecked(leftDoor)->SetActive(true);
        NullChecked(rightDoor)->SetActive(true);
        NullChecked(revealLight)->SetActive(true);
        FlashWhite(kFirstFlash);
        PlayUnlockClip(&EffectClipSet::unlock2);
        for (GameObject* door : { leftDoor, rightDoor })
        {
            // The sign mirrors the doors. The left one moves by -kDoorTravel and turns to
            // +kDoorAngle, the right one does the opposite. The target is reckoned from where the
            // door stands now, so both must be at rest when this starts.
            const float side = door == leftDoor ? -1.0f : 1.0f;
            const Vector3 at = door->GetTransform()->GetLocalPosition();
            Tweener::MoveTo(door, TweenArgs({ { "x", Boxed(at.x + side * kDoorTravel) }, { "local", Boxed(true) }, { "duration", Boxed(kDoorTime) },
                                      { "ease", Boxed(kRevealEase) } }));
            Tweener::RotateTo(door, TweenArgs({ { "angles", Boxed(Vector3{ 0.0f, 0.0f, -side * kDoorAngle }) }, { "local", Boxed(true) },
                                      { "duration", Boxed(kDoorTime) }, { "ease", Boxed(kRevealEase) } }));
        }
    }

    void CharacterUnlockScreen::NarrowLight()
    {
        // Width goes to 0 and height to 0.4, so the light closes to a vertical line. The narrowing
        // starts from whatever scale the light has at that moment.
        Tweener::ScaleTo(NullChecked(revealLight),
            TweenArgs({ { "scale", Boxed(Vector3{ 0.0f, 0.4f, 1.0f }) }, { "duration", Boxed(kNarrowTime) }, { "ease", Boxed(kRevealEase) } }));
    }

    void CharacterUnlockScreen::ShowResult(CharacterRecord* record, bool wasUnlocked)
    {
        ObjectOfText(resultText)->SetActive(true);
        if (wasUnlocked)
            resultText->set_text(Localized(ScreenTexts::kUnlockOwnedKey));
        else
        {
            // Clears a message left by an earlier draw. A new character gets the player's unlock
            // sound instead of a text, in addition to the effect clip that plays in both cases.
            resultText->set_text(Tarmic::StringNewUTF8(""));
            SoundBank* bank = SoundBank::Instance();
            if (bank != nullptr && bank->playerClips != nullptr)
                bank->Play(bank->playerClips->unlock, 0.0f);
        }
        FlashWhite(kResultFlash);
        PlayUnlockClip(&EffectClipSet::unlock3);
        NullChecked(drawGroup)->SetActive(false);
        NullChecked(resultGroup)->SetActive(true);

        GameObject* copy = OrvixEngine::Object::Instantiate<GameObject>(NullChecked(cardPrefab));
        CarouselItem* shown = NullChecked(NullChecked(copy)->GetComponent<CarouselItem>());
        copy->SetActive(true);
        Transform* at = shown->transform();
        // Passing false and then zeroing the position and setting the scale to one makes the copy
        // take its place and size from the showcase slot.
        at->SetParent(NullChecked(showcaseSlot), false);
        at->SetLocalPosition(Vector3::get_zero());
        at->SetLocalScale(Vector3::get_one());
        // The record goes in first, so that Refresh and OnSelected find the drawn character on the
        // card.
        shown->SetRecord(record);
        shown->Refresh();
        shown->OnSelected();
        NullChecked(closeButton)->SetActive(true);
    }

    // Runs the reveal as a small state machine. Each later case returns true until its wait is
    // over, then does its one action and advances. The card, the record and the earlier lock state
    // travel in the routine's own fields.
    bool UnlockRoutine::MoveNext()
    {
        switch (step)
        {
            case 0:
                screen->TakeAndGather(this);
                Next();
                return true;
            case 1:
                if (!Waited(kGatherWait))
                    return true;
                // By now the card has been given its time to reach the centre; it disappears as
                // the white flash and the opening doors take over.
                NullChecked(card)->SetActive(false);
                screen->OpenDoors();
                Next();
                return true;
            case 2:
                if (!Waited(kDoorWait))
                    return true;
                screen->NarrowLight();
                Next();
                return true;
            case 3:
                if (!Waited(kNarrowWait))
                    return true;
                // Advancing before the result is shown means a further call would fall to the
                // default case and not show the result a second time.
                Next();
                screen->ShowResult(record, wasUnlocked);
                return false;
            default: return false;
        }
    }

    // Tests exactly the objects that ResetView touches, so a caller can ask here first when the
    // scene may be going away. The marker, hint panel and close button are left out because the
    // reset does not use them.
    bool CharacterUnlockScreen::ViewIsAlive()
    {
        using OrvixEngine::Object;
        if (!Object::OpImplicit(priceText) || cards == nullptr)
            return false;
        for (Object* part : { static_cast<Object*>(leftDoor), static_cast<Object*>(rightDoor), static_cast<Object*>(drawGroup),
                 static_cast<Object*>(resultGroup), static_cast<Object*>(revealLight) })
            if (!Object::OpImplicit(part))
                return false;
        for (uint32_t i = 0; i < cards->Length(); ++i)
            if (!Object::OpImplicit(cards->Data()[i]))
                return false;
        return true;
    }

    void CharacterUnlockScreen::ResetView()
    {
        // Without recorded positions OnEnable has not got as far as saving the rest poses, and
        // restoring would write unset values into the layout.
        if (cardPositions == nullptr)
            return;
        ObjectOfText(priceText)->SetActive(true);
        const uint32_t count = NullChecked(cards)->Length();
        // Limited by both lengths, since the positions were sized by the card count at the time of
        // OnEnable. The cards' angles are not restored here, because OnEnable sets them itself
        // before the rocking starts.
        for (uint32_t i = 0; i < count && i < cardPositions->Length(); ++i)
            NullChecked(cards->Data()[i])->GetTransform()->SetLocalPosition(cardPositions->Data()[i]);
        for (uint32_t i = 0; i < count; ++i)
        {
            GameObject* card = NullChecked(cards->Data()[i]);
            card->SetActive(true);
            // The gathering tween may still be shrinking the card, so it is stopped before the
            // scale is put back.
            StopTweens(card);
            card->GetTransform()->SetLocalScale(cardScale);
        }
        NullChecked(leftDoor)->SetActive(false);
        NullChecked(rightDoor)->SetActive(false);
        NullChecked(drawGroup)->SetActive(true);
        NullChecked(resultGroup)->SetActive(false);
        NullChecked(revealLight)->SetActive(true);
        // Stopped before the poses are written below, or a door or light tween still under way
        // would carry on from the restored values.
        for (GameObject* target : { revealLight, leftDoor, rightDoor })
            StopTweens(target);
        revealLight->GetTransform()->SetLocalScale(revealScale);
        leftDoor->GetTransform()->SetLocalPosition(leftDoorPosition);
        leftDoor->GetTransform()->SetLocalEulerAngles(leftDoorAngles);
        rightDoor->GetTransform()->SetLocalPosition(rightDoorPosition);
        rightDoor->GetTransform()->SetLocalEulerAngles(rightDoorAngles);
    }
}

TARMIC_DEFINE_TABLE(Game::HintTourRoutine)
TARMIC_DEFINE_TABLE(Game::UnlockRoutine)
TARMIC_DEFINE_TABLE(Game::CharacterUnlockScreen)
