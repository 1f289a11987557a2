// Sub-emitters: death targets fire their bursts at each dying parent particle, birth targets emit on
// each parent particle's own clock inside their window, slots close up, the parent's world position
// and motion reach the target, the event buffer's capacity drops the rest with one warning, and a
// system listing itself is skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "tests/Runtime/Particles/ParticleTestWorld.h"
#include "tests/Support/LogCapture.h"

namespace ParticleSubEmitterTests
{
    const float kFrame = 0.02f;

    // A target that only receives: stopped, empty and out of the update list until it is given
    // particles.
    ParticleSystem& MakeTarget(ParticleTestWorld& world, const char* name, float rate, uint16_t burst)
    {
        ParticleSystem& target = MakeTestEmitter(world, name, rate);
        if (burst > 0)
            AddTestBurst(target, 0.0f, burst);
        target.GetInitialModule().maxNumParticles = 100000;
        target.Stop();
        target.Clear(true);
        return target;
    }

    // A parent of count particles born at once, living lifetime seconds, at rest.
    ParticleSystem& MakeParent(ParticleTestWorld& world, uint16_t count, float lifetime)
    {
        ParticleSystem& parent = MakeTestEmitter(world, "parent", 0.0f);
        AddTestBurst(parent, 0.0f, count);
        SetCurveConstant(parent.GetInitialModule().startLifetime, lifetime);
        SetCurveConstant(parent.GetInitialModule().startSpeed, 0.0f);
        parent.GetInitialModule().maxNumParticles = 100000;
        parent.GetReadOnlyState().looping = false;
        parent.GetSubModule().SetEnabled(true);
        return parent;
    }

    void SetSlot(ParticleSystem& parent, int slot, ParticleSystem& target)
    {
        parent.GetSubModule().subEmitters[slot] = PPtr<ParticleSystem>(target.GetInstanceID());
    }

    TEST(ParticleSubEmitters, DeathTargetsEmitTheirBurstAtEachDyingParticleAndNoRate)
    {
        ParticleTestWorld world;
        ParticleSystem& parent = MakeParent(world, 3, 0.1f);
        ParticleSystem& burst = MakeTarget(world, "burst", 0.0f, 10);
        ParticleSystem& rateOnly = MakeTarget(world, "rate", 50.0f, 0);
        SetSlot(parent, 4, burst);
        SetSlot(parent, 5, rateOnly);
        RunParticleFrames(15, kFrame);
        EXPECT_EQ(parent.GetParticleCount(), 0u);
        EXPECT_EQ(burst.GetParticleCount(), 30u);
        EXPECT_EQ(rateOnly.GetParticleCount(), 0u);
        EXPECT_TRUE(burst.GetState().isSubEmitterTarget);
    }

