// Tests of the animation clip: a compiled clip written and read back in every kind and sampled
// against its source curves, the compressed rotation curves, the stored form's options and
// upgrades, the muscle clip queries and the users' notifications.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/Memory/ResizeOffsetPtrArray.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "Runtime/Vertex/CompressedAnimationCurve.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"
#include "tools/KinetraBuilder/ClipBuilder.h"

namespace
{
    using kinetra::builder::ClipCurveDescription;
    using kinetra::builder::ClipDescription;

    // The flag is set on the first call whichever way the rest goes, so later calls from SetUp
    // cost nothing and register nothing.
    void EnsureClipRegistered()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        EnsurePersistentManagerTestClasses();
        EnsureGameObjectTestEnvironment();
        // The playable tests of this binary may have registered the class first.
        const ClassRegistrationEntry* entry = ClassRegistry::Get().GetRegistrationEntry(AnimationClip::kClassID);
        // An entry without a registration does not count as registered. When the class is there
        // already, the tables are not rebuilt either.
        if (entry != nullptr && entry->registration != nullptr)
            return;
        RegisterAnimationClipClass(ClassRegistry::Get());
        ClassRegistry::Get().BuildClassTables();
    }

    uint32_t Crc(const char* text)
    {
        return Crc32(text, std::strlen(text));
    }

    template<class T>
    KeyframeTpl<T> Key(float time, const T& value, const T& inSlope, const T& outSlope)
    {
        KeyframeTpl<T> key(time, value);
        key.inSlope = inSlope;
        key.outSlope = outSlope;
        return key;
    }

    // Replaces the keys of the curve by the whole list, passed as a pointer range.
    template<class T>
    void SetKeys(AnimationCurveTpl<T>& curve, const std::vector<KeyframeTpl<T>>& keys)
    {
        curve.Assign(keys.data(), keys.data() + keys.size());
    }

    // Key i is the unit quaternion (0, sin 0.4i, 0, cos 0.4i), so key 1 is about (0, 0.389, 0,
    // 0.921). In and out slopes are equal at every key, which the tests of stored slope counts
    // depend on.
    AnimationCurveQuat RotationCurve(const std::vector<float>& times)
    {
        AnimationCurveQuat curve;
        std::vector<KeyframeTpl<Quaternionf>> keys;
        for (size_t i = 0; i < times.size(); ++i)
        {
            const float angle = 0.4f * static_cast<float>(i);
            keys.push_back(Key(times[i], Quaternionf(0.0f, std::sin(angle), 0.0f, std::cos(angle)), Quaternionf(0.0f, 0.2f, 0.0f, -0.1f), Quaternionf(0.0f, 0.2f, 0.0f, -0.1f)));
        }
        SetKeys(curve, keys);
        return curve;
    }

    class AnimationClipTest : public testing::Test
    {
    protected:
        void SetUp() override { EnsureClipRegistered(); }
        void TearDown() override
        {
            // The fixture owns the clips made by MakeClip. A test that destroys a clip itself has
            // to produce it another way, or it would be destroyed twice.
            for (AnimationClip* clip : m_Clips)
                DestroyObjectImmediately(clip);
        }

        AnimationClip& MakeClip(const char* name = "Clip")
        {
            AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateNormal));
            clip->SetName(name);
            m_Clips.push_back(clip);
            return *clip;
        }

        // A float curve streamed, one constant, a position curve dense and a rotation curve that
        // starts after the clip, streamed; the editable curves are set from the same sources.
        AnimationClip& MakeCompiledClip(ClipDescription& description)
        {
            // The description is an output too: the caller samples the compiled clip against the
            // curves gathered in it. The order is Speed, Level, three position components and four
            // rotation components, nine curves in all.
            AnimationClip& clip = MakeClip("Compiled");
            FloatCurve streamed;
            streamed.attribute = "Speed";
            streamed.classID = 95;
            SetKeys(streamed.curve, {Key(0.0f, 0.0f, 1.0f, 1.0f), Key(0.5f, 2.0f, 0.0f, 0.0f), Key(1.5f, -1.0f, -2.0f, -2.0f)});
            FloatCurve constant;
            constant.attribute = "Level";
            SetKeys(constant.curve, {Key(0.0f, 3.5f, 0.0f, 0.0f)});
            clip.m_FloatCurves = {streamed, constant};
            Vector3Curve position;
            position.path = "Root/Hips";
            // The slopes are those of the straight line between the two keys, for example 3 / 1.5
            // = 2 for x. Interpolating between dense samples therefore follows the source curve up
            // to rounding.
            SetKeys(position.curve, {Key(0.0f, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, -2.0f, 1.0f), Vector3f(2.0f, -2.0f, 1.0f)),
                Key(1.5f, Vector3f(3.0f, -3.0f, 1.5f), Vector3f(2.0f, -2.0f, 1.0f), Vector3f(2.0f, -2.0f, 1.0f))});
            clip.m_PositionCurves = {position};
            QuaternionCurve rotation;
            rotation.path = "Root/Hips";
            // The first key lies at 0.25 while the other curves start at 0, which covers a
            // streamed curve whose first key comes late.
            rotation.curve = RotationCurve({0.25f, 1.0f, 1.5f});
            clip.m_RotationCurves = {rotation};

            for (const FloatCurve& curve : clip.m_FloatCurves)
            {
                ClipCurveDescription d;
                d.curve = curve.curve;
                d.id = Crc(curve.attribute.c_str());
                description.curves.push_back(d);
            }
            kinetra::builder::AppendComponentCurves(description, position.curve, kinetra::builder::kClipCurveDense, Crc("Root/Hips"), Crc("PositionX"));
            kinetra::builder::AppendComponentCurves(description, rotation.curve, kinetra::builder::kClipCurveStreamed, Crc("Root/Hips"), Crc("QuaternionX"));
            // At 20 samples a second the 1.5 second clip spans 30 sample steps, so its end falls
            // on a sample.
            description.sampleRate = 20.0f;
            kinetra::builder::BuiltClip built = kinetra::builder::BuildClipMuscleConstant(description, clip.GetBlobAllocator());
            // A non-fatal check, because ASSERT_NE cannot be used in a method that returns a
            // reference.
            EXPECT_NE(built.constant, nullptr);
            clip.SetMuscleClip(built.constant, built.byteSize);
            // Compiling may reorder the curves. Entry c gives the place of described curve c among
            // the clip's output values, and the sampling test looks its values up through it.
            m_CurveNumbers = built.curveNumbers;
            return clip;
        }

        std::vector<AnimationClip*> m_Clips;
        std::vector<uint32_t> m_CurveNumbers;
    };

    // The output lives for one call and its values are copied before it is destroyed. The memory
    // belongs to the caller and carries over from one sample to the next, so earlier sample times
    // can matter to later calls.
    std::vector<float> SampleClip(const kinetra::Clip& clip, kinetra::ClipMemory& memory, float time, kinetra::memory::Allocator& allocator)
    {
        kinetra::ClipOutput* output = kinetra::CreateClipOutput(clip, allocator);
        kinetra::EvaluateClip(clip, kinetra::ClipInput{time}, memory, *output);
        std::vector<float> values(output->m_Values, output->m_Values + output->m_Count);
        kinetra::DestroyClipOutput(output, allocator);
        return values;
    }
}

