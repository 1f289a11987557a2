// Tests of one-block memory file data: growth, gaps and borrowed buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/SingleBlockMemoryFileData.h"

// Exercises data kept in one contiguous buffer, first owned and then borrowed from the caller.
// Owned data grows on a write or resize past its end and fills new space with zeros. Borrowed data
// keeps its fixed size, so writes are cut at the end and growth is refused.
TEST(SingleBlockMemoryFileDataTests, GrowsAndFillsGapsWithZeros)
{
    SingleBlockMemoryFileData* data = ORVIX_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile);
    EXPECT_EQ(data->LockData(), nullptr);
    data->UnlockData(nullptr);
    EXPECT_EQ(data->Write(0, 3, "abc"), 3u);
    // The data ends at 3, so writing at 10 leaves a gap of seven bytes, 3 to 9, that must read as
    // zeros.
    EXPECT_EQ(data->Write(10, 2, "yz"), 2u);
    EXPECT_EQ(data->Size(), 12u);
    char buffer[12];
    EXPECT_EQ(data->Read(0, 12, buffer), 12u);
    // The explicit length is needed because the expected text contains zero bytes that would
    // otherwise end it after "abc".
    EXPECT_EQ(std::string(buffer, 12), std::string("abc\0\0\0\0\0\0\0yz", 12));
    EXPECT_EQ(data->Read(12, 1, buffer), 0u);
    EXPECT_EQ(data->Write(0, 0, "x"), 0u);

    // Shrinking to 2 and growing to 5 must not bring back the old 'c' at index 2.
    EXPECT_TRUE(data->SetSize(2));
    EXPECT_TRUE(data->SetSize(5));
    EXPECT_EQ(data->Read(0, 5, buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), std::string("ab\0\0\0", 5));
    char* locked = static_cast<char*>(data->LockData());
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked[1], 'b');
    data->UnlockData(locked);
    data->Release();
}

TEST(SingleBlockMemoryFileDataTests, BorrowedBytesAreNeverGrownOrFreed)
{
    char bytes[6];
    std::memcpy(bytes, "012345", 6);
    SingleBlockMemoryFileData* data = ORVIX_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, bytes, 6, false);
    EXPECT_EQ(data->LockData(), bytes) << "published without a copy";
    data->UnlockData(bytes);
    // Two bytes remain from offset 4 to the end at 6, so "ab" is stored and "cd" is dropped.
    EXPECT_EQ(data->Write(4, 4, "abcd"), 2u);
    EXPECT_EQ(data->Write(6, 1, "z"), 0u);
    EXPECT_FALSE(data->SetSize(7));
    EXPECT_EQ(data->Size(), 6u);
    data->Release();
    // The array is still readable after the release, and it shows that the write went straight
    // into the caller's bytes.
    EXPECT_EQ(std::string(bytes, 6), "0123ab");
}
