// Tests of clip sampling (the streamed key cache, dense rows, constants and damaged data), the
// muscle clip's defaults, stored form and human curve slots, the human curve names and the human
// pose copies.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/HumanCurveNames.h"
#include "Runtime/Kinetra/HumanPose.h"
#include "Runtime/Kinetra/Memory/BlobReadFaults.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/Memory/ResizeOffsetPtrArray.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transfer/ResourceImage.h"
#include "tests/Runtime/Kinetra/KinetraTestSupport.h"

using namespace kinetra;

namespace
{
    // Computes the CRC-32 over the characters without the terminating zero, straight from zlib, so
    // the name table's IDs are checked against an independent reference.
    uint32_t ZlibCrc(const char* text)
    {
        return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text), static_cast<uInt>(std::strlen(text))));
    }

    // Gives the float's bit pattern, because the streamed data mixes integers and floats in one
    // array of 32-bit words. Copying the bytes keeps the exact bits, infinity included, where a
    // cast would convert the value.
    uint32_t Word(float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, sizeof(word));
        return word;
    }

    // Sizes the array from the allocator and then copies the values in. The fatal assertion leaves
    // just this helper, so after a failed resize the calling test carries on with the array
    // unfilled.
    template<class T>
    void Fill(BlobArray<T>& array, const std::vector<T>& values, memory::Allocator& allocator)
    {
        ASSERT_TRUE(ResizeOffsetPtrArray(array, static_cast<uint32_t>(values.size()), allocator));
        for (size_t i = 0; i < values.size(); ++i)
            array[i] = values[i];
    }

    // Two streamed curves: curve 0 keyed at 0 (value 1, slope 2) and at 1 (value 5, flat); curve 1
    // keyed at 0.5 only (cubic 1, 0, 0, 3); the stream closes with a frame at +infinity.
    std::vector<uint32_t> TwoCurveStream()
    {
        // A frame is its time, its key count and then its keys; a key is a curve index and four
        // cubic coefficients, highest power first. With t counted from the key's own time the
        // value is ((a*t + b)*t + c)*t + d, so curve 0 at 0.25 gives 2 * 0.25 + 1 = 1.5. The
        // closing frame has no keys, and its infinite time lies after any finite sample time.
        return {
            Word(0.0f), 1, 0, Word(0.0f), Word(0.0f), Word(2.0f), Word(1.0f),
            Word(0.5f), 1, 1, Word(1.0f), Word(0.0f), Word(0.0f), Word(3.0f),
            Word(1.0f), 1, 0, Word(0.0f), Word(0.0f), Word(0.0f), Word(5.0f),
            Word(std::numeric_limits<float>::infinity()), 0,
        };
    }

    // Holds one clip that a test fills part by part. Output values come in the order streamed,
    // dense, constant, and a part left empty adds no values.
    class ClipSampling : public testing::Test
    {
    protected:
        ClipSampling() : m_Allocator(4096) {}

        // Evaluates the whole clip at one time and returns the values as a vector. Without a
        // memory it makes a fresh one sized for the clip's full curve count, so the result cannot
        // depend on earlier samples. A memory passed in keeps its stream position between calls
        // and stays the caller's to destroy.
        std::vector<float> Sample(float time, ClipMemory* memory = nullptr)
        {
            ClipMemory* own = memory == nullptr ? CreateClipMemory(m_Clip, GetClipCurveCount(m_Clip), m_Allocator) : nullptr;
            ClipOutput* output = CreateClipOutput(m_Clip, m_Allocator);
            EvaluateClip(m_Clip, ClipInput{time}, memory != nullptr ? *memory : *own, *output);
            // The values are copied out before the output that holds them is destroyed.
            std::vector<float> values(output->m_Values, output->m_Values + output->m_Count);
            DestroyClipOutput(output, m_Allocator);
            DestroyClipMemory(own, m_Allocator);
            return values;
        }

        // Declared before the clip, so it is destroyed after it; the clip's arrays are filled from
        // this allocator.
        memory::ChainedAllocator m_Allocator;
        Clip m_Clip;
    };
}

