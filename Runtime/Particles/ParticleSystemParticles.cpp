// The particle buffer: sizing, optional arrays, copies between particles and buffers, external memory.
#include "Runtime/Particles/ParticleSystemParticles.h"

#include <algorithm>
#include <utility>

// Stores particles as parallel arrays, one per attribute, with index i naming the same particle in
// each. ForEachArrayInUse lists the arrays in a fixed order, and sizing, swapping, copying one
// particle and carving up external memory go through it, which keeps the arrays in step.
// CopyFromBuffer and GetExternalMemorySize name the arrays themselves, so a new attribute has to
// be added there as well.
template<class Visitor>
void ParticleSystemParticles::ForEachArrayInUse(Visitor&& visit)
{
    visit(position);
    visit(velocity);
    visit(animatedVelocity);
    visit(rotation);
    if (m_UsesRotationalSpeed)
        visit(rotationalSpeed);
    visit(size);
    visit(color);
    visit(randomSeed);
    visit(age);
    visit(inverseStartLifetime);
    if (m_UsesAxisOfRotation)
        visit(axisOfRotation);
    for (int i = 0; i < m_NumEmitAccumulators; ++i)
        visit(emitAccumulator[i]);
}

// Added elements are left uninitialised; the caller must write them before they are read.
void ParticleSystemParticles::SetParticleCount(size_t count)
{
    ForEachArrayInUse([count](auto& array) { array.resize_uninitialized(count); });
}

void ParticleSystemParticles::EnsureCapacityForAdd(size_t count)
{
    if (count <= position.capacity())
        return;
    const size_t blocks = (count + kGrowthBlock - 1) / kGrowthBlock;
    // Rounds up to whole blocks but at least doubles the capacity, so adding particles one at a
    // time does not reallocate on each call.
    Reserve(std::max(blocks * kGrowthBlock, position.capacity() * 2));
}

void ParticleSystemParticles::Reserve(size_t count)
{
    ForEachArrayInUse([count](auto& array) { array.reserve(count); });
}

