/*
 * Places an object on its target at start, turns it once toward a second transform, then eases its
 * position every frame toward the target's coordinates. The start copies the target's position
 * unscaled; the factors count only in the per-frame step.
 */
#include "Scripts/Game/Menus/PositionFollower.h"

#include <algorithm>

#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

namespace Game
{
    using OrvixEngine::Vector3;

    namespace
    {
        OrvixEngine::Transform* TransformOf(OrvixEngine::Component* component)
        {
            if (component == nullptr)
                Tarmic::RaiseNullReference();
            return component->transform();
        }
    }

    void PositionFollower::Construct()
    {
        speed = 100.0f;
        followFactors = Vector3::get_one();
    }

    void PositionFollower::Start()
    {
        OrvixEngine::Transform* self = transform();
        self->SetPosition(TransformOf(target)->GetPosition());
        if (lookTarget == nullptr)
            Tarmic::RaiseNullReference();
        self->LookAt(lookTarget, Vector3::get_up());
    }

    void PositionFollower::Update()
    {
        OrvixEngine::Transform* self = transform();
        const Vector3 own = self->GetPosition();
        const Vector3 at = TransformOf(target)->GetPosition();
        // A target at (4, 2, 9) with factors (0.5, 1, 0) gives (2, 2, own z). A non-zero z factor
        // takes the target's z as it is, without multiplying.
        const Vector3 goal{ at.x * followFactors.x, at.y * followFactors.y, followFactors.z == 0.0f ? own.z : at.z };
        // At speed 100 a frame of 0.01 s or longer reaches t = 1 and lands on the goal.
        const float t = std::clamp(speed * OrvixEngine::Time::get_deltaTime(), 0.0f, 1.0f);
        self->SetPosition(Vector3::Lerp(own, goal, t));
    }
}

TARMIC_DEFINE_TABLE(Game::PositionFollower)
