// Tests of root motion: the velocity conversions with the runtime's approximations, clip time,
// transform powers, the transforms of a muscle clip, loop deltas of generic clips built by the
// content builder, and the humanoid evaluation with its pose relative to the motion.
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ClipRootMotion.h"
#include "Runtime/Kinetra/HumanCurveNames.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/MotionOutput.h"
#include "Runtime/Kinetra/RootMotion.h"
#include "tests/Runtime/Kinetra/HumanTestSupport.h"
#include "tools/KinetraBuilder/ClipBuilder.h"

using namespace kinetra;
using namespace kinetra::math;
using kinetra::test::ExpectNear4;

namespace
{
    const float kPi = 3.14159265f;

    float4 AboutY(float radians)
    {
        return float4(0.0f, std::sin(0.5f * radians), 0.0f, std::cos(0.5f * radians));
    }

    float4 AboutX(float radians)
    {
        return float4(std::sin(0.5f * radians), 0.0f, 0.0f, std::cos(0.5f * radians));
    }

    // A clip over one second whose slot group starting at first follows the transform f(time),
    // sampled into keys every tenth of a second with slopes taken from f.
    struct ClipFixture
    {
        memory::ChainedAllocator allocator{ 64 * 1024 };
        ClipMuscleConstant* constant = nullptr;
        ClipMemory* memory = nullptr;

        void Build(const std::vector<std::pair<uint32_t, std::function<xform(float)>>>& groups)
        {
            builder::ClipDescription description;
            for (const auto& group : groups)
            {
                for (uint32_t lane = 0; lane < 7; ++lane)
                {
                    auto value = [&](float t) {
                        const xform x = group.second(t);
                        const float v[7] = { x.t.x, x.t.y, x.t.z, x.q.x, x.q.y, x.q.z, x.q.w };
                        return v[lane];
                    };
                    std::vector<Keyframe> keys;
                    for (int k = 0; k <= 10; ++k)
                    {
                        const float t = 0.1f * static_cast<float>(k);
                        Keyframe key(t, value(t));
                        key.inSlope = key.outSlope = (value(t + 1e-3f) - value(t - 1e-3f)) / 2e-3f;
                        keys.push_back(key);
                    }
                    builder::ClipCurveDescription curve;
                    curve.curve.Assign(keys.data(), keys.data() + keys.size());
                    curve.humanSlot = static_cast<int32_t>(group.first + lane);
                    curve.continuesGroup = lane != 0;
                    description.curves.push_back(curve);
                }
            }
            constant = builder::BuildClipMuscleConstant(description, allocator).constant;
            ASSERT_NE(constant, nullptr);
            memory = CreateClipMemory(*constant->m_Clip, GetClipCurveCount(*constant), allocator);
            ASSERT_NE(memory, nullptr);
        }
    };

    // Walks 2 per cycle along its own forward axis while turning half a radian about y: an arc of
    // a circle of radius 4, so Walking(a + b) = Walking(a) then Walking(b) for any a and b.
    xform Walking(float t)
    {
        xform x;
        x.q = AboutY(0.5f * t);
        x.t = float4(4.0f * (1.0f - std::cos(0.5f * t)), 0.0f, 4.0f * std::sin(0.5f * t), 0.0f);
        return x;
    }

    // The delta a motion output describes.
    xform DeltaOf(const MotionOutput& output)
    {
        return DeltaXFromVelocity(output);
    }
}

