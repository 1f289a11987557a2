// Whole-file reads of the host's own files: what is read, missing, too large or not a file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "Platform/Host/HostFileRead.h"
#include "tests/Support/TempFolder.h"

namespace
{
    TEST(HostFileReadTest, ReadsFilesAndRefusesWhatIsNotOneWithoutWaiting)
    {
        TempFolder folder;
        // Twelve bytes, well under the limit of 64 passed below.
        WriteBytes(folder.Child("small"), "Key = Value\n");
        // 100 bytes, over that limit. The read must fail as a whole instead of returning the first
        // 64.
        WriteBytes(folder.Child("large"), std::string(100, 'x'));
        ASSERT_EQ(mkfifo(folder.Child("pipe").c_str(), 0600), 0);
        ASSERT_EQ(mkdir(folder.Child("folder").c_str(), 0700), 0);
        struct Case
        {
            std::string path;
            HostFileReadResult result;
            const char* text;
            const char* error;
        };
        // A missing file is a result of its own, with no error text. That includes a path that
        // goes on below a regular file, as in small/below. Pipe, folder and device exist, so they
        // fail with a message instead.
        const Case cases[] = {
            { folder.Child("small"), HostFileReadResult::kRead, "Key = Value\n", "" },
            { folder.Child("missing"), HostFileReadResult::kMissing, "", "" },
            { folder.Child("small/below"), HostFileReadResult::kMissing, "", "" },
            { folder.Child("large"), HostFileReadResult::kFailed, "", "the file is larger than 64 bytes" },
            // Nobody writes to the pipe: a blocking open would never return.
            { folder.Child("pipe"), HostFileReadResult::kFailed, "", "it is not a regular file" },
            { folder.Child("folder"), HostFileReadResult::kFailed, "", "it is not a regular file" },
            { "/dev/zero", HostFileReadResult::kFailed, "", "it is not a regular file" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.path);
            // Both strings start out stale, so each case also shows that the call overwrites them,
            // even where the expected value is empty.
            std::string text = "stale";
            std::string error = "stale";
            EXPECT_EQ(ReadHostFile(c.path, 64, text, error), c.result);
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(error, c.error);
        }
    }
}
