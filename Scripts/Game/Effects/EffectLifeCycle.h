// What looks after the life of a visual effect (particle systems and at times a light): removing it
// once its particles are gone, stopping it after a delay, holding its emission off for the first
// frame, removing an emptied container, and fading its light.
#pragma once

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Light.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Game/Play/TimedRoutine.h"

namespace Game
{
    // Destroys its object, or only deactivates it, once its particle system and the ones below it
    // have no particle left; tested every half second from each enabling.
    struct AutoDestructParticles : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(AutoDestructParticles, OrvixEngine::TarmicBehaviour, "Game", "AutoDestructParticles")
        TARMIC_FIELD(bool, onlyDeactivate, Tarmic::kFieldPublic)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(CheckIfAlive)

        void OnEnable();
        System::Collections::IEnumerator* CheckIfAlive();
    };

    struct AliveCheckRoutine : TimedRoutine
    {
        TARMIC_CLASS(AliveCheckRoutine, TimedRoutine, "Game", "AliveCheckRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(AutoDestructParticles*, owner, Tarmic::kFieldPrivate)
        TARMIC_METHOD(get_Current, Tarmic::kOverride)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        TarmicObject* get_Current();
        bool MoveNext();
    };

    // After the delay, once, stops its particle systems (the living particles play out) and the
    // effect's drift.
    struct ParticleStopper : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ParticleStopper, OrvixEngine::TarmicBehaviour, "Game", "ParticleStopper")
        TARMIC_FIELD(float, delay, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, timeLeft, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)

        void Construct() { delay = 2.5f; }
        void Start() { timeLeft = delay; }
        void Update();
    };

    // Every active particle system of the effect emits from its second frame on.
    struct DelayedEmissionStart : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(DelayedEmissionStart, OrvixEngine::TarmicBehaviour, "Game", "DelayedEmissionStart")
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::ParticleSystem*>*, systems, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(ReleaseEmission)

        void Start();
        System::Collections::IEnumerator* ReleaseEmission();
        Tarmic::Array<OrvixEngine::ParticleSystem*>* Systems() { return systems; }
    };

    struct EmissionReleaseRoutine : TimedRoutine
    {
        TARMIC_CLASS(EmissionReleaseRoutine, TimedRoutine, "Game", "EmissionReleaseRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(DelayedEmissionStart*, owner, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // A container that goes once its last child has.
    struct DestroyWhenEmpty : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(DestroyWhenEmpty, OrvixEngine::TarmicBehaviour, "Game", "DestroyWhenEmpty")
        TARMIC_METHOD(Update)
        void Update();
    };

    // After the delay (the light off meanwhile) fades its light to the target over the duration;
    // the last step written is the last one short of the end. Destroys its object after when asked.
    struct LightFade : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(LightFade, OrvixEngine::TarmicBehaviour, "Game", "LightFade")
        TARMIC_FIELD(float, duration, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, delay, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, targetIntensity, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, startIntensity, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, destroyWhenDone, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, elapsed, Tarmic::kFieldPrivate)
        TARMIC_FIELD(float, delayLeft, Tarmic::kFieldPrivate)
        TARMIC_FIELD(OrvixEngine::Light*, light, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_METHOD(Awake)
        TARMIC_METHOD(OnEnable)
        TARMIC_METHOD(Update)

        void Construct() { duration = 1.0f; }
        void Awake();
        void OnEnable();
        void Update();
    };

    // The object's light, or null with an error naming the object.
    OrvixEngine::Light* EffectLight(OrvixEngine::Component* owner);
}

TARMIC_EXTERN_TABLE(Game::AutoDestructParticles)
TARMIC_EXTERN_TABLE(Game::AliveCheckRoutine)
TARMIC_EXTERN_TABLE(Game::ParticleStopper)
TARMIC_EXTERN_TABLE(Game::DelayedEmissionStart)
TARMIC_EXTERN_TABLE(Game::EmissionReleaseRoutine)
TARMIC_EXTERN_TABLE(Game::DestroyWhenEmpty)
TARMIC_EXTERN_TABLE(Game::LightFade)
