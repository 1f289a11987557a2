// Tests of open memory files: seeking (the same as on the local disk), modes and lengths.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MultiBlocksMemoryFileData.h"

namespace
{
    // A file of "0123456789" open in the given mode.
    class TenBytes
    {
    public:
        // Members are built in declaration order, so m_Data exists before m_File is constructed on
        // it.
        explicit TenBytes(FileOpenMode mode)
            : m_Data(ORVIX_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile))
            , m_File(m_Data, mode, kMemFile)
        {
            // The digits go in through the data object rather than the file, so a fixture opened
            // for Read, whose file refuses writes, still gets its content.
            m_Data->Write(0, 10, "0123456789");
            // The creation reference is dropped once m_File has been built on the data. After this
            // the tests reach the data through m_File alone.
            m_Data->Release();
        }
        MemoryFile& File() { return m_File; }

    private:
        MultiBlocksMemoryFileData* m_Data;
        MemoryFile m_File;
    };
}

TEST(MemoryFileTests, SeekingMatchesTheLocalDisk)
{
    struct Case
    {
        int64_t offset;
        SeekOrigin origin;
        bool accepted;
        // Position after the call: the target of an accepted seek, or the starting 4 when the seek
        // is refused.
        uint64_t expected;
    };
    // Each case starts from position 4; End counts the offset from the end as the disk handler does.
    const Case cases[] = {
        { 2, SeekOrigin::Begin, true, 2 },
        { 3, SeekOrigin::Current, true, 7 },
        { -4, SeekOrigin::Current, true, 0 },
        { -5, SeekOrigin::Current, false, 4 },
        { -3, SeekOrigin::End, true, 7 },
        { 0, SeekOrigin::End, true, 10 },
        { 3, SeekOrigin::End, false, 4 },
        { -11, SeekOrigin::End, false, 4 },
        { 11, SeekOrigin::Begin, false, 4 },
        { 5, SeekOrigin(0), true, 5 },
        { INT64_MIN, SeekOrigin::Current, false, 4 },
        { INT64_MAX, SeekOrigin::Current, false, 4 },
    };
    TenBytes ten(FileOpenMode::Read);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        // Going back to 4 keeps the cases independent and gives the refused ones a known position
        // to preserve.
        ASSERT_TRUE(ten.File().Seek(4, SeekOrigin::Begin));
        // From position 4, Current -5 would land on -1 and is refused, while End -3 gives 10 - 3 =
        // 7. Exactly 10, the end itself, is allowed, but 11 is not. INT64_MAX added to 4 does not
        // fit a signed 64-bit value, so that case needs a refusal rather than a wrapped position.
        EXPECT_EQ(ten.File().Seek(c.offset, c.origin), c.accepted);
        EXPECT_EQ(ten.File().GetPosition(), c.expected);
    }
    char byte = 0;
    uint64_t count = 0;
    ASSERT_TRUE(ten.File().Seek(-1, SeekOrigin::End));
    EXPECT_TRUE(ten.File().Read(1, &byte, &count));
    EXPECT_EQ(byte, '9');
}

TEST(MemoryFileTests, ModesGateReadsWritesAndLengths)
{
    char buffer[4] = {};
    // A nonzero start shows that a refused read resets the count itself.
    uint64_t count = 7;
    TenBytes writeOnly(FileOpenMode::Write);
    EXPECT_FALSE(writeOnly.File().ReadAt(0, 4, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(writeOnly.File().SetLength(3));
    EXPECT_EQ(writeOnly.File().Size(), 3u);

    TenBytes readOnly(FileOpenMode::Read);
    EXPECT_FALSE(readOnly.File().WriteAt(0, 1, "x", &count));
    EXPECT_FALSE(readOnly.File().SetLength(0));
    EXPECT_TRUE(readOnly.File().ReadAt(20, 4, buffer, &count)) << "beyond the end: true with nothing";
    EXPECT_EQ(count, 0u);

    TenBytes both(FileOpenMode::ReadWrite);
    // Four bytes at offset 8 end at 12, two past the old end, so the file has to grow. The
    // position follows the write to 12.
    EXPECT_TRUE(both.File().WriteAt(8, 4, "WXYZ", &count));
    EXPECT_EQ(both.File().GetPosition(), 12u);
    EXPECT_TRUE(both.File().ReadAt(7, 4, buffer, &count));
    // Offset 7 still holds its digit and offsets 8 to 10 hold W, X and Y; the Z at 11 lies outside
    // the four bytes read.
    EXPECT_EQ(std::string(buffer, 4), "7WXY");

    EXPECT_TRUE(both.File().Close());
    EXPECT_FALSE(both.File().IsValid());
    EXPECT_FALSE(both.File().Seek(0, SeekOrigin::Begin));
    EXPECT_FALSE(both.File().ReadAt(0, 1, buffer, &count));
    EXPECT_EQ(both.File().Size(), 0u);
}