TEST_F(AnimationClipTest, ACompiledClipReadBackInEveryKindSamplesLikeItsSourceCurves)
{
    ClipDescription description;
    AnimationClip& source = MakeCompiledClip(description);
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);
    TypeTree tree;
    DescribeObject(source, tree);
    // The type tree gives the size of each stored value, which is needed to turn the bytes round
    // value by value. The same tree later drives the converting reads.
    const std::vector<uint8_t> swappedBytes = SwapStreamByTypeTree(tree, bytes);

    const char* const kinds[] = {"binary", "byte-swapped", "converting", "converting big-endian"};
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kinds[kind]);
        AnimationClip& read = MakeClip("Read");
        ReadOutcome outcome;
        if (kind == 0)
            outcome = ReadObjectBytes<BinaryReadTransfer>(read, bytes);
        else if (kind == 1)
            outcome = ReadObjectBytes<SwappedBinaryReadTransfer>(read, swappedBytes);
        else if (kind == 2)
            outcome = ConvertObjectBytes(read, tree, bytes);
        else
            outcome = ConvertObjectBytes(read, tree, swappedBytes, kSwapEndianess);
        ASSERT_FALSE(outcome.outOfBounds);
        // The end position and the byte-for-byte rewrite are checked for the two direct reads. The
        // converting reads rebuild the generic bindings, which the source clip leaves empty, so
        // their output need not equal the input.
        if (kind < 2)
        {
            EXPECT_EQ(outcome.endPosition, bytes.size());
        }
        EXPECT_STREQ(read.GetName(), "Compiled");
        EXPECT_EQ(read.m_FloatCurves.size(), 2u);
        if (kind < 2)
        {
            EXPECT_EQ(WriteObjectBytes(read), bytes);
        }
        ASSERT_NE(GetMuscleClipIfValid(read), nullptr);
        const kinetra::Clip* clip = read.GetMuscleClip()->m_Clip.Get();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(kinetra::GetClipCurveCount(*clip), description.curves.size());

        kinetra::memory::ChainedAllocator allocator(4096);
        kinetra::ClipMemory* memory = kinetra::CreateClipMemory(*clip, kinetra::GetClipCurveCount(*clip), allocator);
        std::vector<float> times = {0.0f, 0.25f, 0.5f, 1.0f, 1.5f};
        // Adds 200 times strictly inside the clip, from about 0.0075 to 1.4925. Dividing by 201
        // spreads them so that they mostly fall between keys and between dense samples.
        for (int i = 1; i <= 200; ++i)
            times.push_back(1.5f * static_cast<float>(i) / 201.0f);
        const float rate = clip->m_DenseClip.m_SampleRate;
        for (float time : times)
        {
            const std::vector<float> values = SampleClip(*clip, *memory, time, allocator);
            for (size_t c = 0; c < description.curves.size(); ++c)
            {
                AnimationCurve& curve = description.curves[c].curve;
                float expected = curve.Evaluate(time);
                if (description.curves[c].kind == kinetra::builder::kClipCurveDense)
                {
                    // Dense values are the straight line between the two samples around the time.
                    const float f = time * rate;
                    // At time 0.26 and rate 20, f is 5.2 and the row is 5, so the expected value
                    // lies a fifth of the way from the sample at 0.25 to the one at 0.30.
                    const float row = std::floor(f);
                    const float a = curve.Evaluate(row / rate);
                    // The next row is capped at the last one. At time 1.5 the row is 30 and the
                    // cap is 30 as well, so both samples are the same and nothing past the end is
                    // read.
                    const float b = curve.Evaluate(std::min(row + 1.0f, std::ceil(1.5f * rate)) / rate);
                    expected = a + (b - a) * (f - row);
                }
                ASSERT_NEAR(values[m_CurveNumbers[c]], expected, 1e-5f) << "curve " << c << " at " << time;
            }
        }
        // The comma operator runs both calls from left to right and keeps the second result. The
        // first call is there for its effect on the memory, which is moved past the end before
        // time goes back to 1.0.
        const std::vector<float> afterLate = (SampleClip(*clip, *memory, 2.0f, allocator), SampleClip(*clip, *memory, 1.0f, allocator));
        kinetra::ClipMemory* fresh = kinetra::CreateClipMemory(*clip, kinetra::GetClipCurveCount(*clip), allocator);
        EXPECT_EQ(afterLate, SampleClip(*clip, *fresh, 1.0f, allocator)) << "2.0 then 1.0 equals a fresh memory at 1.0";
        const std::vector<float> early = SampleClip(*clip, *fresh, -0.5f, allocator);
        // The streamed curves take the first places in the output, so their count serves as the
        // index range. Before the first frame they give 0 instead of the value of their first key.
        for (uint32_t s = 0; s < clip->m_StreamedClip.curveCount; ++s)
            EXPECT_EQ(early[s], 0.0f) << "streamed curve " << s << " before the first frame";
        kinetra::DestroyClipMemory(fresh, allocator);
        kinetra::DestroyClipMemory(memory, allocator);
    }
}

