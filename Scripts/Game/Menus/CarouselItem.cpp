/*
 * Fills a carousel card from its character record and animates its size. SetRecord stores the
 * record and Refresh draws it, reading the lock state once for the portrait, the lock icon and the
 * control. ScaleUp and ScaleDown tween towards the two scales set in Construct, while ResetScale
 * jumps straight to the normal one. OnSelected applies a playable record to the player.
 */
#include "Scripts/Game/Menus/CarouselItem.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Tween/TweenArguments.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::Vector3;

    GameObject* CarouselItem::ObjectOf(OrvixEngine::Component* component)
    {
        if (component == nullptr)
            Tarmic::RaiseNullReference();
        return static_cast<GameObject*>(component->GetGameObjectObject());
    }

    void CarouselItem::PlayClick()
    {
        SoundBank* bank = SoundBank::Instance();
        // Without a bank or its menu clips the click is silent rather than an error.
        if (bank != nullptr && bank->menuClips != nullptr)
            bank->Play(bank->menuClips->click, 0.0f);
    }

    void CarouselItem::Construct()
    {
        selectedScale = Vector3::get_one();
        normalScale = Vector3{ kNormalScale, kNormalScale, kNormalScale };
    }

    void CarouselItem::SetRecord(CharacterRecord* value)
    {
        record = value;
        Refresh();
    }

    void CarouselItem::Refresh()
    {
        if (record == nullptr)
            return;
        const bool unlocked = record->IsUnlocked();
        if (portrait == nullptr)
            Tarmic::RaiseNullReference();
        portrait->SetOverrideSprite(OrvixEngine::Resources::Load<OrvixEngine::Sprite>(record->portraitPath));
        OrvixEngine::Color colour = portrait->get_color();
        // Only the alpha changes, so the portrait keeps its colour: 1 when unlocked, 0.5 when
        // locked.
        colour.a = unlocked ? 1.0f : kLockedAlpha;
        portrait->set_color(colour);
        // Availability 1 leaves just the portrait and the lock state, so the texts, badge and tint
        // are switched off and the variant is not looked up.
        if (record->availability == 1)
        {
            for (OrvixEngine::Component* part : { static_cast<OrvixEngine::Component*>(nameText), static_cast<OrvixEngine::Component*>(kindText),
                     static_cast<OrvixEngine::Component*>(variantText), static_cast<OrvixEngine::Component*>(variantBadge),
                     static_cast<OrvixEngine::Component*>(kindTint) })
                ObjectOf(part)->SetActive(false);
        }
        else
        {
            if (nameText == nullptr || kindText == nullptr || variantText == nullptr || variantBadge == nullptr || kindTint == nullptr)
                Tarmic::RaiseNullReference();
            nameText->set_text(record->displayName);
            kindText->set_text(record->GetKindDescription());
            variantText->set_text(record->GetVariantLabel());
            if (variantSprites == nullptr)
                Tarmic::RaiseNullReference();
            // The negative test comes before the unsigned cast; with three sprites, variants 0 to
            // 2 pass and 3 raises. By then the texts are written, but the lock icon and control
            // are not.
            if (record->variant < 0 || static_cast<uint32_t>(record->variant) >= variantSprites->Length())
                Tarmic::RaiseIndexOutOfRange();
            variantBadge->SetOverrideSprite(variantSprites->Data()[record->variant]);
            kindTint->set_color(record->GetKindColour());
        }
        if (lockIcon == nullptr || cardControl == nullptr)
            Tarmic::RaiseNullReference();
        lockIcon->SetActive(!unlocked);
        cardControl->SetEnabled(unlocked);
    }

    void CarouselItem::ScaleTo(Vector3 scale)
    {
        // An inactive card keeps its scale, as no tween is started for it.
        if (!Self()->GetActiveSelf())
            return;
        Tweener::ScaleTo(Self(), TweenArgs({ { "scale", Boxed(scale) }, { "local", Boxed(true) }, { "duration", Boxed(kScaleTime) } }));
    }

    void CarouselItem::ScaleUp() { ScaleTo(selectedScale); }

    void CarouselItem::ScaleDown() { ScaleTo(normalScale); }

    void CarouselItem::ResetScale()
    {
        // The tweener keeps no component on the objects it moves, so there is none to remove here.
        Tweener::Stop(Self(), false);
        // Set after the stop, so a running tween cannot write over the resting scale.
        transform()->SetLocalScale(normalScale);
    }

    void CarouselItem::OnSelected()
    {
        // Only availability 1 is refused here; the carousel's play button is stricter and needs 0.
        if (record == nullptr || !record->IsUnlocked() || record->availability == 1)
            return;
        PlayClick();
        record->ApplyToPlayer();
    }
}

TARMIC_DEFINE_TABLE(Game::CarouselItem)
