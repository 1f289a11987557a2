// Strip to list: degenerate windows dropped, odd windows flipped.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Utilities/TriangleStrips.h"

// Converts strips from a table into triangle lists and compares both the count and the indices.
// Counting comes first, because the output is sized from it.
TEST(TriangleStrips, CountsAndConvertsRealTriangles)
{
    const struct
    {
        const char* name;
        std::vector<uint16_t> strip;
        std::vector<uint16_t> list;
    } cases[] = {
        { "plain quad", { 0, 1, 2, 3 }, { 0, 1, 2, 2, 1, 3 } },
        { "leading degenerate", { 0, 0, 1, 2 }, { 1, 0, 2 } },
        { "joined strips", { 0, 1, 2, 2, 5, 5, 6, 7 }, { 0, 1, 2, 6, 5, 7 } },
        { "last two equal", { 0, 1, 1 }, {} },
        { "first and third equal", { 3, 4, 3 }, {} },
        { "too short", { 0, 1 }, {} },
        { "empty", {}, {} },
    };
    for (const auto& c : cases)
    {
        // In the joined strips, the window 0 1 2 is kept, the next four repeat an index and are
        // dropped, and 5 6 7 starts at the odd position 5, so it comes out as 6 5 7.
        const int count = CountStripTriangles(c.strip.data(), c.strip.size());
        EXPECT_EQ(static_cast<size_t>(count) * 3, c.list.size()) << c.name;
        // The extra slot holds a marker that a write just past the end would change.
        std::vector<uint16_t> out(static_cast<size_t>(count) * 3 + 1, 0xFFFF);
        ConvertStripToList(c.strip.data(), c.strip.size(), out.data());
        EXPECT_EQ(out.back(), 0xFFFF) << c.name << ": wrote past the counted size";
        out.pop_back();
        EXPECT_EQ(out, c.list) << c.name;
    }
}