// Drives one memory through a series of times, so each result depends on where the previous sample
// left the stream. The expected values are exact binary fractions, which is why plain equality
// works.
TEST_F(ClipSampling, StreamedKeysFollowTheCacheForwardBackwardAndBeforeTheFirstFrame)
{
    Fill(m_Clip.m_StreamedClip.data, TwoCurveStream(), m_Allocator);
    m_Clip.m_StreamedClip.curveCount = 2;
    ClipMemory* memory = CreateClipMemory(m_Clip, 2, m_Allocator);

    EXPECT_EQ(Sample(-1.0f, memory), (std::vector<float>{0.0f, 0.0f})) << "before the first frame every key is zero";
    // Curve 0 gives 1 + 2 * 0.25 = 1.5. Curve 1 has no key before 0.5 and still reads zero.
    EXPECT_EQ(Sample(0.25f, memory), (std::vector<float>{1.5f, 0.0f}));
    // Curve 0 is still on its key at 0 and gives 1 + 2 * 0.75 = 2.5. Curve 1 is 0.25 past its key
    // at 0.5, so its cubic gives 0.25 cubed plus 3, which is 3.015625.
    EXPECT_EQ(Sample(0.75f, memory), (std::vector<float>{2.5f, 3.0f + 0.25f * 0.25f * 0.25f}));
    const uint32_t position = memory->m_ReadPosition;
    EXPECT_EQ(Sample(0.75f, memory), (std::vector<float>{2.5f, 3.015625f}));
    EXPECT_EQ(memory->m_ReadPosition, position) << "the same time again reads nothing";
    // Time 2 lies past the key at 1, whose slope terms are zero, so curve 0 holds 5. It also moves
    // the memory to the end of the real keys, which makes the next, earlier time a true step
    // backwards.
    const std::vector<float> late = Sample(2.0f, memory);
    EXPECT_EQ(late[0], 5.0f);
    EXPECT_EQ(Sample(0.25f, memory), Sample(0.25f)) << "an earlier time replays the stream like a fresh memory";
    // The single-curve call works on the same memory, now back at 0.25, and has to advance it past
    // the frame at 0.5 to find curve 1's key.
    EXPECT_FLOAT_EQ(EvaluateClipCurve(m_Clip, ClipInput{0.75f}, *memory, 1), 3.015625f);
    DestroyClipMemory(memory, m_Allocator);
}

// Three rows of one curve at ten rows a second from time 1 put the rows at 1.0, 1.1 and 1.2. The
// row position is (time - 1) * 10, and its fraction blends two neighbouring rows.
TEST_F(ClipSampling, DenseRowsClampAndBlendAtTheEdges)
{
    DenseClip& dense = m_Clip.m_DenseClip;
    dense.m_FrameCount = 3;
    dense.m_CurveCount = 1;
    dense.m_SampleRate = 10.0f;
    dense.m_BeginTime = 1.0f;
    Fill(dense.m_SampleArray, {10.0f, 20.0f, 40.0f}, m_Allocator);
    // The times sit on both sides of each edge. At 0.95 the position is -0.5, so the blend
    // extrapolates to 10 - 0.5 * (20 - 10) = 5, while 0.5 is five rows early and is held at row 0.
    struct Case { float time; float expected; const char* what; };
    const Case cases[] = {
        {1.05f, 15.0f, "halfway between rows 0 and 1"},
        {1.15f, 30.0f, "between rows 1 and 2"},
        {0.5f, 10.0f, "more than a frame before the start: row 0"},
        {0.95f, 5.0f, "within the frame before the start: rows 0 and 1 with a negative fraction"},
        {9.0f, 40.0f, "past the end: the last row"},
    };
    // A tolerance is needed here because times such as 1.05 have no exact float form, so the blend
    // fraction is slightly off.
    for (const Case& c : cases)
        EXPECT_NEAR(Sample(c.time)[0], c.expected, 1e-4f) << c.what;
}