TEST_F(AnimationClipTest, ReadingAgainReusesTheMuscleClipAndAnOverLargeStoredSizeIsNotReserved)
{
    ClipDescription description;
    AnimationClip& source = MakeCompiledClip(description);
    std::vector<uint8_t> bytes = WriteObjectBytes(source);
    AnimationClip& read = MakeClip();
    ReadObjectBytes<BinaryReadTransfer>(read, bytes);
    kinetra::ClipMuscleConstant* first = read.GetMuscleClip();
    const kinetra::Clip* firstClip = first->m_Clip.Get();
    // The second read goes into the same object. Equal addresses for the muscle clip and for the
    // clip inside it show that the existing memory was filled again.
    ReadObjectBytes<BinaryReadTransfer>(read, bytes);
    EXPECT_EQ(read.GetMuscleClip(), first);
    EXPECT_EQ(read.GetMuscleClip()->m_Clip.Get(), firstClip);

    // Keeps the same constant but states a size of nearly 2 GiB, which is written into the stream.
    // The read has to notice that this exceeds what the stream can back, log it and still read the
    // clip.
    source.SetMuscleClip(source.GetMuscleClip(), 0x7FFFFFF0u);
    bytes = WriteObjectBytes(source);
    AnimationClip& huge = MakeClip();
    LogCapture log;
    ReadObjectBytes<BinaryReadTransfer>(huge, bytes);
    EXPECT_TRUE(log.Contains("more than its"));
    EXPECT_EQ(WriteObjectBytes(huge), bytes) << "the clip still reads whole";
}

TEST_F(AnimationClipTest, CompressedClipsRoundTripTheirRotationCurvesAndWarnOnceOfNegativeTimes)
{
    AnimationClip& source = MakeClip("Negative");
    source.m_Compressed = true;
    QuaternionCurve a, b, c;
    a.path = "A";
    a.curve = RotationCurve({0.0f, 0.5f, 1.0f});
    b.path = "B";
    b.curve = RotationCurve({-0.5f, 0.0f, 0.5f});
    c.path = "C";
    c.curve = RotationCurve({-0.25f, 1.0f});
    // Two of the three curves, b and c, have keys before 0, yet the log must hold the warning once
    // for the whole clip.
    source.m_RotationCurves = {a, b, c};
    LogCapture log;
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);
    const std::string warning = "Animation Clip Negative contains negative time keys. This may cause your animation to look wrong, as negative time keys are not supported in compressed animation clips!";
    int warnings = 0;
    for (const std::string& message : log.Messages())
        warnings += message.find(warning) != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);

    AnimationClip& read = MakeClip();
    ReadObjectBytes<BinaryReadTransfer>(read, bytes);
    ASSERT_EQ(read.m_RotationCurves.size(), 3u);
    EXPECT_EQ(read.m_RotationCurves[1].path, "B");
    // The keys at -0.5, 0 and 0.5 come back at 0, 0.5 and 1: the whole curve moves, so the spacing
    // is kept.
    EXPECT_EQ(read.m_RotationCurves[1].curve.GetKey(0).time, 0.0f) << "a curve before 0 is shifted to start at 0";
    EXPECT_FLOAT_EQ(read.m_RotationCurves[1].curve.GetKey(2).time, 1.0f);
    for (int k = 0; k < 3; ++k)
    {
        // Packing loses precision, so the components are compared with a tolerance. Just y and w
        // are looked at, as x and z are 0 in each source key.
        const Quaternionf expected = a.curve.GetKey(k).value;
        const Quaternionf got = read.m_RotationCurves[0].curve.GetKey(k).value;
        EXPECT_NEAR(got.y, expected.y, 0.005f);
        EXPECT_NEAR(got.w, expected.w, 0.005f);
    }

    // With the option the compressed curves are neither written nor read.
    const std::vector<uint8_t> skipped = WriteObjectBytes(source, kSkipCompressedRotationCurves);
    EXPECT_LT(skipped.size(), bytes.size());
    AnimationClip& without = MakeClip();
    // The option must be given to the read as well as to the write, because a binary read takes
    // the fields by position. The flag m_Compressed is still stored, so it comes back true
    // although the curves are gone.
    const ReadOutcome outcome = ReadObjectBytes<BinaryReadTransfer>(without, skipped, 64, kSkipCompressedRotationCurves);
    EXPECT_EQ(outcome.endPosition, skipped.size());
    EXPECT_TRUE(without.m_RotationCurves.empty());
    EXPECT_TRUE(without.m_Compressed);
    TypeTree tree;
    DescribeObject(source, tree, kSkipCompressedRotationCurves);
    TypeTree full;
    DescribeObject(source, full);
    EXPECT_LT(tree.Nodes().size(), full.Nodes().size()) << "the type tree leaves the field out too";
}

