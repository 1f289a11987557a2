// The particles of one system as a structure of arrays: index i of every array in use belongs to the
// same particle, and the order of particles carries no meaning.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/ParticleArray.h"

// One collision of a particle in the current update, as the collision module records it.
struct ParticleCollisionEventRecord
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;
    int32_t rigidBodyOrColliderInstanceID;
};

class ParticleSystemParticles
{
public:
    static constexpr int kMaxEmitAccumulators = 2;
    // New particles are added in whole blocks so that steady emission does not reallocate every step.
    static constexpr size_t kGrowthBlock = 64;
    // The largest per-particle size of a contiguous copy of every array.
    static constexpr size_t kMaxBytesPerParticle = 84;

    ParticleArray<Vector3f> position;
    ParticleArray<Vector3f> velocity;
    ParticleArray<Vector3f> animatedVelocity;
    ParticleArray<Vector3f> axisOfRotation;
    ParticleArray<float> rotation;
    ParticleArray<float> rotationalSpeed;
    ParticleArray<float> size;
    ParticleArray<ColorRGBA32> color;
    ParticleArray<uint32_t> randomSeed;
    // Percent of the lifetime: 0 at birth, dead above 100.
    ParticleArray<float> age;
    ParticleArray<float> inverseStartLifetime;
    ParticleArray<float> emitAccumulator[kMaxEmitAccumulators];
    // The collision events: the current array gathers this frame's, the other holds the last frame's
    // until the next switch.
    ParticleArray<ParticleCollisionEventRecord> collisionEvents[2];
    int32_t currentCollisionEvents = 0;

    size_t GetParticleCount() const { return position.size(); }
    void SetParticleCount(size_t count);
    // Grows the capacity to whole blocks of kGrowthBlock for count particles.
    void EnsureCapacityForAdd(size_t count);
    void Reserve(size_t count);

    bool GetUsesAxisOfRotation() const { return m_UsesAxisOfRotation; }
    bool GetUsesRotationalSpeed() const { return m_UsesRotationalSpeed; }
    bool GetUsesCollisionEvents() const { return m_UsesCollisionEvents; }
    int GetNumEmitAccumulators() const { return m_NumEmitAccumulators; }
    void SetUsesAxisOfRotation();
    void SetUsesRotationalSpeed();
    void SetUsesCollisionEvents(bool uses);
    // Clamped to [0, 2]; newly used accumulators are sized to the count and zeroed.
    void SetNumEmitAccumulators(int count);

    ParticleArray<ParticleCollisionEventRecord>& GetCurrentCollisionEvents() { return collisionEvents[currentCollisionEvents]; }
    const ParticleArray<ParticleCollisionEventRecord>& GetPreviousCollisionEvents() const { return collisionEvents[1 - currentCollisionEvents]; }
    void AddCollisionEvent(const ParticleCollisionEventRecord& event);
    // The current array by rigidBodyOrColliderInstanceID, ascending.
    void SortCollisionEvents();
    // The other array becomes current and is emptied.
    void SwapCollisionEventArrays();

    void Swap(size_t i, size_t j);
    void CopyParticle(size_t to, size_t from);
    // Copies every particle of source to [atIndex, atIndex + source count); this buffer already holds them.
    void CopyFromBuffer(const ParticleSystemParticles& source, size_t atIndex, bool withAxis, bool withAccumulators);
    // Points every array in use at consecutive parts of a caller-owned block of count particles.
    void AssignExternalMemory(void* block, size_t count);
    // Bytes AssignExternalMemory takes for count particles with the arrays now in use.
    size_t GetExternalMemorySize(size_t count) const;

    // The last particle (index count - 1) moves over particle index and count drops by one; the
    // caller examines the same index again. Array sizes stay until the caller sets the count.
    void Kill(size_t index, size_t& count);

    // Exchanges entry i and j of each array that exists (third may be null).
    static void SwapSortEntries(uint32_t* a, uint32_t* b, uint32_t* c, size_t i, size_t j);

private:
    template<class Visitor>
    void ForEachArrayInUse(Visitor&& visit);

    bool m_UsesAxisOfRotation = false;
    bool m_UsesRotationalSpeed = false;
    bool m_UsesCollisionEvents = false;
    int m_NumEmitAccumulators = 0;
};
