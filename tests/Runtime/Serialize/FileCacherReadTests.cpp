// Tests of the file cacher through the asynchronous read manager, and of resource images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/CachedReader.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/ResourceImageFile.h"
#include "Runtime/Core/Transfer/ResourceImage.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The engine's file system and read manager for each test, and a scratch folder for files.
    class FileCacherTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // A writable array, not a string literal: mkdtemp replaces the X characters in place
            // with the name it chose.
            char pattern[] = "/tmp/orvix-serialize-XXXXXX";
            ASSERT_NE(::mkdtemp(pattern), nullptr);
            m_Folder = pattern;
            // The file system is created before the read manager, and TearDown destroys them in
            // the opposite order.
            CreateFileSystem();
            CreateAsyncReadManager();
        }
        void TearDown() override
        {
            DestroyAsyncReadManager();
            DestroyFileSystem();
            // The files go first because rmdir removes only an empty folder. Unlinking a path that
            // a test has already removed just fails, and the result is ignored.
            for (const std::string& path : m_Files)
                ::unlink(path.c_str());
            ::rmdir(m_Folder.c_str());
        }
        // Writes the bytes to the scratch folder, notes the path for TearDown and returns it. The
        // check is an EXPECT because gtest's ASSERT macros can't be used in a function that
        // returns a value.
        std::string WriteFile(const char* name, const std::vector<uint8_t>& bytes)
        {
            const std::string path = m_Folder + "/" + name;
            FILE* file = std::fopen(path.c_str(), "wb");
            EXPECT_NE(file, nullptr);
            if (file != nullptr)
            {
                std::fwrite(bytes.data(), 1, bytes.size(), file);
                std::fclose(file);
            }
            m_Files.push_back(path);
            return path;
        }

        std::string m_Folder;
        std::vector<std::string> m_Files;
    };

    TEST_F(FileCacherTest, BlocksCoverTheFileAndTheLastOneIsShort)
    {
        const std::vector<uint8_t> bytes = PatternBytes(10000, 9);
        const std::string path = WriteFile("blocks.bin", bytes);
        // 10000 bytes in blocks of 7168 make one full block and a last one of 10000 - 7168 = 2832
        // bytes.
        FileCacherRead cacher(path.c_str(), 7168);
        EXPECT_EQ(cacher.GetLength(), 10000u);
        EXPECT_STREQ(cacher.GetSourceName(), path.c_str());

        const uint8_t* start = nullptr;
        const uint8_t* end = nullptr;
        // A successful lock sets start and end to the block's bytes, with end one past the last.
        // Each lock is paired with an unlock of the same block number.
        ASSERT_TRUE(cacher.LockCacheBlock(0, start, end));
        EXPECT_EQ(end - start, 7168);
        EXPECT_EQ(0, std::memcmp(start, bytes.data(), 7168));
        cacher.UnlockCacheBlock(0);
        ASSERT_TRUE(cacher.LockCacheBlock(1, start, end));
        EXPECT_EQ(end - start, 2832);
        EXPECT_EQ(0, std::memcmp(start, bytes.data() + 7168, 2832));
        cacher.UnlockCacheBlock(1);
        // Past the end there is nothing to read, and nothing is asked of the read manager.
        ASSERT_TRUE(cacher.LockCacheBlock(2, start, end));
        EXPECT_EQ(start, end);
        cacher.UnlockCacheBlock(2);
    }

    // Two readers of one block: the block stays resident until both let go, so reads of other blocks
    // (and their read-ahead) go to the other slot and never overwrite what the remaining reader sees.
    // The file opened when the cacher is made is the one read: the read thread takes it over rather
    // than opening the path again, so the bytes and the length agree even when the path is removed
    // (or replaced) in between.
    TEST_F(FileCacherTest, TheFileOpenedAtConstructionIsTheOneRead)
    {
        const std::vector<uint8_t> bytes = PatternBytes(3000, 4);
        const std::string path = WriteFile("removed.bin", bytes);
        FileCacherRead cacher(path.c_str(), 1024);
        ASSERT_TRUE(cacher.Opened());
        // Removing the name doesn't remove an open file's data on POSIX systems. Opening the path
        // again would fail from here on, so the reads below can succeed only through the handle
        // taken at construction.
        ASSERT_EQ(::unlink(path.c_str()), 0);
        LogCapture log;
        std::vector<uint8_t> read(bytes.size());
        // Three blocks cover the file: 1024, 1024 and 952 bytes.
        ASSERT_TRUE(ReadThroughBlocks(cacher, read.data(), 0, read.size()));
        EXPECT_EQ(read, bytes);
        std::vector<uint8_t> tail(500);
        // The other way to read, at a position that is no block boundary. It ends exactly at the
        // file's end, 2500 + 500 = 3000.
        ASSERT_TRUE(cacher.DirectRead(tail.data(), 2500, tail.size()));
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.begin() + 2500));
        EXPECT_TRUE(log.Messages().empty()) << testing::PrintToString(log.Messages());
    }

    TEST_F(FileCacherTest, ABlockLockedByTwoReadersStaysUntilBothLetGo)
    {
        const std::vector<uint8_t> bytes = PatternBytes(1024, 5);
        const std::string path = WriteFile("shared.bin", bytes);
        // 1024 / 128 gives eight full blocks, numbered 0 to 7.
        FileCacherRead cacher(path.c_str(), 128);
        const uint8_t* kept = nullptr;
        const uint8_t* keptEnd = nullptr;
        const uint8_t* start = nullptr;
        const uint8_t* end = nullptr;
        ASSERT_TRUE(cacher.LockCacheBlock(2, kept, keptEnd));
        // The second lock of a resident block gives the same address instead of loading another
        // copy, so the block now has two holders.
        ASSERT_TRUE(cacher.LockCacheBlock(2, start, end));
        EXPECT_EQ(start, kept);
        // One of the two holders lets go. The block must stay where it is, because kept still
        // points into it.
        cacher.UnlockCacheBlock(2);
        // The order mixes a step forward, a jump back to the start and the last block, while block
        // 2 stays held throughout. Each of them has to use the other slot, which is why start must
        // differ from kept.
        for (int64_t block : { 5, 6, 0, 7 })
        {
            ASSERT_TRUE(cacher.LockCacheBlock(block, start, end)) << block;
            EXPECT_NE(start, kept) << block;
            EXPECT_EQ(0, std::memcmp(start, bytes.data() + block * 128, 128)) << block;
            cacher.UnlockCacheBlock(block);
        }
        ASSERT_EQ(keptEnd - kept, 128);
        EXPECT_EQ(0, std::memcmp(kept, bytes.data() + 2 * 128, 128)) << "the block still held was overwritten";
        {
            // Both slots held: a third block cannot be had.
            ASSERT_TRUE(cacher.LockCacheBlock(3, start, end));
            LogCapture log;
            EXPECT_FALSE(cacher.LockCacheBlock(4, start, end));
            EXPECT_TRUE(log.Contains("Every cache block of '" + path + "' is locked; block 4 cannot be read"));
            cacher.UnlockCacheBlock(3);
        }
        // The last holder of block 2 lets go; from here on kept must not be read.
        cacher.UnlockCacheBlock(2);
        // Blocks 4 and 6 are held at the same time, which takes both slots. That works only if the
        // slot of block 2 really became free.
        ASSERT_TRUE(cacher.LockCacheBlock(4, start, end));
        ASSERT_TRUE(cacher.LockCacheBlock(6, start, end)) << "once both readers let go, block 2's slot is free";
        EXPECT_EQ(0, std::memcmp(start, bytes.data() + 6 * 128, 128));
        cacher.UnlockCacheBlock(6);
        cacher.UnlockCacheBlock(4);
    }

    TEST_F(FileCacherTest, ReaderSeesTheWholeFileThroughBlocksAndDirectReads)
    {
        const std::vector<uint8_t> bytes = PatternBytes(50000, 2);
        const std::string path = WriteFile("whole.bin", bytes);
        FileCacherRead cacher(path.c_str(), 4096);
        CachedReader reader;
        // The reader starts at 100 and may read 49900 bytes. Starting off a block boundary makes
        // the first read begin in the middle of block 0.
        reader.InitRead(cacher, 100, bytes.size() - 100);
        std::vector<uint8_t> head(37);
        // This read starts at 137 and ends at 20137, so it begins inside block 0, passes over
        // whole blocks and stops inside block 4.
        std::vector<uint8_t> big(20000);
        std::vector<uint8_t> rest(bytes.size() - 100 - head.size() - big.size());
        reader.Read(head.data(), head.size());
        reader.Read(big.data(), big.size());
        reader.Read(rest.data(), rest.size());
        EXPECT_FALSE(reader.IsOutOfBounds());
        // End gives the position in the file, 50000, not the 49900 bytes read since position 100.
        EXPECT_EQ(reader.End(), bytes.size());
        std::vector<uint8_t> all;
        all.insert(all.end(), head.begin(), head.end());
        all.insert(all.end(), big.begin(), big.end());
        all.insert(all.end(), rest.begin(), rest.end());
        EXPECT_TRUE(std::equal(all.begin(), all.end(), bytes.begin() + 100));
    }

    TEST_F(FileCacherTest, DirectReadPastTheEndFailsInsteadOfReading)
    {
        const std::string path = WriteFile("short.bin", PatternBytes(1000));
        FileCacherRead cacher(path.c_str(), 256);
        std::vector<uint8_t> buffer(200);
        LogCapture log;
        // Only 1000 - 900 = 100 bytes are left and 200 are asked for, so the read is refused.
        EXPECT_FALSE(cacher.DirectRead(buffer.data(), 900, 200));
        EXPECT_TRUE(log.Contains("m_FileSize - position < size"));
        // The limit itself is allowed: 1000 - 800 = 200 is not less than 200.
        EXPECT_TRUE(cacher.DirectRead(buffer.data(), 800, 200));
        // PatternBytes gives the same bytes for the same arguments, so the expected content can be
        // made again here.
        EXPECT_EQ(0, std::memcmp(buffer.data(), PatternBytes(1000).data() + 800, 200));
    }

    // A file that shrinks after its length was taken: the block read comes up short, and the reader
    // reports it and gives zeros rather than whatever the cache buffer held.
    TEST_F(FileCacherTest, FailedBlockReadIsReportedAndNotTakenAsData)
    {
        const std::vector<uint8_t> bytes = PatternBytes(3000, 4);
        const std::string path = WriteFile("shrinking.bin", bytes);
        FileCacherRead cacher(path.c_str(), 1024);
        // The cacher took the length 3000 when it was made. Block 0 is still whole after the cut,
        // but block 1 finds only 1500 - 1024 = 476 of its 1024 bytes.
        ASSERT_EQ(::truncate(path.c_str(), 1500), 0);

        CachedReader reader;
        reader.InitRead(cacher, 0, bytes.size());
        // Exactly one block, so this read needs nothing from the shortened part and must still
        // succeed.
        std::vector<uint8_t> first(1024);
        reader.Read(first.data(), first.size());
        EXPECT_EQ(0, std::memcmp(first.data(), bytes.data(), 1024));
        EXPECT_FALSE(reader.IsOutOfBounds());

        LogCapture log;
        // Filled with 0x77 so that the zeros checked below must have been written by the failed
        // read.
        std::vector<uint8_t> second(100, 0x77);
        reader.Read(second.data(), second.size());
        EXPECT_TRUE(reader.IsOutOfBounds());
        EXPECT_EQ(second, std::vector<uint8_t>(100, 0));
        // The message names the whole block, not the 100 bytes the caller wanted, because blocks
        // are loaded in full.
        EXPECT_TRUE(log.Contains("Could not read 1024 bytes at 1024 of '" + path + "'"));
        EXPECT_TRUE(log.Contains("is corrupted!"));
        reader.End();
    }

    TEST_F(FileCacherTest, ResourceImageReferencesAreCheckedAgainstTheImage)
    {
        const std::vector<uint8_t> imageBytes = PatternBytes(64, 1);
        const std::string imagePath = WriteFile("data.resS", imageBytes);
        // ReadResourceImage hands over an image that the caller must free. This deleter does so
        // with the kMemResource label, also when an ASSERT leaves the test early.
        const auto release = [](ResourceImage* image) { ORVIX_DELETE(image, kMemResource); };
        std::unique_ptr<ResourceImage, decltype(release)> image(ReadResourceImage(imagePath.c_str(), false), release);
        ASSERT_EQ(image->GetSize(), 64u);
        // In streamed mode the image keeps its path but holds no data in memory.
        std::unique_ptr<ResourceImage, decltype(release)> streamed(ReadResourceImage(imagePath.c_str(), true), release);
        EXPECT_EQ(streamed->GetData(), nullptr);
        EXPECT_EQ(streamed->GetPath(), imagePath);

        // A streamed read of a string in resource-image mode: (length, offset), the bytes in the image.
        const uint32_t header[] = { 5, 10, 60, 10 };
        std::vector<uint8_t> stream(reinterpret_cast<const uint8_t*>(header), reinterpret_cast<const uint8_t*>(header) + sizeof header);
        ByteBlocks blocks(stream, 64);
        BinaryReadTransfer transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, stream.size());
        ResourceImageGroup group;
        // The group gets a plain pointer and image remains the owner, so image has to live as long
        // as the reader uses the group.
        group.images[ResourceImageGroup::kResourceSlot] = image.get();
        reader.SetResourceImageGroup(group);

        // Has to be set before the transfer, so that the string is taken as a reference into the
        // image and not as bytes in the stream. One transfer uses the mode up, as the check after
        // it shows, so it is set again for the next reference.
        reader.SetActiveResourceImage(ResourceImageGroup::kResourceSlot);
        std::string text;
        transfer.Transfer(text, "m_Text");
        EXPECT_EQ(text, std::string(imageBytes.begin() + 10, imageBytes.begin() + 15));
        EXPECT_FALSE(reader.IsResourceImageModeActive());

        // 60 bytes at offset 10 run past the 64-byte image.
        LogCapture log;
        reader.SetActiveResourceImage(ResourceImageGroup::kResourceSlot);
        // Starts with one element, so that the empty result shows the failed read cleared the
        // vector instead of leaving it untouched.
        std::vector<uint8_t> data = { 1 };
        transfer.Transfer(data, "m_Data");
        EXPECT_TRUE(data.empty());
        EXPECT_TRUE(log.Contains("lies outside it"));
        // The refused transfer has ended the image mode too, so no image is active. The fetch
        // returns null and its message names 'none'.
        EXPECT_EQ(reader.FetchResourceImageData(0, 1), nullptr);
        EXPECT_TRUE(log.Contains("Resource image for 'none' couldn't be loaded!"));
        reader.End();
    }
}
