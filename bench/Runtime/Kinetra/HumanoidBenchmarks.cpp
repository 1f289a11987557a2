// The humanoid frame of a 24-bone human in a 60-node avatar (human pose to skeleton pose, the global
// pose the IK pass starts from, the IK pass with four limb goals and the look-at) beside
// SkeletonPoseComputeGlobal of the same human skeleton, the floor any retargeting pays; SolveLimbIK
// on the rig's four limbs beside a law-of-cosines two-bone solve written with glm on the same limbs.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/HumanIK.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/HumanRetarget.h"
#include "Runtime/Kinetra/LimbIK.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/SkeletonPoseSpace.h"
#include "tools/KinetraBuilder/ContentBuilder.h"
#include "tools/KinetraBuilder/HumanRig.h"

namespace
{
    using namespace kinetra;

    // Sets up one posed human rig and times three things on it: the full retarget and IK frame,
    // the global pose alone, and two-bone IK by the engine and by glm. Rig does the untimed work,
    // posing the muscles and placing four goals near the limb ends that result. Every benchmark
    // starts with its own Rig, and the IK ones restore the unsolved limbs on each pass so that no
    // solve starts from an earlier answer. Each row below names a limb's first, middle and end
    // bone as indices into m_HumanBoneIndex, not as skeleton nodes.
    const int32_t kLimbs[4][3] = { { 1, 3, 5 }, { 2, 4, 6 }, { 13, 15, 17 }, { 14, 16, 18 } };

    struct Rig
    {
        // Backs the avatar and the three skeleton poses, so every pointer below depends on it
        // staying alive.
        memory::ChainedAllocator allocator{ 1 << 16 };
        AvatarConstant* avatar = nullptr;
        Human* human = nullptr;
        SkeletonPose* local = nullptr;
        SkeletonPose* global = nullptr;
        SkeletonPose* work = nullptr;
        HumanPose pose;
        HumanPose out;
        // The goal positions kept apart from the pose, for the limb solvers that take a bare
        // target instead of a HumanGoal.
        float4 goals[4];

        Rig()
        {
            avatar = builder::BuildAvatarConstant(builder::MakeHumanRigDescription(), allocator);
            human = avatar->m_Human.Get();
            builder::SetHumanRigAxes(*human);
            local = CreateSkeletonPose(*human->m_Skeleton, allocator);
            global = CreateSkeletonPose(*human->m_Skeleton, allocator);
            work = CreateSkeletonPose(*human->m_Skeleton, allocator);
            // Gives every muscle a different small value within 0.3 of zero, so the conversion
            // works on a bent pose and not on the neutral one.
            for (uint32_t m = 0; m < kMuscleCount; ++m)
                pose.m_DoFArray[m] = 0.3f * std::sin(static_cast<float>(m));
            // Both hands get the same values, each within 0.2 of zero.
            for (uint32_t m = 0; m < kHandMuscleCount; ++m)
                pose.m_LeftHandPose.m_DoFArray[m] = pose.m_RightHandPose.m_DoFArray[m] = 0.2f * std::cos(static_cast<float>(m));
            // Goals a little off where the muscles put the hands and feet, all weights on.
            HumanPoseToSkeletonPose(*human, pose, nullptr, xform(), out, *local, *global);
            // The goals and hints below are read from the global pose, so it has to match the
            // converted local pose first.
            SkeletonPoseComputeGlobal(*human->m_Skeleton, *local, *global);
            for (uint32_t g = 0; g < 4; ++g)
            {
                const int32_t end = human->m_HumanBoneIndex[kLimbs[g][2]];
                // The offset is about 0.06 long (the square root of 0.0009 + 0.0025 + 0.0004), so
                // each solve has a small but real distance to cover.
                goals[g] = math::Add(global->m_X[static_cast<uint32_t>(end)].t, float4(0.03f, 0.05f, 0.02f, 0.0f));
                HumanGoal& goal = pose.m_GoalArray[g];
                goal.m_X.t = goals[g];
                goal.m_X.q = math::QuatNormalize(float4(0.1f, 0.2f, 0.1f, 0.9f));
                goal.m_WeightT = 1.0f;
                // Half weights for the rotation and the hint ask for a blend, while the position
                // goal counts in full.
                goal.m_WeightR = 0.5f;
                // The hint is the middle joint's present position, so it pulls towards the bend
                // the limb already has.
                goal.m_HintT = global->m_X[static_cast<uint32_t>(human->m_HumanBoneIndex[kLimbs[g][1]])].t;
                goal.m_HintWeightT = 0.5f;
            }
            pose.m_LookAtPosition = float4(1.0f, 1.6f, 2.0f, 0.0f);
            pose.m_LookAtWeight = float4(0.5f, 0.5f, 1.0f, 1.0f);
            // The placed pose keeps its own look-at, weights and hints through the conversion.
            out = pose;
        }
        const Skeleton& skeleton() const { return *human->m_Skeleton; }
    };