void ParticleSystemParticles::SetUsesAxisOfRotation()
{
    m_UsesAxisOfRotation = true;
    // Cleared first so that existing particles get the default up axis too, not just elements
    // added by the resize.
    axisOfRotation.clear();
    axisOfRotation.resize_filled(GetParticleCount(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleSystemParticles::SetUsesRotationalSpeed()
{
    m_UsesRotationalSpeed = true;
    rotationalSpeed.clear();
    rotationalSpeed.resize_filled(GetParticleCount(), 0.0f);
}

void ParticleSystemParticles::SetUsesCollisionEvents(bool uses)
{
    if (m_UsesCollisionEvents && !uses)
    {
        collisionEvents[0].free_memory();
        collisionEvents[1].free_memory();
    }
    m_UsesCollisionEvents = uses;
}

// Zeroes just the accumulators that come into use: going from 1 to 3 clears 1 and 2 and keeps 0.
// One that was dropped and is used again starts from zero.
void ParticleSystemParticles::SetNumEmitAccumulators(int count)
{
    count = std::clamp(count, 0, kMaxEmitAccumulators);
    for (int i = m_NumEmitAccumulators; i < count; ++i)
    {
        emitAccumulator[i].clear();
        emitAccumulator[i].resize_filled(GetParticleCount(), 0.0f);
    }
    m_NumEmitAccumulators = count;
}

void ParticleSystemParticles::Swap(size_t i, size_t j)
{
    ForEachArrayInUse([i, j](auto& array) { std::swap(array[i], array[j]); });
}

void ParticleSystemParticles::CopyParticle(size_t to, size_t from)
{
    ForEachArrayInUse([to, from](auto& array) { array[to] = array[from]; });
}

namespace
{
    template<class T>
    void CopyInto(ParticleArray<T>& target, const ParticleArray<T>& source, size_t atIndex)
    {
        // The size test comes before the subtraction because an unsigned difference would wrap. A
        // target of 8 with atIndex 3 takes at most 5 elements.
        const size_t count = std::min(source.size(), target.size() > atIndex ? target.size() - atIndex : 0);
        std::copy(source.data(), source.data() + count, target.data() + atIndex);
    }
}

// Never grows this buffer: SetParticleCount must have made room first, as whatever does not fit is
// dropped.
void ParticleSystemParticles::CopyFromBuffer(const ParticleSystemParticles& source, size_t atIndex, bool withAxis, bool withAccumulators)
{
    CopyInto(position, source.position, atIndex);
    CopyInto(velocity, source.velocity, atIndex);
    CopyInto(animatedVelocity, source.animatedVelocity, atIndex);
    CopyInto(rotation, source.rotation, atIndex);
    if (m_UsesRotationalSpeed)
        CopyInto(rotationalSpeed, source.rotationalSpeed, atIndex);
    CopyInto(size, source.size, atIndex);
    CopyInto(color, source.color, atIndex);
    CopyInto(randomSeed, source.randomSeed, atIndex);
    CopyInto(age, source.age, atIndex);
    CopyInto(inverseStartLifetime, source.inverseStartLifetime, atIndex);
    if (withAxis && m_UsesAxisOfRotation)
        CopyInto(axisOfRotation, source.axisOfRotation, atIndex);
    if (withAccumulators)
        for (int i = 0; i < std::min(m_NumEmitAccumulators, source.m_NumEmitAccumulators); ++i)
            CopyInto(emitAccumulator[i], source.emitAccumulator[i], atIndex);
}

// Has to match what AssignExternalMemory walks through. Without optional arrays a particle takes
// 36 + 4 + 4 + 4 + 4 + 8 = 60 bytes, so 10 particles need 600.
size_t ParticleSystemParticles::GetExternalMemorySize(size_t count) const
{
    size_t bytesPerParticle = 3 * sizeof(Vector3f) + sizeof(float) + sizeof(float) + sizeof(ColorRGBA32) + sizeof(uint32_t)
        + 2 * sizeof(float);
    if (m_UsesRotationalSpeed)
        bytesPerParticle += sizeof(float);
    if (m_UsesAxisOfRotation)
        bytesPerParticle += sizeof(Vector3f);
    bytesPerParticle += size_t(m_NumEmitAccumulators) * sizeof(float);
    return bytesPerParticle * count;
}

// Lays the arrays end to end in visiting order. The optional arrays must be chosen beforehand,
// since they decide the layout, and the block must hold GetExternalMemorySize(count) bytes.
void ParticleSystemParticles::AssignExternalMemory(void* block, size_t count)
{
    uint8_t* cursor = static_cast<uint8_t*>(block);
    ForEachArrayInUse([&cursor, count](auto& array) {
        typedef std::remove_reference_t<decltype(array[0])> Element;
        array.assign_external(reinterpret_cast<Element*>(cursor), count);
        cursor += count * sizeof(Element);
    });
}

// Fills the gap with the last particle, so order is lost and a loop has to look at the same index
// again. The arrays keep their size; just the caller's count drops, and it must be at least 1 on
// entry.
void ParticleSystemParticles::Kill(size_t index, size_t& count)
{
    CopyParticle(index, count - 1);
    --count;
}

void ParticleSystemParticles::SwapSortEntries(uint32_t* a, uint32_t* b, uint32_t* c, size_t i, size_t j)
{
    for (uint32_t* array : { a, b, c })
        if (array != nullptr)
            std::swap(array[i], array[j]);
}

void ParticleSystemParticles::AddCollisionEvent(const ParticleCollisionEventRecord& event)
{
    ParticleArray<ParticleCollisionEventRecord>& events = GetCurrentCollisionEvents();
    events.resize_uninitialized(events.size() + 1);
    events[events.size() - 1] = event;
}

// Brings events with the same instance ID next to each other; their order within one ID is not
// kept.
void ParticleSystemParticles::SortCollisionEvents()
{
    ParticleArray<ParticleCollisionEventRecord>& events = GetCurrentCollisionEvents();
    std::sort(events.data(), events.data() + events.size(), [](const ParticleCollisionEventRecord& a, const ParticleCollisionEventRecord& b) {
        return a.rigidBodyOrColliderInstanceID < b.rigidBodyOrColliderInstanceID;
    });
}

// Flips first and then frees the array that becomes current, so the events just recorded stay
// readable in the other one until the next swap.
void ParticleSystemParticles::SwapCollisionEventArrays()
{
    currentCollisionEvents = 1 - currentCollisionEvents;
    collisionEvents[currentCollisionEvents].free_memory();
}
