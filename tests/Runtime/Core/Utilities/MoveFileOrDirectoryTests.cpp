// The checks before a move, through recording queries, and the local replacing move on disk.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "Runtime/Core/Utilities/MoveFileOrDirectory.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"

namespace
{
    // Tests MoveFileOrDirectory in two settings. The fixture tests install functions that answer
    // folder questions from a set and record moves without doing them, so only the checks before a
    // move are exercised. The local tests work on real files in a temporary folder. The recording
    // functions are free functions, so they share the set and the list at file level, which the
    // fixture empties before each test.
    std::set<std::string> s_Folders;
    std::vector<std::string> s_Moves;

    bool RecordedIsDirectory(const char* path) { return s_Folders.count(path) != 0; }
    // Reports success each time, so a false result in the table test comes from the checks and not
    // from the move.
    bool RecordedMove(const char* from, const char* to)
    {
        s_Moves.push_back(std::string(from) + ">" + to);
        return true;
    }

    class RecordedMoveTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            s_Folders.clear();
            s_Moves.clear();
            const FileMoveQueries queries = { RecordedIsDirectory, RecordedMove };
            SetFileMoveQueries(&queries);
        }
        // The queries are global; taking them out lets the local tests reach the disk.
        void TearDown() override { SetFileMoveQueries(nullptr); }
    };

    void WriteFile(const std::string& path, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the caller goes on.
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
        // lstat does not follow links, so a symbolic link with no target still counts as something
        // there.
        return ::lstat(path.c_str(), &info) == 0;
    }
}

TEST_F(RecordedMoveTests, ChecksParentAndDestinationFolder)
{
    // Both spellings of the level folder are listed, so the case-only rename finds a folder at its
    // destination and would be refused if the folder test were applied to it.
    s_Folders = { "/data", "/data/Level", "/data/level" };
    const struct
    {
        const char* from;
        const char* to;
        bool result;
        bool moved;
    } cases[] = {
        { "/data/a.txt", "/data/b.txt", true, true }, // parent exists, destination no folder
        { "/data/a.txt", "/missing/b.txt", false, false }, // parent is not a folder
        { "/data/a.txt", "/data/level", false, false }, // destination is a folder
        { "/data/Level", "/data/level", true, true }, // differ only in case: folder test skipped
        { "a.txt", "b.txt", true, true }, // no parent named
    };
    for (const auto& c : cases)
    {
        // Emptied for each row, so the count below is 0 or 1 for that row alone.
        s_Moves.clear();
        EXPECT_EQ(MoveFileOrDirectory(c.from, c.to), c.result) << c.from << " -> " << c.to;
        EXPECT_EQ(s_Moves.size(), c.moved ? 1u : 0u) << c.from << " -> " << c.to;
    }
}

TEST(LocalMoveFileOrDirectory, ReplacesAnExistingFileAndLeavesNoCopy)
{
    TempFolder folder;
    WriteFile(folder.Child("from.txt"), "new");
    WriteFile(folder.Child("to.txt"), "old");
    EXPECT_TRUE(MoveFileOrDirectory(folder.Child("from.txt"), folder.Child("to.txt")));
    EXPECT_EQ(ReadFile(folder.Child("to.txt")), "new");
    // The listing covers the whole folder, so a leftover source or temporary file would show up
    // here.
    EXPECT_EQ(folder.ListNames(), "to.txt");
}

TEST(LocalMoveFileOrDirectory, MovesAFolder)
{
    TempFolder folder;
    // Asserted because WriteFile reports no failure: without the folder, the write below would
    // quietly do nothing.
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
    // The source was never created. The old text must survive, so the destination cannot be
    // deleted before the move is known to work.
    EXPECT_FALSE(MoveFileOrDirectory(folder.Child("absent.txt"), folder.Child("to.txt")));
    EXPECT_TRUE(log.Contains("absent.txt"));
    EXPECT_EQ(ReadFile(folder.Child("to.txt")), "old");
    EXPECT_EQ(folder.ListNames(), "to.txt");
}

TEST(LocalMoveFileOrDirectory, MovingOntoItselfKeepsTheFile)
{
    TempFolder folder;
    WriteFile(folder.Child("same.txt"), "kept");
    // With the same path on both sides, removing the destination first would also remove the
    // source.
    EXPECT_TRUE(MoveFileOrDirectory(folder.Child("same.txt"), folder.Child("same.txt")));
    EXPECT_EQ(ReadFile(folder.Child("same.txt")), "kept");
    EXPECT_EQ(folder.ListNames(), "same.txt");
}
