// The physics kit's life: start-up, the scene, re-creation after unloads and shut-down.
#include "Runtime/Physics/PhysicsModule.h"

#include <cstddef>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeSinceStartup.h"
#include "Runtime/Physics/PhysicsKitAdapters.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/Physics/CharacterControllerCallbacks.h"
#include "Runtime/Physics/VehicleSupport.h"
#include "Runtime/Core/Transfer/FieldRenames.h"

namespace
{
    // The state all functions here share. A non-null s_Physics means the kit is up, and
    // s_Foundation is handed out only then. The scene pointers can be null even while the kit is
    // up, because creating a scene can fail, so callers test them separately.
    PhysicsKit::Foundation* s_Foundation = nullptr;
    PhysicsKit::Physics* s_Physics = nullptr;
    PhysicsKit::Scene* s_Scene = nullptr;
    PhysicsKit::Scene* s_ClothScene = nullptr;
    PhysicsCookingParams s_CookingParams;
    // Points at s_CookingParams from start-up to clean-up and is null otherwise, which is how
    // GetPhysicsCookingParams answers null while the kit is down.
    const PhysicsCookingParams* s_Cooking = nullptr;
    bool s_VehicleSupport = false;
    // Between InitializePhysics and CleanupPhysics: what an unload recreates.
    bool s_Initialized = false;
    double s_StepTimeout = 10.0;
    // Scenes given up on while a step ran; each is released when its step is over.
    std::vector<PhysicsKit::Scene*> s_SetAside;