TEST(CompressedAnimationCurve, PacksTimesValuesAndSlopesAsStored)
{
    struct Case
    {
        std::vector<float> times;
        std::vector<uint32_t> storedTimes;
        uint32_t timeBits;
        std::vector<float> decoded;
    };
    // Times are stored as steps from the previous key in hundredths: 0, 0.5, 1.25 become 0, 50,
    // 75. The largest step sets the width, so 50 fits in 6 bits (up to 63) and 75 needs 7.
    // Hundredths are cut off and not rounded, so 0.999 is stored as 99. A negative start is moved
    // to 0.
    const Case cases[] = {
        {{0.0f, 0.5f, 1.0f}, {0, 50, 50}, 6, {0.0f, 0.5f, 1.0f}},
        {{0.0f, 0.5f, 1.25f}, {0, 50, 75}, 7, {0.0f, 0.5f, 1.25f}},
        {{0.999f}, {99}, 7, {0.99f}},
        {{-0.5f, 0.0f}, {0, 50}, 6, {0.0f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        AnimationCurveQuat curve = RotationCurve(c.times);
        CompressedAnimationCurve compressed;
        compressed.CompressQuaternionCurve(curve, "Path");
        std::vector<uint32_t> stored(compressed.GetTimes().GetItemCount());
        compressed.GetTimes().Unpack(stored.data());
        EXPECT_EQ(stored, c.storedTimes);
        EXPECT_EQ(compressed.GetTimes().GetBitSize(), c.timeBits);
        AnimationCurveQuat back;
        std::string path;
        ASSERT_TRUE(compressed.DecompressQuaternionCurve(back, path));
        EXPECT_EQ(path, "Path");
        ASSERT_EQ(back.GetKeyCount(), static_cast<int>(c.decoded.size()));
        // The expected time is computed in double from whole hundredths and then narrowed to
        // float, so that the comparison can be exact. lround gets back the whole number where the
        // float product is slightly off.
        for (size_t k = 0; k < c.decoded.size(); ++k)
            EXPECT_EQ(back.GetKey(static_cast<int>(k)).time, static_cast<float>(static_cast<double>(std::lround(c.decoded[k] * 100.0f)) * 0.01));
        // Four slope components per key are stored when in and out slopes agree, and eight when
        // they do not. Three keys thus give 12 items.
        EXPECT_EQ(compressed.GetSlopes().GetItemCount(), 4 * c.times.size()) << "equal in and out slopes store 4n";
        EXPECT_EQ(compressed.GetSlopes().GetBitSize(), 6u);
    }

    AnimationCurveQuat differing = RotationCurve({0.0f, 1.0f});
    std::vector<KeyframeTpl<Quaternionf>> keys(differing.GetKeys().begin(), differing.GetKeys().end());
    // One differing out slope is enough to make the whole curve store both sets: 2 keys times 8
    // components is 16 items.
    keys[1].outSlope = Quaternionf(1.0f, 0.0f, 0.0f, 0.0f);
    SetKeys(differing, keys);
    CompressedAnimationCurve eight;
    eight.CompressQuaternionCurve(differing, "");
    EXPECT_EQ(eight.GetSlopes().GetItemCount(), 16u);
    AnimationCurveQuat back;
    std::string path;
    eight.DecompressQuaternionCurve(back, path);
    EXPECT_NEAR(back.GetKey(1).outSlope.x, 1.0f, 0.02f);
    EXPECT_NEAR(back.GetKey(1).inSlope.x, 0.0f, 0.02f);

    AnimationCurveQuat flat;
    // All slope components have the value 0.5, so their range is zero. The items then need no bits
    // and no data, and decoding has just the common value to give back.
    SetKeys(flat, {Key(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, -1.0f), Quaternionf(0.5f, 0.5f, 0.5f, 0.5f), Quaternionf(0.5f, 0.5f, 0.5f, 0.5f))});
    CompressedAnimationCurve equal;
    equal.CompressQuaternionCurve(flat, "");
    EXPECT_EQ(equal.GetSlopes().GetBitSize(), 0u);
    EXPECT_TRUE(equal.GetSlopes().GetData().empty());
    equal.DecompressQuaternionCurve(back, path);
    EXPECT_EQ(back.GetKey(0).inSlope.z, 0.5f) << "every slope decodes to the one value";
    const Quaternionf q = back.GetKey(0).value;
    EXPECT_NEAR(q.x, 0.0f, 0.004f);
    EXPECT_NEAR(q.y, 0.0f, 0.004f);
    EXPECT_NEAR(q.z, 0.0f, 0.004f);
    // With x, y and z each within 0.004 of 0, a w rebuilt from unit length is off by at most about
    // 0.000024, so it can be held to a tighter tolerance than the others.
    EXPECT_NEAR(q.w, -1.0f, 1e-4f) << "the largest component is rebuilt with its sign";
}

namespace
{
    // A compressed curve's stored fields with vectors of any lengths.
    struct LooseCompressedCurve
    {
        std::string path = "Loose";
        PackedBitVectorInt times;
        PackedBitVectorQuat values;
        PackedBitVectorFloat slopes;
        int32_t pre = 2;
        int32_t post = 2;

        // The direct binary read finds fields by position, so their order and types must stay
        // those that CompressedAnimationCurve reads. The members are public so that a test can
        // pack vectors whose lengths do not agree.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(path, "m_Path");
            transfer.Transfer(times, "m_Times");
            transfer.Transfer(values, "m_Values");
            transfer.Transfer(slopes, "m_Slopes");
            transfer.Transfer(pre, "m_PreInfinity");
            transfer.Transfer(post, "m_PostInfinity");
        }
        static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    };
}

