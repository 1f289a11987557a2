// Tests of the pose space conversions: a 60-node skeleton against the engine's transform hierarchy,
// the chain forms, round trips under scale, and finite poses below a parent shrunk to nothing.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/SkeletonPoseSpace.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tests/Runtime/Kinetra/HumanTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

using namespace kinetra;
using kinetra::test::ExpectNear4;

namespace
{
    void ExpectNearX(const xform& a, const xform& b, float tolerance, const char* what)
    {
        ExpectNear4(a.t, b.t, tolerance, what);
        ExpectNear4(a.q, math::Dot4(a.q, b.q) < 0.0f ? math::Negate(b.q) : b.q, tolerance, what);
        ExpectNear4(a.s, b.s, tolerance, what);
    }

    bool Finite(const xform& x)
    {
        return math::IsFinite(x.t) && math::IsFinite(x.q) && math::IsFinite(x.s);
    }

    // A skeleton with the given parents and a pose of locals for it, all from the allocator.
    struct PoseFixture
    {
        memory::KinetraAllocator allocator{ kMemAnimation };
        Skeleton* skeleton = nullptr;
        SkeletonPose* local = nullptr;
        SkeletonPose* global = nullptr;

        explicit PoseFixture(const std::vector<int32_t>& parents)
        {
            skeleton = CreateSkeleton(static_cast<uint32_t>(parents.size()), 0, allocator);
            for (size_t i = 0; i < parents.size(); ++i)
                skeleton->m_Node[i].m_ParentId = parents[i];
            local = CreateSkeletonPose(*skeleton, allocator);
            global = CreateSkeletonPose(*skeleton, allocator);
        }
        ~PoseFixture()
        {
            DestroySkeletonPose(local, allocator);
            DestroySkeletonPose(global, allocator);
            DestroySkeleton(skeleton, allocator);
        }
        xform& L(uint32_t i) { return local->m_X[i]; }
        xform& G(uint32_t i) { return global->m_X[i]; }
    };

    xform Local(uint32_t i, bool uniform)
    {
        const float a = 0.37f * static_cast<float>(i);
        xform x;
        x.t = float4(0.3f * std::sin(a), 0.2f + 0.1f * std::cos(2.0f * a), 0.15f * std::sin(3.0f * a), 0.0f);
        x.q = math::QuatNormalize(float4(std::sin(a), 0.5f * std::cos(a), 0.3f, 2.0f));
        const float s = 0.8f + 0.05f * static_cast<float>(i % 9);
        x.s = uniform ? float4(s, s, s, 1.0f) : float4(s, 1.1f, 0.9f + 0.02f * static_cast<float>(i % 5), 1.0f);
        return x;
    }

    class SkeletonPoseSpaceTest : public testing::Test
    {
    protected:
        void SetUp() override { EnsureGameObjectTestEnvironment(); }
        void TearDown() override
        {
            for (size_t i = m_Made.size(); i-- > 0;)
                DestroySingleObject(m_Made[i]);
        }
        Transform& Make(Transform* parent)
        {
            Transform* t = static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateNormal));
            m_Made.push_back(t);
            if (parent != nullptr)
                t->SetParent(parent, kLocalPositionStays);
            return *t;
        }
        std::vector<Transform*> m_Made;
    };
}

