// Tests of block-table memory file data: block borders, holes, truncation and contiguous views.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"
#include "tests/Runtime/Files/FilesTestSupport.h"

namespace
{
    // Runs the block table through writes, reads, size changes and locked views, and checks which
    // blocks exist as well as which bytes come back. Each test gets a fresh, empty data object,
    // whose one reference the fixture releases at the end. Offsets are chosen around blocks of
    // 8192 bytes, so block 1 starts at 8192 and block 2 at 16384. Reads go through a helper that
    // returns just the bytes the data object reported.
    class MultiBlocksMemoryFileDataTests : public ::testing::Test
    {
    protected:
        MultiBlocksMemoryFileDataTests() : m_Data(ORVIX_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile)) {}
        ~MultiBlocksMemoryFileDataTests() override { m_Data->Release(); }

        std::vector<uint8_t> ReadAll(uint64_t offset, uint64_t size)
        {
            // The 0xEE filler makes skipped bytes visible: a hole must be written to the buffer as
            // zeros, not merely counted as read.
            std::vector<uint8_t> bytes(size, 0xEE);
            // Cutting the vector to the returned count lets a short read show up as a shorter
            // vector.
            bytes.resize(m_Data->Read(offset, size, bytes.data()));
            return bytes;
        }

        MultiBlocksMemoryFileData* m_Data;
    };
}

TEST_F(MultiBlocksMemoryFileDataTests, ReadsCrossBlockBordersAndStopAtTheEnd)
{
    const std::vector<uint8_t> bytes = PatternBytes(10000);
    EXPECT_EQ(m_Data->Write(0, bytes.size(), bytes.data()), 10000u);
    EXPECT_EQ(m_Data->Size(), 10000u);
    EXPECT_TRUE(m_Data->IsBlockAllocated(0));
    EXPECT_TRUE(m_Data->IsBlockAllocated(1));
    EXPECT_FALSE(m_Data->IsBlockAllocated(2));

    // Bytes 8190 to 8289 take two bytes from block 0 and 98 from block 1.
    EXPECT_EQ(ReadAll(8190, 100), std::vector<uint8_t>(bytes.begin() + 8190, bytes.begin() + 8290));
    // Ten bytes remain from 9990, so a request for 100 returns 10.
    EXPECT_EQ(ReadAll(9990, 100), std::vector<uint8_t>(bytes.begin() + 9990, bytes.end()));
    EXPECT_TRUE(ReadAll(20000, 100).empty());
    EXPECT_TRUE(ReadAll(10000, 1).empty());
}

TEST_F(MultiBlocksMemoryFileDataTests, HolesReadAsZeros)
{
    const std::vector<uint8_t> bytes = PatternBytes(100, 3);
    // Offset 20000 is 2 * 8192 + 3616, so the write touches block 2 alone and leaves blocks 0 and
    // 1 as holes.
    EXPECT_EQ(m_Data->Write(20000, bytes.size(), bytes.data()), 100u);
    EXPECT_EQ(m_Data->Size(), 20100u);
    EXPECT_FALSE(m_Data->IsBlockAllocated(0));
    EXPECT_FALSE(m_Data->IsBlockAllocated(1));
    EXPECT_TRUE(m_Data->IsBlockAllocated(2));
    EXPECT_EQ(ReadAll(0, 16384), std::vector<uint8_t>(16384, 0));
    // Bytes of the written block before the write were never stored.
    EXPECT_EQ(ReadAll(16384, 20000 - 16384), std::vector<uint8_t>(20000 - 16384, 0));
    EXPECT_EQ(ReadAll(20000, 100), bytes);
}

TEST_F(MultiBlocksMemoryFileDataTests, TruncationKeepsTheHeadAndRegrowthBringsZeros)
{
    const std::vector<uint8_t> bytes = PatternBytes(20000, 5);
    m_Data->Write(0, bytes.size(), bytes.data());
    // The cut at 9000 falls 808 bytes into block 1, which stays allocated, while block 2 is
    // dropped.
    EXPECT_TRUE(m_Data->SetSize(9000));
    EXPECT_EQ(m_Data->Size(), 9000u);
    EXPECT_FALSE(m_Data->IsBlockAllocated(2));
    EXPECT_EQ(ReadAll(0, 20000), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9000));

    // The old bytes after the cut must not come back when the file grows again.
    EXPECT_TRUE(m_Data->SetSize(20000));
    // This range covers both the tail of the kept block 1, where old bytes could linger, and the
    // dropped block 2.
    EXPECT_EQ(ReadAll(9000, 11000), std::vector<uint8_t>(11000, 0));
    EXPECT_EQ(ReadAll(0, 9000), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9000));
}

TEST_F(MultiBlocksMemoryFileDataTests, LockDataGivesOneBlockOrAContiguousCopy)
{
    // Empty data has no view to give, and unlocking that null result must be harmless.
    EXPECT_EQ(m_Data->LockData(), nullptr);
    m_Data->UnlockData(nullptr);

    // Sized but never written: still a readable block of zeros.
    m_Data->SetSize(16);
    uint8_t* sized = static_cast<uint8_t*>(m_Data->LockData());
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(sized, sized + 16), std::vector<uint8_t>(16, 0));
    m_Data->UnlockData(sized);

    // These bytes span three blocks, so no single block can serve as the view; comparing the full
    // length proves the pieces are joined in order.
    const std::vector<uint8_t> bytes = PatternBytes(20000, 9);
    m_Data->Write(0, bytes.size(), bytes.data());
    uint8_t* whole = static_cast<uint8_t*>(m_Data->LockData());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::memcmp(whole, bytes.data(), bytes.size()), 0);
    m_Data->UnlockData(whole);
}
