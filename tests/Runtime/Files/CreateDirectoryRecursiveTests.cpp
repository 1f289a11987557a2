// Tests of recursive directory creation on a scratch folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Files/CreateDirectoryRecursive.h"
#include "Runtime/Files/FileSystem.h"
#include "tests/Runtime/Files/FilesTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Asks the operating system through stat, not the engine's file system, and follows symbolic
    // links. A missing path and a path that is no directory both give false.
    bool IsDirectory(const std::string& path)
    {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    // Each test gets its own scratch folder. The base is plain testing::Test, so the fixture
    // itself builds no file system object.
    class CreateDirectoryRecursiveTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // mkdtemp replaces the six X characters in place, so this has to be a writable array
            // and not a pointer to a literal. Afterwards the array holds the name of the folder
            // just made.
            char pattern[] = "/tmp/orvix-mkdir-XXXXXX";
            ASSERT_NE(::mkdtemp(pattern), nullptr);
            m_Root = pattern;
        }
        void TearDown() override
        {
            // The overload with an error code reports a failed removal as a test failure instead
            // of throwing out of TearDown.
            std::error_code error;
            std::filesystem::remove_all(m_Root, error);
            EXPECT_FALSE(error) << error.message();
        }
        void MakeFile(const std::string& path)
        {
            // Mode "w" leaves an empty file. The ASSERT below returns from this helper alone; the
            // calling test goes on.
            FILE* file = std::fopen(path.c_str(), "w");
            ASSERT_NE(file, nullptr);
            std::fclose(file);
        }

        std::string m_Root;
    };

    TEST_F(CreateDirectoryRecursiveTest, CreatesEveryMissingLevel)
    {
        // The doubled and the trailing slash must not count as levels with empty names: the path
        // stands for a, a/b and a/b/c.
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
        // Two levels are missing below the file here, so the failure has to travel up through more
        // than one step.
        EXPECT_FALSE(CreateDirectoryRecursive(m_Root + "/file/below/deeper"));
        EXPECT_FALSE(IsDirectory(m_Root + "/file"));
    }

    TEST_F(CreateDirectoryRecursiveTest, FailedCreationIsLogged)
    {
        // A name longer than any file system allows fails for every user, root included.
        const std::string path = m_Root + "/" + std::string(300, 'n');
        // The capture must exist before the call, or the message would be gone by the time it is
        // searched.
        LogCapture log;
        EXPECT_FALSE(CreateDirectoryRecursive(path));
        EXPECT_TRUE(log.Contains("CreateDirectory '" + path + "' failed: "));
    }

    TEST_F(CreateDirectoryRecursiveTest, RelativeNameWithoutSlashIsReallyCreated)
    {
        // The working directory belongs to the whole process. Results are therefore stored in
        // variables and checked after the second chdir, so a failed check cannot leave later tests
        // inside a folder that TearDown removes.
        char previous[4096];
        ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(::chdir(m_Root.c_str()), 0);
        const bool created = CreateDirectoryRecursive("plain");
        const bool exists = IsDirectory(m_Root + "/plain");
        MakeFile(m_Root + "/plainfile");
        const bool overFile = CreateDirectoryRecursive("plainfile");
        ASSERT_EQ(::chdir(previous), 0);

        EXPECT_TRUE(created);
        EXPECT_TRUE(exists);
        EXPECT_FALSE(overFile);
    }

    // With the file system built, its handlers answer: the memory handler's folders are made in
    // memory, and nothing of them reaches the disk.
    class CreateDirectoryOnTheFileSystemTest : public FileSystemTest
    {
    };

    TEST_F(CreateDirectoryOnTheFileSystemTest, PathsOfAMountedHandlerAreCreatedThere)
    {
        GetFileSystem()->MountMemoryFileSystem();
        EXPECT_TRUE(CreateDirectoryRecursive("mem:/cache/blocks"));
        EXPECT_TRUE(GetFileSystem()->IsDirectory("mem:/cache"));
        EXPECT_TRUE(GetFileSystem()->IsDirectory("mem:/cache/blocks"));
        // This is the stat helper above. To the disk, "mem:/cache" is a relative path below a
        // folder named "mem:", which must not have appeared.
        EXPECT_FALSE(IsDirectory("mem:/cache"));

        // A file in the way stops it there too.
        ASSERT_TRUE(GetFileSystem()->WriteFile("x", 1, "mem:/cache/file"));
        EXPECT_FALSE(CreateDirectoryRecursive("mem:/cache/file/below"));
        EXPECT_FALSE(GetFileSystem()->IsDirectory("mem:/cache/file/below"));
    }
}
