// The effect prefabs, made of the particle maker's systems.
#include "tools/DefaultData/Game/EffectContent.h"

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/EulerAngles.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Scripts/Game/Effects/EffectLifeCycle.h"
#include "Scripts/Game/Effects/EffectMovers.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Rink/PrefabPlacer.h"
#include "tools/DefaultData/Game/CharacterContent.h"
#include "tools/DefaultData/Game/GameTextures.h"
#include "tools/DefaultData/ParticleEffects.h"
#include "tools/DefaultData/PeripheryShaders.h"
#include "tools/DefaultData/SceneSurfaces.h"

namespace EffectShapes
{
    constexpr int32_t kShapeSphere = 0;

    struct Maker
    {
        CharacterKit& kit;
        std::vector<GameObject*>& made;
        Orvix::Material* blended = nullptr;
        Orvix::Material* additive = nullptr;
        bool ok = true;

        bool MakeMaterials()
        {
            // A kit whose effects were made before shares their two materials.
            for (Object* asset : kit.assets)
                if (Orvix::Material* material = dynamic_cast<Orvix::Material*>(asset))
                {
                    if (material->GetName() == std::string("EffectBlended"))
                        blended = material;
                    else if (material->GetName() == std::string("EffectAdditive"))
                        additive = material;
                }
            if (blended != nullptr && additive != nullptr)
                return true;
            const char* const names[2][2] = { { "Particles/Alpha Blended", "EffectBlended" }, { "Particles/Additive", "EffectAdditive" } };
            Orvix::Material** slots[2] = { &blended, &additive };
            // Both draw each particle as a soft round dot.
            Texture2D* dot = MakeGameTexture(GameTexture::Particle, kit.assets);
            if (dot == nullptr)
                return false;
            for (int i = 0; i < 2; ++i)
            {
                Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateNormal));
                if (shader == nullptr)
                    return false;
                kit.assets.push_back(shader);
                shader->SetName(names[i][0]);
                if (!shader->SetScript(GetPeripheryShaderText(names[i][0])))
                    return false;
                *slots[i] = MakeTexturedMaterial(shader, dot, names[i][1]);
                if (*slots[i] == nullptr)
                    return false;
                kit.assets.push_back(*slots[i]);
            }
            return true;
        }

        // A system of the description under the parent (a root of its own without one), drawn with
        // the material.
        GameObject* System(const ParticleSystemDescription& description, GameObject* parent, bool glowing)
        {
            ParticleSystem* system = MakeParticleSystem(description, parent);
            ParticleSystemRenderer* renderer = system != nullptr ? system->GetGameObject().QueryComponent<ParticleSystemRenderer>() : nullptr;
            if (renderer == nullptr)
            {
                ok = false;
                return nullptr;
            }
            renderer->SetMaterialCount(1);
            renderer->SetMaterialSlot((glowing ? additive : blended)->GetInstanceID(), 0);
            GameObject* object = &system->GetGameObject();
            if (parent == nullptr)
                made.push_back(object);
            return object;
        }

        template<class T>
        T* Add(GameObject* object)
        {
            T* behaviour = object != nullptr ? AddBehaviour<T>(kit, *object) : nullptr;
            ok = ok && behaviour != nullptr;
            return behaviour;
        }

        void AddLight(GameObject* object, float intensity)
        {
            Light* light = object != nullptr ? static_cast<Light*>(AddGameComponent(*object, Light::kClassID)) : nullptr;
            ok = ok && light != nullptr;
            if (light != nullptr)
                light->SetIntensity(intensity);
        }
    };

    ParticleSystemDescription Effect(const char* name, bool looping, float rate, float lifetime, float speed, float size, ColorRGBA32 a, ColorRGBA32 b)
    {
        ParticleSystemDescription description;
        description.name = name;
        description.looping = looping;
        description.duration = looping ? 2.0f : 0.5f;
        description.rate = rate;
        description.lifetime[0] = lifetime * 0.7f;
        description.lifetime[1] = lifetime;
        description.speed[0] = speed * 0.6f;
        description.speed[1] = speed;
        description.size[0] = size * 0.6f;
        description.size[1] = size;
        description.color[0] = a;
        description.color[1] = b;
        return description;
    }

    ParticleSystemDescription Burst(ParticleSystemDescription description, uint16_t count)
    {
        description.rate = 0.0f;
        description.bursts = { ParticleBurst{ 0.0f, count } };
        description.shape = kShapeSphere;
        description.shapeRadius = 0.2f;
        return description;
    }
}

using namespace EffectShapes;

namespace
{
    const ColorRGBA32 kSprayWhite(250, 252, 255, 255), kSprayBlue(150, 190, 240, 200);