// With no streamed or dense curves the constants start at output 0. The total handed to the memory
// decides how many constants it copies, limited to the two the clip has.
TEST_F(ClipSampling, ConstantsAloneAndTheirCountClampedToWhatTheClipHolds)
{
    Fill(m_Clip.m_ConstantClip.data, {7.0f, 8.0f}, m_Allocator);
    EXPECT_EQ(Sample(0.0f), (std::vector<float>{7.0f, 8.0f}));
    // A total of 50 would leave 50 constants to copy after the zero leading curves; the count
    // stops at 2 instead of running past the array.
    ClipMemory* tooMany = CreateClipMemory(m_Clip, 50, m_Allocator);
    EXPECT_EQ(tooMany->m_ConstantCount, 2u);
    ClipMemory* tooFew = CreateClipMemory(m_Clip, 0, m_Allocator);
    EXPECT_EQ(tooFew->m_ConstantCount, 0u) << "a total below the leading curves copies no constants";
    // This memory copied no constants, yet curve 1 gives 8, so the single-curve call takes
    // constants from the clip itself. Index 2 is the first one past the end and gives zero.
    EXPECT_EQ(EvaluateClipCurve(m_Clip, ClipInput{0.0f}, *tooFew, 1), 8.0f);
    EXPECT_EQ(EvaluateClipCurve(m_Clip, ClipInput{0.0f}, *tooFew, 2), 0.0f);
}

// Feeds counts and indices that disagree with the arrays behind them. The expected result is a
// plain value or zero for each of the curves the clip declares, one streamed and two dense.
TEST_F(ClipSampling, DamagedDataNeverReadsOutsideTheClip)
{
    // A key of curve 9 (past the streamed count) is skipped; a frame cut short ends the stream.
    std::vector<uint32_t> words = {Word(0.0f), 2, 9, Word(0.0f), Word(0.0f), Word(0.0f), Word(99.0f),
        0, Word(0.0f), Word(0.0f), Word(0.0f), Word(4.0f), Word(0.5f), 3, 0, Word(0.0f)};
    // The first frame holds a key for curve 9 with value 99 and one for curve 0 with value 4. The
    // bad key must be stepped over by its full length, or the good one after it would be misread.
    // The second frame promises three keys but has words for less than one, so curve 0 keeps 4.
    Fill(m_Clip.m_StreamedClip.data, words, m_Allocator);
    m_Clip.m_StreamedClip.curveCount = 1;
    // No frames but a curve count, and rows the sample array does not hold.
    m_Clip.m_DenseClip.m_FrameCount = 0;
    m_Clip.m_DenseClip.m_CurveCount = 2;
    EXPECT_EQ(Sample(5.0f), (std::vector<float>{4.0f, 0.0f, 0.0f}));
    // Four rows of two curves need eight samples and the array holds two. A late time asks for the
    // last row, which starts at sample 6, so both dense curves read zero.
    m_Clip.m_DenseClip.m_FrameCount = 4;
    Fill(m_Clip.m_DenseClip.m_SampleArray, {1.0f, 2.0f}, m_Allocator);
    EXPECT_EQ(Sample(5.0f), (std::vector<float>{4.0f, 0.0f, 0.0f}));
}

// An index of -1 marks a slot without a curve, so a new constant has none. A null clip counts as
// zero curves.
TEST(ClipMuscleConstant, DefaultsAndACurveCountOfStreamedDenseAndConstantCurves)
{
    ClipMuscleConstant constant;
    EXPECT_EQ(constant.m_StopTime, 1.0f);
    EXPECT_TRUE(constant.m_KeepOriginalPositionY);
    EXPECT_FALSE(constant.m_LoopTime);
    EXPECT_TRUE(constant.m_Clip.IsNull());
    for (int32_t index : constant.m_IndexArray)
        ASSERT_EQ(index, -1);
    EXPECT_EQ(constant.m_StartX, xform());
    EXPECT_EQ(GetClipCurveCount(constant), 0u);

    memory::ChainedAllocator allocator(4096);
    Clip clip;
    clip.m_StreamedClip.curveCount = 3;
    clip.m_DenseClip.m_CurveCount = 2;
    // The constant refers to the local clip instead of copying it: filling the clip's constants
    // further down raises the count from 3 + 2 = 5 to 7 without another Set.
    constant.m_Clip.Set(&clip);
    EXPECT_EQ(GetClipCurveCount(constant), 5u) << "an empty constant clip adds nothing";
    Fill(clip.m_ConstantClip.data, {1.0f, 2.0f}, allocator);
    EXPECT_EQ(GetClipCurveCount(constant), 7u);
}