    void BM_HumanPoseToSkeletonPoseAndIK(benchmark::State& state)
    {
        Rig rig;
        for (auto _ : state)
        {
            // Converting again on each iteration rewrites the local pose that SolveHumanIK changed
            // in the last one; the IK then reads its goals from out.
            HumanPoseToSkeletonPose(*rig.human, rig.pose, nullptr, xform(), rig.out, *rig.local, *rig.global);
            // The IK pass starts from global transforms, so they are computed between the
            // conversion and the solve.
            SkeletonPoseComputeGlobal(rig.skeleton(), *rig.local, *rig.global);
            SolveHumanIK(*rig.human, rig.out, *rig.local, *rig.global, *rig.work);
            benchmark::DoNotOptimize(rig.local->m_X[5]);
        }
        // Fixed text, not counted from the skeleton, so it has to be edited if the rig changes.
        state.SetLabel("55 human nodes");
    }
    BENCHMARK(BM_HumanPoseToSkeletonPoseAndIK)->Name("BM_HumanoidFrame/RetargetAndIK");

    void BM_SkeletonPoseComputeGlobalFloor(benchmark::State& state)
    {
        Rig rig;
        // Converted once outside the loop; the timed call then reads the same local pose every
        // time.
        HumanPoseToSkeletonPose(*rig.human, rig.pose, nullptr, xform(), rig.out, *rig.local, *rig.global);
        for (auto _ : state)
        {
            SkeletonPoseComputeGlobal(rig.skeleton(), *rig.local, *rig.global);
            benchmark::DoNotOptimize(rig.global->m_X[5]);
        }
        state.SetLabel("55 human nodes");
    }
    BENCHMARK(BM_SkeletonPoseComputeGlobalFloor)->Name("BM_HumanoidFrame/GlobalPoseFloor");

    void BM_SolveLimbIK(benchmark::State& state)
    {
        Rig rig;
        HumanPoseToSkeletonPose(*rig.human, rig.pose, nullptr, xform(), rig.out, *rig.local, *rig.global);
        SkeletonPoseComputeGlobal(rig.skeleton(), *rig.local, *rig.global);
        // A copy of the unsolved local pose, taken before the first solve changes it.
        std::vector<xform> start(rig.local->m_X.begin(), rig.local->m_X.end());
        for (auto _ : state)
        {
            for (uint32_t g = 0; g < 4; ++g)
            {
                const int32_t a = rig.human->m_HumanBoneIndex[kLimbs[g][0]];
                const int32_t b = rig.human->m_HumanBoneIndex[kLimbs[g][1]];
                const int32_t c = rig.human->m_HumanBoneIndex[kLimbs[g][2]];
                // Puts back the first two bones of the limb. Without this, every iteration after
                // the first would start with the end bone already at its goal.
                rig.local->m_X[static_cast<uint32_t>(a)] = start[static_cast<uint32_t>(a)];
                rig.local->m_X[static_cast<uint32_t>(b)] = start[static_cast<uint32_t>(b)];
                // Brings the globals from a down to c back in line with the restored locals, since
                // the solver is handed both poses. This refresh is part of the measured time.
                SkeletonPoseComputeGlobalChain(rig.skeleton(), *rig.local, *rig.global, c, a);
                SolveLimbIK(rig.skeleton(), a, b, c, rig.goals[g], 1.0f, *rig.local, *rig.global);
            }
            benchmark::DoNotOptimize(rig.local->m_X[5]);
        }
        state.SetLabel("4 limbs");
    }
    BENCHMARK(BM_SolveLimbIK)->Name("BM_TwoBoneIK/Kinetra");

    // The same limbs as plain glm transforms: parent global, then A, B, C locals.
    struct GlmLimb
    {
        glm::vec3 parentT;
        glm::quat parentQ;
        glm::vec3 t[3];
        glm::quat q[3];
        glm::vec3 goal;
    };

    // The glm constructor takes w first, while float4 keeps it last.
    glm::quat ToGlm(const float4& q) { return glm::quat(q.w, q.x, q.y, q.z); }
    glm::vec3 ToGlm3(const float4& v) { return glm::vec3(v.x, v.y, v.z); }

