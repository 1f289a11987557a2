// Reading the preferences file whole: its bytes as they are, the size bound, and a file that does
// not hold what its size said by the time it is read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Preferences/PlayerPrefsFileIO.h"
#include "tests/Support/TempFolder.h"

namespace PlayerPrefsFileReading
{
    // Multiplying by the odd number 7 gives 256 different bytes before the sequence repeats (3,
    // 10, 17 and so on), so lost, repeated or shifted data shows up unless it is off by a multiple
    // of 256. A shorter pattern is always a prefix of a longer one.
    std::vector<uint8_t> Pattern(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + 3);
        return bytes;
    }

    // An empty vector still creates a file of size zero. A failed ASSERT leaves only this helper,
    // so the calling test goes on and fails at its own checks.
    void Write(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        if (!bytes.empty())
        {
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        }
        std::fclose(file);
    }

    // Reads through the system calls, with an action before the first read (the file changes
    // after its size was taken) and at most `s_ReadLimit` bytes a call.
    struct ChangingCalls
    {
        // The state is static because the read call is replaced by a plain function, which has no
        // object to carry it. Each case must therefore set all four fields before reading.
        static inline std::string s_AppendPath;
        static inline std::vector<uint8_t> s_Append;
        // Zero means no limit.
        static inline size_t s_ReadLimit = 0;
        static inline int s_Reads = 0;

        static ssize_t Read(int fd, void* buffer, size_t size)
        {
            // The counter goes up on every call, so the append happens once, just before the first
            // real read, until a test resets s_Reads.
            if (s_Reads++ == 0 && !s_Append.empty())
            {
                FILE* file = std::fopen(s_AppendPath.c_str(), "ab");
                if (file != nullptr)
                {
                    std::fwrite(s_Append.data(), 1, s_Append.size(), file);
                    // Closing flushes the new bytes to the file before the read below. The second
                    // handle has its own position, so the reader's offset does not move.
                    std::fclose(file);
                }
            }
            // Shrinking the request produces genuine short reads. With a limit of 7, a 300-byte
            // file arrives as 42 reads of 7 bytes and one of 6.
            return GetSystemPlayerPrefsFileCalls().read(fd, buffer, s_ReadLimit != 0 && size > s_ReadLimit ? s_ReadLimit : size);
        }

        static PlayerPrefsFileCalls Make()
        {
            // Starts from the system's calls and replaces read alone, so the others act on the
            // real file.
            PlayerPrefsFileCalls calls = GetSystemPlayerPrefsFileCalls();
            calls.read = &Read;
            return calls;
        }
    };

    struct ReadCase
    {
        const char* description;
        size_t size;
        size_t appended;
        size_t readLimit;
        size_t maxSize;
        PlayerPrefsReadResult result;
    };

    // The bound is inclusive: 1000 bytes pass and 1001 do not. In the growing cases the size taken
    // first is out of date. With 300 + 1000 bytes against a bound of 1000, the early size would
    // pass, so the bound has to hold for the bytes read as well; and a first size of 0 must not be
    // taken to mean there is nothing to read.
    const ReadCase kReadCases[] = {
        { "an empty file", 0, 0, 0, 1000, PlayerPrefsReadResult::kRead },
        { "a small file", 300, 0, 0, 1000, PlayerPrefsReadResult::kRead },
        { "a file at the bound", 1000, 0, 0, 1000, PlayerPrefsReadResult::kRead },
        { "a file one byte past the bound", 1001, 0, 0, 1000, PlayerPrefsReadResult::kTooLarge },
        { "a file larger than one chunk", 150000, 0, 0, 200000, PlayerPrefsReadResult::kRead },
        { "reads that return a few bytes at a time", 300, 0, 7, 1000, PlayerPrefsReadResult::kRead },
        { "a file that grew after its size was taken", 300, 100000, 0, 200000, PlayerPrefsReadResult::kRead },
        { "a file that grew past the bound", 300, 1000, 0, 1000, PlayerPrefsReadResult::kTooLarge },
        { "an empty file that grew", 0, 70000, 0, 200000, PlayerPrefsReadResult::kRead },
    };

    TEST(PlayerPrefsFileIO, AFileIsReadWholeUpToTheBound)
    {
        for (const ReadCase& c : kReadCases)
        {
            TempFolder folder;
            const std::string path = folder.Child("prefs");
            const std::vector<uint8_t> all = Pattern(c.size + c.appended);
            // The first c.size bytes go to disk now and the rest are appended during the read, so
            // a complete result equals the unbroken pattern.
            Write(path, std::vector<uint8_t>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.size)));
            ChangingCalls::s_AppendPath = path;
            ChangingCalls::s_Append.assign(all.begin() + static_cast<std::ptrdiff_t>(c.size), all.end());
            ChangingCalls::s_ReadLimit = c.readLimit;
            // Without this reset the append would happen in the first case only.
            ChangingCalls::s_Reads = 0;
            const PlayerPrefsFileCalls calls = ChangingCalls::Make();

            // Old contents show whether the reader replaces the vector or adds to it, and whether
            // it empties it when the file is too large.
            std::vector<uint8_t> bytes{ 1, 2, 3 };
            std::string error;
            EXPECT_EQ(ReadPlayerPrefsFile(calls, path, c.maxSize, bytes, error), c.result) << c.description;
            EXPECT_EQ(bytes, c.result == PlayerPrefsReadResult::kRead ? all : std::vector<uint8_t>()) << c.description;
            // Being too large is told by the result alone; the error text stays empty for it.
            EXPECT_TRUE(error.empty()) << c.description << ": " << error;
        }
        // The static bytes outlive this test and would otherwise be appended in any later one that
        // reads through these calls.
        ChangingCalls::s_Append.clear();
    }

    TEST(PlayerPrefsFileIO, AMissingFileIsToldApartFromAFolder)
    {
        TempFolder folder;
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_EQ(ReadPlayerPrefsFile(GetSystemPlayerPrefsFileCalls(), folder.Child("absent"), 1000, bytes, error), PlayerPrefsReadResult::kMissing);
        // POSIX lets a folder be opened for reading, so a successful open does not prove there is
        // a file; the kind of file has to be checked too.
        EXPECT_EQ(ReadPlayerPrefsFile(GetSystemPlayerPrefsFileCalls(), folder.Path(), 1000, bytes, error), PlayerPrefsReadResult::kFailed);
        EXPECT_EQ(error, "it is not a regular file");
    }
}
