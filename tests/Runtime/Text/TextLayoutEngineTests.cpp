// The layout engine over a bitmap font with round advances: lines, wrapping, spaces, tabs,
// alignment, size tags, extents, the character cap, and the guards for a zero tab size, a tiny
// output array and kerning pairs beyond Latin-1.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutEngine.h"
#include "Runtime/Text/UIVertex.h"
#include "tests/Runtime/Text/TextLayoutTestSupport.h"
#include "tests/Support/LogCapture.h"

using namespace TextRenderingPrivate;

namespace
{
// Copies of what the engine reports, so a test can read them after the engine, a local of Lay, is
// gone. prepared and ran are kept apart because a low box can fail either step.
struct Laid
{
    bool prepared = false;
    bool ran = false;
    // Characters the engine took on, which can be fewer than the text holds: 16382 of 16383, or 0
    // when the output array is tiny.
    int32_t count = 0;
    // After a full layout this is four per character plus a closing four; a layout stopped by the
    // box height reports less.
    int32_t vertexCount = 0;
    int32_t materials = 0;
    float base = 0.0f;
    std::vector<UIVertex> vertices;
    std::vector<uint16_t> indices;
    // Pen position before each character plus one for the end of the text, so "ab" has three.
    // Widths carry the same extra entry.
    std::vector<Vector2f> cursors;
    std::vector<float> widths;
    std::vector<int32_t> lineStarts;
    std::vector<float> lineHeights;
    Rectf extents;
};

// The default outputCount of -1 sizes the array for the whole text, four vertices per character
// and four to close. Zero and above are taken literally, which is how the tiny output cases are
// made.
Laid Lay(Font& font, const std::vector<uint16_t>& text, const TextLayoutParameters& parameters, int32_t outputCount = -1)
{
    Laid out;
    out.vertices.resize(outputCount >= 0 ? size_t(outputCount) : text.size() * 4 + 4);
    // The engine writes straight into out.vertices, so the vector must keep its size from here on.
    TextLayoutEngine engine(text.data(), int32_t(text.size()), font, parameters, out.vertices.data(), int32_t(out.vertices.size()));
    out.prepared = engine.PrepareLayout();
    // RunLayout is skipped when the preparation fails, but the getters below are still read, so a
    // failed layout can be examined too.
    out.ran = out.prepared && engine.RunLayout();
    out.count = engine.GetCharacterCount();
    out.vertexCount = engine.GetVertexCount();
    out.materials = engine.GetMaterialCount();
    out.base = engine.GetBaseLineHeight();
    out.indices = engine.GetIndices(0);
    out.cursors = engine.GetCursorPositions();
    out.widths = engine.GetWidths();
    out.lineStarts = engine.GetLineStarts();
    out.lineHeights = engine.GetLineHeights();
    out.extents = engine.GetExtents();
    return out;
}

// A wrap of 0 means no wrapping, and the largest finite float as box height means no line is
// refused. Alignment 0 is left, 1 centred and 2 right.
TextLayoutParameters Plain(float wrap = 0.0f, int32_t alignment = 0)
{
    TextLayoutParameters p;
    p.box = Vector2f(wrap, 3.4028235e38f);
    p.alignment = alignment;
    return p;
}

class TextLayout : public TextFixture
{
};

TEST_F(TextLayout, LinesSpacesAndWrappingFollowTheCharacters)
{
    Font& font = BitmapFont();
    struct Case
    {
        const char* name;
        std::string text;
        float wrap;
        std::vector<int32_t> lineStarts;
        std::vector<float> lineHeights;
        // Cursor positions checked: index, x, y.
        std::vector<std::vector<float>> cursors;
    };
    // Advances are 10, or 15 for 'W'. At a wrap of 45 four letters reach 40 and a fifth would
    // reach 50, so lines start at 0, 4 and 8. Tab stops are 40 apart: "WWa" already stands on 40,
    // so its tab goes on to 80.
    const Case cases[] = {
        {"empty text", "", 0.0f, {0}, {20.0f}, {{0, 0, 0}}},
        {"a, LF, LF, b", "a\n\nb", 0.0f, {0, 2, 3}, {20.0f, 20.0f, 20.0f}, {{1, 10, 0}, {2, 0, 20}, {3, 0, 40}, {4, 10, 40}}},
        {"a long word breaks between characters", "abcdefghij", 45.0f, {0, 4, 8}, {20.0f, 20.0f, 20.0f},
            {{3, 30, 0}, {4, 0, 20}, {8, 0, 40}, {10, 20, 40}}},
        {"words move whole to the next line", "ab cd", 45.0f, {0, 3}, {20.0f, 20.0f}, {{3, 0, 20}, {4, 10, 20}}},
        {"spaces never wrap", std::string(20, ' '), 45.0f, {0}, {20.0f}, {{20, 200, 0}}},
        {"a glyph wider than the wrap width records an empty line first", "W", 12.0f, {0, 0}, {20.0f, 20.0f}, {{1, 15, 20}}},
        {"tab stop from 15 to 40", "W\t", 0.0f, {0}, {20.0f}, {{2, 40, 0}}},
        {"tab stop from 40 to 80", "WWa\t", 0.0f, {0}, {20.0f}, {{4, 80, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint16_t> text = U16(c.text);
        const Laid laid = Lay(font, text, Plain(c.wrap));
        EXPECT_TRUE(laid.ran);
        EXPECT_EQ(laid.lineStarts, c.lineStarts);
        EXPECT_EQ(laid.lineHeights, c.lineHeights);
        // Spaces, tabs and line feeds take four vertices as well, which keeps character i at
        // vertex i * 4.
        EXPECT_EQ(laid.vertexCount, int32_t(text.size()) * 4 + 4);
        // Fatal on mismatch, because the loop below indexes the cursors without a range check.
        ASSERT_EQ(laid.cursors.size(), text.size() + 1);
        // The index shares a float vector with its coordinates; values this small convert back to
        // size_t exactly.
        for (const std::vector<float>& expected : c.cursors)
        {
            EXPECT_FLOAT_EQ(laid.cursors[size_t(expected[0])].x, expected[1]) << "cursor " << expected[0];
            EXPECT_FLOAT_EQ(laid.cursors[size_t(expected[0])].y, expected[2]) << "cursor " << expected[0];
        }
    }
}

// The four vertices are the closing ones. With no glyph there are no indices, yet one material and
// the height of one line are still reported.
TEST_F(TextLayout, AnEmptyTextIsOneLineOfFourVerticesWithoutTriangles)
{
    const Laid laid = Lay(BitmapFont(), {}, Plain());
    EXPECT_EQ(laid.vertexCount, 4);
    EXPECT_TRUE(laid.indices.empty());
    EXPECT_EQ(laid.materials, 1);
    EXPECT_FLOAT_EQ(laid.extents.height, 20.0f);
}

TEST_F(TextLayout, GlyphQuadsStandOnThePenWithTheirTextureCorners)
{
    Font& font = BitmapFont();
    const Laid laid = Lay(font, U16("ab"), Plain());
    // Two glyphs of two triangles, three indices each.
    ASSERT_EQ(laid.indices.size(), 12u);
    EXPECT_EQ(std::vector<uint16_t>(laid.indices.begin(), laid.indices.begin() + 6), (std::vector<uint16_t>{1, 2, 0, 2, 3, 0}));
    // Vertex 4 is the first corner of the second character. Its pen is at 10, and the glyph is 10
    // wide and 16 high, so opposite corners 0 and 2 are (10, 0) and (20, 16).
    const UIVertex* b = &laid.vertices[4];
    EXPECT_FLOAT_EQ(b[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ(b[0].position.y, 0.0f);
    EXPECT_FLOAT_EQ(b[2].position.x, 20.0f);
    EXPECT_FLOAT_EQ(b[2].position.y, 16.0f);
    const Rectf uv = font.GetAsciiCharacter('b').uv;
    // Positions grow downwards while the texture's v runs the other way, so the top corner takes
    // the upper v edge.
    EXPECT_FLOAT_EQ(b[0].uv0.y, uv.y + uv.height);
    EXPECT_FLOAT_EQ(b[2].uv0.x, uv.x + uv.width);
    EXPECT_EQ(b[1].color, ColorRGBA32(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(laid.widths[1], 10.0f);
}

TEST_F(TextLayout, CentringCountsTrailingSpacesOnlyOnLinesEndedByALineFeed)
{
    Font& font = BitmapFont();
    // "ab " ended by a line feed is 30 wide: shifted by -15.
    const Laid fed = Lay(font, U16("ab \ncd"), Plain(0.0f, 1));
    EXPECT_FLOAT_EQ(fed.cursors[0].x, -15.0f);
    // Index 3 is the line feed itself, so the second line begins at 4. "cd" is 20 wide and moves
    // by -10.
    EXPECT_FLOAT_EQ(fed.cursors[4].x, -10.0f);
    // "ab " ended by wrapping is aligned as "ab": 20 wide.
    const Laid wrapped = Lay(font, U16("ab cd"), Plain(45.0f, 1));
    EXPECT_FLOAT_EQ(wrapped.cursors[0].x, -10.0f);
    EXPECT_FLOAT_EQ(wrapped.cursors[3].x, -10.0f);
    // The vertices must move with the cursors, or the caret would stand apart from the drawn
    // glyphs.
    EXPECT_FLOAT_EQ(wrapped.vertices[0].position.x, -10.0f);
    // Right alignment moves a line by its whole width.
    const Laid right = Lay(font, U16("abc"), Plain(0.0f, 2));
    EXPECT_FLOAT_EQ(right.cursors[0].x, -30.0f);
    EXPECT_FLOAT_EQ(right.extents.x, -30.0f);
}

TEST_F(TextLayout, ASizeTagMakesItsLineTallerAndTheSmallestSizeSetsTheBaseLine)
{
    Font& font = BitmapFont();
    LogCapture log;
    const Laid tall = Lay(font, U16("<size=40>b</size>\na"), Plain());
    ASSERT_EQ(tall.lineHeights.size(), 2u);
    // A line is as tall as its largest size: 40 inside the tag, and 20 again on the next line.
    EXPECT_FLOAT_EQ(tall.lineHeights[0], 40.0f);
    EXPECT_FLOAT_EQ(tall.lineHeights[1], 20.0f);
    EXPECT_FLOAT_EQ(tall.base, 20.0f);
    const Laid small = Lay(font, U16("a<size=10>b</size>"), Plain());
    // The base follows the smallest size, min(20, 10) = 10, while the line height keeps the
    // largest, 20.
    EXPECT_FLOAT_EQ(small.base, 10.0f);
    EXPECT_FLOAT_EQ(small.lineHeights[0], 20.0f);
}

// A dynamic font answers each size with its own glyphs: a letter repeated inside and after a size
// tag takes the tag's glyph inside it and the text's own again after it, spaces their own widths.
TEST_F(TextLayout, ARepeatedLetterTakesTheGlyphOfEachSizeItMeets)
{
    Font& font = DynamicFont(16);
    const Laid laid = Lay(font, U16("o o<size=40>o o</size>o o"), Plain());
    // Corners 0 and 2 are opposite, so their y distance is the glyph's height; the absolute value
    // makes the direction of y irrelevant.
    auto height = [&](int32_t character) {
        return std::fabs(laid.vertices[size_t(character) * 4].position.y - laid.vertices[size_t(character) * 4 + 2].position.y);
    };
    // Tag characters keep their places in the arrays. "o o" takes 0 to 2, the opening tag 3 to 11,
    // the inner text 12 to 14 and the closing tag 15 to 21, so the last part starts at 22.
    const int32_t before = 0, inside = 12, after = 22;
    ASSERT_EQ(laid.widths.size(), 26u);
    // The sizes are 40 and 16, a ratio of 2.5; asking for more than double leaves room for
    // rounding in the rasterised glyphs.
    EXPECT_GT(laid.widths[size_t(inside)], laid.widths[size_t(before)] * 2.0f);
    EXPECT_GT(height(inside), height(before) * 2.0f);
    EXPECT_FLOAT_EQ(laid.widths[size_t(after)], laid.widths[size_t(before)]);
    EXPECT_FLOAT_EQ(height(after), height(before));
    EXPECT_GT(laid.widths[size_t(before)], 0.0f);
    // Indices 1, 13 and 23 are the spaces before, inside and after the tag.
    EXPECT_FLOAT_EQ(laid.widths[size_t(after + 1)], laid.widths[1]);
    EXPECT_GT(laid.widths[13], laid.widths[1] * 2.0f);
}

TEST_F(TextLayout, ExtentsFollowTheWidestLineAndTheAlignment)
{
    Font& font = BitmapFont();
    const std::vector<uint16_t> text = U16("ab\nabcde");
    struct Case
    {
        int32_t alignment;
        bool pixelCorrect;
        Rectf expected;
    };
    // The longer line is five letters, 50 wide, and two lines make 40. Centring starts it at -25
    // and right alignment at -50. An alignment outside 0 to 2, here 7, yields no width but keeps
    // the height.
    const Case cases[] = {
        {0, false, Rectf(0, 0, 50, 40)},
        {1, false, Rectf(-25, 0, 50, 40)},
        {1, true, Rectf(-25, 0, 50, 40)},
        {2, false, Rectf(-50, 0, 50, 40)},
        {7, false, Rectf(0, 0, 0, 40)},
    };
    for (const Case& c : cases)
    {
        TextLayoutParameters p = Plain(0.0f, c.alignment);
        p.pixelCorrect = c.pixelCorrect;
        const Rectf e = Lay(font, text, p).extents;
        EXPECT_FLOAT_EQ(e.x, c.expected.x) << c.alignment;
        EXPECT_FLOAT_EQ(e.width, c.expected.width) << c.alignment;
        EXPECT_FLOAT_EQ(e.height, c.expected.height) << c.alignment;
    }
}

TEST_F(TextLayout, AMaximumHeightStopsLayoutOrOnlyClearsFitsWhenKeepingGoing)
{
    Font& font = BitmapFont();
    TextLayoutParameters p = Plain(25.0f);
    // Two lines end at 40; a third would need 60 and is refused.
    p.box.y = 45.0f;
    // Five lines of "ab": only two fit under 45.
    const std::vector<uint16_t> text = U16("abababababab");
    const Laid stopped = Lay(font, text, p);
    EXPECT_TRUE(stopped.prepared);
    EXPECT_FALSE(stopped.ran);
    // Two lines of two letters, without the closing four that a finished layout adds.
    EXPECT_EQ(stopped.vertexCount, 4 * 4);
    // Characters never reached read as the pen where layout stopped.
    EXPECT_FLOAT_EQ(stopped.cursors.back().y, stopped.cursors[5].y);
    EXPECT_FLOAT_EQ(stopped.widths.back(), 0.0f);
    p.keepGoing = true;
    const Laid kept = Lay(font, text, p);
    EXPECT_EQ(kept.vertexCount, int32_t(text.size()) * 4 + 4);
    // Twelve letters at two per 25-pixel line give six lines, all laid out although the box holds
    // two.
    EXPECT_EQ(kept.lineStarts.size(), 6u);
    // A box lower than one line fails the preparation.
    p.box.y = 10.0f;
    // keepGoing is still set here: it does not rescue a box of 10 when the first line needs 20.
    EXPECT_FALSE(Lay(font, text, p).prepared);
}

TEST_F(TextLayout, SixteenThousandThreeHundredAndEightyThreeCharactersLayOutOnly16382)
{
    Font& font = BitmapFont();
    const std::vector<uint16_t> text(16383, uint16_t('a'));
    LogCapture log;
    const Laid laid = Lay(font, text, Plain());
    EXPECT_EQ(laid.count, 16382);
    EXPECT_EQ(laid.vertexCount, 16382 * 4 + 4);
    size_t errors = 0;
    // Each matching message adds one, so a warning repeated per character would show up as a
    // larger count.
    for (const std::string& message : log.Messages())
        errors += message.find("String too long for TextMeshGenerator. Cutting off characters.") != std::string::npos;
    EXPECT_EQ(errors, 1u);
    // Every index fits in 16 bits.
    uint16_t largest = 0;
    for (uint16_t index : laid.indices)
        largest = std::max(largest, index);
    // The last character kept is 16381, and its fourth corner is 16381 * 4 + 3 = 65527, below the
    // 16-bit limit of 65535.
    EXPECT_EQ(largest, 16381 * 4 + 3);
}

TEST_F(TextLayout, ATabSizeOfZeroAndATinyOutputAreSafe)
{
    Font& font = BitmapFont();
    TextLayoutParameters p = Plain();
    p.tabSize = 0;
    // The tab width is at least one pixel: from 10 the next stop is 11.
    const Laid tabbed = Lay(font, U16("a\tb"), p);
    EXPECT_FLOAT_EQ(tabbed.cursors[2].x, 11.0f);
    // Fewer than four vertices cannot hold even the closing quad, so nothing is laid out and both
    // counts are 0.
    for (int32_t outputCount : {0, 2, 3})
    {
        const Laid tiny = Lay(font, U16("abc"), Plain(), outputCount);
        EXPECT_EQ(tiny.count, 0) << outputCount;
        EXPECT_EQ(tiny.vertexCount, 0) << outputCount;
    }
}

TEST_F(TextLayout, KerningPairsAreFoundByTheirFullCodes)
{
    Font& font = BitmapFont();
    // U+0141 shares its low byte with 'A'; each pair must find its own value.
    font.m_KerningValues = {{KerningPair(uint16_t('A'), uint16_t('a')), 5.0f}, {KerningPair(uint16_t(0x141), uint16_t('a')), -3.0f}};
    // Two advances of 10 plus the pair's value: 25 for +5, 17 for -3, and 20 for "ab", which has
    // no pair.
    EXPECT_FLOAT_EQ(Lay(font, U16("Aa"), Plain()).cursors[2].x, 25.0f);
    // The literal is split because 'a' is a hexadecimal digit and would otherwise be read as part
    // of the \x81 escape.
    EXPECT_FLOAT_EQ(Lay(font, U16("\xC5\x81" "a"), Plain()).cursors[2].x, 17.0f);
    EXPECT_FLOAT_EQ(Lay(font, U16("ab"), Plain()).cursors[2].x, 20.0f);
}

TEST_F(TextLayout, MaterialsBeyondEightAreWarnedAndDrawnWithTheFirst)
{
    Font& font = BitmapFont();
    LogCapture log;
    const Laid laid = Lay(font, U16("<material=9>a</material><material=2>b</material>"), Plain());
    EXPECT_TRUE(log.Contains("Only 8 materials are allowed per TextMesh."));
    // The count is the highest accepted index plus one: index 2 makes three, though no glyph uses
    // 1. Index 9 falls back to the first and does not raise it.
    EXPECT_EQ(laid.materials, 3);
}
} // namespace