TEST_F(SkeletonPoseSpaceTest, GlobalPosesMatchTheTransformHierarchy)
{
    // 60 nodes, parents before children: a spine with branches off it, up to about ten deep.
    const uint32_t kCount = 60;
    std::vector<int32_t> parents(kCount, -1);
    for (uint32_t i = 1; i < kCount; ++i)
        parents[i] = i % 4 == 0 ? static_cast<int32_t>(i / 4) : static_cast<int32_t>(i - 1 - (i % 3 == 0 ? 1 : 0));
    for (bool uniform : { true, false })
    {
        SCOPED_TRACE(uniform ? "uniform scales" : "non-uniform scales");
        PoseFixture pose(parents);
        std::vector<Transform*> transforms(kCount);
        for (uint32_t i = 0; i < kCount; ++i)
        {
            transforms[i] = &Make(parents[i] < 0 ? nullptr : transforms[static_cast<size_t>(parents[i])]);
            const xform x = Local(i, uniform);
            pose.L(i) = x;
            transforms[i]->SetLocalTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z));
        }
        SkeletonPoseComputeGlobal(*pose.skeleton, *pose.local, *pose.global);
        // A non-uniform scale above a rotated child shears the matrix product, which no translation,
        // rotation and scale can hold: the transforms are compared where both describe one thing.
        for (uint32_t i = 0; uniform && i < kCount; ++i)
        {
            const xform& g = pose.G(i);
            const Vector3f position = transforms[i]->GetPosition();
            const Quaternionf rotation = transforms[i]->GetRotation();
            const Vector3f scale = transforms[i]->GetLossyScale();
            ExpectNear4(g.t, float4(position.x, position.y, position.z, 0.0f), 1e-5f, "position");
            const float4 q(rotation.x, rotation.y, rotation.z, rotation.w);
            ExpectNear4(g.q, math::Dot4(g.q, q) < 0.0f ? math::Negate(q) : q, 1e-5f, "rotation");
            ExpectNear4(g.s, float4(scale.x, scale.y, scale.z, 1.0f), 1e-5f, "scale");
        }
        // Rotations never shear: they match whatever the scales.
        for (uint32_t i = 0; i < kCount; ++i)
        {
            const Quaternionf rotation = transforms[i]->GetRotation();
            const float4 q(rotation.x, rotation.y, rotation.z, rotation.w);
            ExpectNear4(pose.G(i).q, math::Dot4(pose.G(i).q, q) < 0.0f ? math::Negate(q) : q, 1e-5f, "rotation");
        }

        // And back: every node's local from the globals, converted in place.
        for (int32_t i = static_cast<int32_t>(kCount) - 1; i >= 0; --i)
            SkeletonPoseComputeLocalChain(*pose.skeleton, *pose.global, *pose.global, i, i);
        for (uint32_t i = 0; i < kCount; ++i)
            ExpectNearX(pose.G(i), pose.L(i), 2e-5f, "round trip");
    }
}

TEST(SkeletonPoseSpace, ChainForms)
{
    // 0 ← 1 ← 2 ← 3, and 4 a child of 0.
    PoseFixture pose({ -1, 0, 1, 2, 0 });
    for (uint32_t i = 0; i < 5; ++i)
        pose.L(i) = Local(i + 3, false);
    SkeletonPoseComputeGlobal(*pose.skeleton, *pose.local, *pose.global);
    std::vector<xform> reference(pose.global->m_X.begin(), pose.global->m_X.end());

    // Index = stop: only that node, from its parent's existing global.
    pose.G(3) = xform();
    pose.G(2).t.x += 1.0f;
    SkeletonPoseComputeGlobalChain(*pose.skeleton, *pose.local, *pose.global, 3, 3);
    ExpectNearX(pose.G(3), math::XformMul(pose.G(2), pose.L(3)), 1e-6f, "index is stop");
    // Stop not an ancestor (4): the whole chain to the root is recomputed.
    SkeletonPoseComputeGlobalChain(*pose.skeleton, *pose.local, *pose.global, 3, 4);
    for (uint32_t i = 0; i < 4; ++i)
        ExpectNearX(pose.G(i), reference[i], 1e-6f, "to the root");
    // Rotations only: translations and scales of the output stay.
    pose.G(2) = xform();
    pose.G(2).t = float4(9.0f, 9.0f, 9.0f, 0.0f);
    SkeletonPoseComputeGlobalRotationChain(*pose.skeleton, *pose.local, *pose.global, 2, 1);
    ExpectNear4(pose.G(2).q, reference[2].q, 1e-6f, "global rotation");
    EXPECT_EQ(pose.G(2).t, float4(9.0f, 9.0f, 9.0f, 0.0f));

    // Local chain in place, child first, from 3 up to 1: node 0 stays global.
    SkeletonPoseComputeGlobal(*pose.skeleton, *pose.local, *pose.global);
    SkeletonPoseComputeLocalChain(*pose.skeleton, *pose.global, *pose.global, 3, 1);
    for (uint32_t i = 1; i < 4; ++i)
        ExpectNearX(pose.G(i), pose.L(i), 1e-5f, "local in place");
    ExpectNearX(pose.G(0), reference[0], 0.0f, "above stop");
    SkeletonPoseComputeGlobal(*pose.skeleton, *pose.local, *pose.global);
    xform rotations[5];
    SkeletonPose rotationPose;
    rotationPose.m_X.m_Count = 5;
    rotationPose.m_X.m_Data.Set(rotations);
    SkeletonPoseComputeLocalRotationChain(*pose.skeleton, *pose.global, rotationPose, 3, 0);
    for (uint32_t i = 0; i < 4; ++i)
    {
        ExpectNear4(rotations[i].q, pose.L(i).q, 1e-5f, "local rotation");
        EXPECT_EQ(rotations[i].t, float4()) << "translations untouched";
    }

    // One node: every form copies it.
    PoseFixture single({ -1 });
    single.L(0) = Local(5, false);
    SkeletonPoseComputeGlobal(*single.skeleton, *single.local, *single.global);
    EXPECT_EQ(single.G(0), single.L(0));
    single.G(0) = xform();
    SkeletonPoseComputeGlobalChain(*single.skeleton, *single.local, *single.global, 0, 0);
    EXPECT_EQ(single.G(0), single.L(0));
    SkeletonPoseComputeLocalChain(*single.skeleton, *single.global, *single.local, 0, 0);
    EXPECT_EQ(single.L(0), single.G(0));
}