    // Ice chips flung up and out around the point, falling back; the colours fade from a to b.
    ParticleSystemDescription Chips(const char* name, uint16_t count, float speed, float size, ColorRGBA32 a, ColorRGBA32 b)
    {
        ParticleSystemDescription chips = Burst(Effect(name, false, 0.0f, 0.6f, speed, size, a, b), count);
        chips.gravityModifier = 1.0f;
        chips.sizeOverLifetime = { Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.3f) };
        return chips;
    }

    // A burst that clears itself away, with a flash of light that fades when bright is above 0.
    GameObject* OneShot(Maker& m, const ParticleSystemDescription& main, bool glowing, const ParticleSystemDescription* second, float bright)
    {
        GameObject* root = m.System(main, nullptr, glowing);
        if (root == nullptr)
            return nullptr;
        if (second != nullptr)
            m.System(*second, root, true);
        if (bright > 0.0f)
        {
            GameObject* flash = Node("Flash", root, Vector3f(0.0f, 0.5f, 0.0f), m.made);
            m.AddLight(flash, bright);
            if (Game::LightFade* fade = m.Add<Game::LightFade>(flash))
                fade->duration = 0.6f;
        }
        m.Add<Game::AutoDestructParticles>(root);
        return m.ok ? root : nullptr;
    }
}

bool MakeSkateSpray(CharacterKit& kit, GameObject* holder, std::vector<GameObject*>& made)
{
    Maker m{ kit, made };
    if (holder == nullptr || !m.MakeMaterials())
        return false;
    // Snow scraped off behind the blades, up and out; it moves with the skater, who outruns any
    // spray left in the world within a frame or two.
    ParticleSystemDescription spray = Effect("SkateSpray", true, 70.0f, 0.45f, 2.6f, 0.26f, ColorRGBA32(150, 190, 240, 255), ColorRGBA32(235, 245, 255, 230));
    spray.gravityModifier = 0.9f;
    spray.shapeRadius = 0.15f;
    spray.shapeAngle = 35.0f;
    spray.sizeOverLifetime = { Keyframe(0.0f, 0.6f), Keyframe(1.0f, 1.4f) };
    GameObject* system = m.System(spray, holder, false);
    if (system == nullptr)
        return false;
    TransformOf(system)->SetLocalPosition(Vector3f(0.0f, 0.05f, 0.0f));
    TransformOf(system)->SetLocalRotation(EulerToQuaternion(Vector3f(-55.0f, 180.0f, 0.0f) * kDeg2Rad));
    return m.ok;
}

GameObject* MakeRunEffect(CharacterKit& kit, RunEffect which, std::vector<GameObject*>& made)
{
    Maker m{ kit, made };
    if (!m.MakeMaterials())
    {
        ErrorString("The effects' particle materials cannot be made");
        return nullptr;
    }
    const ColorRGBA32 gold(255, 220, 90, 255), amber(255, 150, 40, 255), red(230, 40, 50, 255), blue(60, 120, 255, 255), white(255, 255, 255, 255);
    switch (which)
    {
        case RunEffect::Smash:
        {
            // The obstacle bursts into ice shards and golden sparks.
            const ParticleSystemDescription shards = Chips("Smash", 30, 4.5f, 0.16f, kSprayWhite, kSprayBlue);
            ParticleSystemDescription sparks = Burst(Effect("SmashSparks", false, 0.0f, 0.5f, 6.0f, 0.1f, gold, amber), 20);
            sparks.sizeOverLifetime = { Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f) };
            return OneShot(m, shards, false, &sparks, 0.0f);
        }
        case RunEffect::Goal:
        {
            // Confetti in the teams' colours thrown up from the puck, and a golden flash.
            ParticleSystemDescription confetti = Burst(Effect("GoalBurst", false, 0.0f, 1.6f, 6.0f, 0.16f, red, blue), 70);
            confetti.gravityModifier = 0.6f;
            confetti.shapeRadius = 0.3f;
            ParticleSystemDescription stars = Burst(Effect("GoalStars", false, 0.0f, 0.9f, 3.0f, 0.35f, gold, white), 25);
            stars.sizeOverLifetime = { Keyframe(0.0f, 0.4f), Keyframe(0.3f, 1.0f), Keyframe(1.0f, 0.0f) };
            return OneShot(m, confetti, false, &stars, 3.0f);
        }
        case RunEffect::Hit:
            // A puff of ice chips where the skater meets something.
            return OneShot(m, Chips("HitSpray", 18, 2.5f, 0.12f, kSprayWhite, kSprayBlue), false, nullptr, 0.0f);
        case RunEffect::Coin:
        {
            // A ring of golden glints that rises and goes out.
            ParticleSystemDescription glints = Burst(Effect("CoinGlints", false, 0.0f, 0.5f, 1.8f, 0.18f, gold, white), 16);
            glints.gravityModifier = -0.3f;
            glints.sizeOverLifetime = { Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f) };
            return OneShot(m, glints, true, nullptr, 0.0f);
        }
    }
    return nullptr;
}

