// The small engine helpers the particle code leans on: strided vertex channel access, the integer
// hash map's lookup across erased buckets, and how an object reference is written outside storage.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "Runtime/Vertex/VertexData.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"

namespace
{
    // One bit per channel. With the default formats these three take 12 + 12 + 8 = 32 bytes a
    // vertex.
    const uint32_t kPositionNormalUV = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal)
        | (1u << kShaderChannelTexCoord0);

    TEST(VertexChannelIterator, StrideIteratorAddressesOneVertexOfOneChannel)
    {
        VertexData empty;
        // 99 is neither stride the helper can give here, so the check for 1 proves the call wrote
        // it even though it returned null.
        uint32_t stride = 99;
        EXPECT_EQ(empty.GetChannelStrideIterator(kShaderChannelVertex, 0, stride), nullptr);
        EXPECT_EQ(stride, 1u);

        // Position, normal and one UV set interleave into 32-byte vertices.
        VertexData data;
        ASSERT_TRUE(data.Resize(4, kPositionNormalUV, 0, kVertexStreamsSingle, kDefaultChannelFormats));
        // Vertex 2 starts at 2 * 32 = 64, and the normal sits behind the 12 bytes of position,
        // which gives 76.
        uint8_t* normal = data.GetChannelStrideIterator(kShaderChannelNormal, 2, stride);
        EXPECT_EQ(stride, 32u);
        EXPECT_EQ(normal, data.GetData() + 76);

        // The stride is spoiled again, because an absent channel in filled data must give the same
        // answer as empty data.
        stride = 99;
        EXPECT_EQ(data.GetChannelStrideIterator(kShaderChannelColor, 0, stride), nullptr);
        EXPECT_EQ(stride, 1u);
    }

    TEST(VertexChannelIterator, IfFormatTakesOnlyTheAskedFormatAndDimension)
    {
        VertexData data;
        ASSERT_TRUE(data.Resize(4, kPositionNormalUV | (1u << kShaderChannelColor), 0, kVertexStreamsSingle,
            kDefaultChannelFormats));
        struct Case
        {
            int32_t channel;
            uint32_t format;
            // The channel must have at least this many components. The last row's -1 lets the
            // three-component normal through.
            int32_t minimumDimension;
            bool taken;
        };
        const Case cases[] = {
            { kShaderChannelVertex, kChannelFormatFloat, 3, true },
            { kShaderChannelTexCoord0, kChannelFormatFloat, 3, false }, // stored with two components
            { kShaderChannelTexCoord0, kChannelFormatFloat, 2, true },
            { kShaderChannelColor, kChannelFormatFloat, 4, false }, // four bytes, not floats
            { kShaderChannelColor, kChannelFormatColor, 4, true },
            { kShaderChannelTangent, kChannelFormatFloat, 4, false }, // absent
            { kShaderChannelNormal, kChannelFormatFloat, -1, true },
        };
        for (const Case& c : cases)
        {
            uint32_t stride = 99;
            uint8_t* pointer = data.GetChannelIteratorIfFormat(c.channel, c.format, c.minimumDimension, stride);
            // Stays 0 for a refused row. A refusal therefore has to give null and a stride of 0,
            // not the stride of 1 that GetChannelStrideIterator gives for an absent channel.
            uint32_t expectedStride = 0;
            uint8_t* expected = c.taken ? data.GetChannelStrideIterator(c.channel, 0, expectedStride) : nullptr;
            EXPECT_EQ(pointer, expected) << c.channel << " " << c.format << " " << c.minimumDimension;
            EXPECT_EQ(stride, expectedStride) << c.channel;
            EXPECT_EQ(c.taken, pointer != nullptr) << c.channel;
        }
    }

    // Keys that share their first bucket in a table of the given size.
    std::vector<int32_t> CollidingKeys(uint32_t bucketCount, size_t count)
    {
        std::vector<int32_t> keys;
        // The mask picks a bucket only while bucketCount is a power of two. Key 100 sets the home
        // bucket and is itself the first key returned.
        const uint32_t home = HashInt32Key(100) & (bucketCount - 1);
        for (int32_t key = 100; keys.size() < count; ++key)
            if ((HashInt32Key(uint32_t(key)) & (bucketCount - 1)) == home)
                keys.push_back(key);
        return keys;
    }

    TEST(IntHashMapFind, FindsKeysPastErasedBucketsAndAnswersEndOnceEmpty)
    {
        IntHashMap<int> map;
        // These two keys mark empty and erased buckets, so they can't be stored. CollidingKeys
        // counts up from 100 and doesn't reach them.
        map.set_empty_key(-1);
        map.set_deleted_key(-2);
        // Taken before the inserts, since the colliding keys are worked out for this table size.
        const size_t bucketCount = map.bucket_count();
        const std::vector<int32_t> keys = CollidingKeys(uint32_t(bucketCount), 4);
        for (size_t i = 0; i < keys.size(); ++i)
            map[keys[i]] = int(i) + 1;
        // Growth would change the bucket mask and could scatter the keys, and the lookups below
        // would no longer cross erased buckets.
        ASSERT_EQ(map.bucket_count(), bucketCount); // the keys still share their first bucket

        // The first three on the probe path are erased; the last is still reached through them.
        for (size_t i = 0; i < 3; ++i)
            map.erase(keys[i]);
        // A search that stopped at an erased bucket would miss this key. Its value is 4 because
        // index 3 was stored as 3 + 1.
        auto found = map.find(keys[3]);
        ASSERT_NE(found, map.end());
        EXPECT_EQ(found->second, 4);
        EXPECT_EQ(map.find(keys[0]), map.end());

        // Now no live key is left on the path, only erased markers, and a lookup must still come
        // to an end.
        map.erase(keys[3]);
        EXPECT_EQ(map.size(), 0u);
        for (int32_t key : keys)
            EXPECT_EQ(map.find(key), map.end()) << key;
        // Iteration skips the erased buckets as well.
        EXPECT_EQ(map.begin(), map.end());
    }

    // Wraps a single reference, so the bytes written are the reference's alone.
    struct ReferenceHolder
    {
        PPtr<Object> reference;
        static const char* GetTypeString() { return "ReferenceHolder"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(reference, "reference");
        }
    };

    TEST(PPtrTransfer, OutsideStorageTheInstanceIDIsWrittenWithAZeroPath)
    {
        struct Case
        {
            int32_t instanceID;
            std::vector<uint8_t> bytes;
        };
        // Each row is the four-byte ID, lowest byte first, then eight zero bytes of path. -12 is
        // 0xfffffff4, and its sign doesn't spread into the path.
        const Case cases[] = {
            { 0, std::vector<uint8_t>(12, 0) },
            { 0x01020304, { 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0 } },
            { -12, { 0xf4, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0 } },
        };
        for (const Case& c : cases)
        {
            ReferenceHolder holder;
            holder.reference.SetInstanceID(c.instanceID);
            EXPECT_EQ(WriteObjectBytes(holder, 0), c.bytes) << c.instanceID;
        }
    }
}
