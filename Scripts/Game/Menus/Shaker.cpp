/*
 * Runs a timed jitter: starting a shake records the resting local position and fills a countdown,
 * and each update places the object at a fresh random offset until the time is spent. The offsets
 * are added to the recorded position, not to the last one, so they don't add up to a drift.
 */
#include "Scripts/Game/Menus/Shaker.h"

#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

namespace Game
{
    using OrvixEngine::Random;
    using OrvixEngine::Vector3;

    void Shaker::Construct()
    {
        amplitude = Vector3{ 1.0f, 1.0f, 0.0f };
        magnitude = 1.0f;
        minFactor = 0.8f;
        duration = 1.0f;
    }

    void Shaker::Start()
    {
        if (duration <= 0.0f)
            duration = kEndlessDuration;
        if (shakeOnStart)
            Shake();
    }

    void Shaker::Shake()
    {
        // Recording the position in mid-shake would take a jittered spot for the origin, and the
        // object would come to rest there.
        if (timeLeft > 0.0f)
            return;
        origin = transform()->GetLocalPosition();
        timeLeft = duration;
    }

    void Shaker::Update()
    {
        if (timeLeft <= 0.0f)
            return;
        timeLeft -= OrvixEngine::Time::get_deltaTime();
        float offset[3];
        const float scales[3] = { amplitude.x, amplitude.y, amplitude.z };
        for (int i = 0; i < 3; ++i)
        {
            const float factor = Random::Range(minFactor, 1.0f);
            const float sign = Random::Range(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f;
            offset[i] = scales[i] * magnitude * factor * sign;
        }
        OrvixEngine::Transform* self = transform();
        self->SetLocalPosition(origin + Vector3{ offset[0], offset[1], offset[2] });
        if (timeLeft <= 0.0f)
            self->SetLocalPosition(origin);
    }
}

TARMIC_DEFINE_TABLE(Game::Shaker)
