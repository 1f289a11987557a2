// Tests of the "res:" handler: asset names from paths, reads, seeks, refusals and its place in the
// file system.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Platform/iOS/AssetCatalogFileSystem.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

namespace
{
    std::string Bytes(size_t count)
    {
        std::string bytes;
        for (size_t i = 0; i < count; ++i)
            bytes.push_back(char('a' + i % 26));
        return bytes;
    }

    class AssetCatalogTest : public testing::Test
    {
    protected:
        AssetCatalogTest() : handler("res:", bundle.Child("Assets")) {}

        void SetUp() override
        {
            ASSERT_EQ(mkdir(bundle.Child("Assets").c_str(), 0755), 0);
            ASSERT_EQ(mkdir(bundle.Child("Assets/ui").c_str(), 0755), 0);
            WriteBytes(bundle.Child("Assets/level1"), Bytes(120));
            WriteBytes(bundle.Child("Assets/empty"), "");
            WriteBytes(bundle.Child("Assets/ui/atlas"), "atlas");
            WriteBytes(bundle.Child("secret"), "outside");
        }

        // An entry bound to the handler without routing through a file system.
        void Bind(FileEntry& entry, const char* path)
        {
            ASSERT_TRUE(entry.SetPath(path));
            handler.InitEntry(entry);
            ASSERT_EQ(entry.handler, &handler);
            ASSERT_EQ(entry.accessorHandler, &handler);
        }

        TempFolder bundle;
        AssetCatalogFileSystemHandler handler;
    };
}

