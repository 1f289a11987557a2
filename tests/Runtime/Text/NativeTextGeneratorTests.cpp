// Text generation: the best-fit search's order of sizes, the anchor and pivot placement, overflow
// and bounds, the size cap, the vertex defaults, and UTF-8 input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Text/Font.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "tests/Runtime/Text/TextLayoutTestSupport.h"
#include "tests/Support/LogCapture.h"

using namespace TextRenderingPrivate;

namespace
{
class TextGeneration : public TextFixture
{
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        m_Generator = NativeTextGenerator::Create();
    }
    void TearDown() override
    {
        NativeTextGenerator::Destroy(m_Generator);
        TextFixture::TearDown();
    }

    // The pixel height of one line at a size (pixel rounding is always on).
    static float LineHeight(const Font& font, int32_t size)
    {
        return std::floor(float(size) * font.m_LineSpacing / float(font.m_FontSize) + 0.5f);
    }

    NativeTextGenerator* m_Generator = nullptr;
};

TEST_F(TextGeneration, BestFitSearchesTheSizesInItsOrder)
{
    Font& font = DynamicFont(16);
    ASSERT_GT(LineHeight(font, 24), LineHeight(font, 23));
    struct Case
    {
        const char* name;
        float boxHeight;
        std::vector<int32_t> passes;
        int32_t used;
    };
    const Case cases[] = {
        {"a box that fits exactly size 23", LineHeight(font, 23), {14, 28, 21, 25, 23, 24, 23}, 23},
        // The minimum is never laid out on its own account: the start size is the fallback.
        {"a box no size above the minimum fits", LineHeight(font, 10), {14, 12, 11, 14}, 14},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextLayoutSettings settings;
        settings.font = &font;
        settings.fontSize = 14;
        settings.resizeTextForBestFit = true;
        settings.resizeTextMinSize = 10;
        settings.resizeTextMaxSize = 40;
        settings.horizontalOverflow = 1;
        settings.generationExtents = Vector2f(1000.0f, c.boxHeight);
        ASSERT_TRUE(m_Generator->Populate("Hg", settings));
        EXPECT_EQ(m_Generator->GetPassSizes(), c.passes);
        EXPECT_EQ(m_Generator->GetFontSizeUsedForBestFit(), c.used);
    }
}

TEST_F(TextGeneration, BestFitFromAStartSizeOfZeroLaysOutTheFontSizeThenSizeZero)
{
    Font& font = BitmapFont();
    TextLayoutSettings settings;
    settings.font = &font;
    settings.fontSize = 0;
    settings.resizeTextForBestFit = true;
    settings.resizeTextMinSize = 0;
    settings.resizeTextMaxSize = 40;
    settings.generationExtents = Vector2f(100.0f, 100.0f);
    ASSERT_TRUE(m_Generator->Populate("a", settings));
    ASSERT_GE(m_Generator->GetPassSizes().size(), 2u);
    EXPECT_EQ(m_Generator->GetPassSizes()[0], 20);
    for (size_t i = 1; i < m_Generator->GetPassSizes().size(); ++i)
        EXPECT_EQ(m_Generator->GetPassSizes()[i], 0) << i;
}

