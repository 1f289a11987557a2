// Particle systems made from descriptions, and the particle scene.
#include "tools/DefaultData/ParticleEffects.h"

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/Modules/SizeModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "tools/DefaultData/DefaultData.h"
#include "tools/DefaultData/FirstScene.h"

namespace
{
    // Stores a (min, max) pair in the simplest curve state that can hold it. The ends are compared
    // exactly: { 0.2, 0.2 } becomes a scalar of 0.2, while { 1, 2 } becomes two constants.
    void SetRange(MinMaxCurve& curve, const float range[2])
    {
        // In the two-constants branch the scalar stays 1 and the values sit in the keys; the
        // constant branch overwrites it with the value itself.
        curve.SetScalar(1.0f);
        if (range[0] == range[1])
        {
            curve.SetMinMaxState(kMMCScalar);
            curve.SetScalar(range[0]);
        }
        else
        {
            curve.SetMinMaxState(kMMCTwoConstants);
            // One key at time 0 on each curve makes it a constant. The ends are not sorted, so the
            // caller must pass the minimum first.
            const Keyframe lo(0.0f, range[0]), hi(0.0f, range[1]);
            curve.GetMinCurve().Assign(&lo, &lo + 1);
            curve.GetMaxCurve().Assign(&hi, &hi + 1);
        }
        // Comes last because it has to see the final state, scalar and keys of either branch.
        curve.BuildCurves();
    }
}

// Creates the object, then copies the description into the system's settings and modules one by
// one. The returned system is owned through its game object, which is what callers keep and
// destroy.
ParticleSystem* MakeParticleSystem(const ParticleSystemDescription& description, GameObject* parent)
{
    GameObject* gameObject = CreateGameObject(description.name, "Transform", "ParticleSystem", nullptr);
    ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
    // Covers both a missing object and an object without the system component; in the second case
    // the object is destroyed so that nothing is left behind.
    if (system == nullptr)
    {
        ErrorString("A particle system cannot be made: the particle classes are not registered");
        if (gameObject != nullptr)
            DestroyObjectImmediately(gameObject);
        return nullptr;
    }
    // The system brings its renderer when it wakes; one made without waking gets it here.
    system->AddRequiredComponents();
    Transform* transform = static_cast<Transform*>(gameObject->GetTransformPtr());
    if (parent != nullptr)
        transform->SetParent(static_cast<Transform*>(parent->GetTransformPtr()));
    // Set once the parent is in place. Callers give scene coordinates for a child too, not an
    // offset from its parent.
    transform->SetPosition(description.position);

    ParticleSystemReadOnlyState& settings = system->GetReadOnlyState();
    settings.lengthInSec = description.duration;
    settings.looping = description.looping;
    settings.prewarm = description.prewarm;
    settings.playOnAwake = description.playOnAwake;
    // The two flags are opposites: a world-space system does not move its particles with the
    // transform.
    settings.moveWithTransform = !description.worldSpace;
    settings.randomSeed = description.randomSeed;

    InitialModule& initial = system->GetInitialModule();
    SetRange(initial.startLifetime, description.lifetime);
    SetRange(initial.startSpeed, description.speed);
    SetRange(initial.startSize, description.size);
    initial.startColor.minColor = description.color[0];
    initial.startColor.maxColor = description.color[1];
    initial.startColor.minMaxState = description.color[0] == description.color[1] ? kMMGColor : kMMGRandomBetweenTwoColors;
    initial.gravityModifier = description.gravityModifier;
    initial.maxNumParticles = description.maxParticles;

    EmissionSettings& emission = system->GetEmissionModule().settings;
    // SetRange takes a pair, so the single rate fills both ends and always ends up as a scalar, 40
    // for the sparks.
    const float rate[2] = { description.rate, description.rate };
    SetRange(emission.rate, rate);
    emission.m_BurstCount = 0;
    for (const ParticleBurst& burst : description.bursts)
    {
        // The burst arrays have a fixed size. Bursts beyond kMaxBursts are dropped without a
        // message, and the earlier ones are kept in order.
        if (emission.m_BurstCount == EmissionSettings::kMaxBursts)
            break;
        emission.burstTime[emission.m_BurstCount] = burst.time;
        emission.burstParticleCount[emission.m_BurstCount] = burst.count;
        ++emission.m_BurstCount;
    }

    ShapeModule& shape = system->GetShapeModule();
    shape.type = description.shape;
    shape.radius = description.shapeRadius;
    shape.angle = description.shapeAngle;

    if (!description.sizeOverLifetime.empty())
    {
        SizeModule& size = system->GetSizeModule();
        size.SetEnabled(true);
        size.curve.SetMinMaxState(kMMCCurve);
        size.curve.SetScalar(1.0f);
        // Assign takes a first pointer and one past the last. With a scalar of 1 the keys act as
        // plain factors: the sparks' keys 1 and 0.25 shrink a particle from 0.2 to 0.05.
        size.curve.GetMaxCurve().Assign(description.sizeOverLifetime.data(), description.sizeOverLifetime.data() + description.sizeOverLifetime.size());
        size.curve.BuildCurves();
    }
    if (ParticleSystemRenderer* renderer = gameObject->QueryComponent<ParticleSystemRenderer>())
        renderer->SetRenderMode(description.renderMode);
    return system;
}