// Gives the nested records and several scattered fields values that differ from their defaults, so
// a field dropped or shifted by a read shows up in the comparison.
TEST(ClipMuscleConstant, RoundTripsEveryReadKindWithAClipAndBinding)
{
    memory::ChainedAllocator allocator(4096);
    ClipMuscleConstant constant;
    Clip clip;
    ValueArrayConstant binding;
    // The binding is a separate record that the clip points to, so the round trip has to follow
    // two pointers in a row, from the constant to the clip and from the clip to the binding.
    ASSERT_TRUE(InitValueArrayConstant(binding, kValueTypeFloat, 2, allocator));
    Fill(clip.m_StreamedClip.data, TwoCurveStream(), allocator);
    clip.m_StreamedClip.curveCount = 2;
    clip.m_DenseClip.m_FrameCount = 1;
    clip.m_DenseClip.m_CurveCount = 1;
    Fill(clip.m_DenseClip.m_SampleArray, {3.5f}, allocator);
    Fill(clip.m_ConstantClip.data, {9.0f}, allocator);
    clip.m_Binding.Set(&binding);
    constant.m_Clip.Set(&clip);
    constant.m_IndexArray[7] = 1;
    constant.m_DeltaPose.m_DoFArray[3] = 0.25f;
    constant.m_DeltaPose.m_GoalArray[2].m_WeightR = 0.5f;
    Fill(constant.m_ValueArrayDelta, {ValueDelta{1.0f, 2.0f}}, allocator);
    constant.m_LoopTime = true;
    constant.m_HeightFromFeet = true;
    test::ExpectEveryReadKindRoundTrips(constant, "muscle clip");
}

// Builds stored bytes whose index array is five entries longer than the fixed capacity, by
// patching a normal record. The reader must drop the extra values and still find the fields that
// follow.
TEST(ClipMuscleConstant, AStoredIndexCountAboveTheCapacityKeepsTheFirst155AndConsumesTheRest)
{
    ClipMuscleConstant constant;
    // Slot i holds i, so an index array read one position off would fail at once.
    for (uint32_t i = 0; i < kHumanCurveCount; ++i)
        constant.m_IndexArray[i] = static_cast<int32_t>(i);
    std::vector<uint8_t> bytes = test::WriteRecord(constant);
    // The index array's count is stored right after the six floats that follow m_Clip's pointee.
    const std::vector<uint8_t> written = bytes;
    // Searches in steps of four bytes for the count followed by element 0, whose value is zero.
    // Asking for both words keeps a lone matching value elsewhere from being taken for the count.
    // The position is kept as an index, so it stays valid when the vector grows.
    size_t at = 0;
    for (; at + 4 <= bytes.size(); at += 4)
    {
        uint32_t value;
        std::memcpy(&value, &bytes[at], 4);
        uint32_t next;
        std::memcpy(&next, &bytes[at + 4], 4);
        if (value == kHumanCurveCount && next == 0)
            break;
    }
    ASSERT_LT(at, bytes.size());
    // 160 is the capacity of 155 plus the five surplus entries added below; the stored count and
    // the inserted bytes have to agree.
    const uint32_t stored = 160;
    std::memcpy(&bytes[at], &stored, 4);
    std::vector<uint8_t> surplus(5 * 4, 0xEE);
    // The surplus goes directly behind the 155 real values: four bytes of count and 155 * 4 = 620
    // bytes of indices after the found position. Placed elsewhere it would shift real data.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + kHumanCurveCount * 4), surplus.begin(), surplus.end());

    memory::ChainedAllocator allocator(4096);
    ClipMuscleConstant read;
    uint64_t end = 0;
    ASSERT_TRUE(test::ReadRecord<BinaryReadTransfer>(read, bytes, allocator, &end));
    EXPECT_EQ(end, bytes.size()) << "the surplus values are consumed";
    for (uint32_t i = 0; i < kHumanCurveCount; ++i)
        ASSERT_EQ(read.m_IndexArray[i], static_cast<int32_t>(i));
    // Writing the result again must give the unpatched bytes, which shows that the fields after
    // the array were read from the right place and that the count is back to 155.
    EXPECT_EQ(test::WriteRecord(read), written);
}