    TEST(ParticleSubEmitters, BirthTargetsEmitOnTheParticlesClockInsideTheirWindow)
    {
        struct Case
        {
            const char* name;
            bool looping;
            // child counts expected after 0.4 s, 2.7 s and 3.5 s of the parent particle's life
            float expected[3];
        };
        const Case cases[] = {
            { "two seconds after a delay of half a second", false, { 0.0f, 200.0f, 200.0f } },
            { "a looping target runs for the whole life after the delay", true, { 0.0f, 218.0f, 298.0f } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            ParticleTestWorld world;
            ParticleSystem& parent = MakeParent(world, 1, 5.0f);
            ParticleSystem& target = MakeTarget(world, "birth", 100.0f, 0);
            target.GetReadOnlyState().lengthInSec = 2.0f;
            target.GetReadOnlyState().startDelay = 0.5f;
            target.GetReadOnlyState().looping = c.looping;
            SetSlot(parent, 0, target);
            const int checkpoints[3] = { 20, 135, 175 };
            int frame = 0;
            for (int k = 0; k < 3; ++k)
            {
                RunParticleFrames(checkpoints[k] - frame, kFrame);
                frame = checkpoints[k];
                EXPECT_NEAR(float(target.GetParticleCount()), c.expected[k], 3.0f) << "after " << frame << " frames";
            }
            EXPECT_EQ(parent.GetParticles().GetNumEmitAccumulators(), 1);
        }
    }

    TEST(ParticleSubEmitters, OnlyTheSecondBirthSlotSetBecomesBirthIndexZero)
    {
        ParticleTestWorld world;
        ParticleSystem& parent = MakeParent(world, 2, 5.0f);
        ParticleSystem& target = MakeTarget(world, "second", 100.0f, 0);
        SetSlot(parent, 1, target);
        EXPECT_EQ(parent.GetSubModule().GetSubEmitterTypeCount(kSubEmitterBirth), 1);
        RunParticleFrames(10, kFrame);
        EXPECT_EQ(parent.GetParticles().GetNumEmitAccumulators(), 1);
        EXPECT_GT(target.GetParticleCount(), 20u);
    }

    TEST(ParticleSubEmitters, AParticleDyingInItsFirstPartialStepFiresDeathAndNoBirth)
    {
        ParticleTestWorld world;
        ParticleSystem& parent = MakeTestEmitter(world, "short-lived", 500.0f);
        SetCurveConstant(parent.GetInitialModule().startLifetime, 0.0001f);
        parent.GetSubModule().SetEnabled(true);
        ParticleSystem& birth = MakeTarget(world, "birth", 1000.0f, 0);
        ParticleSystem& death = MakeTarget(world, "death", 0.0f, 1);
        SetSlot(parent, 0, birth);
        SetSlot(parent, 4, death);
        RunParticleFrames(5, kFrame);
        // 500 a second over 0.1 s, each dying at once.
        EXPECT_NEAR(float(death.GetParticleCount()), 50.0f, 2.0f);
        EXPECT_EQ(birth.GetParticleCount(), 0u);
    }

    TEST(ParticleSubEmitters, TheTargetGetsTheParentParticlesWorldPlaceAndMotion)
    {
        struct Case
        {
            const char* name;
            float speed;
            Vector3f parentPosition;
            // the parent turned a quarter about y: its particles fly along world +x
            bool turned;
        };
        const Case cases[] = {
            { "a moved local-space parent at rest", 0.0f, Vector3f(10.0f, 0.0f, 0.0f), false },
            { "a parent at 3 units a second turns the target along its motion", 3.0f, Vector3f(0.0f, 2.0f, 0.0f), true },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            ParticleTestWorld world;
            ParticleSystem& parent = MakeParent(world, 1, 0.1f);
            parent.GetShapeModule().SetEnabled(false);
            SetCurveConstant(parent.GetInitialModule().startSpeed, c.speed);
            Transform& transform = *static_cast<Transform*>(parent.GetGameObject().GetTransformPtr());
            transform.SetPosition(c.parentPosition);
            if (c.turned)
                transform.SetRotation(AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 1.57079633f));
            ParticleSystem& target = MakeTarget(world, "world", 0.0f, 1);
            target.GetReadOnlyState().moveWithTransform = false;
            target.GetShapeModule().SetEnabled(false);
            // Slow enough that its own motion stays far below the tolerance.
            SetCurveConstant(target.GetInitialModule().startSpeed, 0.01f);
            SetSlot(parent, 4, target);
            for (int frame = 0; frame < 20 && target.GetParticleCount() == 0; ++frame)
                RunParticleFrames(1, kFrame);
            ASSERT_EQ(target.GetParticleCount(), 1u);
            const Vector3f position = target.GetParticles().position[0];
            const Vector3f velocity = target.GetParticles().velocity[0];
            // Where the parent particle died, in the world: its start plus about 0.1 s of its motion.
            const Vector3f travelled = (c.turned ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 0.0f, 1.0f)) * (c.speed * 0.1f);
            EXPECT_NEAR(Magnitude(position - (c.parentPosition + travelled)), 0.0f, 0.07f);
            // A resting parent leaves the target's shape unturned (+z); a moving one turns it onto the motion.
            const Vector3f direction = c.speed > 0.0f ? Vector3f(1.0f, 0.0f, 0.0f) : Vector3f(0.0f, 0.0f, 1.0f);
            EXPECT_NEAR(Dot(Normalize(velocity), direction), 1.0f, 1e-3f);
        }
    }

    TEST(ParticleSubEmitters, TriggersBeyondTheCapacityAreDroppedWithOneWarning)
    {
        ParticleTestWorld world;
        ParticleSystem& parent = MakeParent(world, 3000, 0.01f);
        ParticleSystem& target = MakeTarget(world, "many", 0.0f, 1);
        SetSlot(parent, 4, target);
        LogCapture log;
        // One update of the parent: its burst is born and dies within it, 3000 deaths.
        parent.UpdateImmediate(kFrame, 0, false, 0);
        parent.UpdateImmediate(kFrame, 0, false, 0);
        const size_t received = target.GetParticleCount();
        EXPECT_EQ(received, 1024u);
        EXPECT_EQ(parent.GetParticleCount(), 0u);
        EXPECT_EQ(log.Count("sub-emitter emissions"), 1);
    }

    TEST(ParticleSubEmitters, ASystemListingItselfKeepsEmittingAndSaysSoOnce)
    {
        ParticleTestWorld world;
        ParticleSystem& system = MakeTestEmitter(world, "self", 50.0f);
        system.GetSubModule().SetEnabled(true);
        SetSlot(system, 4, system);
        SetSlot(system, 0, system);
        LogCapture log;
        RunParticleFrames(10, kFrame);
        EXPECT_FALSE(system.GetState().isSubEmitterTarget);
        EXPECT_NEAR(float(system.GetParticleCount()), 10.0f, 2.0f);
        EXPECT_EQ(system.GetState().subEmitterCacheCount[kSubEmitterDeath], 0);
        EXPECT_EQ(log.Count("lists itself as a sub-emitter"), 1);
    }
}