TEST(CompressedAnimationCurve, VectorsThatDoNotCoverEveryKeyReadAsAnEmptyCurve)
{
    // Steps in hundredths again, so the three keys lie at 0, 0.1 and 0.2.
    const uint32_t threeTimes[] = {0, 10, 10};
    const float twoQuaternions[] = {0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<float> slopes(12, 0.25f);
    struct Case { uint32_t quaternions; uint32_t slopeCount; bool ok; };
    // Three keys need three quaternions and at least 12 slope items. The first case is one
    // quaternion short, the second four slopes short, and the third has just enough.
    const Case cases[] = {{2, 12, false}, {3, 8, false}, {3, 12, true}};
    for (const Case& c : cases)
    {
        LooseCompressedCurve loose;
        loose.times.Pack(threeTimes, 3);
        std::vector<float> q(twoQuaternions, twoQuaternions + 8);
        // For a count of 3 this adds (0.5, 0.5, 0.5, 0.5), which has unit length like the other
        // two. For a count of 2 the size stays at 8 floats.
        q.resize(static_cast<size_t>(c.quaternions) * 4, 0.5f);
        loose.values.Pack(q.data(), c.quaternions);
        loose.slopes.Pack(slopes.data(), 1, 4, c.slopeCount, 6, false);
        const std::vector<uint8_t> bytes = WriteObjectBytes(loose);
        CompressedAnimationCurve compressed;
        ReadObjectBytes<BinaryReadTransfer>(compressed, bytes);
        // The target starts with one key, so a count of 0 after a failed decompression proves that
        // the old key was removed and not merely left alone.
        AnimationCurveQuat curve = RotationCurve({0.0f});
        std::string path;
        LogCapture log;
        EXPECT_EQ(compressed.DecompressQuaternionCurve(curve, path), c.ok);
        EXPECT_EQ(curve.GetKeyCount(), c.ok ? 3 : 0);
        EXPECT_EQ(log.Contains("the curve is left without keys"), !c.ok);
    }
}

namespace
{
    // An old clip's stored fields: the name, the float curves and, below version 6, the animation
    // type.
    struct OldClip
    {
        int16_t version = 4;
        // When false, the animation type appears neither in the type tree nor in the bytes, so the
        // converting read meets a clip that lacks the field.
        bool hasAnimationType = false;
        int32_t animationType = 1;
        std::string name = "Old";
        AnimationClip::FloatCurves floatCurves;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The version goes into the type tree along with the fields, and it is what the clip's
            // upgrade steps are chosen by.
            transfer.SetVersion(version);
            transfer.Transfer(name, "m_Name");
            transfer.Transfer(floatCurves, "m_FloatCurves");
            if (hasAnimationType)
                transfer.Transfer(animationType, "m_AnimationType");
        }
        static const char* GetTypeString() { return "AnimationClip"; }
    };
}