// Follows values from clip curves through the index array into pose fields. A slot counts as
// present when its index lies below the clip's own curve count, here 8; absent slots get a
// default.
TEST(ClipMuscleConstant, SlotsGiveMotionAndRootPresenceAndThePoseWithDefaults)
{
    memory::ChainedAllocator allocator(4096);
    ClipMuscleConstant constant;
    Clip clip;
    Fill(clip.m_ConstantClip.data, {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.75f}, allocator);
    constant.m_Clip.Set(&clip);
    EXPECT_FALSE(HasRootCurves(constant));
    // The seven root slots take curves 0 to 6: three for the position and four for the rotation,
    // stored as (0, 0, 0, 2) to be visibly not of unit length.
    for (uint32_t j = 0; j < 7; ++j)
        constant.m_IndexArray[kRootCurveStart + j] = static_cast<int32_t>(j);
    EXPECT_TRUE(HasRootCurves(constant));
    EXPECT_FALSE(HasMotionCurves(constant)) << "root curves alone are no motion curves";
    constant.m_IndexArray[kMuscleCurveStart + 5] = 7;
    constant.m_IndexArray[kMuscleCurveStart + 6] = 8; // at the clip's curve count: absent
    constant.m_IndexArray[kTDoFCurveStart + 1] = 400;  // far past it: absent

    // The ninth value is bait: slot 6 points at index 8, which lies inside this array but outside
    // the clip's eight curves. Reading 123 into the pose would mean the wrong limit was used.
    const std::vector<float> values = {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.75f, 123.0f};
    HumanPose pose;
    // The pose starts with stale values to tell apart two cases: a muscle without a curve is
    // overwritten with zero, while the look-at weight has no slot and must survive.
    pose.m_LookAtWeight = float4(1.0f, 1.0f, 1.0f, 1.0f);
    pose.m_DoFArray[6] = 9.0f;
    ClipValuesToHumanPose(constant, values.data(), static_cast<uint32_t>(values.size()), pose);
    EXPECT_EQ(pose.m_RootX.t, float4(1.0f, 2.0f, 3.0f, 0.0f));
    EXPECT_NEAR(pose.m_RootX.q.w, 1.0f, 1e-6f) << "the rotation is normalised";
    EXPECT_EQ(pose.m_GoalArray[0].m_X.q, float4(0.0f, 0.0f, 0.0f, 1.0f)) << "a goal without curves gets the identity";
    EXPECT_EQ(pose.m_GoalArray[0].m_X.t, float4());
    EXPECT_EQ(pose.m_DoFArray[5], 0.75f);
    EXPECT_EQ(pose.m_DoFArray[6], 0.0f);
    EXPECT_EQ(pose.m_TDoFArray[1], float4());
    EXPECT_EQ(pose.m_LookAtWeight, float4(1.0f, 1.0f, 1.0f, 1.0f)) << "fields outside the slots stay";

    // One delta per clip curve. Muscle 5 maps to curve 7, and the different start and stop values
    // show which of the two was taken.
    std::vector<ValueDelta> deltas(8);
    deltas[7].m_Start = 0.5f;
    deltas[7].m_Stop = -1.0f;
    HumanPose start;
    ClipStartValuesToHumanPose(constant, deltas.data(), 8, start);
    EXPECT_EQ(start.m_DoFArray[5], 0.5f);
}

