// Tests of the serialized form of the core value types: stream order of matrices, hashes and packed
// colours, and the repairs that run after a gradient or a curve is read.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Color/Gradient.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Wraps one value as an object with a single field, which lets the object helpers write, read,
    // convert and describe it. Transfer is a template so that the same field declaration serves
    // every transfer type.
    template<class T>
    struct Box
    {
        T m_Value;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(m_Value, "m_Value"); }
        static const char* GetTypeString() { return "Box"; }
    };

    TEST(CoreValueTransfer, MatrixIsStoredRowByRow)
    {
        Box<Matrix4x4f> box;
        // Each element holds its own index, so the stored numbers show directly where they came
        // from. Stored position row * 4 + column holds m_Data[row + column * 4]; position 1, for
        // example, holds element 4.
        for (int i = 0; i < 16; ++i)
            box.m_Value.m_Data[i] = static_cast<float>(i);
        const std::vector<uint8_t> bytes = WriteObjectBytes(box);
        ASSERT_EQ(bytes.size(), 64u);
        std::vector<float> stored(16);
        std::memcpy(stored.data(), bytes.data(), 64);
        EXPECT_EQ(stored, (std::vector<float>{ 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15 }));
        TypeTree tree;
        DescribeObject(box, tree);
        // The path goes from the root to m_Value, to its first element and on to the second. The
        // name e01 at that place shows that the type tree lists the elements in the stored order,
        // row 0 and column 1.
        EXPECT_STREQ(tree.Root().FirstChild().FirstChild().NextSibling().Name(), "e01");
    }

    TEST(CoreValueTransfer, HashBytesAndPackedColoursKeepTheirByteOrder)
    {
        Box<Hash128> hash;
        // The values run from 0 to 45 and are all different, so any exchange of two bytes would
        // show.
        for (int i = 0; i < 16; ++i)
            hash.m_Value.SetByte(i, static_cast<uint8_t>(i * 3));
        std::vector<uint8_t> bytes = WriteObjectBytes(hash);
        ASSERT_EQ(bytes.size(), 16u);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(bytes[static_cast<size_t>(i)], i * 3);

        Box<ColorRGBA32> colour;
        colour.m_Value = ColorRGBA32(0x11, 0x22, 0x33, 0x44);
        bytes = WriteObjectBytes(colour);
        EXPECT_EQ(bytes, (std::vector<uint8_t>{ 0x11, 0x22, 0x33, 0x44 }));
        // Big-endian data holds the word reversed; the swapped read gives the same colour back.
        TypeTree tree;
        DescribeObject(colour, tree);
        Box<ColorRGBA32> fromBig;
        ReadObjectBytes<SwappedBinaryReadTransfer>(fromBig, SwapStreamByTypeTree(tree, bytes));
        EXPECT_EQ(fromBig.m_Value, colour.m_Value);
    }

    // Key counts come from data: every read kind repairs them the same way.
    TEST(CoreValueTransfer, GradientCountsAreRepairedAfterEveryRead)
    {
        RegisterAllConverters();
        Box<GradientNEW> stored;
        stored.m_Value.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
        // Both counts are out of range in opposite directions: no colour keys at all, and more
        // alpha keys than the gradient can hold.
        stored.m_Value.m_NumColorKeys = 0;
        stored.m_Value.m_NumAlphaKeys = 12;
        const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
        EXPECT_EQ(bytes.size(), 68u);
        TypeTree tree;
        DescribeObject(stored, tree);
        const std::vector<uint8_t> big = SwapStreamByTypeTree(tree, bytes);
        // Kind 0 reads the native bytes, kind 1 the swapped ones, and kind 2 goes through the type
        // tree conversion. All three must end with the same repaired gradient.
        for (int kind = 0; kind < 3; ++kind)
        {
            // A new capture for each kind, so that a message from an earlier pass can't satisfy
            // the check at the end of this one.
            LogCapture log;
            Box<GradientNEW> read;
            if (kind == 0)
                ReadObjectBytes<BinaryReadTransfer>(read, bytes, 16);
            else if (kind == 1)
                ReadObjectBytes<SwappedBinaryReadTransfer>(read, big, 16);
            else
                ConvertObjectBytes(read, tree, bytes);
            // Zero colour keys become two. Key 1 takes the red value 10 that was set in key 0 and
            // stands at kTimeOne, while the alpha count of 12 is brought down to kMaxKeys.
            EXPECT_EQ(read.m_Value.m_NumColorKeys, 2) << "kind " << kind;
            EXPECT_EQ(read.m_Value.m_NumAlphaKeys, GradientNEW::kMaxKeys) << "kind " << kind;
            EXPECT_EQ(read.m_Value.m_Keys[1].r, 10) << "kind " << kind;
            EXPECT_EQ(read.m_Value.m_ColorTimes[1], GradientNEW::kTimeOne) << "kind " << kind;
            EXPECT_TRUE(log.Contains("alpha keys")) << "kind " << kind;
        }
    }

    // A curve that was evaluated before the read must not answer from its old segment afterwards.
    TEST(CoreValueTransfer, CurveReadStartsAFreshEvaluationCache)
    {
        Box<AnimationCurve> stored;
        stored.m_Value.AddKey(AnimationCurve::Keyframe(0.0f, 10.0f));
        stored.m_Value.AddKey(AnimationCurve::Keyframe(1.0f, 10.0f));
        const std::vector<uint8_t> bytes = WriteObjectBytes(stored);

        Box<AnimationCurve> read;
        read.m_Value.AddKey(AnimationCurve::Keyframe(0.0f, 0.0f));
        read.m_Value.AddKey(AnimationCurve::Keyframe(1.0f, 0.0f));
        // This evaluation must come before the read, because it is what fills the cache. The curve
        // read next has its keys at the same times, so a kept segment would still cover 0.5 and
        // answer 0 instead of 10.
        EXPECT_EQ(read.m_Value.Evaluate(0.5f), 0.0f);
        ReadObjectBytes<BinaryReadTransfer>(read, bytes);
        EXPECT_EQ(read.m_Value.GetKeyCount(), 2);
        EXPECT_EQ(read.m_Value.Evaluate(0.5f), 10.0f);
    }
}
