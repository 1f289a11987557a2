// The process-wide copy buffer keeps bytes exactly, and hands out copies.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Player/CommandLine/SystemCopyBuffer.h"

namespace
{
    // Checks that the global copy buffer holds exactly the last string set. The fixture reads the
    // old contents when built and writes them back when destroyed, so tests may overwrite the
    // buffer.
    class SystemCopyBufferTests : public ::testing::Test
    {
    protected:
        SystemCopyBufferTests()
            : m_Saved(GetSystemCopyBuffer())
        {
        }
        ~SystemCopyBufferTests() override { SetSystemCopyBuffer(m_Saved); }

        std::string m_Saved;
    };

    TEST_F(SystemCopyBufferTests, KeepsBytesAndReplaces)
    {
        // The explicit length keeps the bytes after the zero; otherwise the string would end at
        // "ab".
        const std::string withZero("ab\0cd\xff", 6);
        SetSystemCopyBuffer(withZero);
        EXPECT_EQ(withZero, GetSystemCopyBuffer());

        std::string copy = GetSystemCopyBuffer();
        copy[0] = 'X';
        EXPECT_EQ(withZero, GetSystemCopyBuffer());

        const std::string longText(1000, 'q');
        SetSystemCopyBuffer(longText);
        EXPECT_EQ(longText, GetSystemCopyBuffer());

        SetSystemCopyBuffer("");
        EXPECT_EQ("", GetSystemCopyBuffer());
    }
}
