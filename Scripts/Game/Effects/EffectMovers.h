// The small movers of an effect's parts: a random start orientation, straight flight with an
// optional drift along gravity, orbiting a target while the shared switch is on, a random roll
// with travel along a local direction, steady turns, and a light flickering on noise.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Light.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ValueTypes.h"

namespace Game
{
    // Once, at start: world Euler angles drawn per axis between the bounds, in the order x, y, z.
    struct RandomStartRotation : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(RandomStartRotation, OrvixEngine::TarmicBehaviour, "Game", "RandomStartRotation")
        TARMIC_FIELD(OrvixEngine::Vector3, minAngles, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector3, maxAngles, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)

        void Construct() { maxAngles = OrvixEngine::Vector3{ 0.0f, 360.0f, 0.0f }; }
        void Start();
    };

    // A random direction at start (all its parts positive, scaled per axis and offset), travelled
    // in the object's own axes; with gravity it also drifts along the gravity vector, at a constant
    // velocity.
    struct BallisticMover : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(BallisticMover, OrvixEngine::TarmicBehaviour, "Game", "BallisticMover")
        TARMIC_FIELD(float, speed, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector3, directionOffset, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector3, directionScale, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, useGravity, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector3, direction, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)

        void Construct();
        void Start();
        void Update();
        OrvixEngine::Vector3 Direction() { return direction; }
    };

    // Circles its target about the world vertical while the switch all orbiters share is on.
    struct TargetOrbiter : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(TargetOrbiter, OrvixEngine::TarmicBehaviour, "Game", "TargetOrbiter")
        TARMIC_FIELD(float, speed, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Transform*, target, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, warnedNoTarget, Tarmic::kFieldPrivate)
        // On from the start of the run.
        static inline bool orbitEnabled = true;
        TARMIC_MEMBER_ENTRY(b)
        {
            b.AddStaticField("orbitEnabled", ::Tarmic::TypeOf<bool>(), &orbitEnabled, ::Tarmic::Detail::FlagsOr(::Tarmic::kFieldStatic, Tarmic::kFieldPublic));
        }
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Update)

        void Construct() { speed = 30.0f; }
        void Update();
    };

    // A random local orientation at start (angles scaled per axis), then travel along a local
    // direction.
    struct RandomSpinMover : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(RandomSpinMover, OrvixEngine::TarmicBehaviour, "Game", "RandomSpinMover")
        TARMIC_FIELD(float, speed, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector3, angleScale, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector3, direction, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Vector3, startAngles, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)

        void Construct();
        void Start();
        void Update();
    };

    // Turns at a fixed rate in its own axes.
    struct ConstantRotator : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ConstantRotator, OrvixEngine::TarmicBehaviour, "Game", "ConstantRotator")
        TARMIC_FIELD(OrvixEngine::Vector3, degreesPerSecond, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Update)

        void Construct() { degreesPerSecond = OrvixEngine::Vector3{ 0.0f, 40.0f, 0.0f }; }
        void Update();
    };

    // Turns at a fixed rate in the world's axes (space 0) or its own (1).
    struct ConstantSpinner : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ConstantSpinner, OrvixEngine::TarmicBehaviour, "Game", "ConstantSpinner")
        TARMIC_FIELD(OrvixEngine::Vector3, degreesPerSecond, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Space, space, Tarmic::kFieldPublic)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Update)

        void Construct() { space = OrvixEngine::Space::Self; }
        void Update();
    };

    // The light's intensity between its start and start + range, on Perlin noise over scaled time.
    struct LightFlicker : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(LightFlicker, OrvixEngine::TarmicBehaviour, "Game", "LightFlicker")
        TARMIC_FIELD(float, speed, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, range, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, minIntensity, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, maxIntensity, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, baseIntensity, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Light*, light, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)

        void Construct();
        void Awake();
        void Start();
        void Update();
    };

    // Placeholders effect prefabs carry.
    struct EmptyEffectScript : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(EmptyEffectScript, OrvixEngine::TarmicBehaviour, "Game", "EmptyEffectScript")
    };

    struct EmptyEffectComponent : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(EmptyEffectComponent, OrvixEngine::TarmicBehaviour, "Game", "EmptyEffectComponent")
        TARMIC_FIELD(bool, flag, Tarmic::kFieldPublic)
        TARMIC_METHOD(ClearFlag)
        void ClearFlag() { flag = false; }
    };
}

TARMIC_EXTERN_TABLE(Game::RandomStartRotation)
TARMIC_EXTERN_TABLE(Game::BallisticMover)
TARMIC_EXTERN_TABLE(Game::TargetOrbiter)
TARMIC_EXTERN_TABLE(Game::RandomSpinMover)
TARMIC_EXTERN_TABLE(Game::ConstantRotator)
TARMIC_EXTERN_TABLE(Game::ConstantSpinner)
TARMIC_EXTERN_TABLE(Game::LightFlicker)
TARMIC_EXTERN_TABLE(Game::EmptyEffectScript)
TARMIC_EXTERN_TABLE(Game::EmptyEffectComponent)
