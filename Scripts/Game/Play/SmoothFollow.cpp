// The pull toward the attracting character.
#include "Scripts/Game/Play/SmoothFollow.h"

#include <cmath>

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Play/GameController.h"

namespace Game
{
    void SmoothFollow::Start()
    {
        if (GameController* controller = SceneLoader::Get<GameController>())
            target = controller->player;
    }

    void SmoothFollow::Update()
    {
        if (target == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(target) || target->GetKind() != kAttractingKind)
            return;
        OrvixEngine::Transform* self = transform();
        const OrvixEngine::Vector3 from = self->GetPosition();
        const OrvixEngine::Vector3 to = target->transform()->GetPosition();
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        const float dz = to.z - from.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) >= kReach)
            return;
        // The engine's lerp clamps its factor: a long frame lands on the target, never past it.
        const float t = std::fmin(std::fmax(kRate * OrvixEngine::Time::get_deltaTime(), 0.0f), 1.0f);
        self->SetPosition(OrvixEngine::Vector3{ from.x + dx * t, from.y + dy * t, from.z + dz * t });
    }
}

TARMIC_DEFINE_TABLE(Game::SmoothFollow)
