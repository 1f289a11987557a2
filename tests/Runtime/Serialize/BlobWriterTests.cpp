// Tests of the blob writer: offset widths per build target, byte swapping, block alignment, pointers
// without a target, folding of repeated data, and values that do not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Serialize/BlobWriter.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Copies the range out so that a failed comparison prints both byte lists. Nothing checks the
    // range: from + count must not exceed buffer.size().
    std::vector<uint8_t> WrittenBytes(const BlobBuffer& buffer, size_t from, size_t count)
    {
        return std::vector<uint8_t>(buffer.begin() + long(from), buffer.begin() + long(from + count));
    }

    // Sixteen different bytes, so a copy of the run can match another copy only from its very
    // first byte, never at a shifted position.
    const uint8_t kRun[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };

    // Pushes the target of the pointer just begun, fills it with the run and finishes it.
    void WriteRun(BlobWriter& writer, size_t alignment)
    {
        // The writer must be waiting for a block here, which is the state BeginOffsetPointer(true,
        // ...) leaves behind. A failed ASSERT in this helper leaves only the helper; the calling
        // test carries on.
        ASSERT_TRUE(writer.NeedsBlock());
        writer.PushData(sizeof(kRun), kRun, alignment);
        for (uint8_t byte : kRun)
            writer.Write(byte);
        // Popping makes the enclosing block current again, so the next BeginOffsetPointer writes
        // its field there and not inside the run.
        writer.PopData();
    }
}

TEST(BlobWriter, OffsetWidthFollowsTheTarget)
{
    // Each row gives the target number, the exact bytes expected for the offset field and how far
    // the write offset moves. The value is 16 in every row: the pointer sits at 0 and its target
    // starts right after the 16-byte block, so 16 - 0.
    const struct
    {
        int32_t target;
        std::vector<uint8_t> field;
        size_t advance;
    } cases[] = {
        { 9, { 16, 0, 0, 0 }, 4 },
        { 19, { 16, 0, 0, 0, 0, 0, 0, 0 }, 8 },
        { 24, { 16, 0, 0, 0, 0, 0, 0, 0 }, 8 },
        { 25, { 16, 0, 0, 0, 0, 0, 0, 0 }, 8 },
        // The value fills 4 bytes of an 8-byte field.
        { -2, { 16, 0, 0, 0, 0, 0, 0, 0 }, 8 },
    };
    for (const auto& c : cases)
    {
        BlobBuffer buffer;
        BlobWriter writer(buffer, 0, c.target);
        // A new writer has no block yet, so it asks for one just as it does after a pointer with a
        // target.
        EXPECT_TRUE(writer.NeedsBlock());
        EXPECT_EQ(writer.NeedsOffsetPadding(), c.target == -2) << c.target;
        // Sixteen bytes hold exactly two 8-byte offset fields, so both the pointer with a target
        // and the one without fit for every row.
        writer.PushData(16, nullptr, 4);
        EXPECT_FALSE(writer.NeedsBlock());
        BlobOffsetPointer pointer;
        writer.BeginOffsetPointer(true, &pointer, 4);
        EXPECT_EQ(WrittenBytes(buffer, 0, c.field.size()), c.field) << c.target;
        EXPECT_EQ(writer.GetBlocks().back().writeOffset, c.advance) << c.target;
        EXPECT_EQ(pointer.pointerPosition, 0u);
        EXPECT_EQ(pointer.targetPosition, 16u);
        EXPECT_EQ(pointer.lengthBefore, 16u);
        // The target's block lands where the offset points.
        EXPECT_TRUE(writer.NeedsBlock());
        writer.PushData(4, nullptr, 4);
        EXPECT_EQ(writer.GetBlocks().back().position, 16u) << c.target;
        // Back to the outer block: the second pointer has to follow the first at c.advance, not
        // land in the target's block.
        writer.PopData();

        // Without a target: zero, the same width, and a record that marks the absence.
        writer.BeginOffsetPointer(false, &pointer, 4);
        EXPECT_FALSE(writer.NeedsBlock());
        EXPECT_EQ(WrittenBytes(buffer, c.advance, c.field.size()), std::vector<uint8_t>(c.field.size(), 0)) << c.target;
        EXPECT_EQ(writer.GetBlocks().back().writeOffset, 2 * c.advance) << c.target;
        EXPECT_EQ(pointer.pointerPosition, size_t(0xFFFFF));
        EXPECT_EQ(pointer.targetPosition, size_t(0xFFFFF));
        EXPECT_EQ(pointer.lengthBefore, size_t(0xFFFFF));
        // Sharing is switched on only now, to show that a record marked as absent makes
        // ShareDuplicateData leave the buffer alone even when folding is enabled.
        writer.SetShareData(true);
        const size_t length = buffer.size();
        writer.ShareDuplicateData(pointer, 4);
        EXPECT_EQ(buffer.size(), length);
        EXPECT_EQ(&writer.End(), &writer);
    }
}

