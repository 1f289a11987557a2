// Tests of the motion output: reset and clear, accumulation and its finish at total weights 0 and
// 1, opposite rotations, the groups each flag and mask bit selects, and the layer blend.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/MotionOutput.h"

using namespace kinetra;

namespace
{
    // Sine and cosine of 45 degrees, so the quaternion (0, kS, 0, kS) is a unit quarter turn about
    // y.
    const float kS = 0.70710678f;

    // The values differ from those of a default-constructed output, so the tests can tell a group
    // that was written from one that was left alone. m_AuxX is not set here.
    MotionOutput MakeOutput()
    {
        MotionOutput output;
        output.m_DeltaTime = 0.5f;
        output.m_Velocity = float4(1.0f, 2.0f, 3.0f, 0.0f);
        output.m_AngularVelocity = float4(0.0f, 1.0f, 0.0f, 0.0f);
        const xform moved = [] {
            xform x;
            x.t = float4(1.0f, 0.0f, 2.0f, 0.0f);
            x.q = float4(0.0f, kS, 0.0f, kS);
            x.s = float4(2.0f, 2.0f, 2.0f, 1.0f);
            return x;
        }();
        for (xform& x : output.m_MotionX)
            x = moved;
        output.m_HumanRootX = output.m_HumanLeftFootX = output.m_HumanRightFootX = output.m_TargetX = moved;
        output.m_GravityWeight = 0.8f;
        output.m_PivotWeight = 0.6f;
        output.m_PeakValues[0] = 3.0f;
        output.m_PeakValues[3] = 1.0f;
        return output;
    }

    // Starts from a default mask and switches on the listed bits. In these tests bit 0 goes with
    // the root, 53 with the left foot and 54 with the right foot.
    HumanPoseMask Mask(std::initializer_list<uint32_t> bits)
    {
        HumanPoseMask mask;
        for (uint32_t bit : bits)
            MaskSetBit(mask, bit, true);
        return mask;
    }
}

