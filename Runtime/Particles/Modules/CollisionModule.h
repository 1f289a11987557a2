// The collision module: particles bounce off up to six planes or the world's colliders, losing speed
// and lifetime, and may report the collisions as messages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/PlaneCache.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/ParticleArray.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class IRaycast;
class ParticleSystem;
class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// What one step found for one particle: a plane (normal, w) in the particles' space, w at the largest
// float when nothing was found; bit 0 of the word says the plane comes from a ray along this very step's
// motion, bits 1 to 31 hold the collider's instance ID.
struct ParticleCollisionRecord
{
    static constexpr float kNone = 3.4028235e38f;

    Vector3f normal;
    float w;
    uint32_t exactAndCollider;
    int32_t rigidBodyOrColliderInstanceID;

    bool IsExact() const { return (exactAndCollider & 1u) != 0; }
    int32_t GetColliderInstanceID() const { return static_cast<int32_t>(exactAndCollider) >> 1; }
    void Set(const Vector3f& n, float d, bool exact, int32_t collider, int32_t body)
    {
        normal = n;
        w = d;
        exactAndCollider = (static_cast<uint32_t>(collider) << 1) | (exact ? 1u : 0u);
        rigidBodyOrColliderInstanceID = body;
    }
};

// The values one step's response works with.
struct CollisionParams
{
    float bounceFactor;
    float energyLoss;
    float minKillSpeedSqr;
    float particleRadius;
    float dampenFactor;
    PlaneCache* cache;
    IRaycast* raycaster;
    int32_t raycastBudget;
    size_t windowStart;
    float voxelSize;
};

struct CollisionResult
{
    uint32_t numRaycast = 0;
    uint32_t numCached = 0;
    uint32_t numCollided = 0;
    ParticleArray<ParticleCollisionRecord> records;
};

// A layer mask, stored as "BitField" of type version 2 around one word.
struct ParticleLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits");
    }
    static const char* GetTypeString() { return "BitField"; }
};

class CollisionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxPlanes = 6;
    // The plane cache is emptied when a new entry would take it past this many.
    static constexpr size_t kMaxCachedPlanes = 65536;

    CollisionModule();

    int32_t type; // 0 planes, anything else the world's colliders
    float dampen;
    float bounce;
    float energyLossOnCollision;
    float minKillSpeed;
    float particleRadius;
    ParticleLayerMask collidesWith;
    int32_t quality;
    float voxelSize;
    bool collisionMessages;
    PPtr<Transform> planes[kMaxPlanes];

    // dampen and energy loss within [0, 1], bounce within [0, 2], radius at least 0.01.
    void CheckConsistency(const ParticleConsistencyContext& context);

    // Main thread, before the system's job: this frame's planes in the particles' space.
    void PreparePlanes(const ParticleSystemReadOnlyState& settings, ParticleSystemState& state) const;
    // Last in every simulation step, over particles [from, count) of system: detection, then the
    // response, kills, collision sub-emitters and events.
    void Update(ParticleSystem& system, size_t from, float dt);
    // Main thread, after the job.
    static void ReleasePlanes(ParticleSystemState& state);

    PlaneCache& GetPlaneCache() { return m_PlaneCache; }
    const PlaneCache& GetPlaneCache() const { return m_PlaneCache; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kPlaneNames[kMaxPlanes] = { "plane0", "plane1", "plane2", "plane3", "plane4", "plane5" };
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(type, "type");
        for (int i = 0; i < kMaxPlanes; ++i)
            transfer.Transfer(planes[i], kPlaneNames[i]);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(particleRadius, "particleRadius");
        transfer.Transfer(collidesWith, "collidesWith");
        transfer.Transfer(quality, "quality");
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
        transfer.Align();
    }
    static const char* GetTypeString() { return "CollisionModule"; }

private:
    void Detect(const CollisionParams& params, ParticleSystem& system, size_t from, float dt, CollisionResult& result);
    void DetectPlanes(const CollisionParams& params, const ParticleSystemState& state, const ParticleSystemParticles& ps, size_t from,
        CollisionResult& result) const;
    void DetectWorld(const CollisionParams& params, ParticleSystem& system, size_t from, float dt, CollisionResult& result);
    static void QueryCache(const CollisionParams& params, const ParticleSystem& system, size_t begin, size_t end, float dt,
        CollisionResult& result);
    void Respond(const CollisionParams& params, ParticleSystem& system, size_t from, float dt, CollisionResult& result) const;
    void ApplyResponse(const CollisionParams& params, ParticleSystem& system, size_t i, const Vector3f& p, const Vector3f& v,
        const Vector3f& contact, const Vector3f& n, int32_t colliderInstanceID, int32_t rigidBodyOrColliderInstanceID) const;
    // Stores a world-space plane, emptying the cache first when a new entry would pass its bound.
    void CachePlane(const Vector3f& from, const Vector3f& direction, const Vector4f& worldPlane, int32_t collider, int32_t body, float cellSize);

    PlaneCache m_PlaneCache;
};