TEST_F(AssetCatalogTest, PathsNameAssetsAfterThePrefixAndItsSlashes)
{
    struct Case
    {
        const char* path;
        const char* name;
        bool exists;
    };
    const Case cases[] = {
        { "res:/level1", "level1", true },
        { "res:level1", "level1", true },
        { "res:///level1", "level1", true },
        { "res:/ui/atlas", "ui/atlas", true },
        { "res:/empty", "empty", true },
        { "res:/missing", "missing", false },
        { "res:", "", false },
        { "res:/ui", "ui", false },
        { "res:/../secret", "../secret", false },
        { "res:/ui/../level1", "ui/../level1", false },
        { "res:/./level1", "./level1", false },
        { "res:/level1/", "level1/", false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(handler.AssetNameFromPath(c.path), c.name);
        FileEntry entry;
        Bind(entry, c.path);
        EXPECT_EQ(handler.Exists(entry), c.exists);
        EXPECT_EQ(handler.Open(entry, FileOpenMode::Read, 0), c.exists);
        if (c.exists)
        {
            EXPECT_TRUE(handler.Close(entry));
        }
        else
        {
            EXPECT_EQ(handler.Size(entry), 0u);
        }
    }
}

TEST_F(AssetCatalogTest, ReadsStopAtTheEndAndMoveThePosition)
{
    FileEntry entry;
    Bind(entry, "res:/level1");
    EXPECT_EQ(handler.Size(entry), 120u) << "size without an open record";
    ASSERT_TRUE(handler.Open(entry, FileOpenMode::Read, 0));
    EXPECT_EQ(handler.Size(entry), 120u);
    const std::string expected = Bytes(120);

    struct Case
    {
        uint64_t position;
        uint64_t size;
        uint64_t expectedCount;
        uint64_t expectedPosition;
    };
    const Case cases[] = {
        { 0, 10, 10, 10 },
        { 90, 100, 30, 120 },
        { 120, 100, 0, 120 },
        { 200, 5, 0, 200 },
        { 119, 1, 1, 120 },
        { 5, 0, 0, 5 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        std::vector<char> buffer(c.size + 1, '#');
        uint64_t count = 999;
        ASSERT_TRUE(handler.ReadAt(entry, c.position, c.size, buffer.data(), &count));
        EXPECT_EQ(count, c.expectedCount);
        EXPECT_EQ(handler.GetPosition(entry), c.expectedPosition);
        if (c.expectedCount != 0)
        {
            EXPECT_EQ(std::string(buffer.data(), count), expected.substr(c.position, count));
        }
        EXPECT_EQ(buffer[count], '#') << "nothing written past the count";
    }

    // Reading at the current position continues from the last read.
    ASSERT_TRUE(handler.Seek(entry, 90, SeekOrigin::Begin));
    char buffer[100];
    uint64_t count = 0;
    ASSERT_TRUE(handler.Read(entry, 100, buffer, &count));
    EXPECT_EQ(count, 30u);
    EXPECT_EQ(handler.GetPosition(entry), 120u);
    ASSERT_TRUE(handler.Read(entry, 100, buffer, &count));
    EXPECT_EQ(count, 0u);
    ASSERT_TRUE(handler.Read(entry, 100, buffer, nullptr)) << "the count is optional";
    EXPECT_FALSE(handler.ReadAt(entry, 0, 10, nullptr, &count)) << "bytes to copy and no buffer";
    EXPECT_TRUE(handler.Close(entry));
}

TEST_F(AssetCatalogTest, SeeksInsideTheAssetSucceedAndOthersChangeNothing)
{
    FileEntry entry;
    Bind(entry, "res:level1");
    ASSERT_TRUE(handler.Open(entry, FileOpenMode::Read, 0));
    struct Case
    {
        int32_t origin;
        int64_t offset;
        bool ok;
        uint64_t expectedPosition;
    };
    // Every case starts at position 50.
    const Case cases[] = {
        { 1, 0, true, 0 },
        { 1, 120, true, 120 },
        { 1, 121, false, 50 },
        { 1, -1, false, 50 },
        { 2, 20, true, 70 },
        { 2, -50, true, 0 },
        { 2, -51, false, 50 },
        { 2, 71, false, 50 },
        { 2, INT64_MAX, false, 50 },
        // From the end the offset is added, as on the local and memory handlers.
        { 3, 0, true, 120 },
        { 3, -120, true, 0 },
        { 3, -20, true, 100 },
        { 3, -121, false, 50 },
        { 3, 1, false, 50 },
        { 3, INT64_MAX, false, 50 },
        { 3, INT64_MIN, false, 50 },
        // An origin the interface does not name is refused.
        { 0, 30, false, 50 },
        { 9, 30, false, 50 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.origin << " " << c.offset);
        ASSERT_TRUE(handler.Seek(entry, 50, SeekOrigin::Begin));
        EXPECT_EQ(handler.Seek(entry, c.offset, static_cast<SeekOrigin>(c.origin)), c.ok);
        EXPECT_EQ(handler.GetPosition(entry), c.expectedPosition);
    }
    EXPECT_TRUE(handler.Close(entry));
}

TEST_F(AssetCatalogTest, ClosedEntriesAndWritesAreRefused)
{
    FileEntry entry;
    Bind(entry, "res:/level1");
    char buffer[4];
    uint64_t count = 7;
    EXPECT_FALSE(handler.Close(entry)) << "not open";
    EXPECT_FALSE(handler.ReadAt(entry, 0, 4, buffer, &count));
    EXPECT_FALSE(handler.Read(entry, 4, buffer, &count));
    EXPECT_FALSE(handler.Seek(entry, 0, SeekOrigin::Begin));
    EXPECT_EQ(handler.GetPosition(entry), 0u);

    for (FileOpenMode mode : { FileOpenMode::Write, FileOpenMode::ReadWrite, FileOpenMode::Append })
    {
        EXPECT_FALSE(handler.Open(entry, mode, 0));
        EXPECT_EQ(entry.lastError, FileError::AccessDenied);
        EXPECT_EQ(entry.handle, nullptr);
    }

    ASSERT_TRUE(handler.Open(entry, FileOpenMode::Read, 0));
    EXPECT_FALSE(handler.Open(entry, FileOpenMode::Read, 0)) << "already open";
    LogCapture log;
    EXPECT_FALSE(handler.Write(entry, 4, "data", &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(handler.WriteAt(entry, 0, 4, "data", &count));
    EXPECT_FALSE(handler.SetLength(entry, 0));
    EXPECT_TRUE(handler.Close(entry));
    EXPECT_EQ(entry.handle, nullptr);
    EXPECT_FALSE(handler.Close(entry));

    // Directory and metadata questions are answered negatively.
    EXPECT_FALSE(handler.IsDirectory(entry));
    EXPECT_FALSE(handler.CreateDirectory(entry));
    EXPECT_FALSE(handler.Delete(entry, true));
    FileEnumerationList list;
    EXPECT_FALSE(handler.Enumerate(entry, list, true, 0));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(handler.GetModificationTime(entry), 0);
    EXPECT_STREQ(handler.GetName(), "AssetCatalog");
    // The writes and the folder operations are logged as unsupported, one line each.
    EXPECT_EQ(log.Messages().size(), 6u);
    EXPECT_TRUE(log.Contains("The AssetCatalog file handler does not support writing ('res:/level1')"));
}

TEST_F(AssetCatalogTest, AnEmptyAssetOpensWithNothingToRead)
{
    FileEntry entry;
    Bind(entry, "res:/empty");
    ASSERT_TRUE(handler.Open(entry, FileOpenMode::Read, 0));
    uint64_t count = 5;
    char buffer[4];
    EXPECT_TRUE(handler.Read(entry, 4, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(handler.Seek(entry, 0, SeekOrigin::End));
    EXPECT_FALSE(handler.Seek(entry, 1, SeekOrigin::Begin));
    EXPECT_TRUE(handler.Close(entry));
}

TEST_F(AssetCatalogTest, PrefixQueriesAndAbsolutePaths)
{
    EXPECT_TRUE(handler.HandlesPath("res:level1"));
    EXPECT_TRUE(handler.IsAbsolutePath("res:/a"));
    EXPECT_FALSE(handler.HandlesPath("/data/res:level1"));
    EXPECT_FALSE(handler.HandlesPath(nullptr));
    EXPECT_EQ(handler.ToAbsolutePath("level1"), "res:/level1");
    EXPECT_EQ(handler.ToAbsolutePath("/level1"), "res:/level1");
}

TEST(AssetCatalogLaunchTests, TheLaunchHandlerServesTheBundleThroughTheFileSystem)
{
    TempFolder bundle;
    ASSERT_EQ(mkdir(bundle.Child("Assets").c_str(), 0755), 0);
    WriteBytes(bundle.Child("Assets/config"), "0123456789");
    CreateFileSystem();
    AssetCatalogFileSystemHandler* handler = CreateAssetCatalogFileSystemHandler(bundle.Path());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(GetAssetCatalogFileSystemHandler(), handler);
    EXPECT_EQ(CreateAssetCatalogFileSystemHandler(bundle.Path()), handler) << "one handler per process";
    FileSystem& fileSystem = *GetFileSystem();
    EXPECT_TRUE(fileSystem.IsMounted(handler));
    EXPECT_EQ(handler->GetPrefix(), "res:");

    EXPECT_TRUE(fileSystem.Exists("res:/config"));
    EXPECT_EQ(fileSystem.GetFileSize("res:config"), 10u);
    char buffer[4] = {};
    EXPECT_TRUE(fileSystem.ReadFromFile("res:/config", buffer, 3, 4));
    EXPECT_EQ(std::string(buffer, 4), "3456");
    EXPECT_FALSE(fileSystem.Exists("res:/absent"));
    EXPECT_FALSE(fileSystem.WriteFile("x", 1, "res:/config"));

    DestroyAssetCatalogFileSystemHandler();
    EXPECT_EQ(GetAssetCatalogFileSystemHandler(), nullptr);
    EXPECT_FALSE(fileSystem.Exists("res:/config"));
    DestroyFileSystem();
}