    // Polls each scene without waiting. The walk runs backwards so that erasing an entry moves
    // only entries already visited: with three scenes, erasing index 1 shifts the old index 2,
    // which was checked first.
    void ReleaseFinishedSetAsideScenes()
    {
        for (size_t i = s_SetAside.size(); i-- > 0;)
        {
            if (!s_SetAside[i]->fetchResults(false))
                continue;
            s_SetAside[i]->release();
            s_SetAside.erase(s_SetAside.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // Releases the scene, or sets it aside while a step still runs in it.
    void ReleaseOrSetAside(PhysicsKit::Scene* scene, const char* what)
    {
        if (FetchStepResultsWithin(*scene))
        {
            scene->release();
            return;
        }
        ErrorString(Format("The %s step did not finish in time; the scene is released once it does", what));
        // The step that is still running must not report its events to the manager once the module
        // has given the scene up.
        scene->setSimulationEventCallback(nullptr);
        s_SetAside.push_back(scene);
    }

    // Sets every value for either index, because the material may be one that an earlier scene
    // already used and not a fresh one.
    void ApplyKitMaterialDefaults(PhysicsKit::Material& material, int index)
    {
        if (index == 0)
        {
            material.setStaticFriction(1.0f);
            material.setDynamicFriction(1.0f);
            material.setRestitution(0.01f);
            return;
        }
        material.setStaticFriction(0.0f);
        material.setDynamicFriction(0.0f);
        material.setRestitution(1.0f);
        material.setFlag(PhysicsKit::eDISABLE_FRICTION, true);
    }
}

void InitializePhysics()
{
    InitializePhysicsWithAllocator(GetPhysicsKitAllocator());
}

void InitializePhysicsWithAllocator(PhysicsKit::AllocatorCallback& allocator)
{
    // Registered before the early return and before the kit is made, so both spellings of the
    // field are tied together even when the kit stays down.
    RegisterFieldRename(PhysicsManager::kClassName, "m_BounceTreshold", "m_BounceThreshold");
    if (s_Physics != nullptr)
        return;

    s_Foundation = PhysicsKit::CreateFoundation(PhysicsKit::kVersion, allocator, GetPhysicsErrorStream());
    const PhysicsKit::TolerancesScale scale;
    if (s_Foundation != nullptr)
        s_Physics = PhysicsKit::CreatePhysics(PhysicsKit::kVersion, *s_Foundation, scale);
    if (s_Physics == nullptr)
    {
        // Everything after this step needs the physics object: the kit stays down.
        LogMessage("Couldn't load physics", 0, "", 0, 0x8011, 0);
        // The foundation may have been made although the physics object was not. Releasing it and
        // clearing the pointer lets a later call start from nothing.
        if (s_Foundation != nullptr)
            s_Foundation->release();
        s_Foundation = nullptr;
        return;
    }
    InstallPhysicsRaycast();
    // Failing extensions are only logged; start-up carries on with the physics object.
    if (!PhysicsKit::InitExtensions(s_Physics))
        LogMessage("InitExtensions failed!", 0, "", 0, kError, 0);

    s_CookingParams = PhysicsCookingParams();
    // Lengths scale linearly and areas with the square: a scale length of 2 gives a skin width of
    // 0.05 and an area epsilon of 0.24.
    s_CookingParams.skinWidth = 0.025f * scale.length;
    s_CookingParams.areaTestEpsilon = 0.06f * scale.length * scale.length;
    s_CookingParams.scale = scale;
    s_Cooking = &s_CookingParams;
    s_VehicleSupport = PhysicsKit::InitVehicleSDK(*s_Physics);

    CreatePhysicsScene(false);
    CreateControllerManager();
    s_Initialized = true;
}

void RecreatePhysicsAfterUnload()
{
    if (!s_Initialized)
        return;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        RecreatePhysicsSceneIfEmpty(*manager);
}

// Overwrites s_Scene, so a previous scene has to go through DestroyPhysicsScene first. The scene
// starts with the built-in gravity, and its thresholds follow the kit's scale: a scale speed of 10
// gives a bounce threshold of 2. On failure s_Scene stays null and the materials and vehicle
// resources are not touched.
void CreatePhysicsScene(bool adaptiveForce)
{
    if (s_Physics == nullptr)
        return;
    const PhysicsKit::TolerancesScale& scale = s_Physics->getTolerancesScale();
    PhysicsKit::SceneDesc desc;
    desc.gravity = PhysicsKit::Vec3{ 0.0f, -9.81f, 0.0f };
    desc.filterShader = &SimulationFilterShader;
    desc.cpuDispatcher = &GetPhysicsJobDispatcher();
    desc.bounceThresholdVelocity = 0.2f * scale.speed;
    desc.contactOffsetFallback = 0.01f * scale.length;
    desc.enableCCD = true;
    desc.adaptiveForce = adaptiveForce;
    s_Scene = s_Physics->createScene(desc);
    if (s_Scene == nullptr)
        return;
    RecreateControllerManager();
    s_Scene->setGravity(PhysicsKit::Vec3{ 0.0f, -9.81f, 0.0f });

    // GetKitMaterial finds materials by their place in the kit's list, so these two must be the
    // first ones created. The first scene creates them; a later scene finds them again and resets
    // their values.
    for (int index = 0; index < 2; ++index)
    {
        PhysicsKit::Material* material = GetKitMaterial(index);
        if (material == nullptr)
            material = s_Physics->createMaterial(0.0f, 0.0f, 0.0f);
        if (material != nullptr)
            ApplyKitMaterialDefaults(*material, index);
    }
    CreateVehicleResources(*s_Scene);
}

// Takes down what depends on the scene first: vehicle resources, then the cloth scene. Scenes set
// aside earlier get another chance to be released here, even when there is no main scene.
void DestroyPhysicsScene()
{
    ReleaseVehicleResources();
    ReleaseClothScene();
    ReleaseFinishedSetAsideScenes();
    if (s_Scene == nullptr)
        return;
    PhysicsKit::Scene* scene = s_Scene;
    // Cleared before the wait, because waiting runs other jobs on this thread and those must not
    // pick up a scene that is about to go.
    s_Scene = nullptr;
    ReleaseOrSetAside(scene, "physics");
}

double GetPhysicsStepTimeout()
{
    return s_StepTimeout;
}

void SetPhysicsStepTimeout(double seconds)
{
    s_StepTimeout = seconds;
}

// Tests `done` before anything else, so a finished step succeeds even with a time-out of 0. The
// clock is read only when no job could be run, so jobs that keep coming are worked off past the
// deadline. Yielding lets the worker threads finish the step when this thread has nothing to do.
bool WorkOffJobsWithinStepTimeout(const std::function<bool()>& done)
{
    const double deadline = GetTimeSinceStartup() + s_StepTimeout;
    while (!done())
    {
        if (!ExecuteOneJob())
        {
            if (GetTimeSinceStartup() > deadline)
                return false;
            std::this_thread::yield();
        }
    }
    return true;
}

bool FetchStepResultsWithin(PhysicsKit::Scene& scene)
{
    // The false argument makes the fetch a poll, so this thread stays free to run the jobs the
    // step may be waiting for.
    return WorkOffJobsWithinStepTimeout([&scene] { return scene.fetchResults(false); });
}

void RecreatePhysicsSceneIfEmpty(PhysicsManager& manager)
{
    // The results are fetched before the actors are counted; a step that overruns the time-out
    // leaves the scene as it is.
    if (s_Scene == nullptr || !FetchStepResultsWithin(*s_Scene))
        return;
    // A single remaining body, dynamic or static, keeps the scene, since replacing it would take
    // the scene away from under that body.
    if (s_Scene->getNbActors(PhysicsKit::eACTOR_RIGID_DYNAMIC) != 0 || s_Scene->getNbActors(PhysicsKit::eACTOR_RIGID_STATIC) != 0)
        return;
    s_Scene->setSimulationEventCallback(nullptr);
    DestroyPhysicsScene();
    CreatePhysicsScene(manager.GetEnableAdaptiveForce());
    // A new scene has no event callback, so the manager is attached again. Its AwakeFromLoad comes
    // last, when the new scene is already in place.
    if (s_Scene != nullptr)
        s_Scene->setSimulationEventCallback(&manager);
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
}

// Undoes start-up roughly in reverse: users of the scene, the scene, the modules, then the kit
// itself. Calling it while the kit is down does nothing, so a second call is harmless.
void CleanupPhysics()
{
    if (s_Physics == nullptr)
        return;
    if (s_Scene != nullptr)
        s_Scene->setSimulationEventCallback(nullptr);
    ReleaseControllerManager();
    DestroyPhysicsScene();
    FreeVehicleContainers();
    RemovePhysicsRaycast();
    s_Cooking = nullptr;
    s_Initialized = false;
    // A step that overran during DestroyPhysicsScene may be over by now; a scene released here
    // avoids the branch below.
    ReleaseFinishedSetAsideScenes();
    if (!s_SetAside.empty())
    {
        // Its foundation and allocations would be pulled from under the running step.
        ErrorString("The physics kit is left in memory: a step is still running in a scene");
        // Dropping the pointers makes IsPhysicsKitUp answer false and lets a later
        // InitializePhysics get past its early return.
        s_SetAside.clear();
        s_Physics = nullptr;
        s_Foundation = nullptr;
        return;
    }
    PhysicsKit::CloseExtensions();
    PhysicsKit::CloseVehicleSDK();
    s_VehicleSupport = false;
    s_Physics->release();
    s_Physics = nullptr;
    // The physics object was created from the foundation, so the foundation goes last.
    s_Foundation->release();
    s_Foundation = nullptr;
}

bool IsPhysicsKitUp()
{
    return s_Physics != nullptr;
}

PhysicsKit::Physics* GetPhysicsKit()
{
    return s_Physics;
}

PhysicsKit::Foundation* GetPhysicsFoundation()
{
    return s_Physics != nullptr ? s_Foundation : nullptr;
}

PhysicsKit::Scene* GetPhysicsScene()
{
    return s_Scene;
}

PhysicsKit::Scene* GetOrCreateClothScene()
{
    if (s_ClothScene != nullptr || s_Physics == nullptr)
        return s_ClothScene;
    const PhysicsKit::TolerancesScale& scale = s_Physics->getTolerancesScale();
    PhysicsKit::SceneDesc desc;
    desc.gravity = PhysicsKit::Vec3{ 0.0f, 0.0f, 0.0f };
    desc.filterShader = nullptr;
    desc.cpuDispatcher = &GetPhysicsJobDispatcher();
    desc.bounceThresholdVelocity = 0.2f * scale.speed;
    desc.contactOffsetFallback = 0.01f * scale.length;
    desc.enableCCD = false;
    desc.adaptiveForce = false;
    desc.cloth = true;
    s_ClothScene = s_Physics->createScene(desc);
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // The manager's gravity is copied once, at creation. Later calls return the existing scene and
    // do not copy it again; without a manager the gravity stays zero.
    if (s_ClothScene != nullptr && manager != nullptr)
        s_ClothScene->setGravity(PhysicsKit::Vec3{ manager->GetGravity().x, manager->GetGravity().y, manager->GetGravity().z });
    return s_ClothScene;
}

PhysicsKit::Scene* GetClothScene()
{
    return s_ClothScene;
}

void ReleaseClothScene()
{
    if (s_ClothScene == nullptr)
        return;
    PhysicsKit::Scene* scene = s_ClothScene;
    // As with the main scene, the pointer is cleared before the wait so that jobs run meanwhile
    // find no cloth scene.
    s_ClothScene = nullptr;
    ReleaseOrSetAside(scene, "cloth");
}

const PhysicsCookingParams* GetPhysicsCookingParams()
{
    return s_Cooking;
}

int32_t GetPhysicsCookingTargetPlatform()
{
    return s_CookingParams.targetPlatform;
}

void SetPhysicsCookingTargetPlatform(int32_t platform)
{
    // Start-up assigns fresh cooking parameters, so a platform set before InitializePhysics does
    // not survive it.
    s_CookingParams.targetPlatform = platform;
}

PhysicsKit::Material* GetKitMaterial(int index)
{
    if (s_Physics == nullptr || index < 0 || index > 1)
        return nullptr;
    PhysicsKit::Material* material = nullptr;
    // Asks for one entry starting at the index. A returned count of 0 means the list is shorter
    // than that, and the answer is null.
    return s_Physics->getMaterials(&material, 1, static_cast<uint32_t>(index)) == 1 ? material : nullptr;
}
