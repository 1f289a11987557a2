/*
 * Checks how faces for dynamic fonts are found, entered and rendered, using real font files and
 * FreeType faces. The fixture starts the font engine around each of its tests; most of them build
 * a font, let SetupDynamicFont or a glyph request open its faces, and then look at the face table,
 * the metrics or the bitmap from RenderGlyph. Storing a null face under a key makes the search
 * treat that face as absent, which several tests use to force a fallback. The parameterised cases
 * at the end check character mapping without the engine.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Text/Font.h"
#include "tests/Runtime/Text/TextTestSupport.h"
#include "tests/Support/LogCapture.h"

using namespace TextRenderingPrivate;

namespace
{
class FontEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The member is constructed before SetUp runs, so the test fonts are in place when the
        // engine starts.
        ASSERT_TRUE(m_Fonts.Ok());
        InitializeFontEngine();
        ASSERT_NE(GetFontEngineLibrary(), nullptr);
    }
    void TearDown() override { CleanupFontEngine(); }

    // A dynamic font over the bytes of a file, set up as after loading.
    static std::unique_ptr<Font> DynamicFont(const char* path, int32_t size)
    {
        auto font = std::make_unique<Font>(kMemFont);
        // The case conversion field also marks a font as dynamic, so it has to be set before the
        // setup call.
        font->m_ConvertCase = kDynamicFont;
        font->m_FontSize = size;
        font->SetFontData(ReadWholeFile(path));
        SetupDynamicFont(*font);
        return font;
    }

    InstalledTestFonts m_Fonts;
};

TEST_F(FontEngine, InstalledLookupsFindTheFileOfTheStyleAndRememberMisses)
{
    FontFaceTable table;
    const std::vector<PPtr<Font>> none;
    FT_Face bold = FindFontFace(table, FontKey("DejaVu Sans", kStyleBold), none);
    ASSERT_NE(bold, nullptr);
    EXPECT_STREQ(bold->family_name, "DejaVu Sans");
    EXPECT_NE(bold->style_flags & FT_STYLE_FLAG_BOLD, 0);
    FontFileRef ref;
    ASSERT_TRUE(FindOSFontIndexEntry(FontKey("DejaVu Sans", kStyleBold), ref));
    EXPECT_EQ(ref.path, m_Fonts.Folder() + "/DejaVuSans-Bold.ttf");

    EXPECT_EQ(FindFontFace(table, FontKey("No Such Family", 0), none), nullptr);
    // A miss gets an index entry too, with an empty path. A true result therefore means "already
    // looked up", and the path tells whether a file was found.
    ASSERT_TRUE(FindOSFontIndexEntry(FontKey("No Such Family", 0), ref));
    EXPECT_TRUE(ref.path.empty());

    // Scanning the collection indexes each of its faces under its own family.
    ASSERT_NE(FindFontFace(table, FontKey("WenQuanYi Micro Hei", 0), none), nullptr);
    FontFileRef mono;
    ASSERT_TRUE(FindOSFontIndexEntry(FontKey("WenQuanYi Micro Hei", 0), ref));
    ASSERT_TRUE(FindOSFontIndexEntry(FontKey("WenQuanYi Micro Hei Mono", 0), mono));
    EXPECT_EQ(ref.path, mono.path);
    // Both families live in one collection file, so the path alone does not identify a face; the
    // face index is needed as well.
    EXPECT_NE(ref.faceIndex, mono.faceIndex);

    std::vector<std::string> names;
    GetOSInstalledFontNames(names);
    // The index already existed: only what it holds is listed, a bold entry under its suffix.
    EXPECT_NE(std::find(names.begin(), names.end(), "DejaVu Sans Bold"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "No Such Family"), names.end());
}

TEST_F(FontEngine, NamesWithStyleWordsAreRetriedAsTheFamilyWithThatStyle)
{
    FontFaceTable table;
    const std::vector<std::string> names = {"DejaVu Sans Bold"};
    // The request asks for the normal style, yet a bold face is expected: the style comes from the
    // last word of the name.
    FT_Face face = FindFontFaceForNames(table, names, {}, kStyleNormal, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_NE(face->style_flags & FT_STYLE_FLAG_BOLD, 0);
}

TEST_F(FontEngine, FontDataSetsUpItsOwnFacesNamesAndMetrics)
{
    std::unique_ptr<Font> font = DynamicFont(kDejaVuSansBoldPath, 16);
    ASSERT_FALSE(font->m_FontNames.empty());
    EXPECT_EQ(font->m_FontNames.front(), "DejaVu Sans");
    // A bold face is entered for bold and for regular requests.
    EXPECT_NE(font->GetFaceTable().Get(FontKey("DejaVu Sans", kStyleBold)), nullptr);
    EXPECT_NE(font->GetFaceTable().Get(FontKey("DejaVu Sans", kStyleNormal)), nullptr);
    EXPECT_GT(font->m_Ascent, 10.0f);
    EXPECT_LT(font->m_Ascent, 16.0f);
    EXPECT_GT(font->m_LineSpacing, 16.0f);

    // New bytes close the faces read from the old ones first.
    font->SetFontData(ReadWholeFile(kDejaVuSansPath));
    EXPECT_TRUE(font->GetFaceTable().Empty());
    font->m_Ascent = 0.0f;
    SetupDynamicFont(*font);
    // The regular face has one key, whereas the bold face above was entered under two.
    EXPECT_EQ(font->GetFaceTable().Size(), 1u);
}

TEST_F(FontEngine, UnreadableFontDataIsLoggedAndFallsBackToInstalledFonts)
{
    auto font = std::make_unique<Font>(kMemFont);
    font->m_ConvertCase = kDynamicFont;
    font->m_FontSize = 12;
    font->m_FontNames = {"DejaVu Sans"};
    // These bytes form no font. SetFontData accepts them as they are and the failure shows in
    // SetupDynamicFont, so the log capture is opened just before that call.
    font->SetFontData(std::vector<uint8_t>(64, 0xAB));
    LogCapture log;
    SetupDynamicFont(*font);
    EXPECT_TRUE(log.Contains("Failed to load font from memory"));
    EXPECT_EQ(font->m_FontNames, std::vector<std::string>{"DejaVu Sans"});
    // The metrics came from the installed family.
    EXPECT_GT(font->m_Ascent, 0.0f);
    const GlyphBitmap glyph = RenderGlyph(*font, 'A', 0, kStyleNormal);
    EXPECT_NE(glyph.pixels, nullptr);
}

TEST_F(FontEngine, RenderedGlyphsHaveTheirPlacementAdvanceAndCoverage)
{
    std::unique_ptr<Font> font = DynamicFont(kDejaVuSansPath, 32);
    const GlyphBitmap a = RenderGlyph(*font, 'A', 0, kStyleNormal);
    ASSERT_NE(a.pixels, nullptr);
    EXPECT_GE(a.pitch, a.width);
    EXPECT_FLOAT_EQ(a.vert.width, static_cast<float>(a.width));
    // The height is negative because the rect starts at the glyph's top edge and y grows upward.
    EXPECT_FLOAT_EQ(a.vert.height, -static_cast<float>(a.height));
    // The top of a capital lies a little below the ascent line.
    EXPECT_LT(a.vert.y, 0.0f);
    EXPECT_GT(a.vert.y, -10.0f);
    // The round trip through int changes nothing only if the advance is a whole number of pixels.
    EXPECT_EQ(a.advance, static_cast<float>(static_cast<int>(a.advance)));

    const GlyphBitmap space = RenderGlyph(*font, ' ', 0, kStyleNormal);
    EXPECT_EQ(space.pixels, nullptr);
    EXPECT_GT(space.advance, 0.0f);
    EXPECT_EQ(space.width * space.height, 0u);

    font->m_FontRenderingMode = 2;
    const GlyphBitmap mono = RenderGlyph(*font, 'A', 0, kStyleNormal);
    ASSERT_NE(mono.pixels, nullptr);
    // In this mode a pixel is either off or fully on, with no grey edges. The ink flag keeps an
    // entirely blank bitmap from passing.
    bool onlyExtremes = true;
    bool hasInk = false;
    for (uint32_t y = 0; y < mono.height; ++y)
        for (uint32_t x = 0; x < mono.width; ++x)
        {
            const uint8_t value = mono.pixels[y * mono.pitch + x];
            onlyExtremes = onlyExtremes && (value == 0 || value == 255);
            hasInk = hasInk || value == 255;
        }
    EXPECT_TRUE(onlyExtremes);
    EXPECT_TRUE(hasInk);
}

TEST_F(FontEngine, StylesTheFaceLacksAreSynthesised)
{
    std::unique_ptr<Font> font = DynamicFont(kDejaVuSansPath, 32);
    // Installed bold and italic faces are recorded as absent, so the regular face must serve them.
    font->GetFaceTable().Store(FontKey("DejaVu Sans", kStyleBold), nullptr);
    font->GetFaceTable().Store(FontKey("DejaVu Sans", kStyleItalic), nullptr);
    const uint32_t regular = RenderGlyph(*font, 'H', 0, kStyleNormal).width;
    const uint32_t bold = RenderGlyph(*font, 'H', 0, kStyleBold).width;
    const uint32_t italic = RenderGlyph(*font, 'H', 0, kStyleItalic).width;
    // Integer arithmetic with one pixel of slack: a regular width of 22 gives 22 * 5 / 4 = 27,
    // less 1, so bold must be at least 26 wide.
    EXPECT_GE(bold, regular * 5 / 4 - 1);
    EXPECT_GT(italic, regular);
}

// The engine takes a plain function pointer, which can carry no state, so the font to hand out is
// passed through this global.
Font* gBuiltinFontForTest = nullptr;

Font* BuiltinFontForTest()
{
    return gBuiltinFontForTest;
}

TEST_F(FontEngine, GlyphsNoOtherFaceHasComeFromTheBuiltinFont)
{
    auto font = std::make_unique<Font>(kMemFont);
    font->m_ConvertCase = kDynamicFont;
    font->m_FontSize = 16;
    font->m_FontNames = {"No Such Family"};
    // Every name the search tries is known to be absent.
    font->GetFaceTable().Store(FontKey("No Such Family", kStyleNormal), nullptr);
    for (const std::string& name : GetDefaultFontNames())
        font->GetFaceTable().Store(FontKey(name, kStyleNormal), nullptr);
    EXPECT_EQ(RenderGlyph(*font, 'A', 0, kStyleNormal).pixels, nullptr);

    std::unique_ptr<Font> builtin = DynamicFont(kDejaVuSansPath, 16);
    gBuiltinFontForTest = builtin.get();
    SetBuiltinFontFunction(&BuiltinFontForTest);
    EXPECT_NE(RenderGlyph(*font, 'A', 0, kStyleNormal).pixels, nullptr);
    // The hook is removed while the font still exists; the unique_ptr destroys it at the end of
    // the test and the global would then dangle.
    SetBuiltinFontFunction(nullptr);
    gBuiltinFontForTest = nullptr;
}

struct MapCase
{
    int32_t convertCase;
    int32_t startOffset;
    uint32_t character;
    int32_t index;
};

class FontMapCharacter : public ::testing::TestWithParam<MapCase>
{
};

// For the upper and lower case modes the character is cut to a signed byte first: 233 becomes 233
// - 256 = -23. Without conversion it stays 233.
TEST_P(FontMapCharacter, CaseMappingWorksOnTheSignedLowByte)
{
    Font font(kMemFont);
    font.m_ConvertCase = GetParam().convertCase;
    font.m_AsciiStartOffset = GetParam().startOffset;
    EXPECT_EQ(font.MapCharacter(GetParam().character), GetParam().index);
}

// The start offset is subtracted after the case mapping: 'z' becomes 'Z' (90), and 90 - 32 gives
// 58. A dynamic font keeps the full code, so 0x65E5 (26085) gives 26053.
INSTANTIATE_TEST_SUITE_P(Cases, FontMapCharacter,
    ::testing::Values(MapCase{kUpperCase, 0, 'a', 'A'}, MapCase{kLowerCase, 0, 'A', 'a'}, MapCase{kUpperCase, 0, '7', '7'},
        MapCase{kLowerCase, 0, 233, -23}, MapCase{kUpperCase, 0, 233, -23}, MapCase{kNoCaseConversion, 0, 233, 233},
        MapCase{kDynamicFont, 32, 0x65E5, 0x65E5 - 32}, MapCase{kUpperCase, 32, 'z', 'Z' - 32}));
} // namespace
