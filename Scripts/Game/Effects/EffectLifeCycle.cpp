// The effect life-cycle components.
#include "Scripts/Game/Effects/EffectLifeCycle.h"

#include <string>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/YieldInstructions.h"
#include "Scripts/Game/Effects/EffectMovers.h"
#include "Scripts/Game/GameTexts.h"

namespace Game
{
    namespace GT = GameTexts;

    namespace
    {
        // The object's name is joined to the text, and the object itself goes along as the second
        // argument.
        void LogMissing(const char* text, OrvixEngine::Component* owner)
        {
            OrvixEngine::Debug::LogError(Tarmic::StringNewUTF8((std::string(text) + Tarmic::StringToUTF8(owner->gameObject()->GetName())).c_str()), owner->gameObject());
        }

        // Logs at each failed call and still returns null, so callers must test the result.
        OrvixEngine::ParticleSystem* EffectSystem(OrvixEngine::Component* owner)
        {
            OrvixEngine::ParticleSystem* system = owner->GetComponent<OrvixEngine::ParticleSystem>();
            if (system == nullptr)
                LogMissing(GT::kNoParticleSystemError, owner);
            return system;
        }
    }

    OrvixEngine::Light* EffectLight(OrvixEngine::Component* owner)
    {
        OrvixEngine::Light* found = owner->GetComponent<OrvixEngine::Light>();
        if (found == nullptr)
            LogMissing(GT::kNoLightError, owner);
        return found;
    }

    // Runs at each enabling rather than once, so an object that was only deactivated is watched
    // again when it is reused. The routine is started by name: the text in GameTexts has to stay
    // in step with CheckIfAlive.
    void AutoDestructParticles::OnEnable()
    {
        StartCoroutine(Tarmic::StringNewUTF8(GT::kAliveCheckRoutine));
    }

