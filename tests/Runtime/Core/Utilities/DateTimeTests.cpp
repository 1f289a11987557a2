// DateTime from seconds: the low word keeps the bits, the high part only the sign.
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/DateTime.h"

// Splits signed 64-bit second counts into a 16-bit high word and a 32-bit low word, and checks
// that clearing gives the default value.
TEST(DateTime, FromSecondsSplitsSignAndLowWord)
{
    const struct
    {
        int64_t seconds;
        uint16_t high;
        uint32_t low;
    } cases[] = {
        { 0, 0, 0 },
        { 1, 0, 1 },
        { 1700000000, 0, 1700000000u },
        { -1, 0xFFFF, 0xFFFFFFFFu },
        { -2, 0xFFFF, 0xFFFFFFFEu },
    };
    for (const auto& c : cases)
    {
        // For -2 the low word is 0xFFFFFFFE and the high word is all ones.
        const DateTime time = DateTime::FromSeconds(c.seconds);
        EXPECT_EQ(time.highSeconds, c.high) << c.seconds;
        EXPECT_EQ(time.reserved, 0) << c.seconds;
        EXPECT_EQ(time.lowSeconds, c.low) << c.seconds;
    }
}

TEST(DateTime, ClearZeroesEveryPart)
{
    DateTime time = DateTime::FromSeconds(-5);
    // FromSeconds leaves this part 0, so it is set by hand to give Clear something to zero.
    time.reserved = 3;
    time.Clear();
    EXPECT_EQ(time, DateTime());
}
