/*
 * Turns an object by a small angle step each frame, after an optional draw at start that sets its
 * angle and replaces its speed.
 */
#include "Scripts/Game/Menus/RandomRotator.h"

#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

namespace Game
{
    using OrvixEngine::Quaternion;
    using OrvixEngine::Random;
    using OrvixEngine::Vector3;

    void RandomRotator::Construct()
    {
        axis = Vector3::get_up();
        speed = 10.0f;
        speedVariance = 0.5f;
    }

    void RandomRotator::Start()
    {
        if (!randomStart)
            return;
        // Drawn one after another, x first, as the angles are listed.
        const int32_t a = Random::Range(0, 360);
        const int32_t b = Random::Range(0, 360);
        const int32_t c = Random::Range(0, 360);
        transform()->SetLocalEulerAngles(Vector3{ axis.x * static_cast<float>(a), axis.y * static_cast<float>(b), axis.z * static_cast<float>(c) });
        // The drawn value overwrites speed: 10 with a variance of 0.5 ends between 5 and 10 or
        // between -10 and -5. A negative speed is therefore normal, and invert flips it once more.
        const float drawn = Random::Range(speed * speedVariance, speed);
        speed = drawn * (Random::Range(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f);
    }

    void RandomRotator::Update()
    {
        const Vector3 angles = axis * (speed * OrvixEngine::Time::get_deltaTime() * (invert ? -1.0f : 1.0f));
        OrvixEngine::Transform* self = transform();
        // Multiplying the step on the right turns the object about its own axes, not the world's.
        self->SetRotation(self->GetRotation() * Quaternion::Euler(angles));
    }
}

TARMIC_DEFINE_TABLE(Game::RandomRotator)