    // Each call makes a new routine, so its step count starts afresh. The owner must be set before
    // the first MoveNext, which reads its particle system and options through it.
    System::Collections::IEnumerator* AutoDestructParticles::CheckIfAlive()
    {
        AliveCheckRoutine* routine = static_cast<AliveCheckRoutine*>(Tarmic::ObjectNew(AliveCheckRoutine::Class()));
        routine->owner = this;
        return static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(routine));
    }

    // Makes a new half-second wait each time it is read.
    TarmicObject* AliveCheckRoutine::get_Current()
    {
        OrvixEngine::WaitForSeconds* wait = static_cast<OrvixEngine::WaitForSeconds*>(Tarmic::ObjectNew(OrvixEngine::WaitForSeconds::Class()));
        wait->Construct(0.5f);
        return wait;
    }

    bool AliveCheckRoutine::MoveNext()
    {
        // Every step but the first comes half a second after the one before.
        if (step++ == 0)
            return true;
        // Reached from the second step on, so a new effect has half a second to emit before an
        // absence of particles can remove it. Without a system the routine ends after a single
        // error.
        OrvixEngine::ParticleSystem* system = EffectSystem(owner);
        if (system == nullptr)
            return false;
        // The argument includes the systems on child objects; true asks for another wait.
        if (system->IsAlive(true))
            return true;
        if (owner->onlyDeactivate)
            owner->gameObject()->SetActive(false);
        else
            OrvixEngine::Object::Destroy(owner->gameObject());
        return false;
    }

    void ParticleStopper::Update()
    {
        // timeLeft doubles as the mark that the work is done: once it is 0 or less, later frames
        // return here. With a delay of 2.5 and frames of 0.5 seconds, the fifth update reaches 0
        // and stops the effect. A delay of 0 or less never gets past this line, so nothing is
        // stopped.
        if (timeLeft <= 0.0f)
            return;
        timeLeft -= OrvixEngine::Time::get_deltaTime();
        if (timeLeft > 0.0f)
            return;
        if (OrvixEngine::ParticleSystem* system = EffectSystem(this))
            system->Stop(true);
        // The drift is optional and its absence is not logged; it is switched off even when no
        // particle system was found.
        if (RandomSpinMover* drift = GetComponent<RandomSpinMover>())
            drift->SetEnabled(false);
    }

    void DelayedEmissionStart::Start()
    {
        // Collected once, with false leaving out inactive children. Emission goes off before the
        // routine starts, and the routine later works on this same list.
        systems = gameObject()->GetComponentsInChildren<OrvixEngine::ParticleSystem>(false);
        for (uint32_t i = 0; systems != nullptr && i < systems->Length(); ++i)
            systems->Data()[i]->set_enableEmission(false);
        StartCoroutine(Tarmic::StringNewUTF8(GT::kEmissionReleaseRoutine));
    }

    System::Collections::IEnumerator* DelayedEmissionStart::ReleaseEmission()
    {
        EmissionReleaseRoutine* routine = static_cast<EmissionReleaseRoutine*>(Tarmic::ObjectNew(EmissionReleaseRoutine::Class()));
        routine->owner = this;
        return static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(routine));
    }

    bool EmissionReleaseRoutine::MoveNext()
    {
        // Once with no instruction: the systems emit from the next frame.
        if (step++ == 0)
            return true;
        Tarmic::Array<OrvixEngine::ParticleSystem*>* systems = owner->Systems();
        for (uint32_t i = 0; systems != nullptr && i < systems->Length(); ++i)
        {
            OrvixEngine::ParticleSystem* system = systems->Data()[i];
            // A system may have been destroyed since Start collected it. The runtime object can
            // outlive its native part, so a null test alone would not catch that.
            if (system == nullptr || !OrvixEngine::Object::IsNativeObjectAlive(system))
                continue;
            system->set_enableEmission(true);
            system->Play(true);
        }
        return false;
    }

    void DestroyWhenEmpty::Update()
    {
        // Tested every frame, so a container that starts with no children goes at its first
        // update.
        if (transform()->GetChildCount() == 0)
            OrvixEngine::Object::Destroy(gameObject());
    }

    void LightFade::Awake()
    {
        light = EffectLight(this);
        // Read once, before any fade has changed it, so each later enabling fades from the
        // original intensity and not from where the last fade ended. A missing light is logged
        // here once, and the other methods then skip it.
        startIntensity = light != nullptr ? light->get_intensity() : 0.0f;
    }

    void LightFade::OnEnable()
    {
        // Restarts both the wait and the fade at each enabling. With no delay the light's enabled
        // state is left alone.
        elapsed = 0.0f;
        delayLeft = delay;
        if (delay > 0.0f && light != nullptr)
            light->SetEnabled(false);
    }

    void LightFade::Update()
    {
        if (light == nullptr)
            return;
        if (delayLeft > 0.0f)
        {
            delayLeft -= OrvixEngine::Time::get_deltaTime();
            if (delayLeft <= 0.0f)
                light->SetEnabled(true);
            // The frame that ends the wait only switches the light on; the fade begins in the next
            // one with elapsed still 0.
            return;
        }
        // A zero duration gives no fraction below 1: no step, straight to the end.
        const float f = elapsed / duration;
        // Time is added after the write, so the first step writes the starting intensity. From 2
        // to 0 over 1 second, an elapsed time of 0.25 gives 1.5. With elapsed and duration both 0,
        // f is not a number, the comparison is false and the end branch runs.
        if (f < 1.0f)
        {
            light->set_intensity(OrvixEngine::Mathf::Lerp(startIntensity, targetIntensity, f));
            elapsed += OrvixEngine::Time::get_deltaTime();
        }
        else if (destroyWhenDone)
            OrvixEngine::Object::Destroy(gameObject());
    }
}

// Each table declared extern in the header is defined here, so a new component needs a line in
// both places.
TARMIC_DEFINE_TABLE(Game::AutoDestructParticles)
TARMIC_DEFINE_TABLE(Game::AliveCheckRoutine)
TARMIC_DEFINE_TABLE(Game::ParticleStopper)
TARMIC_DEFINE_TABLE(Game::DelayedEmissionStart)
TARMIC_DEFINE_TABLE(Game::EmissionReleaseRoutine)
TARMIC_DEFINE_TABLE(Game::DestroyWhenEmpty)
TARMIC_DEFINE_TABLE(Game::LightFade)