TEST_F(AnimationClipTest, OldClipsRenameRootMotionCurvesAndTakeTheLegacyFlagFromTheirAnimationType)
{
    struct Case
    {
        int16_t version;
        const char* attribute;
        int32_t classID;
        bool hasType;
        int32_t type;
        const char* expectedAttribute;
        bool legacy;
    };
    // Version 4 renames MotionQ and MotionT curves on class 95 if the name ends in a valid
    // component, so "MotionQ.ww", "MotionQ.v" and a curve on class 4 stay. Versions 5 and 6 rename
    // nothing. Below 6, type 1 or a missing type makes the clip legacy and type 2 does not;
    // version 6 ignores the field, so type 1 has no effect there.
    const Case cases[] = {
        {4, "MotionQ.w", 95, false, 1, "RootQ.w", true},
        {4, "MotionT.x", 95, true, 2, "RootT.x", false},
        {4, "MotionQ.ww", 95, true, 1, "MotionQ.ww", true},
        {4, "MotionQ.v", 95, true, 1, "MotionQ.v", true},
        {4, "MotionQ.w", 4, true, 1, "MotionQ.w", true},
        {5, "MotionQ.w", 95, true, 2, "MotionQ.w", false},
        {5, "Speed", 95, false, 1, "Speed", true},
        {6, "MotionQ.w", 95, true, 1, "MotionQ.w", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " " << c.attribute);
        OldClip old;
        old.version = c.version;
        old.hasAnimationType = c.hasType;
        old.animationType = c.type;
        FloatCurve curve;
        curve.attribute = c.attribute;
        curve.classID = c.classID;
        old.floatCurves.push_back(curve);
        TypeTree tree;
        // The tree describes the old layout, not the present one. The read matches fields by it
        // and learns the stored version from it.
        DescribeObject(old, tree);
        const std::vector<uint8_t> bytes = WriteObjectBytes(old);
        AnimationClip& clip = MakeClip();
        ASSERT_FALSE(ConvertObjectBytes(clip, tree, bytes).outOfBounds);
        ASSERT_EQ(clip.m_FloatCurves.size(), 1u);
        EXPECT_EQ(clip.m_FloatCurves[0].attribute, c.expectedAttribute);
        EXPECT_EQ(clip.IsLegacyClip(), c.legacy);
    }
}

TEST_F(AnimationClipTest, AHumanoidOldClipKeepsItsMotionCurves)
{
    OldClip old;
    FloatCurve muscle, motion;
    // This muscle name on class 95 makes the clip humanoid, and one such curve keeps the motion
    // curves of the whole clip from being renamed. The motion curve alone would become "RootQ.w",
    // as in the first case of the test above.
    muscle.attribute = "Spine Front-Back";
    muscle.classID = 95;
    motion.attribute = "MotionQ.w";
    motion.classID = 95;
    old.floatCurves = {muscle, motion};
    TypeTree tree;
    DescribeObject(old, tree);
    AnimationClip& clip = MakeClip();
    ConvertObjectBytes(clip, tree, WriteObjectBytes(old));
    EXPECT_EQ(clip.m_FloatCurves[1].attribute, "MotionQ.w");
}

TEST_F(AnimationClipTest, TheConvertingReadRebuildsGenericBindingsFromTheValueArray)
{
    ClipDescription description;
    AnimationClip& source = MakeCompiledClip(description);
    TypeTree tree;
    DescribeObject(source, tree);
    AnimationClip& read = MakeClip();
    // MakeCompiledClip sets no generic bindings, so whatever the read clip holds was made during
    // the read.
    ConvertObjectBytes(read, tree, WriteObjectBytes(source));
    const auto& bindings = read.m_ClipBindingConstant.genericBindings;
    // Speed and Level on the animator, then one position binding for three values and one rotation
    // binding for four.
    ASSERT_EQ(bindings.size(), 4u);
    EXPECT_EQ(bindings[0].classID, 95);
    EXPECT_EQ(bindings[0].path, 0u);
    // Compiling may place the streamed and the constant curve in either order, so both names are
    // accepted.
    EXPECT_TRUE((bindings[0].attribute == Crc("Speed")) || (bindings[0].attribute == Crc("Level")));
    uint32_t transformAttributes = 0;
    for (const GenericBinding& binding : bindings)
    {
        if (binding.classID == 4)
        {
            EXPECT_EQ(binding.path, Crc("Root/Hips"));
            // Adding up the attributes checks for one position and one rotation binding without
            // depending on which comes first.
            transformAttributes += binding.attribute;
        }
    }
    EXPECT_EQ(transformAttributes, kBindTransformPosition + kBindTransformRotation);

    // An empty value array adds none.
    AnimationClip& empty = MakeClip("Empty");
    // Built in memory from the clip's own blob allocator, so the test must not delete it. A
    // default constant has no values from which bindings could be made.
    kinetra::ClipMuscleConstant* constant = new (empty.GetBlobAllocator().Allocate(sizeof(kinetra::ClipMuscleConstant), 16)) kinetra::ClipMuscleConstant();
    empty.SetMuscleClip(constant, sizeof(kinetra::ClipMuscleConstant));
    DescribeObject(empty, tree);
    AnimationClip& readEmpty = MakeClip();
    ConvertObjectBytes(readEmpty, tree, WriteObjectBytes(empty));
    EXPECT_TRUE(readEmpty.m_ClipBindingConstant.genericBindings.empty());
}

