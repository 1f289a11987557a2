// The effect components in the headless player: the life cycle of particle effects (removal once
// their particles are gone, the stopper, the held emission, the emptied container, the light
// fade), the effect pool, and the movers, rotators and the light flicker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Behaviour/Behaviour.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Light.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ParticleSystem.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Effects/EffectLifeCycle.h"
#include "Scripts/Game/Effects/EffectMovers.h"
#include "Scripts/Game/Effects/PrefabPool.h"
#include "tests/Scripts/Game/GamePlayerScenario.h"
#include "tests/Support/LogCapture.h"
#include "tools/DefaultData/ParticleEffects.h"

namespace GamePlayer
{
    namespace EffectChecks
    {
        using OrvixEngine::Vector3;
        using ScriptObject = OrvixEngine::GameObject;

        // The step behind the frame counts below: 30 frames are half a second, 60 one second and
        // 180 three.
        constexpr double kFrame = 1.0 / 60.0;

        // Gives the script side of a native object; NativeSystem and NativeLight go the other way.
        ScriptObject* Wrap(::GameObject* native) { return static_cast<ScriptObject*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(native))); }

        ScriptObject* NewObject(const char* name, ScriptObject* parent = nullptr)
        {
            // Allocation and construction are separate steps: the object is not usable until
            // ConstructNamed has run on it.
            ScriptObject* object = static_cast<ScriptObject*>(Tarmic::ObjectNew(ScriptObject::Class()));
            object->ConstructNamed(Tarmic::StringNewUTF8(name));
            if (parent != nullptr)
                object->GetTransform()->SetParent(parent->GetTransform(), false);
            return object;
        }

        // A particle effect: a system of the given kind, under the parent when one is given.
        ScriptObject* NewEffect(const char* name, bool looping, float lifetime, bool playOnAwake = true, ScriptObject* parent = nullptr)
        {
            ParticleSystemDescription description;
            description.name = name;
            description.looping = looping;
            // A one-shot effect emits for 0.2 s at 60 a second, about 12 particles. With a
            // lifetime of 0.3 s the last is gone after roughly 0.5 s, or 30 frames, and the waits
            // below are chosen to outlast that.
            description.duration = looping ? 1.0f : 0.2f;
            description.rate = 60.0f;
            // Both ends of the range are the same, so every particle lives equally long and the
            // moment an effect is spent can be worked out.
            description.lifetime[0] = description.lifetime[1] = lifetime;
            description.playOnAwake = playOnAwake;
            ::GameObject* parentNative = parent != nullptr ? static_cast<::GameObject*>(static_cast<Object*>(parent->m_CachedPtr)) : nullptr;
            ::ParticleSystem* system = MakeParticleSystem(description, parentNative);
            // The scenarios cannot go on without their system, so after the failed check the
            // process ends here instead of reaching the null pointer below.
            Check(system != nullptr, std::string("the effect ") + name + " is made");
            if (system == nullptr)
                EndChild();
            return Wrap(&system->GetGameObject());
        }

        ::ParticleSystem* NativeSystem(ScriptObject* object)
        {
            // Follows the wrapper's stored pointer to the native component. The object must still
            // be alive and must have a particle system, so test with Alive first wherever it may
            // have been destroyed.
            return static_cast<::ParticleSystem*>(static_cast<Object*>(object->GetComponent<OrvixEngine::ParticleSystem>()->m_CachedPtr));
        }

        // A light of the intensity; inactive, so that its components wake with their fields set.
        ScriptObject* NewLight(const char* name, float intensity)
        {
            ::GameObject* native = CreateGameObject(name, "Transform", "Light", nullptr);
            ScriptObject* object = Wrap(native);
            // Set before any component is added, so a fade or flicker finds this value as the
            // light's start.
            object->GetComponent<OrvixEngine::Light>()->set_intensity(intensity);
            object->SetActive(false);
            return object;
        }

        ::Light* NativeLight(ScriptObject* object) { return static_cast<::Light*>(static_cast<Object*>(object->GetComponent<OrvixEngine::Light>()->m_CachedPtr)); }

        // The script wrapper outlasts the native object, so a pointer can still be asked about
        // after destruction. Taking the base type lets it serve objects and components alike.
        bool Alive(TarmicObject* object) { return OrvixEngine::Object::IsNativeObjectAlive(static_cast<OrvixEngine::Object*>(object)); }
        // The bound is inclusive: a difference equal to the tolerance still counts as near.
        bool Near(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }
        float Distance(Vector3 a, Vector3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }

        std::string Describe(Vector3 v)
        {
            // Very large coordinates would need more than 96 characters; snprintf then cuts the
            // text short and still ends it with a zero.
            char text[96];
            std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
            return text;
        }

        // Advances the player by whole frames, so a component sees the same steps in each run.
        void Frames(Player& player, int count, double dt = kFrame)
        {
            for (int i = 0; i < count; ++i)
                player.Frame(dt);
        }

        // ---- the life cycle ----

        void AutoDestructScenario(Player& player)
        {
            // A looping effect is tested every half second and stays until it is stopped; then it
            // goes within half a second of its last particle.
            ScriptObject* looping = NewEffect("Looping", true, 0.5f);
            Game::AutoDestructParticles* destruct = looping->AddComponent<Game::AutoDestructParticles>();
            // Three seconds hold about six of the half-second tests, each of which must leave the
            // emitting effect alone.
            Frames(player, 180);
            Check(Alive(looping) && Alive(destruct), "a looping effect outlives three seconds of checks");
            looping->GetComponent<OrvixEngine::ParticleSystem>()->Stop(true);
            // Negative means not seen yet, since real times here start at one frame.
            double gone = -1.0, lastParticle = -1.0;
            // The last particle can live 0.5 s after the stop and the test comes up to 0.5 s
            // later, so two seconds leave ample room; the loop ends early once the object has
            // gone.
            for (int frame = 1; frame <= 120 && gone < 0.0; ++frame)
            {
                player.Frame(kFrame);
                // Asked first, because the particle count can be read only while the native system
                // exists.
                if (!Alive(looping))
                    gone = frame * kFrame;
                else if (NativeSystem(looping)->GetParticleCount() > 0)
                    lastParticle = frame * kFrame;
            }
            // With the last particle seen at 0.5 s the object must be gone by about 1.033 s; the
            // two extra frames allow for the steps. Had no particle been seen, the limit would be
            // -0.467 s and the check would fail, so a system that never emitted cannot pass.
            Check(gone > 0.0 && gone > lastParticle && gone <= lastParticle + 0.5 + 2 * kFrame,
                "stopped, it is destroyed within half a second of its last particle: " + std::to_string(lastParticle) + " " + std::to_string(gone));

            // Asked only to deactivate, a finished one-shot effect stays, inactive.
            ScriptObject* once = NewEffect("Once", false, 0.3f);
            // Switched off while the component is added, so that it wakes with `onlyDeactivate`
            // already set.
            once->SetActive(false);
            once->AddComponent<Game::AutoDestructParticles>()->onlyDeactivate = true;
            once->SetActive(true);
            // The particles are spent after about 0.5 s and the next test follows within another
            // half second, so 1.5 s is enough.
            Frames(player, 90);
            Check(Alive(once) && !once->GetActiveSelf(), "a finished effect that only deactivates is kept, inactive");
            OrvixEngine::Object::Destroy(once);
        }

        void StopperScenario(Player& player)
        {
            // The delay's table: a positive delay stops the systems once and the drift with them; none
            // or a negative one never stops.
            struct Case
            {
                // Seconds from waking to the stop.
                float delay;
                // The expected outcome, compared below with both the particles and the drift.
                bool stops;
            };
            for (const Case c : { Case{ 0.5f, true }, Case{ 0.0f, false }, Case{ -1.0f, false } })
            {
                ScriptObject* effect = NewEffect("Stopped", true, 1.0f);
                // The stopper sits on the parent only; this child shows whether the systems below
                // it are stopped as well.
                ScriptObject* child = NewEffect("StoppedChild", true, 1.0f, true, effect);
                effect->SetActive(false);
                Game::ParticleStopper* stopper = effect->AddComponent<Game::ParticleStopper>();
                Game::RandomSpinMover* drift = effect->AddComponent<Game::RandomSpinMover>();
                // The mover is here for its enabled flag; without speed it leaves the effect where
                // it is.
                drift->speed = 0.0f;
                stopper->delay = c.delay;
                effect->SetActive(true);
                // 24 frames are 0.4 s, before the delay of 0.5 s, and the 12 after them reach 0.6
                // s, past it. The drift is read at both points, so a stop that comes too early or
                // too late is noticed.
                Frames(player, 24);
                const bool before = drift->GetEnabled() && NativeSystem(effect)->GetParticleCount() > 0;
                Frames(player, 12);
                const bool driftStopped = !drift->GetEnabled();
                // Stopped, the systems emit no more and their living particles play out within their
                // lifetime.
                Frames(player, 80);
                // Particles live 1 s, so after a stop at 0.5 s the last ends near 1.5 s, while
                // this is read at 116 frames, about 1.93 s. An unstopped looping system still has
                // particles then, which makes `spent` false as those cases expect.
                const bool spent = NativeSystem(effect)->GetParticleCount() == 0 && NativeSystem(child)->GetParticleCount() == 0;
                Check(before && spent == c.stops && driftStopped == c.stops && Alive(effect) && effect->GetActiveSelf(),
                    "a stopper with delay " + std::to_string(c.delay) + (c.stops ? " stops the effect and its drift at the delay, keeping it" : " never stops it"));
                OrvixEngine::Object::Destroy(effect);
            }
            // Lets the last effect's destruction take place before the next scenario begins.
            player.Frame(kFrame);
        }

        void DelayedEmissionScenario(Player& player)
        {
            // Two systems on active objects and one under an inactive child, none playing by itself.
            ScriptObject* effect = NewEffect("Held", true, 2.0f, false);
            NewEffect("HeldChild", true, 2.0f, false, effect);
            ScriptObject* holder = NewObject("Holder", effect);
            ScriptObject* hidden = NewEffect("Hidden", true, 2.0f, false, holder);
            // Switched off on its own before the whole effect is, so it stays inactive when the
            // effect is switched on again.
            holder->SetActive(false);
            effect->SetActive(false);
            // Added while the effect is off; the systems it is to hold are all in place by the
            // time it wakes.
            Game::DelayedEmissionStart* start = effect->AddComponent<Game::DelayedEmissionStart>();
            effect->SetActive(true);
            player.Frame(kFrame);
            // Read after exactly one frame: both the particle count and the playing state must
            // still show nothing.
            const bool heldOff = NativeSystem(effect)->GetParticleCount() == 0 && !NativeSystem(effect)->IsPlaying();
            Frames(player, 10);
            // The effect itself and HeldChild; Hidden is left out because its holder was inactive
            // on waking.
            Check(start->Systems() != nullptr && start->Systems()->Length() == 2, "it holds the two systems on active objects");
            Check(heldOff && NativeSystem(effect)->IsPlaying() && NativeSystem(effect)->GetParticleCount() > 0,
                "they emit nothing in the first frame and play from the next");
            // Shows that the choice of systems is not made anew: a system whose object becomes
            // active later is not picked up.
            holder->SetActive(true);
            Frames(player, 5);
            Check(!NativeSystem(hidden)->IsPlaying() && NativeSystem(hidden)->GetParticleCount() == 0, "the system under the inactive child is not played");
            OrvixEngine::Object::Destroy(effect);
            player.Frame(kFrame);
        }

        void DestroyWhenEmptyScenario(Player& player)
        {
            ScriptObject* empty = NewObject("Empty");
            // Added to an active object with nothing below it, so its very first update finds it
            // empty.
            empty->AddComponent<Game::DestroyWhenEmpty>();
            ScriptObject* full = NewObject("Full");
            ScriptObject* child = NewObject("Child", full);
            // The child is attached before this component, so the first update already finds one.
            full->AddComponent<Game::DestroyWhenEmpty>();
            player.Frame(kFrame);
            Check(!Alive(empty), "a container without children goes in its first update");
            Frames(player, 3);
            // Noted before the child is destroyed, so the final check covers both staying and
            // going.
            const bool kept = Alive(full);
            OrvixEngine::Object::Destroy(child);
            // One frame for the child to go and another for an update that finds no child left.
            Frames(player, 2);
            Check(kept && !Alive(full), "one with a child stays until the child has gone");
        }

        void LightFadeScenario(Player& player)
        {
            // Delay 0 over 1.0 s at 60 updates a second: from the first update, ending one step short.
            {
                ScriptObject* torch = NewLight("Fading", 2.0f);
                Game::LightFade* fade = torch->AddComponent<Game::LightFade>();
                torch->SetActive(true);
                player.Frame(kFrame);
                // Exactly the start value, since the first update fades with an elapsed time of 0:
                // 2 - 2 * 0 = 2.
                const float first = NativeLight(torch)->GetIntensity();
                const bool on = NativeLight(torch)->GetEnabled();
                player.Frame(kFrame);
                // One step later the elapsed time is 1/60 s, which gives 2 - 2/60, about 1.967.
                const float second = NativeLight(torch)->GetIntensity();
                // With the two frames before, 82 in all, well past the 60 of the fade, so the
                // light has reached its resting value.
                Frames(player, 80);
                const float last = NativeLight(torch)->GetIntensity();
                Check(on && first == 2.0f && Near(second, 2.0f - 2.0f / 60.0f, 1e-4f), "with no delay the light stays on and fades from the first update: " + std::to_string(second));
                // The last fraction below 1 of the elapsed time summed frame by frame, as the fade sums it.
                const float dt = static_cast<float>(kFrame);
                // Adds up the time in float just as the fade does, instead of taking 59/60. Sixty
                // rounded steps may come out a hair below or above 1, which decides whether one
                // more step counts, and a fixed number could miss that.
                float expected = 2.0f;
                for (float elapsed = 0.0f; elapsed < 1.0f; elapsed += dt)
                    expected = 2.0f - 2.0f * elapsed;
                Check(Near(last, expected, 1e-6f) && last > 0.0f && Alive(torch), "it ends at the last step below 1, short of the target: " + std::to_string(last) + " " + std::to_string(expected));
                // Read from the component that has just run, as neither field was set here; the
                // timing above relies on both.
                Check(fade->duration == 1.0f && !fade->destroyWhenDone, "the fade's defaults");
                OrvixEngine::Object::Destroy(torch);
            }
            // A zero duration with destroyWhenDone: gone after the first update.
            {
                ScriptObject* torch = NewLight("Instant", 2.0f);
                Game::LightFade* fade = torch->AddComponent<Game::LightFade>();
                // A fade without length counts as finished at once, and must still go through its
                // end so that the object is removed.
                fade->duration = 0.0f;
                fade->destroyWhenDone = true;
                torch->SetActive(true);
                player.Frame(kFrame);
                Check(!Alive(torch), "with duration 0 and destroyWhenDone it is destroyed in the first update");
            }
            // A delay: the light off meanwhile, then on, and the fade from there.
            {
                ScriptObject* torch = NewLight("Delayed", 1.0f);
                Game::LightFade* fade = torch->AddComponent<Game::LightFade>();
                fade->delay = 0.5f;
                fade->targetIntensity = 3.0f;
                torch->SetActive(true);
                // 20 frames are about 0.33 s, inside the delay. The light must be off and its
                // intensity unchanged, so the fade has not begun in the dark.
                Frames(player, 20);
                const bool offMeanwhile = !NativeLight(torch)->GetEnabled() && NativeLight(torch)->GetIntensity() == 1.0f;
                // At 40 frames, about 0.67 s, the fade from 1 towards 3 has run for some 0.17 s
                // and stands near 1.33; the check asks only for more than 1.
                Frames(player, 20);
                Check(offMeanwhile && NativeLight(torch)->GetEnabled() && NativeLight(torch)->GetIntensity() > 1.0f,
                    "with a delay the light is off meanwhile, then on and fading up: " + std::to_string(NativeLight(torch)->GetIntensity()));
                OrvixEngine::Object::Destroy(torch);
            }
        }

        // ---- the pool ----

        void PoolScenario(Player& player)
        {
            // In place before the pool exists, so the warning it gives while preloading is caught.
            LogCapture log;
            // Two prefabs (a burst with its own removal and light fade, and a spark) but one count.
            ScriptObject* burst = NewEffect("Burst", false, 0.3f);
            // A prefab kept inactive neither plays nor removes itself while it serves as the model
            // for copies.
            burst->SetActive(false);
            burst->AddComponent<Game::AutoDestructParticles>();
            ScriptObject* glow = NewObject("Glow", burst);
            ::GameObject* glowNative = static_cast<::GameObject*>(static_cast<Object*>(glow->m_CachedPtr));
            // The light goes on before the fade that drives it. It is added on the native side by
            // class ID, since the object was made from the script side without one.
            AddComponent(*glowNative, ::Light::kClassID, nullptr, nullptr);
            // Set on the prefab on purpose to the value a pooled copy must not keep: a fade that
            // destroys its object would spoil the copy for the next spawn. The check below expects
            // it to be false in the copies.
            glow->AddComponent<Game::LightFade>()->destroyWhenDone = true;
            ScriptObject* spark = NewEffect("Spark", false, 0.3f);
            spark->SetActive(false);
            // Never entered in the pool, for the spawn that has to fail.
            ScriptObject* stranger = NewObject("Stranger");

            ScriptObject* host = NewObject("Pool");
            // Keeps the pool from waking and preloading before its arrays are filled.
            host->SetActive(false);
            Game::PrefabPool* pool = host->AddComponent<Game::PrefabPool>();
            pool->prefabs = Tarmic::Array<ScriptObject*>::New(2);
            pool->prefabs->Data()[0] = burst;
            pool->prefabs->Data()[1] = spark;
            // One entry for two prefabs: the burst gets three copies and the spark, having no
            // count, gets none.
            pool->counts = Tarmic::Array<int32_t>::New(1);
            pool->counts->Data()[0] = 3;
            pool->hideInHierarchy = true;
            host->SetActive(true);
            player.Frame(kFrame);
            Check(Game::PrefabPool::IsReady() && log.Count("without a count") == 1, "a prefab without a count gets none, with a warning, and the pool is ready");

            // Copies in turn: the fourth spawn is the first again, even while it is in use.
            ScriptObject* copies[4];
            // Four spawns from three copies must give them in the order 0, 1, 2, 0. Binding by
            // reference stores each result in the array.
            for (ScriptObject*& copy : copies)
                copy = Game::PrefabPool::Spawn(burst, true);
            bool distinct = copies[0] != copies[1] && copies[1] != copies[2] && copies[0] != copies[2];
            bool kept = true;
            // Every copy handed out must pass, so one failure leaves `kept` false. The flag value
            // 1 is what the hidden copies are expected to carry on the native side.
            for (ScriptObject* copy : copies)
                kept = kept && copy->GetActiveSelf() && copy->GetComponent<Game::AutoDestructParticles>()->onlyDeactivate &&
                    !copy->GetComponentInChildren<Game::LightFade>()->destroyWhenDone &&
                    static_cast<Object*>(copy->m_CachedPtr)->GetHideFlags() == 1;
            Check(distinct && copies[3] == copies[0], "three copies give the first again on the fourth spawn, also while it is active");
            Check(kept, "active copies, deactivating when done, their fades keeping them, hidden in the hierarchy");
            // Their particles gone, the copies are deactivated, not destroyed; one handed out without
            // activation stays as it was stored.
            Frames(player, 90);
            // The burst's removal would normally destroy its object, yet both copies are alive and
            // merely inactive, ready to be spawned again.
            const bool parked = Alive(copies[0]) && !copies[0]->GetActiveSelf() && Alive(copies[1]) && !copies[1]->GetActiveSelf();
            // The turn goes on from the four spawns above, so the fifth gives copy 1. It is handed
            // out inactive and the caller would have to switch it on.
            ScriptObject* stored = Game::PrefabPool::Spawn(burst, false);
            Check(parked && stored == copies[1] && !stored->GetActiveSelf(), "finished copies are kept inactive; spawned without activation one comes as stored");

            // Nothing to hand out: a prefab with no copies, or one never preloaded.
            log.Clear();
            // The operands run from left to right, so both spawns have failed and logged by the
            // time the messages are counted. A known prefab without copies and an unknown one end
            // the same way: null and an error with the name.
            Check(Game::PrefabPool::Spawn(spark, true) == nullptr && Game::PrefabPool::Spawn(stranger, true) == nullptr &&
                    log.Count("nothing to hand out for \"Spark\" (instance ID ") == 1 && log.Count("\"Stranger\"") == 1,
                "a prefab with no copies or none preloaded spawns nothing, with an error naming it");

            // Unload destroys the copies in use too; a second unload only warns.
            ScriptObject* inUse = Game::PrefabPool::Spawn(burst, true);
            Game::PrefabPool::Unload(burst);
            // The copies go with this frame; only afterwards can Alive tell that they are
            // destroyed.
            player.Frame(kFrame);
            // Cleared so that the count below covers the second unload alone.
            log.Clear();
            Game::PrefabPool::Unload(burst);
            Check(!Alive(inUse) && !Alive(copies[0]) && !Alive(copies[1]) && !Alive(copies[2]) && log.Count("no pool of \"Burst\"") == 1,
                "unload destroys every copy, in use or not; then there is no pool of it");

            // A second pool takes over, with a warning.
            log.Clear();
            ScriptObject* second = NewObject("SecondPool");
            // Added to an active object, so it wakes at once and with no prefabs or counts set.
            Game::PrefabPool* newer = second->AddComponent<Game::PrefabPool>();
            player.Frame(kFrame);
            // The pool is reached through static calls, so there is one current pool and the
            // newest takes that place while the first still exists.
            Check(log.Count("second effect pool") == 1 && Game::PrefabPool::Current() == newer && pool != newer, "a second pool warns and takes over");
            OrvixEngine::Object::Destroy(second);
            OrvixEngine::Object::Destroy(host);
            player.Frame(kFrame);
        }

        // ---- the movers ----

        void MoverScenario(Player& player)
        {
            // The start rotation's defaults: about the world vertical only.
            bool upright = true;
            // Five seeds give five different turns; `upright` stays true only if each of them
            // passes.
            for (int seed = 1; seed <= 5; ++seed)
            {
                // A fixed seed makes the draw the same in every run, so a failure can be repeated.
                OrvixEngine::Random::set_seed(seed);
                ScriptObject* turned = NewObject("Turned");
                turned->AddComponent<Game::RandomStartRotation>();
                player.Frame(kFrame);
                const Vector3 angles = turned->GetTransform()->GetEulerAngles();
                upright = upright && Near(angles.x, 0.0f, 1e-3f) && Near(angles.z, 0.0f, 1e-3f) && angles.y >= 0.0f && angles.y <= 360.0f;
                OrvixEngine::Object::Destroy(turned);
            }
            Check(upright, "a random start rotation turns about the world vertical only");

            // The spin mover rolls about its z and travels along it at 30 a second.
            ScriptObject* roller = NewObject("Roller");
            roller->AddComponent<Game::RandomSpinMover>();
            player.Frame(kFrame);
            const Vector3 rolled = roller->GetTransform()->GetLocalEulerAngles();
            // Taken after the first frame, so that the distance covers exactly the 30 frames that
            // follow.
            const Vector3 from = roller->GetTransform()->GetPosition();
            Frames(player, 30);
            const Vector3 moved = roller->GetTransform()->GetPosition();
            Check(Near(rolled.x, 0.0f, 1e-3f) && Near(rolled.y, 0.0f, 1e-3f), "a spin mover rolls about its own z: " + Describe(rolled));
            // 30 a second for half a second is 15. A roll about z leaves the z axis where it was,
            // so the path runs straight along world z whatever the random angle.
            Check(Distance(moved, Vector3{ from.x, from.y, from.z + 15.0f }) < 0.05f, "and travels along it at 30 a second: " + Describe(moved));
            OrvixEngine::Object::Destroy(roller);

            // The ballistic mover's default direction runs along its z; with gravity it drifts 9.81 a
            // second along its own negative y, however it is turned.
            ScriptObject* shard = NewObject("Shard");
            shard->SetActive(false);
            Game::BallisticMover* ballistic = shard->AddComponent<Game::BallisticMover>();
            shard->SetActive(true);
            player.Frame(kFrame);
            // The scale applied to each axis shows here: x and y are exactly 0, and z is a random
            // share between 0 and 1.
            const Vector3 d = ballistic->Direction();
            Check(d.x == 0.0f && d.y == 0.0f && d.z >= 0.0f && d.z <= 1.0f, "the default direction is along z, a fraction of the speed: " + Describe(d));
            OrvixEngine::Object::Destroy(shard);
            ScriptObject* debris = NewObject("Debris");
            // A quarter turn about x lays the object's own y along world z, so a fall along its
            // own -y shows as a loss in z, and a fall along the world's -y would be told apart.
            debris->GetTransform()->SetEulerAngles(Vector3{ 90.0f, 0.0f, 0.0f });
            debris->SetActive(false);
            Game::BallisticMover* falling = debris->AddComponent<Game::BallisticMover>();
            // Takes out the random direction, leaving gravity as the only movement.
            falling->directionScale = Vector3{ 0.0f, 0.0f, 0.0f };
            falling->useGravity = true;
            debris->SetActive(true);
            player.Frame(kFrame);
            const Vector3 start = debris->GetTransform()->GetPosition();
            Frames(player, 60);
            const Vector3 drift = debris->GetTransform()->GetPosition();
            // After one second it is 9.81 away, as at a steady speed; a fall that gathers speed
            // from rest would have covered only about half of that.
            Check(Distance(drift, Vector3{ start.x, start.y, start.z - 9.81f }) < 0.02f, "with gravity it drifts 9.81 a second along its own -y: " + Describe(drift));
            OrvixEngine::Object::Destroy(debris);

            // Orbiters stand still while the shared switch is off and resume where they stopped.
            ScriptObject* centre = NewObject("Centre");
            ScriptObject* orbiting = NewObject("Orbiting");
            // Two units from the centre on x: this is the radius and the zero angle for the
            // positions below.
            orbiting->GetTransform()->SetPosition(Vector3{ 2.0f, 0.0f, 0.0f });
            orbiting->SetActive(false);
            orbiting->AddComponent<Game::TargetOrbiter>()->target = centre->GetTransform();
            orbiting->SetActive(true);
            // The switch is static and shared by all orbiters, so its state at the start is
            // recorded before it is changed.
            const bool onAtStart = Game::TargetOrbiter::orbitEnabled;
            Frames(player, 60);
            // 60 frames at 30 degrees a second make 30 degrees, which from (2, 0, 0) leads to
            // about (1.732, 0, -1).
            const Vector3 quarter = orbiting->GetTransform()->GetPosition();
            Game::TargetOrbiter::orbitEnabled = false;
            Frames(player, 60);
            const Vector3 held = orbiting->GetTransform()->GetPosition();
            // Must be set back, as it would otherwise hold every later orbiter in this process.
            Game::TargetOrbiter::orbitEnabled = true;
            Frames(player, 60);
            // 60 degrees in all, about (1, 0, -1.732). Had the angle gone on counting during the
            // pause, it would be at 90 degrees, (0, 0, -2).
            const Vector3 resumed = orbiting->GetTransform()->GetPosition();
            const float a = 30.0f * 3.14159265f / 180.0f;
            Check(onAtStart && Distance(quarter, Vector3{ 2.0f * std::cos(a), 0.0f, -2.0f * std::sin(a) }) < 0.02f, "an orbiter circles at 30 degrees a second: " + Describe(quarter));
            Check(Distance(held, quarter) < 1e-5f && Distance(resumed, Vector3{ 2.0f * std::cos(2 * a), 0.0f, -2.0f * std::sin(2 * a) }) < 0.03f,
                "switched off it stands still, and on again it resumes from there: " + Describe(resumed));
            OrvixEngine::Object::Destroy(orbiting);

            // The steady turns.
            ScriptObject* rotator = NewObject("Rotator");
            rotator->AddComponent<Game::ConstantRotator>();
            ScriptObject* spinner = NewObject("Spinner");
            // Tilted by 90 degrees about z, its own up axis lies flat. A turn about the world
            // vertical keeps it level, so its y must still be 0 after the spin.
            spinner->GetTransform()->SetEulerAngles(Vector3{ 0.0f, 0.0f, 90.0f });
            // Axis, speed and space are filled in before the spinner wakes.
            spinner->SetActive(false);
            Game::ConstantSpinner* spin = spinner->AddComponent<Game::ConstantSpinner>();
            spin->degreesPerSecond = Vector3{ 0.0f, 45.0f, 0.0f };
            spin->space = OrvixEngine::Space::World;
            spinner->SetActive(true);
            player.Frame(kFrame);
            Frames(player, 60);
            const Vector3 spinnerUp = spinner->GetTransform()->TransformDirection(Vector3{ 0.0f, 1.0f, 0.0f });
            // 61 frames have run, and the rotator turns in the first one too: 40 + 40/60, about
            // 40.67 degrees.
            Check(Near(rotator->GetTransform()->GetEulerAngles().y, 40.0f + 40.0f / 60.0f, 0.05f), "a rotator turns 40 degrees a second about its own y");
            Check(Near(spinnerUp.y, 0.0f, 1e-3f), "a spinner in world space turns about the world vertical: " + Describe(spinnerUp));
            OrvixEngine::Object::Destroy(rotator);
            OrvixEngine::Object::Destroy(spinner);

            // The flicker's range: 0 holds the light, 1 moves it within one above its start.
            for (const float range : { 0.0f, 1.0f })
            {
                ScriptObject* torch = NewLight("Torch", 1.5f);
                torch->AddComponent<Game::LightFlicker>()->range = range;
                torch->SetActive(true);
                // Both start outside the expected 1.5 to 2.5, so the first frame replaces them.
                float low = 10.0f, high = -10.0f;
                // Four seconds of samples, so that even a slow flicker shows some of its swing.
                for (int frame = 0; frame < 240; ++frame)
                {
                    player.Frame(kFrame);
                    low = std::min(low, NativeLight(torch)->GetIntensity());
                    high = std::max(high, NativeLight(torch)->GetIntensity());
                }
                // Without a range the intensity must equal 1.5 exactly in every frame. With range
                // 1 it must keep to 1.5 to 2.5 and also vary by more than 0.05, which a light that
                // never moved would fail.
                if (range == 0.0f)
                    Check(low == 1.5f && high == 1.5f, "a flicker of range 0 holds the light's intensity");
                else
                    Check(low >= 1.5f && high <= 2.5f && high - low > 0.05f, "a flicker of range 1 moves it within one above its start: " + std::to_string(low) + " " + std::to_string(high));
                OrvixEngine::Object::Destroy(torch);
            }
        }

        // One player serves all six scenarios in turn, so each has to destroy what it made and
        // leave nothing that could disturb the next.
        void LifeCycleScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-effects-life");
            Player player;
            StartOrEnd(player);
            AutoDestructScenario(player);
            StopperScenario(player);
            DelayedEmissionScenario(player);
            DestroyWhenEmptyScenario(player);
            LightFadeScenario(player);
            PoolScenario(player);
            // Ends the process with its result; the exit test below depends on never coming back
            // from here.
            EndChild();
        }

        // Runs in a process of its own, so the random seeds and the shared orbit switch it changes
        // do not reach the life cycle scenarios.
        void MoversScenario()
        {
            s_Scenario = Scenario::Skater;
            StartChild("orvix-effects-movers");
            Player player;
            StartOrEnd(player);
            MoverScenario(player);
            EndChild();
        }

        using EffectScenarios = ScenarioTest;

        TEST_F(EffectScenarios, EffectsGoWhenSpentStopFadeAndComeFromThePoolInTurn)
        {
            // The scenario runs in a child process and passes only if that exits with code 0. A
            // crash, another code or a plain return from the function fails the test, and what the
            // player does to global state stays in the child.
            EXPECT_EXIT(LifeCycleScenario(), testing::ExitedWithCode(0), "");
        }

        TEST_F(EffectScenarios, MoversTurnTravelOrbitAndFlicker)
        {
            // The empty pattern accepts whatever the child writes to its error stream, so only the
            // exit code decides.
            EXPECT_EXIT(MoversScenario(), testing::ExitedWithCode(0), "");
        }
    }
}