// Looks up slots by the CRC-32 of their names and checks the way back from slot to name.
TEST(HumanCurveNames, IDsFindTheirSlotsAndUnknownIDsNone)
{
    InitHumanCurveNameTable();
    // The second call must leave the table working as before, so repeated initialisation is
    // allowed.
    InitHumanCurveNameTable();
    struct Case { const char* name; int32_t index; };
    // The picks sit at group borders. Indices 14 to 41 are the four goals with seven slots each,
    // 94 to 113 the 20 left-hand fingers, 114 to 133 the right-hand ones, and 134 to 154 are 21
    // slots in threes.
    const Case cases[] = {
        {"MotionT.x", 0}, {"RootQ.w", 13}, {"Spine Front-Back", 42}, {"LeftFootT.x", 14},
        {"RightHandQ.w", 41}, {"LeftHand.Thumb.1 Stretched", 94}, {"LeftHand.Thumb.Spread", 95},
        {"LeftHand.Little.3 Stretched", 113}, {"RightHand.Thumb.1 Stretched", 114},
        {"SpineTDOF.x", 134}, {"RightShoulderTDOF.z", 154}, {"Right Hand In-Out", 93},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FindHumanCurveIndex(ZlibCrc(c.name)), c.index) << c.name;
        EXPECT_STREQ(GetHumanCurveName(static_cast<uint32_t>(c.index)), c.name);
    }
    EXPECT_EQ(FindHumanCurveIndex(ZlibCrc("RootQ.ww")), -1);
    EXPECT_EQ(FindHumanCurveIndex(0), -1);
    // If two names shared an ID, a lookup could return just one of their slots, and the other
    // would fail here.
    for (uint32_t i = 0; i < kHumanCurveCount; ++i)
        ASSERT_EQ(FindHumanCurveIndex(GetHumanCurveID(i)), static_cast<int32_t>(i)) << "every name is distinct: " << GetHumanCurveName(i);
}

// Checks which pose fields a copy takes, which it sets back to defaults and which it leaves alone.
// The goal weights and the hand's grab value belong to the last group.
TEST(HumanPose, CopiesAndMaskedCopies)
{
    HumanPose source;
    source.m_RootX.t = float4(1.0f, 2.0f, 3.0f, 0.0f);
    // The goals get different positions, so a copy that mixes them up is noticed.
    for (uint32_t k = 0; k < kGoalCount; ++k)
        source.m_GoalArray[k].m_X.t = float4(static_cast<float>(k), 0.0f, 0.0f, 0.0f);
    source.m_GoalArray[1].m_WeightT = 0.5f;
    source.m_DoFArray[10] = 0.3f;
    source.m_LeftHandPose.m_DoFArray[2] = 0.4f;
    source.m_LeftHandPose.m_Grab = 1.0f;
    source.m_TDoFArray[3] = float4(1.0f, 1.0f, 1.0f, 0.0f);

    HumanPose dest;
    // Stale values in the destination tell a reset apart from a field left untouched.
    dest.m_GoalArray[1].m_WeightT = 0.9f;
    dest.m_DoFArray[11] = 0.7f;
    HumanPoseMask rootOnly;
    MaskSetBit(rootOnly, kMaskRootIndex, true);
    // Fields outside the mask are not left as they were: muscle 11 goes from 0.7 to zero, and
    // muscle 10 does not receive the source's 0.3.
    CopyHumanPoseMasked(dest, source, rootOnly);
    EXPECT_EQ(dest.m_RootX, source.m_RootX);
    EXPECT_EQ(dest.m_GoalArray[3].m_X, xform());
    EXPECT_EQ(dest.m_DoFArray[10], 0.0f);
    EXPECT_EQ(dest.m_DoFArray[11], 0.0f);
    EXPECT_EQ(dest.m_TDoFArray[3], float4());

    HumanPoseMask full;
    InitFullHumanPoseMask(full);
    EXPECT_EQ(MaskHasRightFootGoal(full), 1u);
    EXPECT_EQ(MaskHasLeftFootGoal(rootOnly), 0u);
    // Runs on the same destination, so the weight of 0.9 has now survived two copies although the
    // source holds 0.5.
    CopyHumanPoseMasked(dest, source, full);
    EXPECT_EQ(dest.m_GoalArray[1].m_WeightT, 0.9f) << "weights are part of no copy";
    EXPECT_EQ(dest.m_GoalArray[3].m_X, source.m_GoalArray[3].m_X);
    EXPECT_EQ(dest.m_LeftHandPose.m_DoFArray[2], 0.4f);
    EXPECT_EQ(dest.m_LeftHandPose.m_Grab, 0.0f);
    EXPECT_EQ(dest.m_TDoFArray[3], source.m_TDoFArray[3]);

    HumanPose kept;
    // With true as the last argument the root and the goals stay at the identity while the muscles
    // are copied.
    CopyHumanPose(kept, source, true);
    EXPECT_EQ(kept.m_RootX, xform());
    EXPECT_EQ(kept.m_GoalArray[2].m_X, xform());
    EXPECT_EQ(kept.m_DoFArray[10], 0.3f);

    ResetHumanPose(source);
    EXPECT_EQ(source.m_RootX, xform());
    EXPECT_EQ(source.m_DoFArray[10], 0.0f);
    EXPECT_EQ(source.m_GoalArray[1].m_WeightT, 0.5f) << "a reset keeps the weights";
    EXPECT_EQ(source.m_LeftHandPose.m_Grab, 1.0f);
}