TEST_F(TextGeneration, AnchorsPlaceTheTextInsideTheExtentsWithYUp)
{
    Font& font = BitmapFont();
    TextLayoutSettings settings;
    settings.font = &font;
    settings.fontSize = 20;
    settings.generationExtents = Vector2f(100.0f, 50.0f);
    struct Case
    {
        int32_t anchor;
        Vector2f pivot;
        float left, right, top;
    };
    const Case cases[] = {
        // Lower right, pivot (0, 0): the line's bottom at y = 0, the right edge at x = 100.
        {kLowerRight, Vector2f(0.0f, 0.0f), 80.0f, 100.0f, 20.0f},
        {kUpperLeft, Vector2f(0.0f, 0.0f), 0.0f, 20.0f, 50.0f},
        {kMiddleCenter, Vector2f(0.5f, 0.5f), -10.0f, 10.0f, 10.0f},
        {kUpperLeft, Vector2f(0.5f, 1.0f), -50.0f, -30.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        settings.anchor = c.anchor;
        settings.pivot = c.pivot;
        ASSERT_TRUE(m_Generator->Populate("ab", settings));
        ASSERT_EQ(m_Generator->GetVertexCount(), 12);
        float left = 1e9f, right = -1e9f, top = -1e9f;
        for (int32_t i = 0; i < 8; ++i)
        {
            const Vector3f& p = m_Generator->GetVertices()[size_t(i)].position;
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::max(top, p.y);
        }
        EXPECT_NEAR(left, c.left, 1e-3f) << c.anchor;
        EXPECT_NEAR(right, c.right, 1e-3f) << c.anchor;
        EXPECT_NEAR(top, c.top, 1e-3f) << c.anchor;
        // The line is one 20-pixel line whose cursor stands at its top.
        ASSERT_EQ(m_Generator->GetLineCount(), 1);
        EXPECT_EQ(m_Generator->GetLines()[0].height, 20);
        EXPECT_NEAR(m_Generator->GetCharacters()[0].cursorPos.y, c.top, 1e-3f);
    }
}

// A paragraph of several wrapped lines, a line feed and a tab, anchored on the top row and on the
// bottom row: with the pivot at the top the two differ by the free height only, vertex by vertex
// and cursor by cursor (whole pixels, so exactly), whichever way each row reaches local space.
TEST_F(TextGeneration, ATopRowParagraphIsTheBottomRowOneRaisedByTheFreeHeight)
{
    TextLayoutSettings settings;
    settings.font = &DynamicFont(20);
    settings.fontSize = 20;
    settings.richText = false;
    settings.generationExtents = Vector2f(150.0f, 400.0f);
    settings.pivot = Vector2f(0.0f, 1.0f);
    const std::string text = "The quick brown fox jumps over the lazy dog.\nThen\ta tab, and a longer sentence that wraps again.";
    for (int32_t column = 0; column < 3; ++column)
    {
        settings.anchor = column;
        ASSERT_TRUE(m_Generator->Populate(text, settings));
        const std::vector<UIVertex> top = m_Generator->GetVertices();
        const std::vector<UICharInfo> topCharacters = m_Generator->GetCharacters();
        ASSERT_GE(m_Generator->GetLineCount(), 4) << column;
        settings.anchor = column + 6;
        ASSERT_TRUE(m_Generator->Populate(text, settings));
        const std::vector<UIVertex>& bottom = m_Generator->GetVertices();
        ASSERT_EQ(bottom.size(), top.size()) << column;
        const float raise = top[0].position.y - bottom[0].position.y;
        EXPECT_GT(raise, 200.0f) << column;
        for (size_t i = 0; i < top.size(); ++i)
        {
            EXPECT_EQ(top[i].position.x, bottom[i].position.x) << column << " vertex " << i;
            EXPECT_EQ(top[i].position.y - bottom[i].position.y, raise) << column << " vertex " << i;
        }
        for (size_t i = 0; i < topCharacters.size(); ++i)
            EXPECT_EQ(topCharacters[i].cursorPos.y - m_Generator->GetCharacters()[i].cursorPos.y, raise) << column << " cursor " << i;
    }
}

TEST_F(TextGeneration, OverflowAndBoundsDecideTheExtents)
{
    Font& font = BitmapFont();
    TextLayoutSettings settings;
    settings.font = &font;
    settings.fontSize = 20;
    settings.generationExtents = Vector2f(30.0f, 10.0f);
    settings.scaleFactor = 1.0f;
    // Too low for one line: nothing is laid out, but the record is populated.
    ASSERT_TRUE(m_Generator->Populate("abcdef", settings));
    EXPECT_EQ(m_Generator->GetVertexCount(), 0);
    settings.verticalOverflow = 1;
    settings.horizontalOverflow = 1;
    settings.updateBounds = true;
    ASSERT_TRUE(m_Generator->Populate("abcdef\nab", settings));
    EXPECT_FLOAT_EQ(m_Generator->GetExtentsWidth(), 60.0f);
    EXPECT_FLOAT_EQ(m_Generator->GetExtentsHeight(), 40.0f);
    settings.updateBounds = false;
    ASSERT_TRUE(m_Generator->Populate("abcdef\nab", settings));
    EXPECT_FLOAT_EQ(m_Generator->GetExtentsWidth(), 30.0001f);
    // Wrapping inside 30: "abc", "def", "ab".
    settings.horizontalOverflow = 0;
    ASSERT_TRUE(m_Generator->Populate("abcdef\nab", settings));
    EXPECT_EQ(m_Generator->GetLineCount(), 3);
}

TEST_F(TextGeneration, ALineTallerThanTheExtentsStopsLayoutAndMovesTheAnchorUp)
{
    Font& font = DynamicFont(16);
    TextLayoutSettings settings;
    settings.font = &font;
    settings.fontSize = 16;
    settings.anchor = kMiddleCenter;
    settings.richText = true;
    settings.generationExtents = Vector2f(200.0f, LineHeight(font, 16) + 2.0f);
    ASSERT_TRUE(m_Generator->Populate("a<size=40>b</size>", settings));
    // Placed as upper centre: the first line's top at the extents' top (pivot 0: y = height).
    EXPECT_NEAR(m_Generator->GetCharacters()[0].cursorPos.y, m_Generator->GetExtentsHeight(), 1e-3f);
    EXPECT_EQ(m_Generator->GetLineCount(), 1);
}

TEST_F(TextGeneration, SizesAreScaledAndCappedAt500)
{
    Font& font = DynamicFont(16);
    TextLayoutSettings settings;
    settings.font = &font;
    settings.fontSize = 300;
    settings.scaleFactor = 2.0f;
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    ASSERT_TRUE(m_Generator->Populate("a", settings));
    EXPECT_EQ(m_Generator->GetPassSizes(), std::vector<int32_t>{500});
}

TEST_F(TextGeneration, WithoutAFontNothingChangesAndUTF8IsReadAsCodePoints)
{
    TextLayoutSettings settings;
    EXPECT_FALSE(m_Generator->Populate("abc", settings));
    EXPECT_FALSE(m_Generator->IsPopulated());
    EXPECT_EQ(m_Generator->GetVertexCount(), 0);

    Font& font = BitmapFont();
    settings.font = &font;
    settings.fontSize = 20;
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    // Two code points in three bytes: two characters plus the end.
    ASSERT_TRUE(m_Generator->Populate("\xC5\x81" "a", settings));
    EXPECT_EQ(m_Generator->GetCharacterCount(), 3);
    EXPECT_EQ(m_Generator->GetVertexCount(), 12);
    // Generation writes position, colour and the first texture coordinate only.
    const UIVertex& v = m_Generator->GetVertices()[0];
    EXPECT_FLOAT_EQ(v.normal.z, -1.0f);
    EXPECT_FLOAT_EQ(v.tangent.x, 1.0f);
    EXPECT_FLOAT_EQ(v.tangent.w, -1.0f);

    struct Case
    {
        std::string utf8;
        std::vector<uint16_t> utf16;
    };
    const Case cases[] = {
        {"A\xE2\x82\xAC", {0x41, 0x20AC}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"\xC0\xAF", {0xFFFD}},
        {"\xE2\x82", {0xFFFD}},
        {"\xFF" "a", {0xFFFD, 0x61}},
        {"\xED\xA0\x80", {0xFFFD}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U16(c.utf8), c.utf16) << c.utf8;
}
} // namespace

namespace
{
NativeTextGenerator* s_Reentered = nullptr;
TextLayoutSettings s_ReenteredSettings;
int s_FontsChanged = 0;
bool s_InnerResult = true;

// A text user that generates again on the same generator when it hears of a rebuilt font texture,
// with a longer text: its arrays would grow under the layout that is filling them.
void GenerateAgainOnRebuild()
{
    ++s_FontsChanged;
    if (s_Reentered != nullptr)
        s_InnerResult = s_Reentered->Populate(std::string(4000, 'x'), s_ReenteredSettings);
}

// Distinct characters DejaVu Sans has (Latin Extended, Greek, Cyrillic), as UTF-8.
std::string ManyCharacters(int count)
{
    std::string text;
    for (uint32_t c = 0x100; count > 0 && c < 0x500; ++c)
    {
        if (c >= 0x250 && c < 0x391)
            continue;
        text += char(0xC0 | (c >> 6));
        text += char(0x80 | (c & 0x3F));
        --count;
    }
    return text;
}
}

TEST_F(TextGeneration, AGenerationAskedForAgainFromAFontRebuiltListenerIsRefusedAndTheFirstCompletes)
{
    Font& font = DynamicFont(16);
    TextLayoutSettings settings;
    settings.font = &font;
    settings.fontSize = 48;
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    settings.generationExtents = Vector2f(100.0f, 100.0f);
    const std::string text = ManyCharacters(300);

    s_Reentered = m_Generator;
    s_ReenteredSettings = settings;
    s_FontsChanged = 0;
    s_InnerResult = true;
    SetFontsChangedFunction(&GenerateAgainOnRebuild);
    LogCapture log;
    const bool outer = m_Generator->Populate(text, settings);
    SetFontsChangedFunction(nullptr);
    s_Reentered = nullptr;

    ASSERT_GT(s_FontsChanged, 0) << "the text must overflow the font texture for the rebuild";
    EXPECT_FALSE(s_InnerResult);
    EXPECT_EQ(log.Count("asked to generate text again while it was generating"), s_FontsChanged) << log.Problems();
    ASSERT_TRUE(outer);
    // The first generation is whole: the same as a second one of the same text, now that every
    // glyph is cached.
    const std::vector<UIVertex> first = m_Generator->GetVertices();
    const int32_t firstCount = m_Generator->GetVertexCount();
    ASSERT_TRUE(m_Generator->Populate(text, settings));
    EXPECT_EQ(firstCount, m_Generator->GetVertexCount());
    ASSERT_EQ(first.size(), m_Generator->GetVertices().size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i].position, m_Generator->GetVertices()[i].position) << i;
}
