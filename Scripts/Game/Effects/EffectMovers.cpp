// The effect movers, rotators and the light flicker.
#include "Scripts/Game/Effects/EffectMovers.h"

#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/Effects/EffectLifeCycle.h"
#include "Scripts/Game/GameTexts.h"

namespace Game
{
    using OrvixEngine::Random;
    using OrvixEngine::Vector3;

    namespace
    {
        Vector3 Scaled(Vector3 v, float factor) { return Vector3{ v.x * factor, v.y * factor, v.z * factor }; }
        // Multiplying part by part lets a zero in the second vector switch an axis off, which is
        // how the scale fields below pick the axes that count.
        Vector3 PerAxis(Vector3 a, Vector3 b) { return Vector3{ a.x * b.x, a.y * b.y, a.z * b.z }; }

        // Three draws over [0, 360], in the order x, y, z.
        Vector3 RandomAngles()
        {
            const float x = Random::Range(0.0f, 360.0f);
            const float y = Random::Range(0.0f, 360.0f);
            return Vector3{ x, y, Random::Range(0.0f, 360.0f) };
        }
    }

    void RandomStartRotation::Start()
    {
        const float x = Random::Range(minAngles.x, maxAngles.x);
        const float y = Random::Range(minAngles.y, maxAngles.y);
        transform()->SetEulerAngles(Vector3{ x, y, Random::Range(minAngles.z, maxAngles.z) });
    }

    void BallisticMover::Construct()
    {
        // With these values only the z part of the random direction survives in Start.
        speed = 30.0f;
        directionScale = Vector3{ 0.0f, 0.0f, 1.0f };
    }

    void BallisticMover::Start()
    {
        // The three angles serve as plain vector parts here, not as a rotation. Draws of (90, 180,
        // 180) have length 270 and normalize to (1/3, 2/3, 2/3); the scale (0, 0, 1) leaves (0, 0,
        // 2/3), so a speed of 30 covers 20 units a second. The offset is added last and nothing is
        // normalized again, so scale and offset both change the pace.
        const Vector3 n = Vector3::Normalize(RandomAngles());
        const Vector3 scaled = PerAxis(n, directionScale);
        direction = Vector3{ scaled.x + directionOffset.x, scaled.y + directionOffset.y, scaled.z + directionOffset.z };
    }

    void BallisticMover::Update()
    {
        const float dt = OrvixEngine::Time::get_deltaTime();
        transform()->Translate(Scaled(direction, speed * dt));
        // speed does not enter into the drift; it depends on the gravity vector and the frame time
        // alone.
        if (useGravity)
            transform()->Translate(Scaled(OrvixEngine::Physics::get_gravity(), dt));
    }

    void TargetOrbiter::Update()
    {
        // Checked before the target, so a missing target goes unreported while the switch is off.
        if (!orbitEnabled)
            return;
        if (target == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(target))
        {
            if (!warnedNoTarget)
                OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8((std::string(GameTexts::kNoOrbitTargetError) + Tarmic::StringToUTF8(gameObject()->GetName())).c_str()), gameObject());
            // Set on every pass without a target but never cleared here, which holds each
            // component to one error instead of one a frame.
            warnedNoTarget = true;
            return;
        }
        transform()->RotateAround(target->GetPosition(), Vector3{ 0.0f, 1.0f, 0.0f }, speed * OrvixEngine::Time::get_deltaTime());
    }

    void RandomSpinMover::Construct()
    {
        speed = 30.0f;
        angleScale = Vector3{ 0.0f, 0.0f, 1.0f };
        direction = Vector3{ 0.0f, 0.0f, 1.0f };
    }

    void RandomSpinMover::Start()
    {
        // The angles replace the whole local orientation: a z draw of 200 under the scale (0, 0,
        // 1) gives (0, 0, 200), with x and y turned to 0.
        startAngles = PerAxis(RandomAngles(), angleScale);
        transform()->SetLocalEulerAngles(startAngles);
    }

    void RandomSpinMover::Update()
    {
        transform()->Translate(Scaled(direction, speed * OrvixEngine::Time::get_deltaTime()), OrvixEngine::Space::Self);
    }

    void ConstantRotator::Update()
    {
        transform()->Rotate(Scaled(degreesPerSecond, OrvixEngine::Time::get_deltaTime()), OrvixEngine::Space::Self);
    }

    void ConstantSpinner::Update()
    {
        transform()->Rotate(Scaled(degreesPerSecond, OrvixEngine::Time::get_deltaTime()), space);
    }

    void LightFlicker::Construct()
    {
        speed = 1.0f;
        range = 1.0f;
    }

    void LightFlicker::Awake()
    {
        light = EffectLight(this);
        baseIntensity = light != nullptr ? light->get_intensity() : 0.0f;
    }

    void LightFlicker::Start()
    {
        // The bounds are fixed once: a base of 2 with a range of 1 flickers between 2 and 3, and a
        // later change of range has no effect, while speed is read every frame.
        minIntensity = baseIntensity;
        maxIntensity = baseIntensity + range;
    }

    void LightFlicker::Update()
    {
        if (light == nullptr)
            return;
        // The second noise coordinate is constant, so flickers with equal speed rise and fall
        // together.
        const float noise = OrvixEngine::Mathf::PerlinNoise(OrvixEngine::Time::get_time() * speed, 0.0f);
        light->set_intensity(OrvixEngine::Mathf::Lerp(minIntensity, maxIntensity, noise));
    }
}

TARMIC_DEFINE_TABLE(Game::RandomStartRotation)
TARMIC_DEFINE_TABLE(Game::BallisticMover)
TARMIC_DEFINE_TABLE(Game::TargetOrbiter)
TARMIC_DEFINE_TABLE(Game::RandomSpinMover)
TARMIC_DEFINE_TABLE(Game::ConstantRotator)
TARMIC_DEFINE_TABLE(Game::ConstantSpinner)
TARMIC_DEFINE_TABLE(Game::LightFlicker)
TARMIC_DEFINE_TABLE(Game::EmptyEffectScript)
TARMIC_DEFINE_TABLE(Game::EmptyEffectComponent)
