// UUID generation and the hex text of words.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Runtime/Core/Strings/HexEncoding.h"
#include "Runtime/Core/Utilities/UUIDString.h"

TEST(FormatWordsAsHex, WritesEachWordMostSignificantDigitFirst)
{
    // Each word takes exactly eight digits, so leading zeros must survive: in the third case 1
    // becomes 00000001 and 0x10 becomes 00000010.
    const struct
    {
        uint32_t words[4];
        const char* text;
    } cases[] = {
        { { 0, 0, 0, 0 }, "00000000000000000000000000000000" },
        { { 0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u }, "0123456789abcdeffedcba9876543210" },
        { { 1, 0x10u, 0xF0000000u, 0xFFFFFFFFu }, "0000000100000010f0000000ffffffff" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatWordsAsHex(c.words), c.text);
}

TEST(NewUUIDString, IsThirtyTwoLowerCaseHexDigitsAndDiffersEachCall)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        const std::string text = NewUUIDString();
        ASSERT_EQ(text.size(), 32u);
        for (char c : text)
        {
            // A value of 0 or more is expected for a hex digit of either case, so capitals need
            // the separate check below.
            EXPECT_GE(HexDigitValue(c), 0) << text;
            EXPECT_FALSE(c >= 'A' && c <= 'F') << text;
        }
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(GenerateUUID, CarriesVersionFourAndTheRfcVariant)
{
    for (int i = 0; i < 16; ++i)
    {
        uint8_t bytes[16];
        GenerateUUID(bytes);
        // The version fills the high four bits of byte 6. The variant is binary 10 in the top two
        // bits of byte 8, which keeps that byte between 0x80 and 0xBF.
        EXPECT_EQ(bytes[6] >> 4, 4);
        EXPECT_EQ(bytes[8] >> 6, 2);
    }
}
