// The particle buffer: killing particles, the optional arrays and their fill values, emission
// accumulators, growth in whole blocks, copies from another buffer and caller-owned memory.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Particles/ParticleSystemParticles.h"

namespace
{
    // count particles whose position x and seed give their index.
    void Fill(ParticleSystemParticles& particles, size_t count)
    {
        particles.SetParticleCount(count);
        for (size_t i = 0; i < count; ++i)
        {
            particles.position[i] = Vector3f(float(i), 0.0f, 0.0f);
            particles.velocity[i] = Vector3f(0.0f, float(i), 0.0f);
            particles.animatedVelocity[i] = Vector3f();
            particles.rotation[i] = 0.0f;
            particles.size[i] = 1.0f;
            particles.color[i] = ColorRGBA32(uint8_t(i), 0, 0, 255);
            // Seeds start at 100, so seed 102 names the particle filled at index 2 wherever a
            // kill, swap or copy has moved it.
            particles.randomSeed[i] = uint32_t(100 + i);
            particles.age[i] = float(i);
            particles.inverseStartLifetime[i] = 1.0f;
        }
    }

    TEST(ParticleBuffer, KillMovesTheLastParticleIntoTheGap)
    {
        ParticleSystemParticles only;
        Fill(only, 1);
        size_t count = 1;
        // Kill lowers the count passed by reference; the buffer itself shrinks when that count is
        // handed to SetParticleCount.
        only.Kill(0, count);
        EXPECT_EQ(count, 0u);
        only.SetParticleCount(count);
        EXPECT_EQ(only.GetParticleCount(), 0u);

        ParticleSystemParticles three;
        Fill(three, 3);
        count = 3;
        // Index 2 is the last of three, so its seed 102 and its velocity y of 2 land at index 0
        // and the count falls to 2.
        three.Kill(0, count);
        EXPECT_EQ(count, 2u);
        EXPECT_EQ(three.randomSeed[0], 102u);
        EXPECT_FLOAT_EQ(three.velocity[0].y, 2.0f);
        // Killing the last index copies it onto itself.
        three.Kill(1, count);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(three.randomSeed[0], 102u);
        EXPECT_EQ(three.randomSeed[1], 101u);
    }