TEST(BlobWriter, BigEndianTargetsGetSwappedValuesAndOffsets)
{
    for (int32_t target : { 9, 19 })
    {
        BlobBuffer buffer;
        BlobWriter writer(buffer, kSwapEndianess, target);
        EXPECT_TRUE(writer.SwapsBytes());
        // The values take 4 + 2 + 1 + 1 + 4 = 12 bytes, and the offset adds 4 or 8, so 24 bytes
        // are enough for both targets. The block's end is also a multiple of 8, so the target
        // aligned to 8 starts at 24 without padding.
        writer.PushData(24, nullptr, 4);
        writer.Write(uint32_t(0x01020304));
        writer.Write(uint16_t(0x0506));
        writer.Write(uint8_t(0x07));
        writer.Write(uint8_t(0x08));
        writer.Write(1.0f);
        writer.BeginOffsetPointer(true, nullptr, 8);
        // 1.0f is 0x3F800000 and comes out high byte first like the integers. The two single bytes
        // have no order to swap.
        const std::vector<uint8_t> values = { 1, 2, 3, 4, 5, 6, 7, 8, 0x3F, 0x80, 0, 0 };
        EXPECT_EQ(WrittenBytes(buffer, 0, 12), values) << target;
        // The pointer at 12 refers to 24: 12 bytes on.
        const std::vector<uint8_t> offset = target == 19 ? std::vector<uint8_t>{ 0, 0, 0, 0, 0, 0, 0, 12 } : std::vector<uint8_t>{ 0, 0, 0, 12 };
        EXPECT_EQ(WrittenBytes(buffer, 12, offset.size()), offset) << target;
    }
    // The counterpart without the swap flag: the same integer is stored low byte first.
    BlobBuffer buffer;
    BlobWriter little(buffer, 0, 9);
    little.PushData(4, nullptr, 4);
    little.Write(uint32_t(0x01020304));
    EXPECT_EQ(WrittenBytes(buffer, 0, 4), (std::vector<uint8_t>{ 4, 3, 2, 1 }));
}

