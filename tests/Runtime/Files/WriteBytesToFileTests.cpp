// Tests of WriteBytesToFile: whole writes, truncation of an older file, empty writes and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Files/WriteBytesToFile.h"
#include "tests/Runtime/Files/FilesTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Checks WriteBytesToFile in a temporary folder by reading each file back as raw bytes, so
    // length and content are compared together.
    class WriteBytesToFileTests : public FileSystemTest
    {
    };
}

TEST_F(WriteBytesToFileTests, WritesEveryByteAndReplacesAnOlderFile)
{
    const std::string path = m_Temp.Child("out.bin");
    // Old content gives the next write something to replace: appending would leave 301000 bytes
    // instead of 300000.
    WriteBytes(path, std::string(1000, 'x'));
    const std::vector<uint8_t> bytes = PatternBytes(300000, 5);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path.c_str()));
    EXPECT_EQ(ReadBytes(path), std::string(bytes.begin(), bytes.end()));

    // A null pointer is accepted when the size is 0 and cuts the file to nothing; with size 3 it
    // is refused.
    EXPECT_TRUE(WriteBytesToFile(nullptr, 0, path.c_str()));
    EXPECT_EQ(ReadBytes(path), "");
}

TEST_F(WriteBytesToFileTests, RefusesWhatItCannotOpen)
{
    LogCapture log;
    const char data[] = "abc";
    EXPECT_FALSE(WriteBytesToFile(data, 3, m_Temp.Child("no/such/folder/file").c_str()));
    EXPECT_TRUE(log.Contains("Could not open file"));
    EXPECT_FALSE(WriteBytesToFile(data, 3, nullptr));
    EXPECT_FALSE(WriteBytesToFile(nullptr, 3, m_Temp.Child("null").c_str()));
    // The refusal of null data must come before the file is created.
    EXPECT_FALSE(PathExists(m_Temp.Child("null")));
}