TEST(SkeletonPoseSpace, ComposeDecomposeAndZeroScales)
{
    xform parent = Local(7, false);
    parent.s = float4(2.0f, 0.5f, 1.0f, 1.0f);
    const xform local = Local(11, true);
    ExpectNearX(math::XformInvMul(parent, math::XformMul(parent, local)), local, 1e-6f, "compose then decompose");
    // The fourth lanes follow lane by lane.
    xform lanes = local;
    lanes.t.w = 0.5f;
    lanes.s.w = 3.0f;
    const xform composed = math::XformMul(parent, lanes);
    EXPECT_FLOAT_EQ(composed.t.w, parent.t.w + parent.s.w * 0.5f);
    EXPECT_FLOAT_EQ(composed.s.w, 3.0f);

    // A level piece shrunk to (0, 0, 0) holding a goalie: every pose below it stays finite.
    PoseFixture pose({ -1, 0, 1, 2 });
    for (uint32_t i = 0; i < 4; ++i)
        pose.L(i) = Local(i, true);
    pose.L(1).s = float4(0.0f, 0.0f, 0.0f, 1.0f);
    SkeletonPoseComputeGlobal(*pose.skeleton, *pose.local, *pose.global);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Finite(pose.G(i))) << i;
    SkeletonPoseComputeLocalChain(*pose.skeleton, *pose.global, *pose.local, 3, 0);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Finite(pose.L(i))) << i;
    // Under the zero scale a local's scale and translation read 0, the rotation survives.
    EXPECT_EQ(pose.L(2).s, float4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(pose.L(3).t.x, 0.0f);
    ExpectNear4(pose.L(3).q, Local(3, true).q, 1e-5f, "rotation under a zero scale");
    // One zero component: only that component reads 0.
    parent.s = float4(2.0f, 0.0f, 1.0f, 1.0f);
    const xform partial = math::XformInvMul(parent, math::XformMul(parent, local));
    EXPECT_NEAR(partial.t.x, local.t.x, 1e-5f);
    EXPECT_EQ(partial.s.y, 0.0f);
    // A zero-length rotation decomposes to the identity instead of not-a-number.
    xform broken = local;
    broken.q = float4(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(math::XformInvMul(xform(), broken).q, float4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Finite(math::XformMul(broken, local)));
}
