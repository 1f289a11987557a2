// Tests of value arrays, masks and weights: creation from constants with each type's default, the
// whole, mapped and masked copies, mask arithmetic, and the blending rules of mixers, layers and
// additive clips.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Memory/KinetraAllocator.h"
#include "Runtime/Kinetra/ValueArrayBlend.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Kinetra/ValueArrays.h"

using namespace kinetra;

namespace
{
    // A constant of the given types in order, each at the next slot of its own type's list; IDs
    // are 100 + position.
    ValueArrayConstant* MakeConstant(const std::vector<uint32_t>& types, memory::Allocator& allocator)
    {
        // Creation numbers the entries by position across all types. The loop below replaces that
        // with a separate numbering for each type.
        ValueArrayConstant* constant = CreateValueArrayConstant(kValueTypeUnset, static_cast<uint32_t>(types.size()), allocator);
        // One running slot number per type code, which limits the codes passed in to values below
        // 16.
        uint32_t next[16] = {};
        for (size_t i = 0; i < types.size(); ++i)
        {
            // Triggers are stored among the bools and so draw from the same counter. For trigger,
            // float, bool the slots become 0, 0 and 1; with a counter of their own, the trigger
            // and the bool would share slot 0.
            const uint32_t storage = types[i] == kValueTypeTrigger ? static_cast<uint32_t>(kValueTypeBool) : types[i];
            constant->m_ValueArray[i].m_ID = 100 + static_cast<uint32_t>(i);
            constant->m_ValueArray[i].m_Type = types[i];
            constant->m_ValueArray[i].m_Index = next[storage]++;
        }
        return constant;
    }

    // Compares lane by lane with the signs as they are. A quaternion and its negation are one
    // rotation but fail here, so the expected value must have the sign that the blend produces.
    void ExpectValueNear4(const float4& a, const float4& b, float tolerance, const char* what)
    {
        EXPECT_NEAR(a.x, b.x, tolerance) << what;
        EXPECT_NEAR(a.y, b.y, tolerance) << what;
        EXPECT_NEAR(a.z, b.z, tolerance) << what;
        EXPECT_NEAR(a.w, b.w, tolerance) << what;
    }

    // One value of each blended type (int, float, position, quaternion, scale) and a bool.
    class ValueArrayBlendTest : public testing::Test
    {
    protected:
        // The constant comes first because everything else is sized from it. It holds each type
        // once, so slot 0 reaches every value in the tests below.
        void SetUp() override
        {
            m_Constant = MakeConstant({ kValueTypeInt, kValueTypeFloat, kValueTypePosition, kValueTypeQuaternion, kValueTypeScale, kValueTypeBool }, m_Allocator);
            for (ValueArray*& values : m_Values)
                values = CreateValueArray(*m_Constant, m_Allocator);
            for (ValueArrayMask*& mask : m_Masks)
            {
                // A new mask is all zero, so it is set to 1 to say that every value is present. A
                // test that needs an empty mask has to clear it itself.
                mask = CreateValueArrayMask(*m_Constant, m_Allocator);
                SetValueArrayMask(*mask, 1);
            }
            m_Weights = CreateValueArrayWeight(*m_Constant, m_Allocator);
        }
        void TearDown() override
        {
            for (ValueArray* values : m_Values)
                DestroyValueArray(values, m_Allocator);
            for (ValueArrayMask* mask : m_Masks)
                DestroyValueArrayMask(mask, m_Allocator);
            DestroyValueArrayWeight(m_Weights, m_Allocator);
            DestroyValueArrayConstant(m_Constant, m_Allocator);
        }

        // Writes the five types that take part in blending and leaves the bool alone, so a test
        // can set that one separately and see whether a blend touches it.
        void Fill(ValueArray& values, int32_t i, float f, const float4& p, const float4& q, const float4& s)
        {
            values.m_IntValues[0] = i;
            values.m_FloatValues[0] = f;
            values.m_PositionValues[0] = p;
            values.m_QuaternionValues[0] = q;
            values.m_ScaleValues[0] = s;
        }

