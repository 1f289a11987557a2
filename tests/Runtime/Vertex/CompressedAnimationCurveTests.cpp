// Compressed rotation curves: the stored times, values and slopes, the round trip through the
// stored form, and records whose vectors do not agree on the key count.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Vertex/CompressedAnimationCurve.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Serialises one value to the bytes it has in the stored form. A string has no Transfer member
    // and goes through the transfer directly, which lets the last test build a record from
    // separately written parts.
    template<class T>
    std::vector<uint8_t> Write(T& value)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(0, 0, 0);
        writer.InitWrite(sink);
        if constexpr (std::is_same_v<T, std::string>)
            transfer.Transfer(value, "m_Path");
        else
            value.Transfer(transfer);
        // Writing has to be completed before the sink's length and blocks are read, or buffered
        // bytes could be missed.
        writer.CompleteWriting();
        std::vector<uint8_t> bytes(static_cast<size_t>(sink.GetLength()));
        // The sink keeps its data in blocks of equal size, and the last one may be partly filled:
        // with blocks of 256 bytes, a length of 600 is copied as 256, 256 and 88.
        for (size_t at = 0; at < bytes.size(); at += sink.GetBlockSize())
        {
            const size_t n = bytes.size() - at < sink.GetBlockSize() ? bytes.size() - at : sink.GetBlockSize();
            std::memcpy(bytes.data() + at, sink.GetBlocks()[at / sink.GetBlockSize()], n);
        }
        return bytes;
    }

    // Reads a record back from bytes by presenting them as a single block whose size is the whole
    // length. The address of the local pointer serves as the block table, so it and the bytes must
    // outlive the reader.
    template<class Kind = BinaryReadTransfer>
    CompressedAnimationCurve Read(const std::vector<uint8_t>& bytes)
    {
        const uint8_t* block = bytes.data();
        MemoryCacherReadBlocks cacher(&block, bytes.size(), bytes.size());
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(cacher, 0, bytes.size());
        CompressedAnimationCurve record;
        record.Transfer(transfer);
        reader.End();
        return record;
    }

    AnimationCurveQuat::Keyframe Key(float time, const Quaternionf& value, const Quaternionf& in, const Quaternionf& out)
    {
        AnimationCurveQuat::Keyframe key(time, value);
        key.inSlope = in;
        key.outSlope = out;
        return key;
    }

    AnimationCurveQuat Curve(const std::vector<AnimationCurveQuat::Keyframe>& keys)
    {
        AnimationCurveQuat curve;
        curve.Assign(keys.data(), keys.data() + keys.size());
        return curve;
    }

    // Compares component by component, so a quaternion and its negation count as different
    // although they mean the same rotation. A tolerance of 0 demands equal values.
    void ExpectQuatNear(const Quaternionf& a, const Quaternionf& b, float tolerance, const char* what)
    {
        EXPECT_NEAR(a.x, b.x, tolerance) << what;
        EXPECT_NEAR(a.y, b.y, tolerance) << what;
        EXPECT_NEAR(a.z, b.z, tolerance) << what;
        EXPECT_NEAR(a.w, b.w, tolerance) << what;
    }

    // The two values have unit length, as rotations do. The two slopes are rates of change for
    // each component and need not; together they span -0.4 to 0.5, which sets the precision they
    // are stored with.
    const Quaternionf kHalfTurnY(0.0f, 0.70710678f, 0.0f, 0.70710678f);
    const Quaternionf kTilted(0.5f, -0.5f, 0.5f, 0.5f);
    const Quaternionf kSlopeA(0.1f, -0.2f, 0.3f, 0.0f);
    const Quaternionf kSlopeB(-0.4f, 0.0f, 0.25f, 0.5f);
}