TEST(RootMotion, VelocityConversions)
{
    MotionOutput v;
    v.m_DeltaTime = 1.0f;
    // A quarter turn about y is about 1.5708 per second, and turns back within the approximations.
    SetAngularVelocityFromDelta(v, AboutY(0.5f * kPi));
    ExpectNear4(v.m_AngularVelocity, float4(0.0f, 1.5708f, 0.0f, 0.0f), 2e-4f, "quarter turn");
    ExpectNear4(DeltaRotationFromVelocity(v), AboutY(0.5f * kPi), 2e-4f, "back to the rotation");
    // Three quarters of a turn is a quarter turn the other way: the short way round.
    SetAngularVelocityFromDelta(v, AboutY(1.5f * kPi));
    ExpectNear4(v.m_AngularVelocity, float4(0.0f, -1.5708f, 0.0f, 0.0f), 2e-4f, "past half a turn");
    SetVelocityFromDelta(v, float4(2.0f, 0.0f, -4.0f, 0.0f));
    EXPECT_EQ(v.m_Velocity, float4(2.0f, 0.0f, -4.0f, 0.0f));
    ExpectNear4(DeltaXFromVelocity(v).t, float4(2.0f, 0.0f, -4.0f, 0.0f), 0.0f, "translation");

    // No time step: zero velocities, not infinities, and exactly the identity back.
    v.m_DeltaTime = 0.0f;
    SetVelocityFromDelta(v, float4(1.0f, 1.0f, 1.0f, 0.0f));
    SetAngularVelocityFromDelta(v, AboutY(1.0f));
    EXPECT_EQ(v.m_Velocity, float4());
    EXPECT_EQ(v.m_AngularVelocity, float4());
    v.m_AngularVelocity = float4(0.0f, 3.0f, 0.0f, 0.0f);
    EXPECT_EQ(DeltaRotationFromVelocity(v), float4(0.0f, 0.0f, 0.0f, 1.0f));

    for (float a : { -3.0f, -1.0f, 0.0f, 0.4f, 1.2f, 2.5f, 6.0f })
    {
        EXPECT_NEAR(PolySin(a), std::sin(a), 5e-4f) << a;
        EXPECT_NEAR(PolyCos(a), std::cos(a), 5e-4f) << a;
    }
    for (float x : { -1.0f, -0.5f, 0.0f, 0.3f, 0.9f, 1.0f })
        EXPECT_NEAR(PolyAsin(x), std::asin(x), 1e-3f) << x;
}

TEST(RootMotion, ComputeClipTime)
{
    const struct
    {
        float x, cycleOffset;
        bool loop;
        float speed;
        bool negative;
        float time, fraction, whole;
    } cases[] = {
        { 1.25f, 0.0f, true, 1.0f, false, 0.5f, 0.25f, 1.0f },
        { 1.25f, 0.0f, false, 1.0f, false, 2.0f, 1.0f, 1.0f },
        { 1.25f, 0.0f, true, -1.0f, false, 1.5f, 0.75f, 1.0f },
        { -0.25f, 0.0f, true, 1.0f, true, 1.5f, 0.75f, -0.0f },
        { 0.5f, 0.75f, true, 1.0f, false, 0.5f, 0.25f, 1.0f },
        // −0.0 has its sign bit set: the cycle runs backwards.
        { 0.25f, 0.0f, true, -0.0f, false, 1.5f, 0.75f, 0.0f },
        { -0.5f, 0.0f, false, 1.0f, true, 0.0f, 0.0f, -0.0f },
    };
    for (const auto& c : cases)
    {
        float fraction = -1.0f, whole = -1.0f;
        const float time = ComputeClipTime(c.x, 0.0f, 2.0f, c.cycleOffset, c.loop, c.speed, fraction, whole, c.negative);
        EXPECT_FLOAT_EQ(time, c.time) << c.x << " loop " << c.loop << " speed " << c.speed;
        EXPECT_FLOAT_EQ(fraction, c.fraction) << c.x;
        EXPECT_EQ(whole, c.whole) << c.x;
    }
}