TEST(MotionOutput, ResetAndClearKeepTheirFields)
{
    MotionOutput output = MakeOutput();
    // Marks a field that MakeOutput leaves alone, to show that the reset passes over it as it does
    // over the peaks.
    output.m_AuxX.t.x = 9.0f;
    ResetMotionOutput(output);
    EXPECT_EQ(output.m_DeltaTime, 0.0f);
    EXPECT_EQ(output.m_Velocity, float4());
    EXPECT_EQ(output.m_MotionX[2], xform());
    EXPECT_EQ(output.m_TargetX, xform());
    EXPECT_EQ(output.m_AuxX.t.x, 9.0f);
    EXPECT_EQ(output.m_PeakValues[0], 3.0f);
    // Filled again because the reset has zeroed the time step, which the clear has to keep.
    output = MakeOutput();
    ClearMotionOutput(output);
    EXPECT_EQ(output.m_DeltaTime, 0.5f);
    // The cleared rotation is all zeros, not the identity: it is the start of a weighted sum, and
    // a w of 1 would pull every accumulated rotation towards no turn.
    EXPECT_EQ(output.m_HumanRootX.q, float4(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(output.m_HumanRootX.s, float4(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(output.m_PeakValues[0], 0.0f);
    EXPECT_EQ(output.m_GravityWeight, 0.0f);
}

TEST(MotionOutput, AccumulateAndFinish)
{
    const MotionOutput input = MakeOutput();
    HumanPoseMask full;
    InitFullHumanPoseMask(full);
    const struct
    {
        // w is the weight the input is added with, total the sum of weights that the finish
        // divides by.
        float w, total;
    } cases[] = { { 1.0f, 1.0f }, { 0.0f, 0.0f } };
    for (const auto& c : cases)
    {
        MotionOutput sum = MakeOutput();
        ClearMotionOutput(sum);
        AccumulateMotionOutput(sum, input, c.w, true, true, full);
        FinishMotionOutput(sum, c.total, true, true, full);
        if (c.total == 1.0f)
        {
            // One input at weight 1 comes back, scales staying at 1 from the clear.
            EXPECT_EQ(sum.m_Velocity, input.m_Velocity);
            EXPECT_EQ(sum.m_MotionX[1].t, input.m_MotionX[1].t);
            // Compared with a tolerance because kS is rounded, so normalizing may shift the last
            // digits.
            EXPECT_NEAR(sum.m_TargetX.q.y, kS, 1e-6f);
            EXPECT_EQ(sum.m_HumanRootX.s, float4(1.0f, 1.0f, 1.0f, 1.0f));
            EXPECT_FLOAT_EQ(sum.m_GravityWeight, 0.8f);
            EXPECT_FLOAT_EQ(sum.m_PivotWeight, 0.6f);
            EXPECT_EQ(sum.m_PeakValues[0], 3.0f);
        }
        else
        {
            // Nothing to divide by; every taken rotation becomes the identity.
            EXPECT_EQ(sum.m_GravityWeight, 0.0f);
            EXPECT_EQ(sum.m_MotionX[0].q, float4(0.0f, 0.0f, 0.0f, 1.0f));
            EXPECT_EQ(sum.m_HumanRightFootX.q, float4(0.0f, 0.0f, 0.0f, 1.0f));
        }
    }

    // q and −q at equal weights give q.
    MotionOutput negated = input;
    // Negating all four components leaves the rotation the same, yet a plain sum 0.5q + 0.5(−q)
    // would be zero and lose it. The signs have to be aligned while accumulating.
    negated.m_MotionX[0].q = math::Negate(input.m_MotionX[0].q);
    MotionOutput sum;
    ClearMotionOutput(sum);
    AccumulateMotionOutput(sum, input, 0.5f, true, false, full);
    AccumulateMotionOutput(sum, negated, 0.5f, true, false, full);
    FinishMotionOutput(sum, 1.0f, true, false, full);
    EXPECT_NEAR(sum.m_MotionX[0].q.y, kS, 1e-6f);
    EXPECT_NEAR(sum.m_MotionX[0].q.w, kS, 1e-6f);
}

TEST(MotionOutput, FlagsAndMaskBitsSelectTheGroups)
{
    const MotionOutput input = MakeOutput();
    // Humanoid, no generic motion, no root bit: velocities and gravity stay, the feet follow their
    // bits, pivot and peaks still combine.
    MotionOutput sum;
    ClearMotionOutput(sum);
    // No finish follows: with a single input at weight 1 the raw sums already equal the input, and
    // groups not selected still show the cleared zeros.
    AccumulateMotionOutput(sum, input, 1.0f, false, true, Mask({ 53 }));
    EXPECT_EQ(sum.m_Velocity, float4());
    EXPECT_EQ(sum.m_GravityWeight, 0.0f);
    EXPECT_EQ(sum.m_HumanLeftFootX.t, input.m_HumanLeftFootX.t);
    EXPECT_EQ(sum.m_HumanRightFootX.t, float4());
    EXPECT_EQ(sum.m_HumanRootX.t, float4());
    EXPECT_EQ(sum.m_MotionX[0].t, float4());
    EXPECT_FLOAT_EQ(sum.m_PivotWeight, 0.6f);
    EXPECT_EQ(sum.m_PeakValues[3], 1.0f);

    const struct
    {
        bool motion, human;
        HumanPoseMask mask;
        // Which groups are expected to be copied. The velocity flag also stands for gravity, and
        // the root flag for the target. Generic motion or root bit 0 on a humanoid brings the
        // velocity; the pivot needs only the humanoid flag; with both flags off, the mask bits
        // select nothing.
        bool velocity, motionX, root, left, right, pivot;
    } cases[] = {
        { true, false, HumanPoseMask(), true, true, false, false, false, false },
        { false, true, Mask({ 0 }), true, false, true, false, false, true },
        { false, true, Mask({ 54 }), false, false, false, false, true, true },
        { false, false, Mask({ 0, 53, 54 }), false, false, false, false, false, false },
    };
    for (const auto& c : cases)
    {
        // A fresh output for each case, so equality with the input can only come from the copy.
        MotionOutput copy;
        CopyMotionOutput(copy, input, c.motion, c.human, c.mask);
        EXPECT_EQ(copy.m_Velocity == input.m_Velocity, c.velocity);
        EXPECT_EQ(copy.m_GravityWeight == input.m_GravityWeight, c.velocity);
        EXPECT_EQ(copy.m_MotionX[2] == input.m_MotionX[2], c.motionX);
        EXPECT_EQ(copy.m_HumanRootX == input.m_HumanRootX, c.root);
        EXPECT_EQ(copy.m_TargetX == input.m_TargetX, c.root);
        EXPECT_EQ(copy.m_HumanLeftFootX == input.m_HumanLeftFootX, c.left);
        EXPECT_EQ(copy.m_HumanRightFootX == input.m_HumanRightFootX, c.right);
        EXPECT_EQ(copy.m_PivotWeight == input.m_PivotWeight, c.pivot);
        EXPECT_EQ(copy.m_DeltaTime, 0.0f) << "the time step is never copied";
    }
}

TEST(MotionOutput, BlendInterpolatesAndCopiesFromOne)
{
    const MotionOutput layer = MakeOutput();
    HumanPoseMask full;
    InitFullHumanPoseMask(full);
    MotionOutput base;
    BlendMotionOutput(base, layer, 0.5f, true, true, full);
    EXPECT_FLOAT_EQ(base.m_Velocity.y, 1.0f);
    // Halfway from the default scale 1 to 2. Unlike accumulation, the blend includes scales.
    EXPECT_FLOAT_EQ(base.m_MotionX[0].s.x, 1.5f);
    EXPECT_FLOAT_EQ(base.m_GravityWeight, 0.4f);
    // The average of the identity and the quarter turn, normalized: (0, 0.354, 0, 0.854) has
    // length 0.924, giving y = 0.383, the sine of 22.5 degrees, which is a 45 degree turn.
    const float4 halfway = math::QuatNormalize(float4(0.0f, 0.5f * kS, 0.0f, 0.5f + 0.5f * kS));
    EXPECT_NEAR(base.m_HumanRootX.q.y, halfway.y, 1e-6f);
    EXPECT_EQ(base.m_PeakValues[0], 3.0f) << "peaks by maximum";
    // A NaN weight has to give the same full copy as weight 1. Interpolating by it would fill the
    // fields with NaN, which compares unequal even to itself.
    for (float w : { 1.0f, std::nanf("") })
    {
        MotionOutput copy;
        BlendMotionOutput(copy, layer, w, true, true, full);
        EXPECT_EQ(copy.m_MotionX[1], layer.m_MotionX[1]) << "scales included";
        EXPECT_EQ(copy.m_HumanLeftFootX, layer.m_HumanLeftFootX);
    }
    // Velocity times the time step: (1, 2, 3) × 0.5.
    EXPECT_EQ(MotionOutputDeltaTranslation(layer), float4(0.5f, 1.0f, 1.5f, 0.0f));
}