    TEST(ParticleBuffer, OptionalArraysStartFilled)
    {
        ParticleSystemParticles particles;
        Fill(particles, 5);
        EXPECT_FALSE(particles.GetUsesRotationalSpeed());
        // Switched on after the fill, the arrays must size themselves to the 5 existing particles
        // and take their neutral values: no rotation speed, and an axis along +y.
        particles.SetUsesRotationalSpeed();
        particles.SetUsesAxisOfRotation();
        ASSERT_EQ(particles.rotationalSpeed.size(), 5u);
        ASSERT_EQ(particles.axisOfRotation.size(), 5u);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ(particles.rotationalSpeed[i], 0.0f);
            EXPECT_EQ(particles.axisOfRotation[i], Vector3f(0.0f, 1.0f, 0.0f));
        }
        // Once in use they follow the count and take part in swaps.
        particles.rotationalSpeed[4] = 3.0f;
        particles.Swap(0, 4);
        EXPECT_EQ(particles.rotationalSpeed[0], 3.0f);
        // The seed moved along with the optional value, so one Swap covers the required and the
        // optional arrays.
        EXPECT_EQ(particles.randomSeed[0], 104u);
        particles.SetParticleCount(7);
        EXPECT_EQ(particles.rotationalSpeed.size(), 7u);
        EXPECT_EQ(particles.axisOfRotation.size(), 7u);
    }

    TEST(ParticleBuffer, AccumulatorsStartAtZero)
    {
        ParticleSystemParticles particles;
        Fill(particles, 10);
        particles.SetNumEmitAccumulators(2);
        EXPECT_EQ(particles.GetNumEmitAccumulators(), 2);
        for (int k = 0; k < 2; ++k)
        {
            ASSERT_EQ(particles.emitAccumulator[k].size(), 10u);
            for (size_t i = 0; i < 10; ++i)
                EXPECT_EQ(particles.emitAccumulator[k][i], 0.0f);
        }
        particles.SetNumEmitAccumulators(1);
        // With one accumulator in use the resize to 12 reaches the first array; the second stays
        // at 10 elements, so an array out of use can disagree with the particle count.
        particles.SetParticleCount(12);
        EXPECT_EQ(particles.emitAccumulator[0].size(), 12u);
        EXPECT_EQ(particles.emitAccumulator[1].size(), 10u);
        // A request above the maximum is cut to 2, the number of accumulator arrays the buffer
        // has.
        particles.SetNumEmitAccumulators(5);
        EXPECT_EQ(particles.GetNumEmitAccumulators(), 2);
    }

    TEST(ParticleBuffer, AddingGrowsInWholeBlocks)
    {
        ParticleSystemParticles particles;
        // Room is rounded up to blocks of 64 particles: 1 gives 64, 65 gives 128, and 300 needs
        // five blocks, 320. The count is 0 throughout, so the argument alone decides the capacity.
        particles.EnsureCapacityForAdd(1);
        EXPECT_EQ(particles.position.capacity(), 64u);
        EXPECT_EQ(particles.age.capacity(), 64u);
        particles.EnsureCapacityForAdd(65);
        EXPECT_EQ(particles.position.capacity(), 128u);
        particles.EnsureCapacityForAdd(300);
        EXPECT_EQ(particles.position.capacity(), 320u);
        EXPECT_EQ(particles.GetParticleCount(), 0u);
    }

    TEST(ParticleBuffer, CopyFromBufferAppendsAtTheIndex)
    {
        ParticleSystemParticles main, staging;
        Fill(main, 2);
        main.SetNumEmitAccumulators(1);
        main.SetUsesAxisOfRotation();
        Fill(staging, 3);
        staging.SetNumEmitAccumulators(1);
        staging.emitAccumulator[0][2] = 0.75f;
        staging.SetUsesAxisOfRotation();
        staging.axisOfRotation[1] = Vector3f(1.0f, 0.0f, 0.0f);
        // The destination is sized before the copy: its own 2 particles plus the 3 staged ones.
        main.SetParticleCount(5);
        // Staged particle i lands at 2 + i, so the accumulator value set at 2 is found at 4 and
        // the axis set at 1 is found at 3. Both buffers have these optional arrays switched on.
        main.CopyFromBuffer(staging, 2, true, true);
        EXPECT_EQ(main.randomSeed[1], 101u);
        EXPECT_EQ(main.randomSeed[2], 100u);
        EXPECT_EQ(main.randomSeed[4], 102u);
        EXPECT_EQ(main.emitAccumulator[0][4], 0.75f);
        EXPECT_EQ(main.axisOfRotation[3], Vector3f(1.0f, 0.0f, 0.0f));
    }

    TEST(ParticleBuffer, ExternalMemoryIsLaidOutInOrderAndNeverFreed)
    {
        const size_t count = 4;
        // Declared outside the inner scope so that the memory outlives the buffer that points into
        // it.
        std::vector<uint8_t> block;
        {
            ParticleSystemParticles particles;
            // The optional arrays are chosen before the size is asked for, because they add their
            // own bytes: 68 per particle here, 272 for four.
            particles.SetUsesRotationalSpeed();
            particles.SetNumEmitAccumulators(1);
            block.assign(particles.GetExternalMemorySize(count), 0);
            // 3 vectors, rotation, rotational speed, size, colour, seed, age, inverse lifetime, one accumulator.
            EXPECT_EQ(block.size(), count * (36 + 4 * 8));
            particles.AssignExternalMemory(block.data(), count);
            EXPECT_EQ(particles.GetParticleCount(), count);
            EXPECT_FALSE(particles.position.owns_data());
            EXPECT_EQ(static_cast<void*>(particles.position.data()), block.data());
            EXPECT_EQ(static_cast<void*>(particles.velocity.data()), block.data() + count * 12);
            EXPECT_EQ(static_cast<void*>(particles.rotation.data()), block.data() + count * 36);
            EXPECT_EQ(static_cast<void*>(particles.rotationalSpeed.data()), block.data() + count * 40);
            EXPECT_EQ(static_cast<void*>(particles.size.data()), block.data() + count * 44);
            EXPECT_EQ(static_cast<void*>(particles.emitAccumulator[0].data()), block.data() + count * 64);
            particles.randomSeed[3] = 0xABCDu;
            // Clearing keeps the caller's block; the buffer dies without freeing it.
            particles.SetParticleCount(0);
            EXPECT_EQ(static_cast<void*>(particles.randomSeed.data()), block.data() + count * 52);
        }
        uint32_t seed = 0;
        // The seeds begin at 4 * 52 = 208 and the fourth lies 12 bytes further, at 220 to 223; it
        // was written through the buffer and is read after the buffer is gone.
        std::copy(block.data() + count * 52 + 12, block.data() + count * 52 + 16, reinterpret_cast<uint8_t*>(&seed));
        EXPECT_EQ(seed, 0xABCDu);
    }

    TEST(ParticleBuffer, CollisionEventsAreFreedWhenTurnedOff)
    {
        ParticleSystemParticles particles;
        particles.SetUsesCollisionEvents(true);
        particles.collisionEvents[0].resize_uninitialized(3);
        particles.collisionEvents[1].resize_uninitialized(2);
        particles.SetUsesCollisionEvents(false);
        EXPECT_FALSE(particles.GetUsesCollisionEvents());
        // A capacity of 0 shows the storage was released, where a cleared array could still hold
        // its block.
        EXPECT_EQ(particles.collisionEvents[0].capacity(), 0u);
        EXPECT_EQ(particles.collisionEvents[1].capacity(), 0u);
    }

    TEST(ParticleBuffer, SortEntriesSwapInEveryArrayGiven)
    {
        uint32_t a[3] = { 1, 2, 3 }, b[3] = { 4, 5, 6 };
        // The null third array is skipped; the entries at 0 and 2 trade places in the other two.
        ParticleSystemParticles::SwapSortEntries(a, b, nullptr, 0, 2);
        EXPECT_EQ(a[0], 3u);
        EXPECT_EQ(a[2], 1u);
        EXPECT_EQ(b[0], 6u);
    }
}