TEST_F(AnimationClipTest, MuscleClipQueriesAndTheHumanoidTest)
{
    AnimationClip& clip = MakeClip();
    EXPECT_EQ(clip.m_SampleRate, 60.0f);
    EXPECT_EQ(clip.m_WrapMode, 0);
    EXPECT_TRUE(clip.m_UseHighQualityCurve);
    // A new clip has no muscle constant, and the queries below must answer with 0 or false instead
    // of reaching through a null pointer.
    EXPECT_EQ(GetMuscleClipIfValid(clip), nullptr);
    EXPECT_EQ(clip.GetMuscleClipLength(), 0.0f);
    EXPECT_FALSE(clip.HasLoopTime());
    EXPECT_EQ(clip.GetPerceivedSpeed(), 0.0f);

    kinetra::ClipMuscleConstant* constant = new (clip.GetBlobAllocator().Allocate(sizeof(kinetra::ClipMuscleConstant), 16)) kinetra::ClipMuscleConstant();
    // The vector (3, 4, 0) has length 5, and 5 times the angular speed of 2 is the 10 expected
    // below. The clip length is likewise stop minus start, 2.0 - 0.5 = 1.5.
    constant->m_AverageSpeed = kinetra::float4(3.0f, 4.0f, 0.0f, 0.0f);
    constant->m_AverageAngularSpeed = 2.0f;
    constant->m_StartTime = 0.5f;
    constant->m_StopTime = 2.0f;
    constant->m_LoopTime = true;
    clip.SetMuscleClip(constant, 0);
    EXPECT_EQ(GetMuscleClipIfValid(clip), nullptr) << "a size of 0 is no valid muscle clip";
    // The same constant becomes valid once its size is not 0, so validity depends on the size as
    // well as on the pointer.
    clip.SetMuscleClip(constant, 100);
    EXPECT_EQ(GetMuscleClipIfValid(clip), constant);
    EXPECT_EQ(clip.GetPerceivedSpeed(), 10.0f);
    EXPECT_EQ(clip.GetMuscleClipLength(), 1.5f);
    EXPECT_TRUE(clip.HasLoopTime());

    struct Case { const char* attribute; int32_t classID; bool binding; bool humanoid; };
    // An unknown name and a root curve do not make a clip humanoid. A foot goal on class 95 does,
    // while a muscle name on class 4 does not. In the last case the name means nothing and the
    // generic binding on class 95 decides.
    const Case cases[] = {
        {"Not A Human Curve", 95, false, false},
        {"RootQ.w", 95, false, false},
        {"LeftFootT.x", 95, false, true},
        {"Spine Front-Back", 4, false, false},
        {"Speed", 95, true, true},
    };
    for (const Case& c : cases)
    {
        FloatCurve curve;
        curve.attribute = c.attribute;
        curve.classID = c.classID;
        clip.m_FloatCurves = {curve};
        // Curves and bindings are both replaced in each round, so that no case inherits the
        // binding of another.
        clip.m_ClipBindingConstant.genericBindings.clear();
        if (c.binding)
        {
            GenericBinding binding;
            binding.classID = 95;
            clip.m_ClipBindingConstant.genericBindings.push_back(binding);
        }
        EXPECT_EQ(clip.DrivesHumanoid(), c.humanoid) << c.attribute;
    }
    // The list starts with two foreign IDs to show that CollectClips replaces what is there and
    // does not append.
    Motion::ClipIDList clips = {7, 8};
    clip.CollectClips(clips);
    EXPECT_EQ(clips, Motion::ClipIDList{clip.GetInstanceID()});
}

TEST_F(AnimationClipTest, UsersHearOfLoadsRenamesAndDestructionAndDependentsAreUnlinked)
{
    GameObject& first = MakeGameObject("First");
    GameObject& second = MakeGameObject("Second");
    RecordingComponent& a = AddRecorder(first, "a");
    RecordingComponent& b = AddRecorder(second, "b");
    // Produced directly and not through MakeClip, because the test destroys the clip itself and
    // TearDown must not do it again.
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateNormal));
    clip->SetName("Walk");
    SingleLink linkA(&a);
    SingleLink linkB(&b);
    // Users are told in the reverse of this order: b was linked last and is heard first in the log
    // below.
    SingleLink::Set(linkA, clip->GetUsers());
    SingleLink::Set(linkB, clip->GetUsers());
    ClipDependentNode dependent;
    clip->LinkDependent(dependent);

    // Cleared after the setup, so that the log holds just the events caused from here on.
    TestEventLog().clear();
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    clip->SetName("Walk");
    EXPECT_EQ(TestEventLog(), (std::vector<std::string>{"OnDidModifyMotion b", "OnDidModifyMotion a"})) << "the same name again tells nobody";
    clip->SetName("Run");
    // Two entries from the load and two more from the new name; the log was not cleared in
    // between.
    EXPECT_EQ(TestEventLog().size(), 4u);
    TestEventLog().clear();
    DestroyObjectImmediately(clip);
    EXPECT_EQ(TestEventLog(), (std::vector<std::string>{"OnDidDeleteMotion b", "OnDidDeleteMotion a"}));
    // Destroying the clip takes the users and the dependent off its lists, so none of them is left
    // linked to a clip that no longer exists. The links are locals that outlive it.
    EXPECT_FALSE(linkA.IsLinked());
    EXPECT_FALSE(linkB.IsLinked());
    EXPECT_FALSE(dependent.IsLinked());
    DestroyGameObjectForTests(&first);
    DestroyGameObjectForTests(&second);
}

