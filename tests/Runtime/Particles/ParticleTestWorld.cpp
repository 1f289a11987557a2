// The particle tests' world.
#include "tests/Runtime/Particles/ParticleTestWorld.h"

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/RegisterParticleClasses.h"
#include "Runtime/Renderers/RegisterRendererClasses.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    // The game-object environment's tables are built before the particle classes register their
    // handlers, and building them again starts from the later registrations only: the listening
    // behaviour registers here once more.
    void RecordAnyMessage(Component* receiver, int32_t messageID, MessageData&)
    {
        // The cast is unchecked. It holds because EnsureParticleTestEnvironment registers this
        // handler under GenericHandlerBehaviour's own class ID.
        static_cast<GenericHandlerBehaviour*>(receiver)->m_Received.push_back(GetMessageHandler().MessageIDToName(messageID));
    }

    bool ListensToEverything(Component* receiver, int32_t)
    {
        return static_cast<GenericHandlerBehaviour*>(receiver)->m_Handles;
    }
}

void EnsureParticleTestEnvironment()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    // Set before the work starts, so a nested call made during registration returns at once
    // instead of registering the classes twice.
    s_Done = true;
    EnsureEngineClassesRegistered();
    // Before the game-object environment, whose stand-ins take the renderer IDs otherwise.
    ClassRegistry& registry = ClassRegistry::Get();
    // Mesh and shader classes may already be registered by this point, so each group is looked up
    // first. The renderer and particle classes below have no such check and rely on s_Done to be
    // registered once.
    if (registry.GetClassInfo(Mesh::kClassID) == nullptr)
        RegisterMeshClasses(registry);
    if (registry.GetClassInfo(Orvix::Material::kClassID) == nullptr)
        RegisterShadersClasses(registry);
    RegisterRendererClasses(registry);
    RegisterParticleClasses(registry);
    registry.BuildClassTables();
    EnsureGameObjectTestEnvironment();
    Renderer::InitializeClass();
    ParticleSystem::InitializeClass();
    ParticleSystemRenderer::InitializeClass();
    // Has to come before SetupMessageHandlerTables, which builds its tables from the handlers
    // registered so far.
    GameObject::RegisterAllMessagesHandler(GenericHandlerBehaviour::kClassID, RecordAnyMessage, ListensToEverything);
    SetupMessageHandlerTables();
}

ParticleTestWorld::ParticleTestWorld(int workers)
{
    EnsureParticleTestEnvironment();
    DestroyRendererScene();
    // The default of -1 creates no scheduler, while 0 does create one, with no workers.
    if (workers >= 0)
        CreateJobScheduler(workers);
}

ParticleTestWorld::~ParticleTestWorld()
{
    // A frame a test left unfinished is finished (a frame of no time does nothing else).
    ParticleSystem::BeginUpdateAll(0.0f);
    // The scheduler goes after the frame above is finished, because that frame's simulation jobs
    // may still be running on it.
    if (JobSchedulerExists())
        DestroyJobScheduler();
    // Newest first: a parent has to exist before it is passed to MakeObject, so children go before
    // their parents. With three objects i takes 2, 1 and 0, and an empty list skips the body. The
    // list holds plain pointers, so a test that destroys one of these objects itself must also
    // take it out of the list.
    for (size_t i = objects.size(); i-- > 0;)
        DestroyGameObjectForTests(objects[i]);
    Renderer::UpdateQueuedRenderers(1);
    DestroyRendererScene();
}

GameObject& ParticleTestWorld::MakeObject(const char* name, GameObject* parent)
{
    GameObject& gameObject = MakeGameObject(name, parent);
    objects.push_back(&gameObject);
    return gameObject;
}

ParticleSystem& ParticleTestWorld::MakeSystem(const char* name, GameObject* parent)
{
    GameObject& gameObject = MakeObject(name, parent);
    return *static_cast<ParticleSystem*>(AddComponent(gameObject, ParticleSystem::kClassID, nullptr, nullptr));
}

void RunParticleFrames(int count, float dt)
{
    for (int i = 0; i < count; ++i)
    {
        ParticleSystem::BeginUpdateAll(dt);
        ParticleSystem::EndUpdateAll();
    }
}

void SetCurveConstant(MinMaxCurve& curve, float value)
{
    // The state and scalar are set before BuildCurves, which derives the curve's fast form from
    // them.
    curve.SetMinMaxState(kMMCScalar);
    curve.SetScalar(value);
    curve.BuildCurves();
}

ParticleSystem& MakeTestEmitter(ParticleTestWorld& world, const char* name, float rate, GameObject* parent)
{
    ParticleSystem& system = world.MakeSystem(name, parent);
    system.GetReadOnlyState().randomSeed = 7;
    SetCurveConstant(system.GetEmissionModule().settings.rate, rate);
    SetCurveConstant(system.GetInitialModule().startLifetime, 5.0f);
    system.Stop();
    system.Clear(true);
    // ResetSeed reads the seed from the read-only state, so the 7 assigned above must already be
    // there. Both modules are reseeded after the clear and before Play, so that emission starts
    // from the same random sequence each time.
    system.GetInitialModule().ResetSeed(system.GetReadOnlyState());
    system.GetShapeModule().ResetSeed(system.GetReadOnlyState());
    system.Play();
    return system;
}

void AddTestBurst(ParticleSystem& system, float time, uint16_t count)
{
    // The current count is the next free slot: with two bursts present, the new one goes to index
    // 2 and the count becomes 3. The caller must stay within the four slots, as the index is not
    // checked.
    EmissionSettings& emission = system.GetEmissionModule().settings;
    emission.burstTime[emission.m_BurstCount] = time;
    emission.burstParticleCount[emission.m_BurstCount] = count;
    ++emission.m_BurstCount;
}