        memory::KinetraAllocator m_Allocator{ kMemAnimation };
        ValueArrayConstant* m_Constant = nullptr;
        // The arrays and masks have no fixed role: each test names them anew as input, output,
        // defaults or layer.
        ValueArray* m_Values[4] = {};
        ValueArrayMask* m_Masks[3] = {};
        ValueArrayWeight* m_Weights = nullptr;
    };
}

TEST(ValueArrays, CreationCountsEachTypeAndFillsItsDefault)
{
    memory::KinetraAllocator allocator(kMemAnimation);
    // Triggers share the bools; the unset type and codes 2 and 5 get no storage anywhere.
    ValueArrayConstant* constant = MakeConstant({ kValueTypeTrigger, kValueTypeFloat, kValueTypeUnset, kValueTypeBool, 2, kValueTypeQuaternion, kValueTypeScale, 5, kValueTypePosition, kValueTypeInt, kValueTypeFloat }, allocator);
    ValueArray* values = CreateValueArray(*constant, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(*constant, allocator);
    ValueArrayWeight* weights = CreateValueArrayWeight(*constant, allocator);
    ASSERT_NE(values, nullptr);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(weights, nullptr);
    // The trigger and the bool make two. Of the eleven entries, the three with the unset type and
    // codes 2 and 5 add to none of the six counts.
    EXPECT_EQ(values->m_BoolValues.m_Count, 2u);
    EXPECT_EQ(values->m_IntValues.m_Count, 1u);
    EXPECT_EQ(values->m_FloatValues.m_Count, 2u);
    EXPECT_EQ(values->m_PositionValues.m_Count, 1u);
    EXPECT_EQ(values->m_QuaternionValues.m_Count, 1u);
    EXPECT_EQ(values->m_ScaleValues.m_Count, 1u);
    EXPECT_FALSE(values->m_BoolValues[0] || values->m_BoolValues[1]);
    EXPECT_EQ(values->m_IntValues[0], 0);
    EXPECT_EQ(values->m_FloatValues[1], 0.0f);
    EXPECT_EQ(values->m_PositionValues[0], float4(0.0f, 0.0f, 0.0f, 0.0f));
    // The defaults of a transform are neutral, the identity rotation and a scale of one, so a
    // value that no clip writes leaves its node unrotated and at full size. An all-zero quaternion
    // would not be a rotation.
    EXPECT_EQ(values->m_QuaternionValues[0], float4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(values->m_ScaleValues[0], float4(1.0f, 1.0f, 1.0f, 1.0f));
    // float4 storage is 16-byte aligned for vector loads.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(values->m_QuaternionValues.begin()) % 16, 0u);

    // Masks and weights never cover booleans.
    EXPECT_TRUE(mask->m_BoolValues.m_Data.IsNull());
    EXPECT_EQ(mask->m_BoolValues.m_Count, 0u);
    EXPECT_EQ(mask->m_FloatValues.m_Count, 2u);
    // A new mask covers nothing until it is set.
    EXPECT_EQ(mask->m_FloatValues[1], 0u);
    EXPECT_EQ(weights->m_BoolValues.m_Count, 0u);
    EXPECT_EQ(weights->m_ScaleValues.m_Count, 1u);
    // Weights are floats whatever type they belong to, so even an int value can carry a fraction.
    EXPECT_EQ(weights->m_IntValues[0], 0.0f);
    SetValueArrayWeight(*weights, 0.75f);
    EXPECT_EQ(weights->m_FloatValues[1], 0.75f);
    EXPECT_EQ(weights->m_PositionValues[0], 0.75f);
    DestroyValueArrayWeight(weights, allocator);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(values, allocator);

    // An empty constant gives records whose six parts are empty.
    ValueArrayConstant* empty = CreateValueArrayConstant(kValueTypeFloat, 0, allocator);
    ValueArray* none = CreateValueArray(*empty, allocator);
    ASSERT_NE(none, nullptr);
    // All six parts are checked, since a value array keeps one list for each kind of storage.
    for (uint32_t count : { none->m_BoolValues.m_Count, none->m_IntValues.m_Count, none->m_FloatValues.m_Count, none->m_PositionValues.m_Count, none->m_QuaternionValues.m_Count, none->m_ScaleValues.m_Count })
        EXPECT_EQ(count, 0u);
    EXPECT_TRUE(none->m_FloatValues.m_Data.IsNull());
    DestroyValueArray(none, allocator);
    DestroyValueArray(nullptr, allocator);
    DestroyValueArrayConstant(empty, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST(ValueArrays, CopiesWholeMappedAndMasked)
{
    memory::KinetraAllocator allocator(kMemAnimation);
    // The two layouts differ on purpose: the small one has float slots 0 and 1 and bool slot 0,
    // the large one has float slots 0 to 2, int slot 0 and bool slots 0 and 1.
    ValueArrayConstant* small = MakeConstant({ kValueTypeFloat, kValueTypeFloat, kValueTypeBool }, allocator);
    ValueArrayConstant* large = MakeConstant({ kValueTypeFloat, kValueTypeFloat, kValueTypeFloat, kValueTypeInt, kValueTypeBool, kValueTypeBool }, allocator);
    ValueArray* a = CreateValueArray(*small, allocator);
    ValueArray* b = CreateValueArray(*large, allocator);
    a->m_FloatValues[0] = 1.0f;
    a->m_FloatValues[1] = 2.0f;
    a->m_BoolValues[0] = true;
    b->m_FloatValues[2] = 9.0f;

    // Whole: the shorter length of each type, in either direction.
    CopyValueArray(*a, *b);
    EXPECT_EQ(b->m_FloatValues[0], 1.0f);
    EXPECT_EQ(b->m_FloatValues[1], 2.0f);
    // The source has only two floats, so the third keeps what it held before and is not reset to
    // the default.
    EXPECT_EQ(b->m_FloatValues[2], 9.0f);
    EXPECT_TRUE(b->m_BoolValues[0]);
    EXPECT_FALSE(b->m_BoolValues[1]);
    b->m_FloatValues[1] = 5.0f;
    // Now the source is the longer one: two of its three floats fit, and nothing is written past
    // the end of the destination.
    CopyValueArray(*b, *a);
    EXPECT_EQ(a->m_FloatValues[1], 5.0f);

    // Mapped from: destination entry i takes source entry map[i]; -1 and a type mismatch skip.
    b->m_FloatValues[0] = 10.0f;
    b->m_FloatValues[1] = 11.0f;
    b->m_FloatValues[2] = 12.0f;
    b->m_IntValues[0] = 13;
    a->m_FloatValues[0] = -1.0f;
    a->m_FloatValues[1] = -2.0f;
    a->m_BoolValues[0] = false;
    b->m_BoolValues[1] = true;
    // Map entries are positions in the large constant, not storage slots. Entry 0 takes position
    // 2, the float 12; entry 1 points at position 3, an int, and is skipped; entry 2 takes
    // position 5, the second bool, which is true.
    const int32_t fromMap[3] = { 2, 3, 5 };
    CopyValueArrayFromMapped(*large, *b, *small, *a, fromMap);
    EXPECT_EQ(a->m_FloatValues[0], 12.0f);
    EXPECT_EQ(a->m_FloatValues[1], -2.0f) << "an int does not go into a float";
    EXPECT_TRUE(a->m_BoolValues[0]) << "bools are mapped like every type";
    // Only the middle entry is mapped: it takes position 0, the float 10, and the first keeps its
    // 12 from the copy before.
    const int32_t skipMap[3] = { -1, 0, -1 };
    CopyValueArrayFromMapped(*large, *b, *small, *a, skipMap);
    EXPECT_EQ(a->m_FloatValues[0], 12.0f);
    EXPECT_EQ(a->m_FloatValues[1], 10.0f);

    // Mapped to: the map is indexed by the source.
    const int32_t toMap[3] = { 1, -1, 4 };
    a->m_FloatValues[0] = 7.0f;
    a->m_FloatValues[1] = 8.0f;
    a->m_BoolValues[0] = true;
    b->m_BoolValues[0] = false;
    // The first float goes to position 1 of the large array, the second is dropped by its -1, and
    // the bool goes to position 4, which is bool slot 0. The large array's first float is not a
    // target and stays 10.
    CopyValueArrayToMapped(*small, *a, *large, *b, toMap);
    EXPECT_EQ(b->m_FloatValues[1], 7.0f);
    EXPECT_EQ(b->m_FloatValues[0], 10.0f);
    EXPECT_TRUE(b->m_BoolValues[0]);

    // Masked: flagged values only, and booleans are never touched, as masks do not cover them.
    ValueArrayMask* mask = CreateValueArrayMask(*large, allocator);
    ValueArray* c = CreateValueArray(*large, allocator);
    // Mask flags are indexed by the slot within the type, like the values themselves, and not by
    // the position in the constant.
    mask->m_FloatValues[1] = 1;
    mask->m_IntValues[0] = 1;
    CopyValueArrayMasked(*b, *c, *mask);
    EXPECT_EQ(c->m_FloatValues[0], 0.0f);
    EXPECT_EQ(c->m_FloatValues[1], 7.0f);
    EXPECT_EQ(c->m_IntValues[0], 13);
    // Both source bools are true by now, so reading false here shows that they were really left
    // out of the copy.
    EXPECT_FALSE(c->m_BoolValues[0]);
    EXPECT_FALSE(c->m_BoolValues[1]);

    DestroyValueArray(c, allocator);
    DestroyValueArrayMask(mask, allocator);
    DestroyValueArray(a, allocator);
    DestroyValueArray(b, allocator);
    DestroyValueArrayConstant(small, allocator);
    DestroyValueArrayConstant(large, allocator);
}

TEST(ValueArrays, MaskArithmetic)
{
    memory::KinetraAllocator allocator(kMemAnimation);
    ValueArrayConstant* constant = MakeConstant({ kValueTypeFloat, kValueTypeFloat, kValueTypeFloat, kValueTypeScale }, allocator);
    ValueArrayMask* a = CreateValueArrayMask(*constant, allocator);
    ValueArrayMask* b = CreateValueArrayMask(*constant, allocator);
    // The masks start as 2, 1, 0 and 1, 0, 2. Flags count as set when they are not zero, and 2 is
    // used to show it: a bitwise and of 2 and 1 would give 0 and lose a value that both masks
    // hold.
    a->m_FloatValues[0] = 2;
    a->m_FloatValues[1] = 1;
    b->m_FloatValues[0] = 1;
    b->m_FloatValues[2] = 2;
    AndValueArrayMask(*a, *b);
    EXPECT_EQ(a->m_FloatValues[0], 1u) << "2 and 1 are both set";
    EXPECT_EQ(a->m_FloatValues[1], 0u);
    EXPECT_EQ(a->m_FloatValues[2], 0u);
    // Any set flag becomes 0 and any clear one becomes 1, so the floats 1, 0, 0 turn into 0, 1, 1
    // and the untouched scale flag turns on.
    InvertValueArrayMask(*a);
    EXPECT_EQ(a->m_FloatValues[0], 0u);
    EXPECT_EQ(a->m_FloatValues[1], 1u);
    EXPECT_EQ(a->m_ScaleValues[0], 1u);
    // The destination comes first here, while CopyValueArray takes the source first. The 2 in the
    // third flag of b is replaced by the 1 from a.
    CopyValueArrayMask(*b, *a);
    EXPECT_EQ(b->m_FloatValues[2], 1u);
    // Setting one mask and clearing the other each reach the whole mask, as the scale and float
    // flags show.
    SetValueArrayMask(*b, 1);
    ClearValueArrayMask(*a);
    EXPECT_EQ(b->m_ScaleValues[0], 1u);
    EXPECT_EQ(a->m_FloatValues[1], 0u);
    DestroyValueArrayMask(a, allocator);
    DestroyValueArrayMask(b, allocator);
    DestroyValueArrayConstant(constant, allocator);
}

TEST_F(ValueArrayBlendTest, AccumulateAndFinishWithDefaults)
{
    ValueArray& out = *m_Values[0];
    ValueArray& input = *m_Values[1];
    ValueArray& defaults = *m_Values[2];
    ValueArrayMask& outMask = *m_Masks[0];
    // The output mask records which values have been started. SetUp left it all set, so it must be
    // cleared, or the first input would be added to old contents instead of starting the value.
    ClearValueArrayMask(outMask);
    const float s = std::sqrt(0.5f);
    // The rotation (0, s, 0, s) with s the root of one half is a quarter turn about y.
    Fill(input, 5, 4.0f, float4(4.0f, 0.0f, 0.0f, 0.0f), float4(0.0f, s, 0.0f, s), float4(2.0f, 2.0f, 2.0f, 1.0f));
    Fill(defaults, 0, 2.0f, float4(2.0f, 0.0f, 0.0f, 0.0f), float4(0.0f, 0.0f, 0.0f, 1.0f), float4(1.0f, 1.0f, 1.0f, 1.0f));
    // A value the input does not hold is neither started nor flagged.
    m_Masks[1]->m_ScaleValues[0] = 0;
    AccumulateValueArray(out, *m_Weights, outMask, input, *m_Masks[1], 0.25f);
    EXPECT_EQ(outMask.m_FloatValues[0], 1u);
    EXPECT_EQ(outMask.m_ScaleValues[0], 0u);
    // The weight is kept beside the value because finishing needs to know how much of the whole is
    // still missing.
    EXPECT_EQ(m_Weights->m_FloatValues[0], 0.25f);
    // The inputs reached only 0.25, so the defaults supply the remaining 0.75: the float becomes
    // 0.25 * 4 + 0.75 * 2 = 2.5. Without this step the value would be left at 1, as if the missing
    // part were zero.
    FinishValueArrayBlend(out, outMask, *m_Weights, &defaults);
    EXPECT_FLOAT_EQ(out.m_FloatValues[0], 0.25f * 4.0f + 0.75f * 2.0f);
    EXPECT_FLOAT_EQ(out.m_PositionValues[0].x, 2.5f);
    EXPECT_EQ(out.m_IntValues[0], 5) << "integers keep their value";
    // A quarter of a quarter turn about y, completed by the identity and normalised.
    const float4 expected = math::QuatNormalize(float4(0.0f, 0.25f * s, 0.0f, 0.25f * s + 0.75f));
    ExpectValueNear4(out.m_QuaternionValues[0], expected, 1e-6f, "completed rotation");
    EXPECT_EQ(out.m_ScaleValues[0], float4(1.0f, 1.0f, 1.0f, 1.0f)) << "unmasked values stay";
}

TEST_F(ValueArrayBlendTest, OppositeQuaternionsAndIntegerWinners)
{
    ValueArray& out = *m_Values[0];
    ValueArrayMask& outMask = *m_Masks[0];
    const float s = std::sqrt(0.5f);
    const float4 q(s, 0.0f, 0.0f, s);
    // Integers cannot be mixed, so the input with the larger weight gives its value whole. The
    // last case pins the tie: at equal weights the earlier input stays.
    const struct
    {
        float w0, w1;
        int32_t expected;
    } cases[] = { { 0.3f, 0.7f, 2 }, { 0.7f, 0.3f, 1 }, { 0.5f, 0.5f, 1 } };
    for (const auto& c : cases)
    {
        // Needed in every round, because the round before left its flags set in the output mask.
        // The output and the weights are not reset here.
        ClearValueArrayMask(outMask);
        Fill(*m_Values[1], 1, 0.0f, float4(), q, float4());
        // Unaligned, the equal weights of the last case would give 0.5 q - 0.5 q = 0, which has no
        // direction left to normalise.
        Fill(*m_Values[2], 2, 0.0f, float4(), math::Negate(q), float4());
        AccumulateValueArray(out, *m_Weights, outMask, *m_Values[1], *m_Masks[1], c.w0);
        AccumulateValueArray(out, *m_Weights, outMask, *m_Values[2], *m_Masks[1], c.w1);
        // The weights of each case add up to 1, so nothing is left to complete and the defaults
        // may be null.
        FinishValueArrayBlend(out, outMask, *m_Weights, nullptr);
        EXPECT_EQ(out.m_IntValues[0], c.expected) << c.w0 << " " << c.w1;
        // −q is the same rotation: aligned, the sum is q, never a zero rotation.
        ExpectValueNear4(out.m_QuaternionValues[0], q, 1e-6f, "q and -q");
    }
}

TEST_F(ValueArrayBlendTest, LayersOverrideAndAdditive)
{
    ValueArray& base = *m_Values[0];
    ValueArray& layer = *m_Values[1];
    ValueArray& out = *m_Values[2];
    ValueArrayMask& layerMask = *m_Masks[0];
    ValueArrayMask& pending = *m_Masks[1];
    const float s = std::sqrt(0.5f);
    const float4 quarterY(0.0f, s, 0.0f, s);
    Fill(base, 1, 1.0f, float4(1.0f, 0.0f, 0.0f, 0.0f), float4(0.0f, 0.0f, 0.0f, 1.0f), float4(1.0f, 1.0f, 1.0f, 1.0f));
    Fill(layer, 2, 3.0f, float4(3.0f, 0.0f, 0.0f, 0.0f), quarterY, float4(2.0f, 2.0f, 2.0f, 1.0f));
    // Set only in the base. The output's bool has to stay false below, so a layer that copied
    // bools along would be noticed.
    base.m_BoolValues[0] = true;
    const struct
    {
        // Selects between mixing towards the layer and adding the layer on top. At weight 0.5 the
        // override gives 0.5 * 3 + 0.5 * 1 = 2, while adding at full weight gives 1 + 3 = 4.
        int32_t mode;
        float w;
        // The integer switches to the layer's only above one half: 0.5 still expects the base's 1,
        // and 0.51 expects the layer's 2.
        int32_t integer;
        // The expected result for the float and also for the position's x, as Fill gives both the
        // same number in each array.
        float scalar;
        float4 rotation;
    } cases[] = {
        { kValueArrayBlendOverride, 1.0f, 2, 3.0f, quarterY },
        { kValueArrayBlendOverride, 0.5f, 1, 2.0f, math::QuatNormalize(float4(0.0f, 0.5f * s, 0.0f, 0.5f + 0.5f * s)) },
        { kValueArrayBlendOverride, 0.51f, 2, 0.51f * 3.0f + 0.49f, math::QuatNormalize(float4(0.0f, 0.51f * s, 0.0f, 0.49f + 0.51f * s)) },
        // Additive at 0: the source stays, the rotation times (0, 0, 0, 1).
        { kValueArrayBlendAdditive, 0.0f, 1, 1.0f, float4(0.0f, 0.0f, 0.0f, 1.0f) },
        { kValueArrayBlendAdditive, 1.0f, 2, 4.0f, quarterY },
    };
    for (const auto& c : cases)
    {
        // A pending value has not been written by any layer yet, which tells the blend to read it
        // from the base and not from the output.
        SetValueArrayMask(pending, 1);
        // Filled with values that belong to no expected result. If a blend read the output while
        // the value was still pending, the 7s would show up.
        Fill(out, 7, 7.0f, float4(7.0f, 0.0f, 0.0f, 0.0f), float4(1.0f, 0.0f, 0.0f, 0.0f), float4(7.0f, 7.0f, 7.0f, 7.0f));
        BlendValueArrayLayer(base, layer, layerMask, c.w, c.mode, out, pending);
        EXPECT_EQ(out.m_IntValues[0], c.integer) << c.mode << " at " << c.w;
        EXPECT_FLOAT_EQ(out.m_FloatValues[0], c.scalar) << c.mode << " at " << c.w;
        EXPECT_FLOAT_EQ(out.m_PositionValues[0].x, c.scalar) << c.mode << " at " << c.w;
        ExpectValueNear4(out.m_QuaternionValues[0], c.rotation, 1e-6f, "layer rotation");
        EXPECT_EQ(pending.m_FloatValues[0], 0u) << "written values are no longer pending";
        EXPECT_FALSE(out.m_BoolValues[0]) << "booleans are never blended";
    }
    // A second layer reads what the first wrote, not the base.
    SetValueArrayMask(pending, 1);
    // The first pass takes the base and gives 1 + 3 = 4, then clears the pending flags.
    BlendValueArrayLayer(base, layer, layerMask, 1.0f, kValueArrayBlendAdditive, out, pending);
    // The second pass reads the output: 4 + 3 = 7, and for the scale 1 + 2 + 2 = 5. Reading the
    // base again would give 4 and 3. Additive scales are summed, not multiplied.
    BlendValueArrayLayer(base, layer, layerMask, 1.0f, kValueArrayBlendAdditive, out, pending);
    EXPECT_FLOAT_EQ(out.m_FloatValues[0], 7.0f);
    EXPECT_FLOAT_EQ(out.m_ScaleValues[0].x, 5.0f);
}

TEST_F(ValueArrayBlendTest, AdditiveConversions)
{
    ValueArray& reference = *m_Values[0];
    ValueArray& values = *m_Values[1];
    ValueArray& out = *m_Values[2];
    const float s = std::sqrt(0.5f);
    const float4 quarterY(0.0f, s, 0.0f, s);
    // Both arrays get the same values apart from the integer, so each difference has to come out
    // as that type's neutral element.
    Fill(reference, 3, 1.0f, float4(1.0f, 2.0f, 3.0f, 0.0f), quarterY, float4(1.0f, 1.0f, 1.0f, 1.0f));
    Fill(values, 4, 1.0f, float4(1.0f, 2.0f, 3.0f, 0.0f), quarterY, float4(1.0f, 1.0f, 1.0f, 1.0f));
    // Rewrites the values in place as their difference from the reference, for every type the mask
    // covers except integers.
    MakeValueArrayAdditive(reference, values, *m_Masks[0]);
    EXPECT_EQ(values.m_FloatValues[0], 0.0f);
    EXPECT_EQ(values.m_PositionValues[0], float4(0.0f, 0.0f, 0.0f, 0.0f));
    // A scale difference is neutral at zero, not at one, because additive layers add scales.
    EXPECT_EQ(values.m_ScaleValues[0], float4(0.0f, 0.0f, 0.0f, 0.0f));
    ExpectValueNear4(values.m_QuaternionValues[0], float4(0.0f, 0.0f, 0.0f, 1.0f), 1e-6f, "a value minus itself");
    EXPECT_EQ(values.m_IntValues[0], 4) << "integers are left alone";

    // out += w (a − b): half of a quarter turn on top of the identity.
    Fill(values, 4, 3.0f, float4(), math::QuatMul(quarterY, quarterY), float4());
    Fill(out, 0, 1.0f, float4(), float4(0.0f, 0.0f, 0.0f, 1.0f), float4());
    // The difference is taken and added in one step, without changing either input. For the float
    // that is 1 + 0.5 * (3 - 1) = 2.
    AccumulateValueArrayAdditive(values, reference, out, 0.5f, *m_Masks[0]);
    EXPECT_FLOAT_EQ(out.m_FloatValues[0], 2.0f);
    // Starting from the identity leaves just the weighted difference, so the expectation needs no
    // further product.
    ExpectValueNear4(out.m_QuaternionValues[0], math::QuatWeight(quarterY, 0.5f), 1e-6f, "weighted difference");
}
