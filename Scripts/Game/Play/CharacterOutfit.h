// The dress of a character model: a skin texture on a material the model's chosen renderers share,
// and up to three parts (prefabs loaded by name, attached under anchors of the model). On the
// player's character the look is saved and restored at start; other characters only show a skin.
// It also offers the run's effects: detachable parts that slide off as loose copies, and show or
// hide switches for the accessory and the effect objects.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Renderer.h"

namespace Game
{
    // Marks a character whose random look may be the player's own skin.
    struct RandomLookMarker : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(RandomLookMarker, OrvixEngine::TarmicBehaviour, "Game", "RandomLookMarker")
    };

    struct CharacterOutfit : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(CharacterOutfit, OrvixEngine::TarmicBehaviour, "Game", "CharacterOutfit")
        TARMIC_FIELD(OrvixEngine::Component*, modelRoot, Tarmic::kFieldPublic)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::Renderer*>*, recolourSet, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, rewardEffect, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, skatingEffect, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, part1Anchor, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, part2Anchor, Tarmic::kFieldPublic)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::GameObject*>*, detachableParts, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, part3Anchor, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, part1, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::GameObject*, part2, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::GameObject*, part3, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Material*, material, Tarmic::kFieldPrivate)
        TARMIC_FIELD(System::Action*, lookChanged, Tarmic::kFieldPrivate)
        // What an obstacle becomes when the rewarded character smashes it.
        TARMIC_FIELD(OrvixEngine::GameObject*, smashPrefab, Tarmic::kFieldPublic)
        // The spray shown under skatingEffect while the skater moves, a copy of the resources'
        // prefab (found on the first show); without the prefab, skatingEffect itself is shown.
        TARMIC_FIELD(OrvixEngine::GameObject*, skateSprayPrefab, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::GameObject*, skateSpray, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(OnDestroy)
        TARMIC_METHOD(ApplySkin)
        TARMIC_METHOD(SetPart1)
        TARMIC_METHOD(SetPart2)
        TARMIC_METHOD(SetPart3)
        TARMIC_METHOD(RemovePart1)
        TARMIC_METHOD(RemovePart2)
        TARMIC_METHOD(RemovePart3)
        TARMIC_METHOD(FirstPlayLook)
        TARMIC_METHOD(RandomLook)
        TARMIC_METHOD(DropParts)
        TARMIC_METHOD(EnableParts)
        TARMIC_METHOD(HideAccessory)
        TARMIC_METHOD(ShowAccessory)
        TARMIC_METHOD(ShowRewardEffect)
        TARMIC_METHOD(HideRewardEffect)
        TARMIC_METHOD(ShowSkateEffect)
        TARMIC_METHOD(HideSkateEffect)
        TARMIC_METHOD(add_LookChanged)
        TARMIC_METHOD(remove_LookChanged)
        TARMIC_METHOD(GetMaterial)
        TARMIC_METHOD(GetPart)

        void Start();
        void OnDestroy();
        // The skin's texture on the outfit material; on the player it is saved, a different skin is
        // saved as the next one (the opponents' look) and LookChanged is raised.
        void ApplySkin(TarmicString* name);
        // The part by name from its folder; the empty name or a missing prefab clears it.
        void SetPart1(TarmicString* name);
        void SetPart2(TarmicString* name);
        void SetPart3(TarmicString* name);
        void RemovePart1();
        void RemovePart2();
        void RemovePart3();
        // On the very first play, the look of the catalog's first starter.
        void FirstPlayLook();
        void RandomLook();
        // Each shown detachable part leaves a sliding copy behind and hides.
        void DropParts();
        void EnableParts();
        void HideAccessory();
        void ShowAccessory();
        // Activate or deactivate the effect objects; nothing for one that is not set.
        void ShowRewardEffect();
        void HideRewardEffect();
        void ShowSkateEffect();
        void HideSkateEffect();
        void add_LookChanged(System::Action* handler);
        void remove_LookChanged(System::Action* handler);
        OrvixEngine::Material* GetMaterial() { return material; }
        // The attached instance of part 1, 2 or 3, or null.
        OrvixEngine::GameObject* GetPart(int32_t index);

        bool IsPlayer();
    };
}

TARMIC_EXTERN_TABLE(Game::RandomLookMarker)
TARMIC_EXTERN_TABLE(Game::CharacterOutfit)
