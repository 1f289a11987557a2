// The humanoid rig of the builder as a loaded human with its poses, and comparisons for the
// humanoid tests.
#pragma once

#include <gtest/gtest.h>

#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/SkeletonPoseSpace.h"
#include "tools/KinetraBuilder/ContentBuilder.h"
#include "tools/KinetraBuilder/HumanRig.h"

namespace kinetra
{
namespace test
{
    // Each lane is checked by its own non-fatal expectation, so one call can report several lanes
    // and the test goes on. A quaternion and its negation differ here; use ExpectSameRotation
    // where the sign does not matter.
    inline void ExpectNear4(const float4& a, const float4& b, float tolerance, const char* what = "")
    {
        EXPECT_NEAR(a.x, b.x, tolerance) << what;
        EXPECT_NEAR(a.y, b.y, tolerance) << what;
        EXPECT_NEAR(a.z, b.z, tolerance) << what;
        EXPECT_NEAR(a.w, b.w, tolerance) << what;
    }

    // The same rotation whatever the sign of the quaternion.
    inline void ExpectSameRotation(const float4& a, const float4& b, float tolerance, const char* what = "")
    {
        ExpectNear4(a, math::QuatAlign(a, b), tolerance, what);
    }

    // One NaN or infinity in the translation, rotation or scale of a single node is enough for
    // false.
    inline bool IsFinitePose(const SkeletonPose& pose)
    {
        for (const xform& x : pose.m_X)
        {
            if (!math::IsFinite(x.t) || !math::IsFinite(x.q) || !math::IsFinite(x.s))
                return false;
        }
        return true;
    }

    // The rig with frames on its human bones, a local pose at the human's reference pose, its global
    // pose and a work pose.
    struct HumanRigFixture
    {
        // The avatar and the three poses are allocated here and nothing frees them one by one, so
        // the pointers below are good only as long as the fixture lives.
        memory::ChainedAllocator allocator{ 64 * 1024 };
        AvatarConstant* avatar = nullptr;
        Human* human = nullptr;
        SkeletonPose* local = nullptr;
        SkeletonPose* global = nullptr;
        SkeletonPose* work = nullptr;
        HumanPose pose;

        HumanRigFixture()
        {
            // The avatar comes first because the human, and the skeleton that sizes all three
            // poses, are reached through it.
            avatar = builder::BuildAvatarConstant(builder::MakeHumanRigDescription(), allocator);
            human = avatar->m_Human.Get();
            builder::SetHumanRigAxes(*human);
            local = CreateSkeletonPose(*human->m_Skeleton, allocator);
            global = CreateSkeletonPose(*human->m_Skeleton, allocator);
            work = CreateSkeletonPose(*human->m_Skeleton, allocator);
            ResetToReference();
        }

        const Skeleton& skeleton() const { return *human->m_Skeleton; }
        int32_t Node(uint32_t bone) const { return human->m_HumanBoneIndex[bone]; }
        // The reference allows writing, but a change made through it reaches the global pose only
        // after RefreshGlobal. The bone must exist in the rig, since a negative node index would
        // become a huge unsigned one.
        xform& Local(uint32_t bone) { return local->m_X[static_cast<uint32_t>(Node(bone))]; }
        xform& Global(uint32_t bone) { return global->m_X[static_cast<uint32_t>(Node(bone))]; }

        // Drops earlier edits of the local pose and brings the global pose in line with it; the
        // work pose and the human pose keep what they hold.
        void ResetToReference()
        {
            CopySkeletonPose(*human->m_SkeletonPose, *local);
            SkeletonPoseComputeGlobal(skeleton(), *local, *global);
        }
        void RefreshGlobal() { SkeletonPoseComputeGlobal(skeleton(), *local, *global); }
    };
}
}
