// The outfit: skins, parts, the saved look and the run's effects.
#include "Scripts/Game/Play/CharacterOutfit.h"

#include <string>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Data/CharacterCatalog.h"
#include "Scripts/Game/Data/SaveData.h"
#include "Scripts/Game/Effects/RunEffects.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Play/ContactTarget.h"
#include "Scripts/Game/Play/PlayerController.h"
#include "Scripts/Game/Play/SmallComponents.h"
#include "Scripts/Game/Tween/TweenArguments.h"
#include "Platform/Services/Tween/TweenEase.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::Renderer;
    using OrvixEngine::Transform;
    using OrvixEngine::Vector3;

    namespace
    {
        // The slide of a dropped part: its duration, its delay and the linear ease.
        constexpr double kDropDuration = 0.1;
        constexpr float kDropDelay = 0.05f;
        constexpr int32_t kLinearEase = Tween::kEaseLinear;
        // Added to the character's world x for one with a ContactTarget and subtracted for the
        // others: from x = 2 the parts slide to 2.025 or 1.975.
        constexpr float kDropOffset = 0.025f;

        // A null target is skipped, so an effect or anchor that is not set in the layout needs no
        // check by the caller.
        void SetShown(GameObject* target, bool shown)
        {
            if (target != nullptr)
                target->SetActive(shown);
        }

        Renderer* RendererOf(GameObject* object)
        {
            return object != nullptr ? object->GetComponent<Renderer>() : nullptr;
        }

        void EnableRenderer(GameObject* object, bool enabled)
        {
            if (Renderer* renderer = RendererOf(object))
                renderer->set_enabled(enabled);
        }

        bool IsEmpty(TarmicString* text) { return text == nullptr || text->m_Length == 0; }

        // An empty name means that no part is worn and gives null without a load. Folder and name
        // are joined with nothing between them, so the folder text must bring its own separator.
        GameObject* LoadPart(const char* folder, TarmicString* name)
        {
            if (IsEmpty(name))
                return nullptr;
            return OrvixEngine::Resources::Load<GameObject>(Tarmic::StringConcat(Tarmic::StringNewUTF8(folder), name));
        }

        // Takes the field by reference and clears it, so a second removal finds null and does
        // nothing.
        void DestroyPart(GameObject*& part)
        {
            if (part != nullptr)
                OrvixEngine::Object::Destroy(part);
            part = nullptr;
        }

        // The instance under the anchor, posed relative to it as the prefab is posed.
        GameObject* Attach(GameObject* prefab, GameObject* anchor)
        {
            GameObject* instance = OrvixEngine::CastTo<GameObject>(OrvixEngine::Object::Instantiate(prefab));
            if (instance == nullptr)
                return nullptr;
            Transform* placed = instance->GetTransform();
            // The local pose is read before the parent changes and written back afterwards,
            // because SetParent with true keeps the world pose and recalculates the local one. A
            // prefab at local height 0.1 thus ends 0.1 above the anchor, in the anchor's space.
            const Vector3 position = placed->GetLocalPosition();
            const OrvixEngine::Quaternion rotation = placed->GetLocalRotation();
            const Vector3 scale = placed->GetLocalScale();
            placed->SetParent(anchor->GetTransform(), true);
            placed->SetLocalPosition(position);
            placed->SetLocalRotation(rotation);
            placed->SetLocalScale(scale);
            return instance;
        }
    }

    // The player is told from other characters by a PlayerController on the same object; this
    // decides who wears parts and whose skin is saved.
    bool CharacterOutfit::IsPlayer()
    {
        return GetComponent<PlayerController>() != nullptr;
    }

    void CharacterOutfit::Start()
    {
        // The part list is loaded first because ApplySkin looks its texture up there, and the
        // material is made next because ApplySkin paints onto it.
        OutfitPartList::Load();
        if (modelRoot != nullptr && recolourSet != nullptr)
        {
            Tarmic::Array<Renderer*>* renderers = modelRoot->gameObject()->GetComponentsInChildren<Renderer>(false);
            for (uint32_t i = 0; renderers != nullptr && i < renderers->Length(); ++i)
            {
                Renderer* renderer = renderers->Data()[i];
                bool chosen = false;
                for (uint32_t j = 0; j < recolourSet->Length() && !chosen; ++j)
                    chosen = OrvixEngine::Object::CompareBaseObjects(recolourSet->Data()[j], renderer);
                if (!chosen)
                    continue;
                // The first renderer found in the recolour set supplies the source, and the later
                // ones share the same copy. One texture change then recolours them all, while
                // other characters that use the source material keep their look.
                if (material == nullptr)
                {
                    OrvixEngine::Material* source = renderer->get_sharedMaterial();
                    material = static_cast<OrvixEngine::Material*>(Tarmic::ObjectNew(OrvixEngine::Material::Class()));
                    material->Construct(source);
                    material->SetName(Tarmic::StringConcat(Tarmic::StringNewUTF8(GameTexts::kOutfitMaterialPrefix), source->GetName()));
                }
                renderer->set_sharedMaterial(material);
            }
        }
        // Other characters stop here with their material ready; RandomLook can give them a skin
        // afterwards.
        if (!IsPlayer())
            return;
        // The saved numbers run one ahead of the parts: saved part 1 is the skin, and saved parts
        // 2 to 4 belong to SetPart1 to SetPart3.
        SaveData* data = SaveData::Instance();
        ApplySkin(data->GetOutfitPart1());
        SetPart1(data->GetOutfitPart2());
        SetPart2(data->GetOutfitPart3());
        SetPart3(data->GetOutfitPart4());
    }

    void CharacterOutfit::OnDestroy()
    {
        // The material was created by Start and belongs to this component, so it is destroyed with
        // it.
        if (material != nullptr)
            OrvixEngine::Object::Destroy(material);
        material = nullptr;
    }

    void CharacterOutfit::ApplySkin(TarmicString* name)
    {
        // A name without a texture, or a character without its own material, leaves the present
        // look as it is.
        OrvixEngine::Texture2D* texture = OutfitPartList::FindTexture(name);
        if (texture != nullptr && material != nullptr)
            material->set_mainTexture(texture);
        // For other characters only the texture changes: the save, the enemy's next skin and the
        // event follow the player's choice alone.
        if (!IsPlayer())
            return;
        SaveData* data = SaveData::Instance();
        data->SetOutfitPart1(name);
        // The next skin is drawn among the other names, so the draw ends whatever the list holds.
        if (TarmicString* next = OutfitPartList::RandomNameOtherThan(name))
            data->SetEnemyPart1(next);
        else
            OrvixEngine::Debug::LogWarning(Tarmic::StringConcat(Tarmic::StringConcat(Tarmic::StringNewUTF8(GameTexts::kNoOtherSkinPrefix), name),
                                               Tarmic::StringNewUTF8(GameTexts::kNoOtherSkinSuffix)),
                this);
        // The delegate is null while nobody listens.
        if (lookChanged != nullptr)
            lookChanged->Invoke();
    }

    void CharacterOutfit::SetPart1(TarmicString* name)
    {
        SaveData::Instance()->SetOutfitPart2(name);
        RemovePart1();
        GameObject* prefab = LoadPart(GameTexts::kPart1Folder, name);
        // Without a prefab the anchor's own mesh is the default look, so its renderer is turned
        // back on.
        if (prefab == nullptr)
        {
            RemovePart1();
            EnableRenderer(part1Anchor, true);
            return;
        }
        if (!IsPlayer() || part1Anchor == nullptr)
            return;
        part1 = Attach(prefab, part1Anchor);
        // The new part stands in for the anchor's mesh. Only the renderer is turned off, as an
        // inactive anchor would hide the part beneath it too.
        EnableRenderer(part1Anchor, false);
    }

    void CharacterOutfit::SetPart2(TarmicString* name)
    {
        SaveData::Instance()->SetOutfitPart3(name);
        RemovePart2();
        GameObject* prefab = LoadPart(GameTexts::kPart2Folder, name);
        if (prefab == nullptr || !IsPlayer() || part2Anchor == nullptr)
            return;
        // This part is added to the anchor's mesh, not put in its place, so the anchor's renderer
        // is left alone.
        part2 = Attach(prefab, part2Anchor);
    }

    void CharacterOutfit::SetPart3(TarmicString* name)
    {
        SaveData::Instance()->SetOutfitPart4(name);
        RemovePart3();
        GameObject* prefab = LoadPart(GameTexts::kPart3Folder, name);
        if (prefab == nullptr || !IsPlayer() || part3Anchor == nullptr)
            return;
        // Like part 1, this part replaces the anchor's mesh; RemovePart3 brings the mesh back.
        EnableRenderer(part3Anchor, false);
        part3 = OrvixEngine::CastTo<GameObject>(OrvixEngine::Object::Instantiate(prefab));
        if (part3 == nullptr)
            return;
        Transform* placed = part3->GetTransform();
        placed->SetParent(part3Anchor->GetTransform(), true);
        // Unlike Attach, the prefab's own pose is dropped: the part sits exactly on the anchor,
        // without turn or scaling.
        placed->SetLocalPosition(Vector3{ 0.0f, 0.0f, 0.0f });
        placed->SetLocalEulerAngles(Vector3{ 0.0f, 0.0f, 0.0f });
        placed->SetLocalScale(Vector3{ 1.0f, 1.0f, 1.0f });
    }

    void CharacterOutfit::RemovePart1() { DestroyPart(part1); }
    void CharacterOutfit::RemovePart2() { DestroyPart(part2); }

    void CharacterOutfit::RemovePart3()
    {
        // With no part worn the anchor's renderer is left as it is.
        if (part3 == nullptr)
            return;
        // Hidden at once, so the old part is not seen together with the anchor's mesh or a new
        // part, whenever the destruction takes effect.
        part3->SetActive(false);
        DestroyPart(part3);
        EnableRenderer(part3Anchor, true);
    }

    void CharacterOutfit::FirstPlayLook()
    {
        // A play count above zero means that the player may have chosen a look, which must not be
        // overwritten.
        if (SaveData::Instance()->GetPlayCount() != 0)
            return;
        CharacterRecordList* records = CharacterCatalog::Instance()->Records();
        // The first record with availability 0 wins: with 2, 0, 0 the record at index 1 is applied
        // and the search ends. If none matches, the look stays.
        for (int32_t i = 0; records != nullptr && i < records->get_Count(); ++i)
            if (records->get_Item(i)->availability == 0)
            {
                records->get_Item(i)->ApplyToPlayer();
                return;
            }
    }

    void CharacterOutfit::RandomLook()
    {
        SaveData* data = SaveData::Instance();
        // A ContactTarget takes the enemy skin and is tested first, so it wins over the marker. A
        // marked character gets the enemy's or the player's skin by an even draw, and one with
        // neither keeps its look.
        if (GetComponent<ContactTarget>() != nullptr)
            ApplySkin(data->GetEnemyPart1());
        else if (GetComponent<RandomLookMarker>() != nullptr)
            ApplySkin(OrvixEngine::Random::Range(0.0f, 1.0f) > 0.5f ? data->GetEnemyPart1() : data->GetOutfitPart1());
    }

    void CharacterOutfit::DropParts()
    {
        Transform* parent = transform()->GetParent();
        // The copies go to the character's grandparent, or to the scene's root if there is none,
        // so they no longer follow the character or its parent.
        Transform* dropTo = parent != nullptr ? parent->GetParent() : nullptr;
        // Worked out once before the loop, so all dropped parts slide to the same x.
        const float x = transform()->GetPosition().x + (GetComponent<ContactTarget>() != nullptr ? kDropOffset : -kDropOffset);
        for (uint32_t i = 0; detachableParts != nullptr && i < detachableParts->Length(); ++i)
        {
            GameObject* part = detachableParts->Data()[i];
            Renderer* renderer = RendererOf(part);
            // A part that is already hidden is not dropped. This also makes a second call do
            // nothing until EnableParts has run.
            if (renderer == nullptr || !renderer->get_enabled())
                continue;
            GameObject* copy = OrvixEngine::CastTo<GameObject>(OrvixEngine::Object::Instantiate(part));
            Transform* from = part->GetTransform();
            Transform* placed = copy->GetTransform();
            // The copy first joins the original's parent, where the same local values give the
            // same place in the world.
            placed->SetParent(from->GetParent(), true);
            placed->SetLocalPosition(from->GetLocalPosition());
            placed->SetLocalRotation(from->GetLocalRotation());
            placed->SetLocalScale(from->GetLocalScale());
            // Turned off only after the copy was made; a copy of a hidden part would be hidden
            // too.
            renderer->set_enabled(false);
            // Keeping the world pose here lets the copy change parents without a visible jump.
            placed->SetParent(dropTo, true);
            // The slide starts after the delay of 0.05 and lasts 0.1, so it ends 0.15 after the
            // drop.
            Tweener::MoveTo(copy, TweenArgs({ { "duration", Boxed(kDropDuration) }, { "x", Boxed(x) }, { "delay", Boxed(kDropDelay) }, { "ease", Boxed(kLinearEase) } }));
        }
    }

    // Undoes the hiding done by DropParts and so makes the parts ready for the next drop.
    void CharacterOutfit::EnableParts()
    {
        for (uint32_t i = 0; detachableParts != nullptr && i < detachableParts->Length(); ++i)
            EnableRenderer(detachableParts->Data()[i], true);
    }

    // Switches the whole anchor object, so a worn part 3 under it disappears too; the renderer
    // switch in SetPart3 hides the anchor's mesh alone.
    void CharacterOutfit::HideAccessory() { SetShown(part3Anchor, false); }
    void CharacterOutfit::ShowAccessory() { SetShown(part3Anchor, true); }
    void CharacterOutfit::ShowRewardEffect() { SetShown(rewardEffect, true); }
    void CharacterOutfit::HideRewardEffect() { SetShown(rewardEffect, false); }
    void CharacterOutfit::ShowSkateEffect()
    {
        // Called each frame the skater moves: a spray already shown goes on.
        if (skateSpray != nullptr && OrvixEngine::Object::IsNativeObjectAlive(skateSpray) && skateSpray->GetActiveSelf())
            return;
        // Loaded on first use and kept in the field for later calls.
        if (skateSprayPrefab == nullptr)
            skateSprayPrefab = OrvixEngine::Resources::Load<GameObject>(Tarmic::StringNewUTF8(kSkateSprayPath));
        if (skateSprayPrefab == nullptr || skatingEffect == nullptr)
        {
            // Without a spray prefab, the effect object from the layout is shown by itself.
            SetShown(skatingEffect, true);
            return;
        }
        // The spray is parented to this object, which must be active for the spray to be seen.
        SetShown(skatingEffect, true);
        skateSpray = ShowLoopingEffect(skateSprayPrefab, skatingEffect->GetTransform());
    }

    void CharacterOutfit::HideSkateEffect()
    {
        // The spray stops and its snow settles; the next push-off takes the pool's next copy.
        if (skateSpray != nullptr)
        {
            StopLoopingEffect(skateSpray);
            // Forgetting the stopped spray makes the next ShowSkateEffect start another one.
            skateSpray = nullptr;
            return;
        }
        // Only the layout's own effect is switched off here. With a spray prefab loaded the parent
        // stays active, since hiding it would cut off the snow that is still settling.
        if (skateSprayPrefab == nullptr)
            SetShown(skatingEffect, false);
    }

    void CharacterOutfit::add_LookChanged(System::Action* handler)
    {
        // Combine returns the joined delegate and leaves the old one unchanged, so the result must
        // be stored.
        lookChanged = OrvixEngine::CastTo<System::Action>(System::Delegate::Combine(lookChanged, handler));
    }

    void CharacterOutfit::remove_LookChanged(System::Action* handler)
    {
        // Removing the last handler gives null, which is why ApplySkin tests the field before it
        // invokes it.
        lookChanged = OrvixEngine::CastTo<System::Action>(System::Delegate::Remove(lookChanged, handler));
    }

    GameObject* CharacterOutfit::GetPart(int32_t index)
    {
        // Null means either an index outside 1 to 3 or a part that is not worn.
        return index == 1 ? part1 : index == 2 ? part2 : index == 3 ? part3 : nullptr;
    }
}

TARMIC_DEFINE_TABLE(Game::RandomLookMarker)
TARMIC_DEFINE_TABLE(Game::CharacterOutfit)