TEST(BlobWriter, BlocksStartAlignedAndZeroFilled)
{
    BlobBuffer buffer;
    BlobWriter writer(buffer, 0, 9);
    writer.PushData(10, nullptr, 1);
    // Marks the ten existing bytes, so that the second push is tried on a buffer that isn't all
    // zeros beforehand.
    std::memset(buffer.data(), 0xEE, buffer.size());
    writer.PushData(6, nullptr, 4);
    // The first block ends at 10, which rounds up to 12 for alignment 4. The new block then ends
    // at 12 + 6 = 18, and bytes 10 and 11 are padding that must be zero as well.
    EXPECT_EQ(writer.GetBlocks().back().position, 12u);
    EXPECT_EQ(writer.GetBlocks().back().writeOffset, 0u);
    EXPECT_EQ(buffer.size(), 18u);
    EXPECT_EQ(WrittenBytes(buffer, 10, 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(writer.GetBlocks().size(), 2u);
    writer.PopData();
    writer.PopData();
    EXPECT_TRUE(writer.GetBlocks().empty());
}

TEST(BlobWriter, SharingFoldsARepeatedRunIntoTheFirstCopy)
{
    for (bool share : { false, true })
    {
        BlobBuffer buffer;
        BlobWriter writer(buffer, 0, 9);
        writer.SetShareData(share);
        // Room for two 4-byte offsets, at 0 and 4. The first run therefore fills 8 to 24, and the
        // second starts at 24.
        writer.PushData(8, nullptr, 4);
        BlobOffsetPointer first;
        writer.BeginOffsetPointer(true, &first, 4);
        WriteRun(writer, 4);
        // Called after the run is complete and popped, since the comparison needs the target's
        // final bytes. No earlier copy exists yet, so nothing is dropped.
        writer.ShareDuplicateData(first, 4);
        EXPECT_EQ(buffer.size(), 24u) << "the first copy stays";
        BlobOffsetPointer second;
        writer.BeginOffsetPointer(true, &second, 4);
        WriteRun(writer, 4);
        writer.ShareDuplicateData(second, 4);

        int32_t secondOffset = 0;
        // The second offset is relative to its own position, 4. Folded, it refers to the first run
        // at 8 and holds 4; unfolded, it refers to 24 and holds 20.
        std::memcpy(&secondOffset, buffer.data() + 4, 4);
        if (share)
        {
            EXPECT_EQ(buffer.size(), 24u);
            EXPECT_EQ(secondOffset, 8 - 4);
        }
        else
        {
            EXPECT_EQ(buffer.size(), 40u);
            EXPECT_EQ(secondOffset, 24 - 4);
        }
    }
}

TEST(BlobWriter, FoldingBackwardsStoresANegativeOffsetInEitherWidth)
{
    for (int32_t target : { 9, 24 })
    {
        BlobBuffer buffer;
        BlobWriter writer(buffer, 0, target);
        writer.SetShareData(true);
        const size_t width = target == 24 ? 8 : 4;
        writer.PushData(width, nullptr, 4);
        writer.BeginOffsetPointer(true, nullptr, 4);
        WriteRun(writer, 4);
        // Closes the first structure, so the next push opens a separate block behind the run
        // instead of nesting in it.
        writer.PopData();
        // A later structure that refers to the same run.
        writer.PushData(width, nullptr, 4);
        const size_t structure = writer.GetBlocks().back().position;
        BlobOffsetPointer pointer;
        writer.BeginOffsetPointer(true, &pointer, 4);
        WriteRun(writer, 4);
        writer.ShareDuplicateData(pointer, 4);
        // The second copy of the run is cut off again, which leaves the buffer ending with the
        // structure itself.
        EXPECT_EQ(buffer.size(), structure + width);
        int64_t offset = 0;
        if (width == 8)
            std::memcpy(&offset, buffer.data() + structure, 8);
        else
        {
            // The narrow value goes through an int32_t so that its sign survives the widening.
            // Four bytes copied into a zeroed int64_t would turn -16 into a large positive number.
            int32_t narrow = 0;
            std::memcpy(&narrow, buffer.data() + structure, 4);
            offset = narrow;
        }
        // The first run starts at width. For target 9 that is 4 with the structure at 20, for
        // target 24 it is 8 with the structure at 24, so both give -16.
        EXPECT_EQ(offset, int64_t(width) - int64_t(structure)) << target;
    }
}

TEST(BlobWriter, ARunThatWouldReachIntoTheDroppedTargetIsNotFolded)
{
    BlobBuffer buffer;
    BlobWriter writer(buffer, 0, 9);
    writer.SetShareData(true);
    writer.PushData(4, nullptr, 4);
    BlobOffsetPointer pointer;
    // The target starts at 8; the run at 4 matches it only by borrowing its own first bytes.
    writer.PushData(4, nullptr, 4);
    for (int i = 0; i < 4; ++i)
        writer.Write(uint8_t('A'));
    writer.PopData();
    // The field goes to 0 in the outer block, while the target is placed at the current end of the
    // buffer, 8.
    writer.BeginOffsetPointer(true, &pointer, 4);
    writer.PushData(8, nullptr, 4);
    for (int i = 0; i < 8; ++i)
        writer.Write(uint8_t('A'));
    writer.PopData();
    writer.ShareDuplicateData(pointer, 4);
    // Eight equal bytes do start at 4, but they cover 4 to 12, and 8 to 12 belongs to the target
    // that folding would remove. The target therefore stays: the buffer ends at 16 and the offset
    // is 8 - 0.
    EXPECT_EQ(buffer.size(), 16u);
    int32_t offset = 0;
    std::memcpy(&offset, buffer.data(), 4);
    EXPECT_EQ(offset, 8);
}

TEST(BlobWriter, ValuesThatDoNotFitTheBlockAreRefused)
{
    BlobBuffer buffer;
    BlobWriter writer(buffer, 0, 19);
    LogCapture log;
    // No block has been pushed, so there is nowhere to write: the first of the three messages.
    writer.Write(uint32_t(1));
    writer.PushData(6, nullptr, 4);
    writer.Write(uint32_t(0x11111111));
    // Four of the six bytes are used. A value of four bytes doesn't fit in the remaining two and
    // is refused whole, not cut short.
    writer.Write(uint32_t(0x22222222));
    // Target 19 uses 8-byte offsets, so this is refused too, and the buffer must not grow for it.
    writer.BeginOffsetPointer(true, nullptr, 4);
    EXPECT_EQ(log.Messages().size(), 3u);
    EXPECT_EQ(buffer.size(), 6u);
    EXPECT_EQ(WrittenBytes(buffer, 0, 6), (std::vector<uint8_t>{ 0x11, 0x11, 0x11, 0x11, 0, 0 }));
}