TEST(CompressedAnimationCurve, KeysStoreTheirTimesValuesAndSlopesAndRoundTrip)
{
    AnimationCurveQuat curve = Curve({ Key(0.0f, Quaternionf::Identity(), kSlopeA, kSlopeA),
        Key(0.5f, kHalfTurnY, kSlopeB, kSlopeB), Key(1.25f, kTilted, kSlopeA, kSlopeA) });
    // The two modes differ, so a swap of the ends in the stored form would show.
    curve.SetPreInfinity(kCurveWrapRepeat);
    curve.SetPostInfinity(kCurveWrapPingPong);

    CompressedAnimationCurve record;
    record.CompressQuaternionCurve(curve, "Hips/Spine");
    ASSERT_EQ(record.GetTimes().GetItemCount(), 3u);
    // Times are stored as differences in hundredths of a second: 0, 0.5 and 1.25 become 0, 50 and
    // 125, hence 0, 50 and 75. The largest, 75, needs 7 bits.
    EXPECT_EQ(record.GetTimes().GetBitSize(), 7u);
    uint32_t deltas[3] = {};
    record.GetTimes().Unpack(deltas);
    EXPECT_EQ(std::vector<uint32_t>(deltas, deltas + 3), (std::vector<uint32_t>{ 0, 50, 75 }));
    EXPECT_EQ(record.GetValues().GetItemCount(), 3u);
    EXPECT_EQ(record.GetSlopes().GetItemCount(), 12u) << "equal in- and out-slopes store 4 floats a key";
    EXPECT_EQ(record.GetSlopes().GetBitSize(), 6u);

    // Through the stored form.
    const std::vector<uint8_t> bytes = Write(record);
    const CompressedAnimationCurve read = Read(bytes);
    AnimationCurveQuat restored;
    std::string path;
    // The capture starts before decompression, so that a successful one can be shown to log
    // nothing.
    LogCapture log;
    ASSERT_TRUE(read.DecompressQuaternionCurve(restored, path));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(path, "Hips/Spine");
    EXPECT_EQ(restored.GetPreInfinity(), kCurveWrapRepeat);
    EXPECT_EQ(restored.GetPostInfinity(), kCurveWrapPingPong);
    ASSERT_EQ(restored.GetKeyCount(), 3);
    const float times[3] = { 0.0f, 0.5f, 1.25f };
    // Six bits give 63 steps across the range. From -0.4 to 0.5 a step is about 0.0143, and
    // rounding to the nearest one is off by at most half of that, about 0.0071.
    const float slopeStep = record.GetSlopes().GetRange() / 63.0f;
    for (int i = 0; i < 3; ++i)
    {
        const AnimationCurveQuat::Keyframe& original = curve.GetKey(i);
        const AnimationCurveQuat::Keyframe& key = restored.GetKey(i);
        EXPECT_FLOAT_EQ(key.time, times[i]);
        ExpectQuatNear(key.value, original.value, 0.004f, "value");
        ExpectQuatNear(key.inSlope, original.inSlope, slopeStep * 0.5f + 1e-6f, "in-slope");
        // Both slopes come from the same four stored floats, so they must agree exactly and not
        // just within the rounding.
        ExpectQuatNear(key.outSlope, key.inSlope, 0.0f, "out-slope repeats the in-slope");
    }
    // The cache was reset: evaluation at a key gives that key's value.
    ExpectQuatNear(restored.Evaluate(0.5f), restored.GetKey(1).value, 1e-6f, "evaluated");
}

TEST(CompressedAnimationCurve, DifferingSlopesNegativeTimesAndSingleKeys)
{
    // One key whose out-slope differs: 8 floats a key, both kept.
    const struct
    {
        std::vector<AnimationCurveQuat::Keyframe> keys;
        // One key with differing slopes switches the whole curve to 8 floats a key: the first case
        // has two keys and one such difference, and so stores 16 and not 12.
        uint32_t slopeItems;
        // The times expected after the round trip, which are not always the ones put in. From -0.5
        // and 0.5 the start is lost and 0 and 1 remain; 0.004 s is 0.4 hundredths and becomes 0;
        // 5.0e7 s would be 5e9 hundredths and stops at 4294967295, about 42949673 s.
        std::vector<float> times;
    } cases[] = {
        { { Key(0.0f, kTilted, kSlopeA, kSlopeA), Key(1.0f, kHalfTurnY, kSlopeA, kSlopeB) }, 16, { 0.0f, 1.0f } },
        { { Key(0.25f, kTilted, kSlopeB, kSlopeB) }, 4, { 0.25f } },
        { { Key(0.25f, kTilted, kSlopeA, kSlopeB) }, 8, { 0.25f } },
        // Times before 0 are measured from the earliest one.
        { { Key(-0.5f, kTilted, kSlopeA, kSlopeA), Key(0.5f, kTilted, kSlopeA, kSlopeA) }, 8, { 0.0f, 1.0f } },
        // Times closer than 1/100 s share a stored time.
        { { Key(0.0f, kTilted, kSlopeA, kSlopeA), Key(0.004f, kTilted, kSlopeA, kSlopeA) }, 8, { 0.0f, 0.0f } },
        // Hundredths past 32 bits keep the largest.
        { { Key(0.0f, kTilted, kSlopeA, kSlopeA), Key(5.0e7f, kTilted, kSlopeA, kSlopeA) }, 8, { 0.0f, float(4294967295.0 * 0.01) } },
    };
    for (const auto& c : cases)
    {
        const AnimationCurveQuat curve = Curve(c.keys);
        CompressedAnimationCurve record;
        record.CompressQuaternionCurve(curve, "Root");
        EXPECT_EQ(record.GetSlopes().GetItemCount(), c.slopeItems);
        AnimationCurveQuat restored;
        std::string path;
        ASSERT_TRUE(Read(Write(record)).DecompressQuaternionCurve(restored, path));
        ASSERT_EQ(restored.GetKeyCount(), static_cast<int>(c.keys.size()));
        for (size_t i = 0; i < c.keys.size(); ++i)
        {
            const AnimationCurveQuat::Keyframe& key = restored.GetKey(static_cast<int>(i));
            EXPECT_FLOAT_EQ(key.time, c.times[i]) << i;
            // The tolerance leaves room above the half step of about 0.007 that six bits give over
            // the slopes' full span.
            ExpectQuatNear(key.inSlope, c.keys[i].inSlope, 0.02f, "in-slope");
            ExpectQuatNear(key.outSlope, c.keys[i].outSlope, 0.02f, "out-slope");
        }
    }
}

