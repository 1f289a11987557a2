// Tests of printf-style formatting into strings and its length cut.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Strings/FormatString.h"

namespace
{
    // Checks printf-style formatting into std::string and TempString, including the cut at 10239
    // characters. The target's old content is replaced, not appended to.
    TEST(FormatString, FormatsLikePrintf)
    {
        std::string out = "previous";
        FormatString(out, "%s=%d (%.2f) %x", "count", -3, 1.5, 255u);
        EXPECT_EQ(out, "count=-3 (1.50) ff");

        TempString temp;
        FormatTempString(temp, "%05i|%-3s|", 42, "a");
        EXPECT_EQ(std::string(temp.c_str()), "00042|a  |");
    }

    TEST(FormatString, CutsLongResultsAt10239Characters)
    {
        const std::string big(20000, 'x');
        std::string out;
        FormatString(out, "%s", big.c_str());
        EXPECT_EQ(out.size(), 10239u);
        EXPECT_EQ(out, big.substr(0, 10239));

        TempString temp;
        // Literal text counts towards the limit too: the 2 characters of "ab" leave room for 10237
        // of the 20000 x's.
        FormatTempString(temp, "ab%s", big.c_str());
        ASSERT_EQ(temp.size(), 10239u);
        EXPECT_EQ(temp.substr(0, 3), "abx");

        // Exactly at the limit nothing is lost.
        const std::string limit(10239, 'y');
        FormatString(out, "%s", limit.c_str());
        EXPECT_EQ(out, limit);
    }
}