// Counts that the stored arrays cannot support are lowered during the read. The read itself still
// succeeds, and the problem is reported through the fault scope, which has to be open before
// reading starts.
TEST(Clip, StoredCurveCountsTheDataCannotBackAreClampedOnRead)
{
    memory::ChainedAllocator allocator(4096);
    Clip clip;
    Fill(clip.m_StreamedClip.data, TwoCurveStream(), allocator);
    clip.m_StreamedClip.curveCount = 1000000;
    clip.m_DenseClip.m_FrameCount = 2;
    clip.m_DenseClip.m_CurveCount = 3;
    Fill(clip.m_DenseClip.m_SampleArray, {1.0f, 2.0f, 3.0f, 4.0f}, allocator);
    const std::vector<uint8_t> bytes = test::WriteRecord(clip);
    Clip read;
    BlobReadScope scope;
    ASSERT_TRUE(test::ReadRecord<BinaryReadTransfer>(read, bytes, allocator));
    EXPECT_TRUE(scope.HasFaults());
    // The limit is how many whole keys the words could hold if there were no frame headers, since
    // more curves than that could not have a key apiece.
    EXPECT_EQ(read.m_StreamedClip.curveCount, static_cast<uint32_t>(TwoCurveStream().size() / kStreamedKeyWords));
    // Two frames of three curves would need six samples. Four are stored, and 4 / 2 frames leaves
    // two curves.
    EXPECT_EQ(read.m_DenseClip.m_CurveCount, 2u) << "two full rows of two";
}

// Reads a float array whose stream entry is a count and a byte offset instead of the values, with
// the values taken from a separate memory image.
TEST(Clip, PlainArraysAnnouncedInTheResourceImageAreTakenFromIt)
{
    // The image holds five floats; the stream says (count 3, offset 8) for the constants.
    const float imageFloats[] = {0.0f, 0.0f, 1.5f, 2.5f, 3.5f};
    uint8_t* imageBytes = static_cast<uint8_t*>(ORVIX_MALLOC(kMemResource, sizeof(imageFloats)));
    std::memcpy(imageBytes, imageFloats, sizeof(imageFloats));
    ResourceImage image("clip.resS", imageBytes, sizeof(imageFloats));
    // The first two words belong to the constants: offset 8 skips two floats, so the three values
    // start at 1.5. The last word is the count of the next array, zero, read in the ordinary way.
    const uint32_t stream[] = {3, 8, 0};
    const std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(stream), reinterpret_cast<const uint8_t*>(stream) + sizeof(stream));
    ByteBlocks blocks(bytes, 64);
    BinaryReadTransfer transfer;
    CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
    reader.InitRead(blocks.Cacher(), 0, bytes.size());
    ResourceImageGroup group;
    group.images[ResourceImageGroup::kResourceSlot] = &image;
    reader.SetResourceImageGroup(group);
    memory::ChainedAllocator allocator(4096);
    transfer.SetBlobAllocator(&allocator);

    // Set directly before the transfer, because the mode applies to the next array and then
    // switches itself off.
    reader.SetActiveResourceImage(ResourceImageGroup::kResourceSlot);
    ConstantClip constants;
    transfer.Transfer(constants, "m_ConstantClip");
    EXPECT_EQ(std::vector<float>(constants.data.begin(), constants.data.end()), (std::vector<float>{1.5f, 2.5f, 3.5f}));
    EXPECT_FALSE(reader.IsResourceImageModeActive()) << "the mode covers one array";
    // The next array comes from the stream again.
    ConstantClip streamed;
    transfer.Transfer(streamed, "m_ConstantClip");
    // Were the mode still on, the reader would also look for an offset after this count, and the
    // stream has no word left for it.
    EXPECT_EQ(streamed.data.size(), 0u);
    reader.End();
}
