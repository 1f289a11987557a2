// Start-up and shut-down of the physics kit, the one simulation scene and its two kit materials.
// While the kit is down (start-up failed or has not run) every getter answers null.
#pragma once

#include <functional>

#include "Platform/PhysicsKit/PhysicsKit.h"

class PhysicsManager;

// Start-up: the field rename, the foundation, the physics object, the extensions, the cooking
// parameters, vehicle support and the scene. A kit that cannot be
// made logs "Couldn't load physics" once and leaves the kit down.
void InitializePhysics();
// As above with the allocator the kit is given (the module's own one by default).
void InitializePhysicsWithAllocator(PhysicsKit::AllocatorCallback& allocator);
void CleanupPhysics();

void CreatePhysicsScene(bool adaptiveForce);
// A scene whose step does not finish within the step time-out is not released under the running
// step: it is set aside (logged) and released once its step is over, at the next scene change or
// shut-down.
void DestroyPhysicsScene();

// How long the main thread waits for a step before giving it up; 10 s unless set.
double GetPhysicsStepTimeout();
void SetPhysicsStepTimeout(double seconds);
// Works off jobs on this thread until `done` holds, for at most the step time-out; false when it
// still does not.
bool WorkOffJobsWithinStepTimeout(const std::function<bool()>& done);
// Fetches a scene's step results that way; false when its step is still running.
bool FetchStepResultsWithin(PhysicsKit::Scene& scene);
// After an unload that left the scene without actors: a fresh scene, materials re-applied.
void RecreatePhysicsSceneIfEmpty(PhysicsManager& manager);
// The player's step after it unloaded the previous level: the manager's scene recreated if empty;
// nothing outside InitializePhysics .. CleanupPhysics.
void RecreatePhysicsAfterUnload();

// The cooking parameters kept for collision-mesh cooking.
struct PhysicsCookingParams
{
    int32_t targetPlatform = 3;
    float skinWidth = 0.025f;
    float areaTestEpsilon = 0.06f;
    bool suppressTriangleMeshRemapTable = false;
    bool buildTriangleAdjacencies = false;
    PhysicsKit::TolerancesScale scale;
    uint32_t meshPreprocessFlags = 0;
    int32_t meshCookingHint = 0;
    float meshWeldTolerance = 0.0f;
    float meshSizePerformanceTradeOff = 0.55f;
};

bool IsPhysicsKitUp();
PhysicsKit::Physics* GetPhysicsKit();
PhysicsKit::Foundation* GetPhysicsFoundation();
PhysicsKit::Scene* GetPhysicsScene();
// The scene cloth lives in, made on first use like the main one but with the kit's own pair
// filter, no continuous detection, no adaptive force and no event callback, under the manager's
// gravity. Null while the kit is down.
PhysicsKit::Scene* GetOrCreateClothScene();
// Null until GetOrCreateClothScene made one.
PhysicsKit::Scene* GetClothScene();
void ReleaseClothScene();
const PhysicsCookingParams* GetPhysicsCookingParams();
// The platform cooked bytes are meant for; kept with the cooking parameters.
int32_t GetPhysicsCookingTargetPlatform();
void SetPhysicsCookingTargetPlatform(int32_t platform);
// Kit material 0 (the default) or 1 (frictionless, full bounce); null while the kit is down.
PhysicsKit::Material* GetKitMaterial(int index);
