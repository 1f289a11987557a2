// Tests of hex encoding and of the decoder's rejection of bad text.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Core/Strings/HexEncoding.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Checks hex encoding, decoding and single-digit lookup. Encoding gives two lower-case digits
    // per byte, and decoding accepts both cases but refuses bad text as a whole, logging one
    // error.
    TEST(HexEncoding, EncodesLowerCaseHighNibbleFirstAndDecodesEitherCase)
    {
        const uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff, 0x10};
        EXPECT_EQ(BytesToHexString(bytes, sizeof bytes), "000fa5ff10");

        char buffer[12];
        std::memset(buffer, '#', sizeof buffer);
        // Two bytes fill exactly four characters, so the fifth must still be the '#' set above.
        BytesToHex(bytes, 2, buffer);
        EXPECT_EQ(std::string(buffer, 5), "000f#"); // no terminator written

        uint8_t decoded[5] = {};
        EXPECT_TRUE(HexToBytes("000FA5fF10", 5, decoded));
        EXPECT_EQ(std::memcmp(decoded, bytes, sizeof bytes), 0);
        // Only count pairs are read; what follows does not matter.
        EXPECT_TRUE(HexToBytes("a5zz", 1, decoded));
        EXPECT_EQ(decoded[0], 0xa5);
    }

    struct BadHexCase
    {
        const char* text;
        // Counted in bytes, not digits: "abc" with a count of 2 needs 4 digits and ends after 3.
        size_t count;
        const char* logged;
    };

    TEST(HexEncoding, RejectsBadTextWithALoggedErrorAndLeavesTheBufferAlone)
    {
        const BadHexCase cases[] = {
            {"0g", 1, "not a hex digit"},
            {"12 4", 2, "not a hex digit"},
            {"-1", 1, "not a hex digit"},
            {"abc", 2, "text ends after 3 of 4"},
            {"", 1, "text ends after 0 of 2"},
            {nullptr, 1, "no text"},
        };
        for (const BadHexCase& c : cases)
        {
            LogCapture log;
            uint8_t buffer[4] = {1, 2, 3, 4};
            EXPECT_FALSE(HexToBytes(c.text, c.count, buffer)) << (c.text ? c.text : "(null)");
            EXPECT_TRUE(log.Contains(c.logged)) << (c.text ? c.text : "(null)");
            // One bad text gives one message, even if several characters are wrong.
            EXPECT_EQ(log.Types().size(), 1u);
            const uint8_t untouched[4] = {1, 2, 3, 4};
            // Nothing may be written before the whole text is accepted: in "12 4" the first pair
            // is valid, yet buffer[0] must stay 1.
            EXPECT_EQ(std::memcmp(buffer, untouched, sizeof buffer), 0);
        }
    }

    TEST(HexEncoding, HexDigitValue)
    {
        const char* const digits = "0123456789abcdef";
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(HexDigitValue(digits[i]), i);
            EXPECT_EQ(HexDigitValue(static_cast<char>(std::toupper(digits[i]))), i);
        }
        // These sit directly beside the valid ranges in ASCII: '/' and ':' around 0-9, '@' before
        // 'A', '`' before 'a', and the g's after the f's.
        for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0'})
            EXPECT_EQ(HexDigitValue(c), -1) << static_cast<int>(c);
    }
}
