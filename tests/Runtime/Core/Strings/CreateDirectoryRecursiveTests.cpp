// Tests of recursive directory creation on a scratch folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Strings/CreateDirectoryRecursive.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Runs recursive directory creation against a real scratch folder, then against replaceable
    // folder queries. The fixture makes a uniquely named folder before each of its tests and
    // removes it afterwards, so those tests build their paths below m_Root. Results are checked
    // with a direct stat call, which does not depend on the code under test. The last test uses no
    // fixture and swaps in an in-memory set of folders for the duration of one call.
    bool IsDirectory(const std::string& path)
    {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    class CreateDirectoryRecursiveTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // mkdtemp overwrites the XXXXXX in place, so this must be a writable array, and it
            // holds the real folder name only after the call.
            char pattern[] = "/tmp/orvix-mkdir-XXXXXX";
            ASSERT_NE(::mkdtemp(pattern), nullptr);
            m_Root = pattern;
        }
        void TearDown() override
        {
            // With an error_code, remove_all reports an error without throwing, so a failed
            // cleanup shows up as an ordinary test failure.
            std::error_code error;
            std::filesystem::remove_all(m_Root, error);
            EXPECT_FALSE(error) << error.message();
        }
        void MakeFile(const std::string& path)
        {
            FILE* file = std::fopen(path.c_str(), "w");
            // A failed ASSERT returns from this helper only; the calling test carries on.
            ASSERT_NE(file, nullptr);
            std::fclose(file);
        }

        std::string m_Root;
    };

    TEST_F(CreateDirectoryRecursiveTest, CreatesEveryMissingLevel)
    {
        // The doubled and the trailing slash must not count as levels: the path stands for a, a/b
        // and a/b/c.
        const std::string path = m_Root + "/a/b//c/";
        EXPECT_TRUE(CreateDirectoryRecursive(path));
        EXPECT_TRUE(IsDirectory(m_Root + "/a"));
        EXPECT_TRUE(IsDirectory(m_Root + "/a/b"));
        EXPECT_TRUE(IsDirectory(m_Root + "/a/b/c"));
        // Existing directories, and the empty path, are success without change.
        EXPECT_TRUE(CreateDirectoryRecursive(m_Root + "/a/b"));
        EXPECT_TRUE(CreateDirectoryRecursive(""));
    }

    TEST_F(CreateDirectoryRecursiveTest, FailsWhenAFileIsInTheWay)
    {
        MakeFile(m_Root + "/file");
        EXPECT_FALSE(CreateDirectoryRecursive(m_Root + "/file"));
        EXPECT_FALSE(CreateDirectoryRecursive(m_Root + "/file/below"));
        EXPECT_FALSE(CreateDirectoryRecursive(m_Root + "/file/below/deeper"));
        // The failed calls must not have replaced the file with a directory.
        EXPECT_FALSE(IsDirectory(m_Root + "/file"));
    }

    TEST_F(CreateDirectoryRecursiveTest, FailedCreationIsLogged)
    {
        // A name longer than any file system allows fails for every user, root included.
        const std::string path = m_Root + "/" + std::string(300, 'n');
        // The capture has to exist before the call whose message it collects.
        LogCapture log;
        EXPECT_FALSE(CreateDirectoryRecursive(path));
        EXPECT_TRUE(log.Contains("CreateDirectory '" + path + "' failed: "));
    }

    TEST_F(CreateDirectoryRecursiveTest, RelativeNameWithoutSlashIsReallyCreated)
    {
        char previous[4096];
        ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(::chdir(m_Root.c_str()), 0);
        // The working directory belongs to the whole process, so results are only stored here and
        // checked after the switch back.
        const bool created = CreateDirectoryRecursive("plain");
        const bool exists = IsDirectory(m_Root + "/plain");
        MakeFile(m_Root + "/plainfile");
        const bool overFile = CreateDirectoryRecursive("plainfile");
        ASSERT_EQ(::chdir(previous), 0);

        EXPECT_TRUE(created);
        EXPECT_TRUE(exists);
        EXPECT_FALSE(overFile);
    }

    // A file system with its own idea of which folders exist (as "mem:/" has) must be asked, not the
    // local disk: nothing here exists on disk.
    struct FakeFolders
    {
        // The callbacks are static and have no object to keep state in, so they share this one
        // set.
        static std::set<std::string>& Folders()
        {
            static std::set<std::string> folders;
            return folders;
        }
        static bool IsDirectory(const char* path) { return Folders().count(path) != 0; }
        static bool Exists(const char*) { return false; }
        static bool CreateDirectory(const char* path)
        {
            Folders().insert(path);
            return true;
        }
    };

    TEST(CreateDirectoryRecursiveQueries, InstalledQueriesAnswerInsteadOfTheDisk)
    {
        // With the root already present, two levels remain to be created: mem:/cache, then
        // mem:/cache/blocks.
        FakeFolders::Folders() = { "mem:" };
        const DirectoryQueries queries = { FakeFolders::IsDirectory, FakeFolders::Exists, FakeFolders::CreateDirectory };
        SetDirectoryQueries(&queries);
        const bool created = CreateDirectoryRecursive("mem:/cache/blocks");
        // Reset before the checks, so that later tests do not reach the fake.
        SetDirectoryQueries(nullptr);

        EXPECT_TRUE(created);
        EXPECT_EQ(FakeFolders::Folders(), (std::set<std::string>{ "mem:", "mem:/cache", "mem:/cache/blocks" }));
        // This is the stat helper at the top, not FakeFolders::IsDirectory, so it shows the disk
        // was left alone.
        EXPECT_FALSE(IsDirectory("mem:/cache"));
    }
}