TEST(CompressedAnimationCurve, RecordsWhoseVectorsDisagreeLeaveTheCurveEmpty)
{
    // Records of two and three keys supply the parts of mixed records.
    CompressedAnimationCurve two;
    two.CompressQuaternionCurve(Curve({ Key(0.0f, kTilted, kSlopeA, kSlopeA), Key(1.0f, kTilted, kSlopeA, kSlopeA) }), "Two");
    CompressedAnimationCurve three;
    // The first key's slopes differ, so this record stores 3 * 8 = 24 floats where the two-key
    // record stores 2 * 4 = 8. The mixed cases below rely on both counts.
    three.CompressQuaternionCurve(Curve({ Key(0.0f, kTilted, kSlopeA, kSlopeB), Key(1.0f, kTilted, kSlopeA, kSlopeA),
        Key(2.0f, kTilted, kSlopeA, kSlopeA) }), "Three");
    ASSERT_EQ(three.GetSlopes().GetItemCount(), 24u);
    // Copies are taken because Write needs values it can modify, and each part is used in several
    // mixed records.
    PackedBitVectorInt times2 = two.GetTimes(), times3 = three.GetTimes();
    PackedBitVectorQuat values2 = two.GetValues(), values3 = three.GetValues();
    PackedBitVectorFloat slopes2 = two.GetSlopes(), slopes3 = three.GetSlopes();
    std::string path = "Mixed";
    // The mode before the first key comes first, then the one after the last; they differ so that
    // the checks at the end can tell them apart.
    int32_t modes[2] = { kCurveWrapClamp, kCurveWrapRepeat };

    // Joins the parts in the order the record stores them: path, times, values, slopes, modes. The
    // order must follow the record's own Transfer, or the reader would take one part for another.
    auto stored = [&](PackedBitVectorInt& t, PackedBitVectorQuat& v, PackedBitVectorFloat& s) {
        std::vector<uint8_t> bytes = Write(path);
        for (const std::vector<uint8_t>& part : { Write(t), Write(v), Write(s) })
            bytes.insert(bytes.end(), part.begin(), part.end());
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(modes), reinterpret_cast<uint8_t*>(modes) + sizeof(modes));
        return bytes;
    };
    const struct
    {
        const char* what;
        PackedBitVectorInt* times;
        PackedBitVectorQuat* values;
        PackedBitVectorFloat* slopes;
        // Stands both for the expected return value and for a silent log, since a record that does
        // not fit is reported.
        bool fits;
        // The times give the key count. Three times with the short slopes fail because 3 * 4 = 12
        // floats are needed and 8 are there; two times with 24 floats pass, as the first 8 are
        // enough.
        int keys;
    } cases[] = {
        { "fewer values than keys", &times3, &values2, &slopes3, false, 0 },
        { "more values than keys", &times2, &values3, &slopes2, false, 0 },
        { "too few slopes", &times3, &values3, &slopes2, false, 0 },
        // More slopes than 4 a key but not 8: the in-slopes serve as out-slopes.
        { "extra slopes", &times2, &values2, &slopes3, true, 2 },
        { "agreeing", &times3, &values3, &slopes3, true, 3 },
    };
    for (const auto& c : cases)
    {
        // The curve starts with a key of its own, so a count of 0 shows that a rejected record
        // clears it, and 2 or 3 that an accepted one replaces it.
        AnimationCurveQuat curve = Curve({ Key(5.0f, kTilted, kSlopeA, kSlopeA) });
        std::string restoredPath;
        LogCapture log;
        EXPECT_EQ(Read(stored(*c.times, *c.values, *c.slopes)).DecompressQuaternionCurve(curve, restoredPath), c.fits) << c.what;
        EXPECT_EQ(curve.GetKeyCount(), c.keys) << c.what;
        EXPECT_EQ(log.Messages().empty(), c.fits) << c.what;
        // The path and the modes are expected even from records whose keys are rejected.
        EXPECT_EQ(restoredPath, "Mixed") << c.what;
        EXPECT_EQ(curve.GetPreInfinity(), kCurveWrapClamp) << c.what;
        EXPECT_EQ(curve.GetPostInfinity(), kCurveWrapRepeat) << c.what;
        // The case with extra slopes is the one that ends with two keys, so the check applies to
        // it alone.
        if (c.keys == 2)
            ExpectQuatNear(curve.GetKey(0).outSlope, curve.GetKey(0).inSlope, 0.0f, c.what);
    }
}
