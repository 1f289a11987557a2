// Replacing a local file whole: what it writes, what it refuses and what it leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "Runtime/Files/ReplaceLocalFile.h"
#include "tests/Support/TempFolder.h"

namespace
{
    // Checks replacement from both sides: a regular or absent target ends up with exactly the new
    // bytes, and a refused target stays untouched. Every call gets a path, a byte count and an
    // error string that is examined on failure. After the calls the folder listing is compared
    // name by name, which exposes a leftover temporary as well as a lost entry. Links are
    // inspected as links, so that a change to the link and a change to its target can be told
    // apart.
    TEST(ReplaceLocalFileTest, AFileIsReplacedWholeAndNoTemporaryIsLeft)
    {
        TempFolder folder;
        const std::string path = folder.Child("shot.png");
        std::string error;
        ASSERT_TRUE(ReplaceLocalFile(path, "first", 5, error)) << error;
        EXPECT_EQ(ReadBytes(path), "first");
        // The old content is longer than the new, so overwriting in place without truncation would
        // leave a tail behind "new".
        WriteBytes(path, "a much longer old content");
        ASSERT_TRUE(ReplaceLocalFile(path, "new", 3, error)) << error;
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(folder.ListNames(), "shot.png");

        // A link planted where a fixed temporary name would be is neither written through nor moved.
        const std::string victim = folder.Child("victim");
        WriteBytes(victim, "precious");
        ASSERT_EQ(symlink(victim.c_str(), (path + ".tmp").c_str()), 0);
        ASSERT_TRUE(ReplaceLocalFile(path, "again", 5, error)) << error;
        EXPECT_EQ(ReadBytes(path), "again");
        EXPECT_EQ(ReadBytes(victim), "precious");
        // The planted link still has its name and no further entry has appeared.
        EXPECT_EQ(folder.ListNames(), "shot.png shot.png.tmp victim");
    }

    TEST(ReplaceLocalFileTest, WhatIsNotARegularFileIsRefusedAndLeftAsItIs)
    {
        TempFolder folder;
        const std::string victim = folder.Child("victim");
        WriteBytes(victim, "precious");
        const std::string pipe = folder.Child("pipe");
        // Opening a FIFO for writing normally blocks until a reader appears, so the refusal has to
        // come without such an open.
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        const std::string subfolder = folder.Child("folder");
        ASSERT_EQ(mkdir(subfolder.c_str(), 0700), 0);
        const std::string link = folder.Child("link");
        ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
        const std::string dangling = folder.Child("dangling");
        // The target of this link does not exist. A check that follows links would take the path
        // for a free name; the link itself must count as existing.
        ASSERT_EQ(symlink(folder.Child("nothing").c_str(), dangling.c_str()), 0);

        struct Case
        {
            std::string path;
            // Part of the expected message, searched for inside the full error text.
            const char* error;
        };
        const Case cases[] = {
            { pipe, "exists and is not a regular file" },
            { subfolder, "exists and is not a regular file" },
            { link, "exists and is not a regular file" },
            { dangling, "exists and is not a regular file" },
            // Refused by its kind before anything is written, so even root cannot replace it.
            { "/dev/null", "exists and is not a regular file" },
            { folder.Child("missing/shot.png"), "could not create a temporary beside" },
            { folder.Child("ends-in-a-slash/"), "the path names no file" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.path);
            struct stat before = {};
            // Unlike stat, lstat describes the link itself, so the dangling link counts as
            // existing here. The paths under "missing" and with the trailing slash do not exist
            // before the call and must not exist after it.
            const bool existed = lstat(c.path.c_str(), &before) == 0;
            std::string error;
            EXPECT_FALSE(ReplaceLocalFile(c.path, "data", 4, error));
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            struct stat after = {};
            EXPECT_EQ(lstat(c.path.c_str(), &after) == 0, existed);
            if (existed)
            {
                // A rename over the path would bring another inode, and the mode covers file type
                // and permissions. Together they show that the same object is still there.
                EXPECT_EQ(after.st_ino, before.st_ino);
                EXPECT_EQ(after.st_mode, before.st_mode);
            }
        }
        EXPECT_EQ(ReadBytes(victim), "precious");
        // readlink adds no terminator, so the zeroed buffer and the one byte held back keep the
        // result a valid C string.
        char target[PATH_MAX] = {};
        ASSERT_GT(readlink(dangling.c_str(), target, sizeof(target) - 1), 0);
        EXPECT_EQ(std::string(target), folder.Child("nothing"));
        EXPECT_EQ(folder.ListNames(), "dangling folder link pipe victim");
    }
}