bool MakeEffectPrefabs(CharacterKit& kit, std::vector<EffectPrefab>& prefabs, std::vector<GameObject*>& made)
{
    Maker m{ kit, made };
    if (!m.MakeMaterials())
    {
        ErrorString("The effects' particle materials cannot be made");
        return false;
    }
    const std::string folder = std::string(GameTexts::kEffectFolder) + "/";
    auto add = [&](const char* name, GameObject* root) { prefabs.push_back({ folder + name, root }); };
    const ColorRGBA32 amber(255, 200, 60, 255), orange(255, 110, 20, 255), grey(150, 150, 160, 160), white(240, 248, 255, 220);
    const ColorRGBA32 ice(200, 230, 255, 200), blue(90, 150, 255, 255), red(255, 60, 40, 255), gold(255, 230, 120, 255);

    GameObject* sparks = m.System(Burst(Effect("Sparks", false, 0.0f, 0.6f, 5.0f, 0.12f, amber, orange), 30), nullptr, true);
    m.Add<Game::AutoDestructParticles>(sparks);
    add("Sparks", sparks);

    GameObject* smoke = m.System(Burst(Effect("SmokePuff", false, 0.0f, 1.5f, 0.8f, 0.8f, grey, white), 12), nullptr, false);
    m.Add<Game::AutoDestructParticles>(smoke);
    m.Add<Game::RandomStartRotation>(smoke);
    add("SmokePuff", smoke);

    GameObject* spray = m.System(Burst(Effect("IceSpray", false, 0.0f, 0.5f, 3.0f, 0.15f, ice, white), 25), nullptr, false);
    m.Add<Game::AutoDestructParticles>(spray);
    m.Add<Game::DelayedEmissionStart>(spray);
    add("IceSpray", spray);

    GameObject* flurry = m.System(Effect("SnowFlurry", true, 30.0f, 3.0f, 0.5f, 0.1f, white, ice), nullptr, false);
    m.Add<Game::ConstantRotator>(flurry);
    add("SnowFlurry", flurry);

    GameObject* torch = m.System(Effect("Torch", true, 25.0f, 0.8f, 1.2f, 0.3f, amber, red), nullptr, true);
    m.AddLight(torch, 1.2f);
    m.Add<Game::LightFlicker>(torch);
    add("Torch", torch);

    // A glowing core with sparks circling it.
    GameObject* core = m.System(Effect("OrbitingSparks", true, 10.0f, 0.5f, 0.1f, 0.4f, blue, white), nullptr, true);
    GameObject* orbiter = core != nullptr ? m.System(Effect("Orbiter", true, 20.0f, 0.6f, 0.2f, 0.1f, blue, blue), core, true) : nullptr;
    if (orbiter != nullptr)
    {
        TransformOf(orbiter)->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
        if (Game::TargetOrbiter* circling = m.Add<Game::TargetOrbiter>(orbiter))
            circling->target = Wrap<OrvixEngine::Transform>(TransformOf(core));
    }
    m.ok = m.ok && orbiter != nullptr;
    add("OrbitingSparks", core);

    // Shards flung out and falling, each gone when spent; the holder goes with the last.
    GameObject* debris = Node("BallisticDebris", nullptr, Vector3f(0.0f, 0.0f, 0.0f), made);
    for (int i = 0; debris != nullptr && i < 3; ++i)
    {
        GameObject* shard = m.System(Burst(Effect("Shard", false, 0.0f, 0.8f, 0.5f, 0.15f, grey, orange), 6), debris, false);
        if (Game::BallisticMover* flung = m.Add<Game::BallisticMover>(shard))
        {
            flung->speed = 4.0f;
            flung->useGravity = true;
        }
        m.Add<Game::AutoDestructParticles>(shard);
    }
    m.Add<Game::DestroyWhenEmpty>(debris);
    add("BallisticDebris", debris);

    GameObject* ring = m.System(Effect("RotatingRing", true, 40.0f, 1.0f, 0.0f, 0.2f, gold, amber), nullptr, true);
    if (Game::ConstantSpinner* turning = m.Add<Game::ConstantSpinner>(ring))
    {
        turning->degreesPerSecond = OrvixEngine::Vector3{ 0.0f, 90.0f, 0.0f };
        turning->space = OrvixEngine::Space::World;
    }
    add("RotatingRing", ring);

    GameObject* fire = m.System(Effect("LoopingFire", true, 50.0f, 0.9f, 1.5f, 0.5f, orange, red), nullptr, true);
    m.AddLight(fire, 1.5f);
    if (Game::LightFlicker* flicker = m.Add<Game::LightFlicker>(fire))
        flicker->speed = 3.0f;
    add("LoopingFire", fire);

    // A burst whose sparks fall back, lit by a flash that fades.
    ParticleSystemDescription bloom = Burst(Effect("Firework", false, 0.0f, 1.6f, 4.0f, 0.15f, red, gold), 60);
    bloom.gravityModifier = 0.5f;
    GameObject* firework = m.System(bloom, nullptr, true);
    m.Add<Game::AutoDestructParticles>(firework);
    GameObject* flash = firework != nullptr ? Node("Flash", firework, Vector3f(0.0f, 0.0f, 0.0f), made) : nullptr;
    m.AddLight(flash, 3.0f);
    if (Game::LightFade* fade = m.Add<Game::LightFade>(flash))
        fade->duration = 0.8f;
    add("Firework", firework);

    GameObject* trail = m.System(Effect("SpinningTrail", true, 30.0f, 0.7f, 0.2f, 0.2f, blue, white), nullptr, true);
    if (Game::RandomSpinMover* spin = m.Add<Game::RandomSpinMover>(trail))
        spin->speed = 2.0f;
    m.Add<Game::ParticleStopper>(trail);
    m.Add<Game::AutoDestructParticles>(trail);
    add("SpinningTrail", trail);

    GameObject* glow = m.System(Burst(Effect("GlowBurst", false, 0.0f, 0.7f, 1.0f, 0.6f, gold, white), 8), nullptr, true);
    m.Add<Game::AutoDestructParticles>(glow);
    m.Add<Game::EmptyEffectScript>(glow);
    m.Add<Game::EmptyEffectComponent>(glow);
    add("GlowBurst", glow);

    // What the formations place: bursts that clear themselves away, so a celebration leaves
    // nothing behind under the placer.
    const std::string celebration = std::string(kCelebrationFolder) + "/";
    std::vector<GameObject*> celebrations;
    auto celebrate = [&](const char* name, GameObject* root) {
        prefabs.push_back({ celebration + name, root });
        celebrations.push_back(root);
    };
    ParticleSystemDescription falling = Burst(Effect("Confetti", false, 0.0f, 1.8f, 3.0f, 0.12f, red, blue), 40);
    falling.gravityModifier = 0.3f;
    GameObject* confetti = m.System(falling, nullptr, false);
    m.Add<Game::AutoDestructParticles>(confetti);
    m.Add<Game::RandomStartRotation>(confetti);
    celebrate("Confetti", confetti);

    GameObject* streamers = m.System(Effect("Streamers", true, 40.0f, 0.8f, 2.5f, 0.1f, gold, white), nullptr, true);
    if (Game::ParticleStopper* stopper = m.Add<Game::ParticleStopper>(streamers))
        stopper->delay = 1.0f;
    m.Add<Game::AutoDestructParticles>(streamers);
    celebrate("Streamers", streamers);

    GameObject* flare = m.System(Burst(Effect("Flare", false, 0.0f, 0.6f, 2.0f, 0.3f, gold, orange), 20), nullptr, true);
    m.Add<Game::AutoDestructParticles>(flare);
    GameObject* glare = flare != nullptr ? Node("Glare", flare, Vector3f(0.0f, 0.0f, 0.0f), made) : nullptr;
    m.AddLight(glare, 2.0f);
    if (Game::LightFade* fade = m.Add<Game::LightFade>(glare))
        fade->duration = 0.5f;
    celebrate("Flare", flare);

    GameObject* placerHost = Node("CelebrationPlacer", nullptr, Vector3f(0.0f, 0.0f, 0.0f), made);
    if (Game::PrefabPlacer* placer = m.Add<Game::PrefabPlacer>(placerHost))
    {
        placer->prefabs = Tarmic::Array<OrvixEngine::GameObject*>::New(static_cast<uint32_t>(celebrations.size()));
        for (size_t i = 0; i < celebrations.size(); ++i)
            placer->prefabs->Data()[i] = celebrations[i] != nullptr ? Wrap<OrvixEngine::GameObject>(celebrations[i]) : nullptr;
    }
    prefabs.push_back({ kCelebrationPlacerPath, placerHost });

    if (!m.ok)
        ErrorString("The game's effects cannot be made");
    return m.ok;
}