TEST(RootMotion, XformPower)
{
    xform x;
    x.t = float4(1.0f, 0.0f, 0.0f, 0.0f);
    x.s = float4(2.0f, 2.0f, 2.0f, 1.0f);
    xform out;
    XformPower(out, x, 0);
    EXPECT_EQ(out, xform());
    XformPower(out, x, -2);
    EXPECT_EQ(out, xform());
    XformPower(out, x, 1);
    EXPECT_EQ(out, x) << "scale included";
    XformPower(out, x, 3);
    EXPECT_EQ(out.t, float4(3.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(out.s, float4(1.0f, 1.0f, 1.0f, 1.0f));
    // Turning steps: three quarter turns about y while walking 1 along x each time.
    x.q = AboutY(0.5f * kPi);
    XformPower(out, x, 3);
    ExpectNear4(out.t, float4(0.0f, 0.0f, -1.0f, 0.0f), 1e-5f, "a square walked three sides");
    ExpectNear4(out.q, AboutY(1.5f * kPi), 1e-6f, "three quarter turns");
}

TEST(RootMotion, ClipTransformsReadAbsentSlotsAsIdentity)
{
    ClipFixture clip;
    clip.Build({ { kMotionCurveStart, Walking } });
    xform x;
    GetClipMotionX(x, *clip.constant, *clip.memory, 0.5f);
    ExpectNear4(x.t, Walking(0.5f).t, 1e-4f, "motion at 0.5");
    ExpectNear4(x.q, Walking(0.5f).q, 1e-4f, "motion at 0.5");
    GetClipMotionStopX(x, *clip.constant);
    ExpectNear4(x.t, Walking(1.0f).t, 1e-5f, "stop");
    // No root curves: the identity at any time.
    GetClipRootX(x, *clip.constant, *clip.memory, 0.3f);
    EXPECT_EQ(x, xform());
    GetClipRootStartX(x, *clip.constant);
    EXPECT_EQ(x, xform());
    // A slot naming a curve past the clip's curves reads as absent: w stays 1.
    clip.constant->m_IndexArray[kRootCurveStart + 6] = 500;
    clip.constant->m_IndexArray[kRootCurveStart + 1] = 501;
    GetClipRootX(x, *clip.constant, *clip.memory, 0.3f);
    EXPECT_EQ(x, xform());
    GetClipRootStopX(x, *clip.constant);
    EXPECT_EQ(x, xform());
}

TEST(RootMotion, LoopingClipChainsWholeCycles)
{
    ClipFixture clip;
    clip.Build({ { kMotionCurveStart, Walking } });
    ClipMuscleConstant& constant = *clip.constant;
    constant.m_LoopTime = true;
    ClipMotionInput input;
    input.m_PreviousTime = 0.9f;
    input.m_Time = 3.1f;
    MotionOutput output;
    EvaluateClipRootMotion(constant, input, output, *clip.memory);

    // By hand: from 0.9 to the stop, two whole cycles, then from the start to 0.1.
    xform start, stop, previous, current, cycles;
    GetClipMotionStartX(start, constant);
    GetClipMotionStopX(stop, constant);
    GetClipMotionX(previous, constant, *clip.memory, 0.9f);
    GetClipMotionX(current, constant, *clip.memory, std::fmod(3.1f, 1.0f));
    XformPower(cycles, XformRelative(start, stop), 2);
    const xform expected = XformRelative(previous, XformChain(stop, XformChain(cycles, XformRelative(start, current))));
    EXPECT_FLOAT_EQ(output.m_DeltaTime, 2.2f);
    const xform delta = DeltaOf(output);
    ExpectNear4(delta.t, expected.t, 1e-4f, "looped translation");
    ExpectNear4(delta.q, expected.q, 1e-3f, "looped rotation");
    // Against the walk itself: 2.2 cycles of walking.
    ExpectNear4(delta.t, Walking(2.2f).t, 2e-3f, "the walk");
    EXPECT_EQ(output.m_MotionX[kMotionCurrent], current);
    EXPECT_EQ(output.m_MotionX[kMotionStop], stop);

    // Running backwards over the same span: start and stop change places; the walk runs back.
    input.m_Speed = -1.0f;
    EvaluateClipRootMotion(constant, input, output, *clip.memory);
    EXPECT_FLOAT_EQ(output.m_DeltaTime, 2.2f);
    ExpectNear4(DeltaOf(output).t, Walking(-2.2f).t, 2e-3f, "walked backwards");
}

TEST(RootMotion, NonLoopingClipClampsAndHalfATurnSurvives)
{
    ClipFixture clip;
    clip.Build({ { kMotionCurveStart, Walking } });
    ClipMotionInput input;
    input.m_PreviousTime = -0.5f;
    input.m_Time = 1.5f;
    input.m_Speed = 2.0f;
    MotionOutput output;
    EvaluateClipRootMotion(*clip.constant, input, output, *clip.memory);
    // Both times clamped; the time step from the unclamped times.
    xform first, last;
    GetClipMotionX(first, *clip.constant, *clip.memory, 0.0f);
    GetClipMotionX(last, *clip.constant, *clip.memory, 1.0f);
    EXPECT_FLOAT_EQ(output.m_DeltaTime, 2.0f * 1.0f / 2.0f);
    ExpectNear4(DeltaOf(output).t, XformRelative(first, last).t, 1e-4f, "clamped delta");

    // Equal times: the identity and no velocity.
    input.m_PreviousTime = input.m_Time = 0.4f;
    EvaluateClipRootMotion(*clip.constant, input, output, *clip.memory);
    EXPECT_EQ(output.m_DeltaTime, 0.0f);
    EXPECT_EQ(output.m_Velocity, float4());
    EXPECT_EQ(output.m_AngularVelocity, float4());

    // A delta of exactly half a turn (w = 0) stays half a turn instead of dividing by zero.
    ClipFixture turning;
    turning.Build({ { kMotionCurveStart, [](float t) {
                        xform x;
                        x.q = float4(0.0f, t, 0.0f, 1.0f - t);
                        return x;
                    } } });
    input.m_PreviousTime = 0.0f;
    input.m_Time = 1.0f;
    input.m_Speed = 1.0f;
    EvaluateClipRootMotion(*turning.constant, input, output, *turning.memory);
    EXPECT_TRUE(IsFinite(output.m_AngularVelocity));
    EXPECT_NEAR(std::fabs(output.m_AngularVelocity.y), kPi, 2e-3f);
}

TEST(RootMotion, RootCurvesGiveYawOnlyMotionUnderTheOptions)
{
    // A root that walks forward, leans 30° forward and turns.
    auto leaning = [](float t) {
        xform x;
        x.t = float4(0.5f * t, 1.0f + 0.1f * t, 2.0f * t, 0.0f);
        x.q = QuatMul(AboutY(t), AboutX(kPi / 6.0f));
        return x;
    };
    ClipFixture clip;
    clip.Build({ { kRootCurveStart, leaning } });
    ClipMotionInput input;
    input.m_PreviousTime = 0.2f;
    input.m_Time = 0.6f;
    const struct
    {
        bool orientation, positionY, positionXZ;
    } cases[] = { { false, false, false }, { true, false, false }, { false, true, true } };
    for (const auto& c : cases)
    {
        clip.constant->m_LoopBlendOrientation = c.orientation;
        clip.constant->m_LoopBlendPositionY = c.positionY;
        clip.constant->m_LoopBlendPositionXZ = c.positionXZ;
        MotionOutput output;
        EvaluateClipRootMotion(*clip.constant, input, output, *clip.memory);
        const xform& current = output.m_MotionX[kMotionCurrent];
        EXPECT_NEAR(current.q.x, 0.0f, 1e-6f);
        EXPECT_NEAR(current.q.z, 0.0f, 1e-6f);
        EXPECT_EQ(output.m_AngularVelocity.x, 0.0f);
        EXPECT_EQ(output.m_AngularVelocity.z, 0.0f);
        if (c.orientation)
            EXPECT_EQ(output.m_AngularVelocity.y, 0.0f);
        else
            EXPECT_NEAR(output.m_AngularVelocity.y, 1.0f, 1e-2f) << "a radian per second, within the arcsine's approximation";
        if (c.positionXZ && c.positionY)
            EXPECT_EQ(output.m_Velocity, float4());
        else
            EXPECT_GT(Length3(output.m_Velocity), 1.0f);
    }

    // The orientation offset turns the motion about the vertical; the level lifts it.
    clip.constant->m_LoopBlendOrientation = clip.constant->m_LoopBlendPositionY = clip.constant->m_LoopBlendPositionXZ = false;
    clip.constant->m_OrientationOffsetY = 90.0f;
    clip.constant->m_KeepOriginalPositionY = false;
    clip.constant->m_Level = 0.5f;
    MotionOutput output;
    EvaluateClipRootMotion(*clip.constant, input, output, *clip.memory);
    ExpectNear4(output.m_MotionX[kMotionStart].q, AboutY(0.5f * kPi), 1e-5f, "offset start");
    EXPECT_NEAR(output.m_MotionX[kMotionStart].t.y, 1.5f, 1e-5f);
    EXPECT_NEAR(OffsetRotationY(-90.0f).y, -std::sin(0.25f * kPi), 1e-5f);
    EXPECT_NEAR(OffsetRotationY(450.0f).y, std::sin(0.25f * kPi), 1e-5f) << "wrapped into half a turn";
}

TEST(RootMotion, HumanClipPoseRelativeToItsMotion)
{
    // The left foot hangs 0.9 below the leaning root; there is no right foot curve.
    auto leaning = [](float t) {
        xform x;
        x.t = float4(0.0f, 1.0f, 2.0f * t, 0.0f);
        x.q = QuatMul(AboutY(t), AboutX(kPi / 6.0f));
        return x;
    };
    ClipFixture clip;
    clip.Build({ { kRootCurveStart, leaning }, { kGoalCurveStart, [](float) {
                                                     xform foot;
                                                     foot.t = float4(0.1f, -0.9f, 0.0f, 0.0f);
                                                     return foot;
                                                 } } });
    ClipMuscleConstant& constant = *clip.constant;
    constant.m_StartX = leaning(0.0f);
    constant.m_LeftFootStartX.t = float4(0.1f, -0.9f, 0.0f, 0.0f);
    ClipMotionInput input;
    input.m_PreviousTime = 0.25f;
    input.m_Time = 0.5f;
    const uint32_t count = GetClipCurveCount(constant);
    std::vector<float> values(count);
    ClipInput at;
    ClipOutput out;
    out.m_Values = values.data();
    out.m_Count = count;

    const struct
    {
        bool heightFromFeet;
        float motionHeight;
    } cases[] = { { false, 1.0f }, { true, 1.0f - 0.9f * std::cos(kPi / 6.0f) } };
    for (const auto& c : cases)
    {
        constant.m_HeightFromFeet = c.heightFromFeet;
        constant.m_KeepOriginalPositionY = false;
        MotionOutput output;
        at.m_Time = constant.m_StartTime + 0.25f * (constant.m_StopTime - constant.m_StartTime);
        SamplePreviousClipMotion(constant, input, output, *clip.memory);
        at.m_Time = 0.5f;
        EvaluateClip(*constant.m_Clip, at, *clip.memory, out);
        HumanPose pose;
        EvaluateHumanClipRootMotion(constant, input, values.data(), count, output, pose, *clip.memory);

        // The motion turns about y only; the pose keeps its 30° lean relative to it.
        const xform& motion = output.m_MotionX[kMotionCurrent];
        ExpectNear4(motion.q, AboutY(0.5f), 2e-4f, "motion yaw");
        ExpectNear4(pose.m_RootX.q, AboutX(kPi / 6.0f), 2e-4f, "lean kept");
        EXPECT_NEAR(motion.t.y, c.motionHeight, 2e-4f) << "height from feet " << c.heightFromFeet;
        EXPECT_EQ(output.m_PivotWeight, 1.0f);
        EXPECT_NEAR(output.m_AngularVelocity.y, 1.0f, 1e-2f);
        EXPECT_NEAR(output.m_Velocity.z, 2.0f * std::cos(0.375f), 0.1f) << "forward, seen from the previous motion frame";
        EXPECT_TRUE(std::isfinite(output.m_PeakValues[0]));
        EXPECT_GT(output.m_PeakValues[0], 1.0f) << "the left foot moves with the body";
    }

    // Equal times on a clip that does not loop: no time step, no foot speeds.
    input.m_PreviousTime = input.m_Time;
    MotionOutput still;
    SamplePreviousClipMotion(constant, input, still, *clip.memory);
    HumanPose pose;
    EvaluateHumanClipRootMotion(constant, input, values.data(), count, still, pose, *clip.memory);
    EXPECT_EQ(still.m_DeltaTime, 0.0f);
    for (float peak : still.m_PeakValues)
        EXPECT_EQ(peak, 0.0f);

    // Mirrored, a left-foot target reads the right foot; without a right-foot curve that is the
    // identity, mirrored and turned half a turn about y.
    input.m_Mirror = true;
    input.m_TargetIndex = 2;
    input.m_TargetTime = 0.5f;
    EvaluateHumanClipRootMotion(constant, input, values.data(), count, still, pose, *clip.memory);
    input.m_Mirror = false;
    MotionOutput plain;
    HumanPose plainPose;
    EvaluateHumanClipRootMotion(constant, input, values.data(), count, plain, plainPose, *clip.memory);
    EXPECT_GT(std::fabs(still.m_TargetX.t.x - plain.m_TargetX.t.x), 0.05f) << "another goal was sampled";
    EXPECT_EQ(pose.m_GoalArray[1].m_X.t.x, -plainPose.m_GoalArray[0].m_X.t.x) << "the pose is mirrored too";
}

TEST(RootMotion, HumanClipWithMotionCurvesIgnoresTheRootOptions)
{
    ClipFixture clip;
    clip.Build({ { kMotionCurveStart, Walking }, { kRootCurveStart, Walking } });
    ClipMuscleConstant& constant = *clip.constant;
    constant.m_HeightFromFeet = true;
    constant.m_OrientationOffsetY = 45.0f;
    constant.m_Level = 3.0f;
    constant.m_KeepOriginalOrientation = constant.m_KeepOriginalPositionXZ = true;
    constant.m_LoopBlendOrientation = constant.m_LoopBlendPositionY = constant.m_LoopBlendPositionXZ = true;
    ClipMotionInput input;
    input.m_PreviousTime = 0.3f;
    input.m_Time = 0.7f;
    const uint32_t count = GetClipCurveCount(constant);
    std::vector<float> values(count);
    ClipInput at;
    at.m_Time = 0.7f;
    ClipOutput out{ values.data(), count };
    MotionOutput output;
    output.m_PivotWeight = 0.25f;
    SamplePreviousClipMotion(constant, input, output, *clip.memory);
    EvaluateClip(*constant.m_Clip, at, *clip.memory, out);
    HumanPose pose;
    EvaluateHumanClipRootMotion(constant, input, values.data(), count, output, pose, *clip.memory);
    xform motion;
    GetClipMotionX(motion, constant, *clip.memory, 0.7f);
    EXPECT_EQ(output.m_MotionX[kMotionCurrent], motion);
    EXPECT_EQ(output.m_PivotWeight, 0.25f);
    // Root and motion are one curve set: the pose root sits on the motion.
    ExpectNear4(pose.m_RootX.t, float4(), 1e-5f, "root on the motion");
    ExpectNear4(DeltaOf(output).t, XformRelative(Walking(0.3f), Walking(0.7f)).t, 2e-3f, "motion delta");
}

TEST(RootMotion, HumanClipLoopBlendAndStopTarget)
{
    auto turning = [](float t) {
        xform x;
        x.t = float4(0.0f, 1.0f, t, 0.0f);
        x.q = AboutY(t);
        return x;
    };
    // Muscles 0 to 6 read the lanes of a constant transform: muscle 0 is 0.5 throughout.
    ClipFixture clip;
    clip.Build({ { kRootCurveStart, turning }, { kMuscleCurveStart, [](float) {
                                                     xform x;
                                                     x.t = float4(0.5f, 0.0f, 0.0f, 0.0f);
                                                     return x;
                                                 } } });
    ClipMuscleConstant& constant = *clip.constant;
    constant.m_StartX = turning(0.0f);
    constant.m_KeepOriginalPositionY = false;
    constant.m_LoopTime = true;
    constant.m_DeltaPose.m_DoFArray[0] = 0.2f;
    constant.m_DeltaPose.m_RootX.q = AboutY(0.4f);
    const uint32_t count = GetClipCurveCount(constant);
    std::vector<float> values(count);
    ClipInput at;
    at.m_Time = 0.5f;
    ClipOutput out{ values.data(), count };
    EvaluateClip(*constant.m_Clip, at, *clip.memory, out);
    ClipMotionInput input;
    input.m_PreviousTime = 0.2f;
    input.m_Time = 0.5f;
    input.m_TargetIndex = 1;
    input.m_TargetTime = 0.5f;

    MotionOutput plain, blended;
    HumanPose plainPose, blendedPose;
    SamplePreviousClipMotion(constant, input, plain, *clip.memory);
    EvaluateHumanClipRootMotion(constant, input, values.data(), count, plain, plainPose, *clip.memory);
    constant.m_LoopBlend = true;
    SamplePreviousClipMotion(constant, input, blended, *clip.memory);
    EvaluateHumanClipRootMotion(constant, input, values.data(), count, blended, blendedPose, *clip.memory);
    // Half way through the cycle, half of the delta pose: muscles by f × delta, the root turned by
    // the weighted delta rotation, the root target following it; the motion itself is unchanged.
    EXPECT_NEAR(plainPose.m_DoFArray[0], 0.5f, 1e-6f);
    EXPECT_NEAR(blendedPose.m_DoFArray[0], 0.5f + 0.5f * 0.2f, 1e-6f);
    const float4 turn = QuatWeight(AboutY(0.4f), 0.5f);
    ExpectNear4(blendedPose.m_RootX.q, QuatNormalize(QuatMul(plainPose.m_RootX.q, turn)), 1e-5f, "blended root");
    ExpectNear4(blended.m_TargetX.q, QuatNormalize(QuatMul(plain.m_TargetX.q, turn)), 1e-5f, "root target");
    EXPECT_EQ(blended.m_MotionX[kMotionCurrent], plain.m_MotionX[kMotionCurrent]);
    EXPECT_EQ(blended.m_Velocity, plain.m_Velocity);
    EXPECT_TRUE(IsFinite(blended.m_HumanLeftFootX.q) && IsFinite(blended.m_HumanLeftFootX.t));

    // A target at time 1 uses the clip's stop: the start composed with the inverse delta root.
    constant.m_LoopBlend = false;
    input.m_TargetIndex = 0;
    input.m_TargetTime = 1.0f;
    MotionOutput stopTarget;
    SamplePreviousClipMotion(constant, input, stopTarget, *clip.memory);
    EvaluateHumanClipRootMotion(constant, input, values.data(), count, stopTarget, plainPose, *clip.memory);
    xform stop = XformMul(constant.m_StartX, XformInvMul(constant.m_DeltaPose.m_RootX, xform()));
    stop.q = YawPart(stop.q);
    const xform expected = XformRelative(stopTarget.m_MotionX[kMotionCurrent], stop);
    ExpectNear4(stopTarget.m_TargetX.t, expected.t, 1e-5f, "stop target");
    ExpectNear4(stopTarget.m_TargetX.q, expected.q, 1e-5f, "stop target");
}

TEST(RootMotion, BackwardsLoopsKeepStartAndStopWhenTheCountShrinks)
{
    ClipFixture clip;
    clip.Build({ { kMotionCurveStart, Walking } });
    clip.constant->m_LoopTime = true;
    const struct
    {
        float previous, time, speed, cycles;
    } cases[] = {
        // The loop count shrinks while the speed is positive: start and stop change places.
        { 2.1f, 0.9f, 1.0f, -1.2f },
        // It shrinks at a negative speed: they stay, and the clip runs forwards.
        { 2.1f, 0.9f, -1.0f, 1.2f },
    };
    for (const auto& c : cases)
    {
        ClipMotionInput input;
        input.m_PreviousTime = c.previous;
        input.m_Time = c.time;
        input.m_Speed = c.speed;
        MotionOutput output;
        EvaluateClipRootMotion(*clip.constant, input, output, *clip.memory);
        ExpectNear4(DeltaOf(output).t, Walking(c.cycles).t, 2e-3f, "cycles walked");
        EXPECT_FLOAT_EQ(output.m_DeltaTime, c.time - c.previous);
    }
}
