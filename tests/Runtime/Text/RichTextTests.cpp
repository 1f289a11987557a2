#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Text/RichText.h"

namespace
{
std::vector<FormatChange> Parse(const std::string& ascii)
{
    std::vector<uint16_t> units(ascii.begin(), ascii.end());
    std::vector<FormatChange> changes;
    ParseRichText(units.data(), static_cast<int32_t>(units.size()), changes);
    return changes;
}

struct Expected
{
    int32_t start;
    int32_t length;
    uint32_t flags;
};

struct StructureCase
{
    const char* text;
    std::vector<Expected> records;
};

class RichTextStructure : public ::testing::TestWithParam<StructureCase>
{
};

TEST_P(RichTextStructure, RecordsHoldTheTagRangesAndFlags)
{
    const StructureCase& c = GetParam();
    const std::vector<FormatChange> changes = Parse(c.text);
    ASSERT_EQ(changes.size(), c.records.size()) << c.text;
    for (size_t i = 0; i < changes.size(); ++i)
    {
        EXPECT_EQ(changes[i].startPosition, c.records[i].start) << c.text << " record " << i;
        EXPECT_EQ(changes[i].length, c.records[i].length) << c.text << " record " << i;
        EXPECT_EQ(changes[i].flags, c.records[i].flags) << c.text << " record " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RichTextStructure,
    ::testing::Values(StructureCase{"<b>bold</b> plain", {{0, 3, 1}, {7, 4, 32769}}},
        StructureCase{"<B>x</b>", {{0, 3, 1}, {4, 4, 32769}}},
        StructureCase{"<i><b>x</b></i>", {{0, 3, 2}, {3, 3, 1}, {7, 4, 32769}, {11, 4, 32770}}},
        // Unclosed, unopened and crossed tags empty the whole list.
        StructureCase{"<b>never closed", {}}, StructureCase{"a</i>b", {}}, StructureCase{"<b><i>x</b></i>", {}},
        // An attribute name used as a tag counts as an unmatched closing record.
        StructureCase{"<b>a</b><x=3>", {}},
        // Unknown tags are text; the rest of the markup still applies.
        StructureCase{"<u>a</u><b>c</b>", {{8, 3, 1}, {12, 4, 32769}}},
        // A quad closes itself; a written closing quad breaks the nesting.
        StructureCase{"<quad material=1 size=32 x=0.5 y=0 width=0.5 height=1>", {{0, 54, 32 | 16 | 8}, {0, 0, 32768 | 32 | 16 | 8}}},
        StructureCase{"<quad></quad>", {}},
        // A tag running to the end of the text takes the rest as its value and stays open.
        StructureCase{"abc<color=red", {}},
        // Bold reads no value: only "<b=" belongs to the tag, so the text still needs its close.
        StructureCase{"<b=x>y</b>", {{0, 3, 1}, {6, 4, 32769}}},
        // "<" as the last character, and names needing a deciding character, are no tags.
        StructureCase{"a<", {}}, StructureCase{"<b", {}}, StructureCase{"<bold>x</bold>", {}},
        StructureCase{"<size=12>a</size><material=2>b</material>", {{0, 9, 8}, {10, 7, 32776}, {17, 12, 16}, {30, 11, 32784}}}));

struct ValueCase
{
    const char* text;
    ColorRGBA32 color;
    int32_t size;
    int32_t material;
};

class RichTextValues : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(RichTextValues, OpeningRecordCarriesTheParsedValue)
{
    const ValueCase& c = GetParam();
    const std::vector<FormatChange> changes = Parse(c.text);
    ASSERT_FALSE(changes.empty()) << c.text;
    EXPECT_EQ(changes[0].color, c.color) << c.text;
    EXPECT_EQ(changes[0].size, c.size) << c.text;
    EXPECT_EQ(changes[0].material, c.material) << c.text;
}

const ColorRGBA32 kWhite(255, 255, 255, 255);

INSTANTIATE_TEST_SUITE_P(Cases, RichTextValues,
    ::testing::Values(ValueCase{"<color=#ff000080>a</color>", ColorRGBA32(255, 0, 0, 128), 0, 0},
        ValueCase{"<color='red'>a</color>", ColorRGBA32(255, 0, 0, 255), 0, 0},
        ValueCase{"<color=\"#0f0\">a</color>", ColorRGBA32(0, 255, 0, 255), 0, 0},
        ValueCase{"<color=#12>a</color>", kWhite, 0, 0}, ValueCase{"<color=rouge>a</color>", kWhite, 0, 0},
        ValueCase{"<size=20.7>a</size>", kWhite, 20, 0}, ValueCase{"<size=abc>a</size>", kWhite, 0, 0},
        // Values beyond 32 bits saturate instead of wrapping.
        ValueCase{"<size=99999999999999999999>a</size>", kWhite, 2147483647, 0},
        ValueCase{"<material=-99999999999999>a</material>", kWhite, 0, -2147483647 - 1},
        ValueCase{"<quad color=blue size=7 material=3>", ColorRGBA32(0, 0, 255, 255), 7, 3}));

TEST(RichTextQuad, AttributesFillTheQuadFieldsAndUnparsableValuesKeepDefaults)
{
    std::vector<FormatChange> changes = Parse("<quad x=0.5 y=0 width=0.25 height=2>");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FLOAT_EQ(changes[0].quadX, 0.5f);
    EXPECT_FLOAT_EQ(changes[0].quadY, 0.0f);
    EXPECT_FLOAT_EQ(changes[0].quadWidth, 0.25f);
    EXPECT_FLOAT_EQ(changes[0].quadHeight, 2.0f);
    EXPECT_EQ(changes[0].flags, uint32_t(kFormatQuad));

    changes = Parse("<quad x=abc width=>");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FLOAT_EQ(changes[0].quadX, 0.0f);
    EXPECT_FLOAT_EQ(changes[0].quadWidth, 1.0f);
}

TEST(RichTextFormatStack, OpeningRecordsChangeACopyAndClosingRecordsPopIt)
{
    std::vector<TextFormat> stack(1);
    stack[0].size = 14;
    const std::vector<FormatChange> changes = Parse("<b><i><color=red><size=30><material=2>x</material></size></color></i></b>");
    ASSERT_EQ(changes.size(), 10u);
    for (size_t i = 0; i < 5; ++i)
        ApplyFormatChange(stack, changes[i]);
    ASSERT_EQ(stack.size(), 6u);
    EXPECT_EQ(stack.back().style, 3);
    EXPECT_EQ(stack.back().color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(stack.back().size, 30);
    EXPECT_EQ(stack.back().material, 2);
    EXPECT_EQ(stack[2].style, 3);
    EXPECT_EQ(stack[2].size, 14);
    for (size_t i = 5; i < 10; ++i)
        ApplyFormatChange(stack, changes[i]);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack[0].style, 0);
    // A stray closing record never removes the generation's own format.
    ApplyFormatChange(stack, changes[9]);
    EXPECT_EQ(stack.size(), 1u);
}

TEST(RichTextText, WideCharactersAreMatchedOnTheirLowByteButDecideOnAllSixteenBits)
{
    // 0x0162 has the low byte 'b'; a tag name matches it, but 0x013E (low byte '>') does not end it.
    const std::vector<uint16_t> wideName = {'<', 0x0162, '>', 'x', '<', '/', 'b', '>'};
    std::vector<FormatChange> changes;
    ParseRichText(wideName.data(), static_cast<int32_t>(wideName.size()), changes);
    EXPECT_EQ(changes.size(), 2u);
    const std::vector<uint16_t> wideClose = {'<', 'b', 0x013E, 'x'};
    ParseRichText(wideClose.data(), static_cast<int32_t>(wideClose.size()), changes);
    EXPECT_TRUE(changes.empty());
}
} // namespace
