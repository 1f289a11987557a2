// The checks before a move on the engine's file system, and the local replacing move on disk that
// answers before the file system is built.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MoveFileOrDirectory.h"
#include "tests/Runtime/Files/FilesTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

namespace
{
    // The file system built, its memory handler mounted.
    class FileSystemMoveTests : public FileSystemTest
    {
    protected:
        FileSystemMoveTests() { GetFileSystem()->MountMemoryFileSystem(); }

        void Write(const std::string& path, const std::string& text)
        {
            ASSERT_TRUE(GetFileSystem()->WriteFile(text.data(), text.size(), path.c_str())) << path;
        }
        bool Exists(const std::string& path)
        {
            FileEntry entry(path.c_str());
            return entry.Exists() || GetFileSystem()->IsDirectory(path.c_str());
        }
    };

    void WriteFile(const std::string& path, const std::string& text)
    {
        std::ofstream(path) << text;
    }

    std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    bool SomethingAt(const std::string& path)
    {
        struct stat info;
        return ::lstat(path.c_str(), &info) == 0;
    }
}

TEST_F(FileSystemMoveTests, ChecksParentAndDestinationFolderThroughTheFileSystem)
{
    // The paths are served by the memory handler: only the file system, not the disk, knows them.
    const struct
    {
        const char* to;
        bool result;
    } cases[] = {
        { "mem:/data/b.txt", true }, // parent exists, destination no folder
        { "mem:/missing/b.txt", false }, // parent is not a folder
        { "mem:/data/level", false }, // destination is a folder
    };
    ASSERT_TRUE(GetFileSystem()->CreateDirectories("mem:/data"));
    ASSERT_TRUE(GetFileSystem()->CreateDirectories("mem:/data/level"));
    for (const auto& c : cases)
    {
        Write("mem:/data/a.txt", "moved");
        EXPECT_EQ(MoveFileOrDirectory("mem:/data/a.txt", c.to), c.result) << c.to;
        EXPECT_EQ(Exists("mem:/data/a.txt"), !c.result) << c.to;
        EXPECT_EQ(Exists(c.to), c.result || std::string(c.to) == "mem:/data/level") << c.to;
    }

    // Paths that differ only in letter case skip the folder test: the move replaces the folder
    // (which the memory handler never does, so this one is on the disk).
    const std::string level = m_Temp.Child("Level");
    const std::string lower = m_Temp.Child("level");
    ASSERT_EQ(::mkdir(level.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(lower.c_str(), 0755), 0);
    Write(level + "/inside.txt", "kept");
    EXPECT_TRUE(MoveFileOrDirectory(level, lower));
    EXPECT_FALSE(Exists(level));
    EXPECT_TRUE(Exists(lower + "/inside.txt"));
}

TEST_F(FileSystemMoveTests, APathWithoutAFolderMovesInTheWorkingDirectory)
{
    const std::string here = m_Temp.Child("work");
    ASSERT_EQ(::mkdir(here.c_str(), 0755), 0);
    const std::string previous = FileSystem::SetCurrentDirectory(here.c_str());
    Write(here + "/a.txt", "moved");
    EXPECT_TRUE(MoveFileOrDirectory("a.txt", "b.txt"));
    FileSystem::SetCurrentDirectory(previous.c_str());
    EXPECT_FALSE(Exists(here + "/a.txt"));
    EXPECT_TRUE(Exists(here + "/b.txt"));
}

TEST(LocalMoveFileOrDirectory, ReplacesAnExistingFileAndLeavesNoCopy)
{
    TempFolder folder;
    WriteFile(folder.Child("from.txt"), "new");
    WriteFile(folder.Child("to.txt"), "old");
    EXPECT_TRUE(MoveFileOrDirectory(folder.Child("from.txt"), folder.Child("to.txt")));
    EXPECT_EQ(ReadFile(folder.Child("to.txt")), "new");
    EXPECT_EQ(folder.ListNames(), "to.txt");
}

TEST(LocalMoveFileOrDirectory, MovesAFolder)
{
    TempFolder folder;
    ASSERT_EQ(::mkdir(folder.Child("a").c_str(), 0755), 0);
    WriteFile(folder.Child("a/inside.txt"), "x");
    EXPECT_TRUE(MoveFileOrDirectory(folder.Child("a"), folder.Child("b")));
    EXPECT_EQ(ReadFile(folder.Child("b/inside.txt")), "x");
    EXPECT_FALSE(SomethingAt(folder.Child("a")));
}

TEST(LocalMoveFileOrDirectory, FailedMoveKeepsTheDestination)
{
    TempFolder folder;
    WriteFile(folder.Child("to.txt"), "old");
    LogCapture log;
    EXPECT_FALSE(MoveFileOrDirectory(folder.Child("absent.txt"), folder.Child("to.txt")));
    EXPECT_TRUE(log.Contains("absent.txt"));
    EXPECT_EQ(ReadFile(folder.Child("to.txt")), "old");
    EXPECT_EQ(folder.ListNames(), "to.txt");
}

TEST(LocalMoveFileOrDirectory, MovingOntoItselfKeepsTheFile)
{
    TempFolder folder;
    WriteFile(folder.Child("same.txt"), "kept");
    EXPECT_TRUE(MoveFileOrDirectory(folder.Child("same.txt"), folder.Child("same.txt")));
    EXPECT_EQ(ReadFile(folder.Child("same.txt")), "kept");
    EXPECT_EQ(folder.ListNames(), "same.txt");
}