namespace
{
    // A curve stored without its m_PreInfinity field.
    struct CurveWithoutPreInfinity
    {
        std::vector<Keyframe> keys;
        int32_t post = 1;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The version is the one AnimationCurve itself writes, so the missing field is the
            // difference under test and not an older version.
            transfer.SetVersion(2);
            transfer.Transfer(keys, "m_Curve");
            transfer.Transfer(post, "m_PostInfinity");
        }
        static const char* GetTypeString() { return "AnimationCurve"; }
    };
}

TEST(AnimationCurveStoredForm, KeysThenModesWithVersion2AndAMissingModeKeptOnRead)
{
    AnimationCurve curve;
    SetKeys(curve, {Key(0.0f, 1.0f, 2.0f, 3.0f), Key(1.0f, 4.0f, 5.0f, 6.0f)});
    curve.SetPreInfinity(kCurveWrapRepeat);
    curve.SetPostInfinity(kCurveWrapPingPong);
    const std::vector<uint8_t> bytes = WriteObjectBytes(curve);
    // Four bytes of key count, two keys of four floats each (32 bytes) and two modes of four bytes
    // make 44.
    ASSERT_EQ(bytes.size(), 4u + 8u * 4u + 8u);
    uint32_t count;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 2u);
    float floats[8];
    std::memcpy(floats, bytes.data() + 4, sizeof(floats));
    // A key is stored as time, value, in slope and out slope, one key after the other.
    EXPECT_EQ(std::vector<float>(floats, floats + 8), (std::vector<float>{0, 1, 2, 3, 1, 4, 5, 6}));
    int32_t modes[2];
    // The modes begin after the count and the keys, at 4 + 32 = 36, with the mode before the first
    // key coming first.
    std::memcpy(modes, bytes.data() + 36, sizeof(modes));
    EXPECT_EQ(modes[0], kCurveWrapRepeat);
    EXPECT_EQ(modes[1], kCurveWrapPingPong);

    TypeTree tree;
    DescribeObject(curve, tree);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    std::vector<std::string> flagged;
    // Walks the direct children of the root in stored order, so the comparison below also fixes
    // the order of the fields.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        if ((child.GetNode().m_MetaFlag & 1u) != 0)
            flagged.push_back(child.Name());
    }
    EXPECT_EQ(flagged, (std::vector<std::string>{"m_Curve", "m_PreInfinity", "m_PostInfinity"}));

    CurveWithoutPreInfinity stored;
    stored.keys = {Keyframe(0.0f, 7.0f)};
    TypeTree storedTree;
    DescribeObject(stored, storedTree);
    AnimationCurve read;
    // Set to a known mode before the read, so that its survival shows the converting read leaves a
    // field alone when the stored data lacks it.
    read.SetPreInfinity(kCurveWrapRepeat);
    ConvertObjectBytes(read, storedTree, WriteObjectBytes(stored));
    EXPECT_EQ(read.GetPreInfinity(), kCurveWrapRepeat);
    EXPECT_EQ(read.GetPostInfinity(), 1);
    EXPECT_EQ(read.Evaluate(0.0f), 7.0f);
}

TEST(AnimationEvents, AnAdvanceVisitsTheEventsItPassesInFiringOrder)
{
    // The events are handed over in ascending order of time, and the results below rest on that.
    std::vector<AnimationEvent> events(3);
    events[0].time = 0.0f;
    events[1].time = 0.5f;
    events[2].time = 1.0f;
    struct Case { float from; float to; bool reverse; std::vector<float> visited; };
    // The start is left out and the end taken in, so 0.5 to 1.0 visits 1.0 alone and equal times
    // visit nothing. A forward advance whose end is smaller has wrapped: 0.9 to 0.1 passes 1.0 and
    // then 0.0. The wrapped advance to 0.5 does not visit the event at 0.5. Reversed, 0.2 to 0.6
    // wraps the other way, passing 0.0 before 1.0.
    const Case cases[] = {
        {0.5f, 1.0f, false, {1.0f}},
        {0.9f, 0.1f, false, {1.0f, 0.0f}},
        {0.9f, 0.5f, false, {1.0f, 0.0f}},
        {1.0f, 0.5f, true, {0.5f}},
        {0.2f, 0.6f, true, {0.0f, 1.0f}},
        {0.5f, 0.5f, false, {}},
        {-1.0f, 0.0f, false, {0.0f}},
    };
    for (const Case& c : cases)
    {
        std::vector<float> visited;
        // The callback captures nothing, so it can be passed as a plain function with the result
        // list handed through the data pointer. The list is new for each case, and comparing it
        // checks the order as well as the events.
        VisitEventsInInterval(events.data(), events.size(), c.from, c.to, c.reverse,
            [](AnimationEvent& event, void* data) { static_cast<std::vector<float>*>(data)->push_back(event.time); }, &visited);
        EXPECT_EQ(visited, c.visited) << c.from << " to " << c.to << (c.reverse ? " reversed" : "");
    }
}
