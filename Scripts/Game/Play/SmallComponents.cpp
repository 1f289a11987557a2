// The popup's rise, the skin list and the two start-up components.
#include "Scripts/Game/Play/SmallComponents.h"

#include <string>

#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Play/CharacterAnimator.h"
#include "Scripts/Game/Tween/TweenArguments.h"

namespace Game
{
    using OrvixEngine::Vector3;

    namespace
    {
        TarmicString* PopupText(const char* text) { return Tarmic::StringNewUTF8(text); }
    }

    // ---- points popup ----

    void PointsPopup::Construct()
    {
        riseHeight = 1.0f;
        riseTime = 0.75f;
    }

    void PointsPopup::Awake()
    {
        baseY = transform()->GetLocalPosition().y;
    }

    void PointsPopup::OnEnable()
    {
        OrvixEngine::Transform* self = transform();
        const Vector3 at = self->GetLocalPosition();
        self->SetLocalPosition(Vector3{ at.x, baseY, at.z });
        PopupRiseRoutine* routine = static_cast<PopupRiseRoutine*>(Tarmic::ObjectNew(PopupRiseRoutine::Class()));
        routine->popup = this;
        TimedRoutine::Run(this, routine);
    }

    void PointsPopup::SetValue(int32_t value)
    {
        TarmicString* text = value > 0 ? PopupText((std::string(GameTexts::kPointsPrefix) + std::to_string(value)).c_str()) : Tarmic::StringEmpty();
        if (frontText != nullptr)
            frontText->set_text(text);
        if (backText != nullptr)
            backText->set_text(text);
    }

    void PointsPopup::Hide()
    {
        gameObject()->SetActive(false);
    }

    bool PopupRiseRoutine::MoveNext()
    {
        OrvixEngine::GameObject* host = popup->gameObject();
        if (step == 0)
        {
            Tweener::Stop(host, false);
            Next();
            return true;
        }
        Tweener::MoveTo(host, TweenArgs({ { "y", Boxed(popup->baseY + popup->riseHeight) }, { "local", Boxed(true) }, { "duration", Boxed(popup->riseTime) },
                                  { "onDone", PopupText("Hide") } }));
        return false;
    }

    // ---- outfit part list ----

    void OutfitPartList::Load()
    {
        if (loaded)
            return;
        loaded = true;
        textures = OrvixEngine::Resources::LoadAll<OrvixEngine::Texture2D>(PopupText(GameTexts::kSkinFolder));
        const uint32_t count = textures != nullptr ? textures->Length() : 0;
        partNames = Tarmic::Array<TarmicString*>::New(count);
        for (uint32_t i = 0; i < count; ++i)
            partNames->Data()[i] = Tarmic::StringConcat(PopupText(GameTexts::kSkinNamePrefix), textures->Data()[i]->GetName());
    }

    OrvixEngine::Texture2D* OutfitPartList::FindTexture(TarmicString* name)
    {
        for (uint32_t i = 0; partNames != nullptr && i < partNames->Length(); ++i)
            if (name != nullptr && Tarmic::StringEquals(partNames->Data()[i], name))
                return textures->Data()[i];
        return nullptr;
    }

    TarmicString* OutfitPartList::RandomPartName()
    {
        const int32_t count = Count();
        if (count == 0)
            return Tarmic::StringEmpty();
        return partNames->Data()[OrvixEngine::Random::Range(0, count)];
    }

    TarmicString* OutfitPartList::RandomNameOtherThan(TarmicString* name)
    {
        int32_t others = 0;
        for (int32_t i = 0; i < Count(); ++i)
            others += Tarmic::StringEquals(partNames->Data()[i], name) ? 0 : 1;
        if (others == 0)
            return nullptr;
        int32_t pick = OrvixEngine::Random::Range(0, others);
        for (int32_t i = 0; i < Count(); ++i)
            if (!Tarmic::StringEquals(partNames->Data()[i], name) && pick-- == 0)
                return partNames->Data()[i];
        return nullptr;
    }

    int32_t OutfitPartList::Count()
    {
        return partNames != nullptr ? static_cast<int32_t>(partNames->Length()) : 0;
    }

    // ---- start-up components ----

    void RandomAnimationPicker::Start()
    {
        CharacterAnimator* animator = GetComponent<CharacterAnimator>();
        const float r = OrvixEngine::Random::Range(0.0f, 1.0f);
        if (r > 0.5f)
            animator->PlayPoseA();
        else
            animator->PlayPoseB();
    }

    void ChildPrefabAttacher::Start()
    {
        OrvixEngine::GameObject* child = OrvixEngine::CastTo<OrvixEngine::GameObject>(OrvixEngine::Object::Instantiate(prefab));
        if (child == nullptr)
            return;
        OrvixEngine::Transform* placed = child->GetTransform();
        placed->SetParent(transform());
        placed->SetLocalPosition(Vector3{ 0.0f, 0.0f, 0.0f });
        placed->SetLocalEulerAngles(Vector3{ 0.0f, 0.0f, 0.0f });
    }
}

TARMIC_DEFINE_TABLE(Game::PopupRiseRoutine)
TARMIC_DEFINE_TABLE(Game::PointsPopup)
TARMIC_DEFINE_TABLE(Game::OutfitPartList)
TARMIC_DEFINE_TABLE(Game::RandomAnimationPicker)
TARMIC_DEFINE_TABLE(Game::ChildPrefabAttacher)