// Fields not set on the sparks keep the description's defaults, such as looping, the five-second
// cycle and the cone shape. A camera that was made stays in scene if the system then fails.
bool MakeParticleScene(ParticleSceneObjects& scene)
{
    scene.camera = MakeSceneCamera(Vector3f(0.0f, 1.0f, -6.0f), Vector3f(0.0f, 0.0f, 0.0f));
    if (scene.camera == nullptr)
        return false;
    ParticleSystemDescription sparks;
    sparks.name = "Sparks";
    sparks.randomSeed = 11;
    sparks.rate = 40.0f;
    sparks.bursts = { ParticleBurst{ 0.0f, 20 } };
    sparks.lifetime[0] = 1.0f;
    sparks.lifetime[1] = 2.0f;
    sparks.speed[0] = 2.0f;
    sparks.speed[1] = 3.0f;
    sparks.size[0] = sparks.size[1] = 0.2f;
    sparks.color[0] = ColorRGBA32(255, 200, 40, 255);
    sparks.color[1] = ColorRGBA32(255, 90, 10, 255);
    sparks.gravityModifier = 0.1f;
    sparks.sizeOverLifetime = { Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.25f) };
    ParticleSystem* system = MakeParticleSystem(sparks);
    scene.sparks = system != nullptr ? system->GetGameObjectPtr() : nullptr;
    return scene.sparks != nullptr;
}

// The camera is added first, and a failure there keeps the sparks from being added.
bool AddParticleScene(SerializedFileWriter& writer, const ParticleSceneObjects& scene)
{
    return AddWithComponents(writer, scene.camera) && AddWithComponents(writer, scene.sparks);
}

void DestroyParticleScene(ParticleSceneObjects& scene)
{
    // Loops over the addresses of the two members, so that the null is written back into scene and
    // not into a copy.
    for (GameObject** gameObject : { &scene.camera, &scene.sparks })
    {
        if (*gameObject != nullptr)
            DestroyObjectImmediately(*gameObject);
        *gameObject = nullptr;
    }
}

// The scene lives only within this call. inspect runs only on a scene that was fully made, an
// empty inspect counts as approval, and a refusal skips the writing.
bool WriteParticleSceneDataFolder(const std::string& dataFolder, const std::function<bool(ParticleSceneObjects&)>& inspect)
{
    ParticleSceneObjects scene;
    bool ok = MakeParticleScene(scene) && (!inspect || inspect(scene));
    ok = ok && WriteSceneDataFolder(dataFolder, [&scene](SerializedFileWriter& writer) { return AddParticleScene(writer, scene); });
    // Reached on every outcome, so a half-made or refused scene is cleaned up as well.
    DestroyParticleScene(scene);
    return ok;
}