    // Shortest rotation from u to v. Adding the product of the lengths to the dot product gives
    // the half-angle form, so neither vector has to be of unit length: (1,0,0) to (0,1,0) gives w
    // = 1 and axis (0,0,1), normalised to 90 degrees about z. The vectors must not be opposite, as
    // w and the axis are then both zero.
    glm::quat FromTo(const glm::vec3& u, const glm::vec3& v)
    {
        const glm::vec3 axis = glm::cross(u, v);
        const float w = glm::dot(u, v) + std::sqrt(glm::dot(u, u) * glm::dot(v, v));
        return glm::normalize(glm::quat(w, axis.x, axis.y, axis.z));
    }

    // Law of cosines: bend B about the limb's normal to the angle that puts C at the goal's
    // distance, then turn A so that C points at the goal; locals rewritten from the globals.
    void SolveGlmLimb(GlmLimb& limb)
    {
        const glm::quat qa = limb.parentQ * limb.q[0];
        const glm::vec3 pa = limb.parentT + limb.parentQ * limb.t[0];
        glm::quat qb = qa * limb.q[1];
        const glm::vec3 pb = pa + qa * limb.t[1];
        glm::vec3 pc = pb + qb * limb.t[2];
        const float a = glm::length(pb - pa), b = glm::length(pc - pb);
        // Capping the distance at a + b makes a goal out of reach straighten the limb: with d = a
        // + b the cosine below is -1 and the wanted angle 180 degrees.
        const float c = glm::length(pc - pa), d = glm::min(glm::length(limb.goal - pa), a + b);
        // These are the inner angles at B. The clamp keeps a rounding error just outside [-1, 1]
        // from making acos return NaN.
        const float current = std::acos(glm::clamp((a * a + b * b - c * c) / (2.0f * a * b), -1.0f, 1.0f));
        const float wanted = std::acos(glm::clamp((a * a + b * b - d * d) / (2.0f * a * b), -1.0f, 1.0f));
        // The limb has to be bent at the start, because a straight one gives a zero cross product
        // and so no axis to bend about.
        const glm::vec3 n = glm::normalize(glm::cross(pb - pa, pc - pb));
        // A positive turn about n closes the joint. With a = b = 1, a present angle of 90 degrees
        // and d = 1, the wanted angle is 60, so B turns by 30.
        qb = glm::angleAxis(current - wanted, n) * qb;
        // Stored relative to the old qa on purpose: when A turns below, B is carried along and its
        // local rotation stays right.
        limb.q[1] = glm::normalize(glm::inverse(qa) * qb);
        // The aim has to start from where C lies after the bend, not before it.
        pc = pb + qb * limb.t[2];
        const glm::quat aimed = FromTo(pc - pa, limb.goal - pa) * qa;
        limb.q[0] = glm::normalize(glm::inverse(limb.parentQ) * aimed);
    }

    void BM_GlmTwoBoneIK(benchmark::State& state)
    {
        Rig rig;
        HumanPoseToSkeletonPose(*rig.human, rig.pose, nullptr, xform(), rig.out, *rig.local, *rig.global);
        SkeletonPoseComputeGlobal(rig.skeleton(), *rig.local, *rig.global);
        GlmLimb start[4];
        for (uint32_t g = 0; g < 4; ++g)
        {
            const int32_t a = rig.human->m_HumanBoneIndex[kLimbs[g][0]];
            // The first bone of each limb must have a parent, since its id is used directly as an
            // index.
            const int32_t parent = rig.skeleton().m_Node[static_cast<uint32_t>(a)].m_ParentId;
            start[g].parentT = ToGlm3(rig.global->m_X[static_cast<uint32_t>(parent)].t);
            start[g].parentQ = ToGlm(rig.global->m_X[static_cast<uint32_t>(parent)].q);
            for (uint32_t j = 0; j < 3; ++j)
            {
                const uint32_t node = static_cast<uint32_t>(rig.human->m_HumanBoneIndex[kLimbs[g][j]]);
                // Only translation and rotation are taken over; the glm limb holds no scale.
                start[g].t[j] = ToGlm3(rig.local->m_X[node].t);
                start[g].q[j] = ToGlm(rig.local->m_X[node].q);
            }
            start[g].goal = ToGlm3(rig.goals[g]);
        }
        GlmLimb limbs[4];
        for (auto _ : state)
        {
            for (uint32_t g = 0; g < 4; ++g)
            {
                // SolveGlmLimb overwrites the rotations, so each pass works on a fresh copy.
                limbs[g] = start[g];
                SolveGlmLimb(limbs[g]);
            }
            benchmark::DoNotOptimize(limbs[0].q[0]);
        }
        state.SetLabel("4 limbs");
    }
    BENCHMARK(BM_GlmTwoBoneIK)->Name("BM_TwoBoneIK/GlmLawOfCosines");
}
