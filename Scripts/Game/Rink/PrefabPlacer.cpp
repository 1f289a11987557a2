// The prefab placer.
#include "Scripts/Game/Rink/PrefabPlacer.h"

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Transform.h"

namespace Game
{
    OrvixEngine::GameObject* PrefabPlacer::RandomPrefab()
    {
        if (prefabs == nullptr || prefabs->Length() == 0)
        {
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8("The prefab placer has no prefab to draw"), nullptr);
            return nullptr;
        }
        // Range leaves out its upper bound, so the length itself is passed: with 3 prefabs the
        // draw is 0, 1 or 2.
        return prefabs->Data()[OrvixEngine::Random::Range(0, static_cast<int32_t>(prefabs->Length()))];
    }

    void PrefabPlacer::Place(OrvixEngine::GameObject* prefab, OrvixEngine::Vector3 position)
    {
        // A null prefab, like a copy that isn't made, leaves the scene as it was, without an
        // error.
        OrvixEngine::GameObject* made = prefab != nullptr ? OrvixEngine::CastTo<OrvixEngine::GameObject>(OrvixEngine::Object::Instantiate(prefab)) : nullptr;
        if (made == nullptr)
            return;
        // The world position is set last, so neither the placer's own pose nor the prefab's stored
        // position shifts the copy.
        made->GetTransform()->SetParent(transform(), true);
        made->GetTransform()->SetPosition(position);
    }
}

TARMIC_DEFINE_TABLE(Game::PrefabPlacer)
