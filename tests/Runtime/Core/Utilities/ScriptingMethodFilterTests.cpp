// The method filter over every flag combination.
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/ScriptingMethodFilter.h"

// Runs a table through the method filter, where each of the low three flag bits adds a condition:
// bit 0 wants kind 1, bit 1 wants kind 0 and bit 2 wants no parameters.
TEST(ScriptingMethodFilter, MatchesByFlagsKindAndParameters)
{
    const struct
    {
        int32_t flags, kind, parameters;
        bool matches;
    } cases[] = {
        { 0, 5, 3, true },
        { 1, 1, 0, true }, { 1, 0, 0, false }, { 1, 2, 0, false },
        { 2, 0, 2, true }, { 2, 1, 0, false },
        { 4, 3, 0, true }, { 4, 3, 1, false },
        { 3, 0, 0, false }, { 3, 1, 0, false }, // kinds 0 and 1 at once: nothing passes
        { 5, 1, 0, true }, { 5, 1, 2, false },
        { 6, 0, 0, true }, { 6, 0, 1, false },
        { 8, 9, 9, true }, // unknown bits filter nothing
    };
    // Set bits must hold together: flags 5 pass kind 1 with 0 parameters but not with 2.
    for (const auto& c : cases)
        EXPECT_EQ(ScriptingMethodMatchesFilter(c.flags, c.kind, c.parameters), c.matches) << c.flags << " " << c.kind << " " << c.parameters;
}

TEST(ScriptingMethodFilter, IsSetForAnyOfTheThreeBits)
{
    // Going up to 15 brings in bit 3: 8 must count as not set, 9 as set.
    for (int32_t flags = 0; flags < 16; ++flags)
        EXPECT_EQ(ScriptingMethodFilterIsSet(flags), (flags & 7) != 0) << flags;
}
