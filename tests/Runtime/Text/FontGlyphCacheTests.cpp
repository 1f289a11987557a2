// The glyph cache of dynamic fonts on a device that keeps the font texture's bytes: character
// queries, caching with markup, the tile packer with turned wide glyphs and padding, growth to the
// size limit, the rebuild that re-packs what the frame uses, the notices to text users and the
// script side, and fonts made at run time.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RegisterShadersClasses.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/ScriptingRuntime.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/Font.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Text/TextTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/ManualClock.h"

using namespace TextRenderingPrivate;


namespace
{
// The script fonts that the engine assembly's Font.textureRebuilt event announced.
std::vector<TarmicObject*>& RebuiltFonts()
{
    // The event handler is a lambda without captures, so it records through this shared list.
    // SetUp empties it; a test that counts announcements clears it again after making its font,
    // because waking a font is announced too.
    static std::vector<TarmicObject*> s_Fonts;
    return s_Fonts;
}

// Starts the script runtime once for the whole test program: googletest sets an environment up
// before the first test and tears it down after the last.
class ScriptRuntimeEnvironment : public testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(ScriptingRuntimeStart("Data/Managed")); }
    void TearDown() override { ScriptingRuntimeShutdown(); }
};
// Registration happens during static initialisation, before the tests are run. Googletest takes
// ownership of the object, so nothing here deletes it.
testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new ScriptRuntimeEnvironment());

int gFontsChangedCalls = 0;
void CountFontsChanged()
{
    ++gFontsChangedCalls;
}

// Cuts each code point to one 16-bit unit and makes no surrogate pairs, so it suits only text up
// to 0xFFFF.
std::vector<uint16_t> UTF16(const std::u32string& text)
{
    std::vector<uint16_t> out;
    for (char32_t c : text)
        out.push_back(static_cast<uint16_t>(c));
    return out;
}

// Characters above ASCII that DejaVu Sans draws, in code order.
std::vector<uint16_t> DejaVuCharacters(size_t count)
{
    std::vector<uint16_t> out;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return out;
    if (FT_New_Face(library, kDejaVuSansPath, 0, &face) == 0)
    {
        // The range starts above Latin-1, so the result shares no character with the ASCII letters
        // used elsewhere. Glyph index 0 means the face lacks the character. The search may end
        // with fewer than count entries, and a FreeType failure gives an empty list, so a test
        // that needs an exact number has to check it.
        for (uint32_t c = 0x100; c < 0x2000 && out.size() < count; ++c)
            if (FT_Get_Char_Index(face, c) != 0)
                out.push_back(static_cast<uint16_t>(c));
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return out;
}

// The texture areas the entries claim lie inside the texture and never overlap.
void ExpectDisjointGlyphAreas(const Font& font)
{
    struct Area
    {
        int64_t x0, y0, x1, y1;
    };
    std::vector<Area> areas;
    const float width = static_cast<float>(font.GetTextureWidth());
    const float height = static_cast<float>(font.GetTextureHeight());
    for (const CharacterInfo& info : font.m_CharacterRects)
    {
        const int64_t x = std::llround(info.uv.x * width);
        // The uv height is negative and uv.y is the far edge, so their sum is the first row. On a
        // 256 high texture, uv.y = 12/256 with height -12/256 gives rows 0 to 12. Rounding removes
        // the float error of the division.
        const int64_t y = std::llround((info.uv.y + info.uv.height) * height);
        const Area area{x, y, x + std::llround(info.uv.width * width), y + std::llround(-info.uv.height * height)};
        EXPECT_TRUE(area.x0 >= 0 && area.y0 >= 0 && area.x1 <= int64_t(font.GetTextureWidth()) && area.y1 <= int64_t(font.GetTextureHeight()))
            << info.index;
        // The ranges are half open, so glyphs may touch: 0 to 5 and 5 to 9 do not overlap, as 5 <
        // 5 is false. The first overlap ends the check, which keeps one packing error from
        // flooding the log.
        for (const Area& other : areas)
            if (area.x0 < other.x1 && other.x0 < area.x1 && area.y0 < other.y1 && other.y0 < area.y1)
            {
                ADD_FAILURE() << "the glyph of " << info.index << " overlaps another";
                return;
            }
        areas.push_back(area);
    }
}

// Sets up what the glyph cache touches: classes, a recording device, graphics limits, a
// hand-driven clock, the font engine and both kinds of rebuild notice. Fonts made by a test may be
// left behind, since TearDown destroys those that remain.
class GlyphCache : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGlyphCacheClassesRegistered();
        // The texture ID map is made before the device and destroyed after it, so it exists for as
        // long as the device does.
        CreateTextureIDMap();
        m_Device = ORVIX_NEW(FontTextureDevice, kMemGfxDevice)();
        SetGfxDevice(m_Device);
        ResetGraphicsCaps();
        // Set after the reset, which would otherwise discard the values. Tests that change the
        // size limit rely on TearDown resetting it.
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npot = 2;
        // Glyphs are stamped with the frame count of the time manager, so the fixture puts its own
        // in the slot. The former one is put back in TearDown, before m_Time is destroyed with the
        // fixture.
        m_SavedTime = GetManagerFromContext(kTimeManagerSlot);
        SetManagerInContext(kTimeManagerSlot, &m_Time);
        m_Clock.Attach(m_Time);
        InitializeFontEngine();
        gFontsChangedCalls = 0;
        SetFontsChangedFunction(&CountFontsChanged);
        RebuiltFonts().clear();
        m_RebuiltEvent = OrvixEngine::FontTextureRebuiltEvent::FromLambda([](OrvixEngine::Font* font) { RebuiltFonts().push_back(font); });
        OrvixEngine::Font::add_textureRebuilt(m_RebuiltEvent);
        ASSERT_TRUE(m_Fonts.Ok());
        m_DejaVu = ReadWholeFile(kDejaVuSansPath);
        ASSERT_FALSE(m_DejaVu.empty()) << "the text tests need fonts-dejavu-core (tools/install-deps)";
    }

    void TearDown() override
    {
        // The listeners are detached first, so nothing that happens while objects are destroyed
        // reaches them. This also drops a callback that a test installed itself.
        OrvixEngine::Font::remove_textureRebuilt(m_RebuiltEvent);
        SetFontsChangedFunction(nullptr);
        // Fonts go before the textures and materials they refer to, and shaders go last. Each
        // class is searched when its turn comes, so an object that went along with an earlier one
        // is not destroyed twice. The device must still exist here because textures have images on
        // it.
        for (int32_t classID : {Font::kClassID, Texture::kClassID, Orvix::Material::kClassID, Shader::kClassID})
        {
            std::vector<::Object*> objects;
            ::Object::FindObjectsOfType(classID, objects, false);
            for (::Object* object : objects)
                DestroySingleObject(object);
        }
        SetBuiltinShaderLookup(nullptr);
        CleanupFontEngine();
        ResetOSFontIndex();
        SetManagerInContext(kTimeManagerSlot, m_SavedTime);
        DestroyGfxDevice();
        DestroyTextureIDMap();
        ResetGraphicsCaps();
    }

    // Both steps are needed: the clock moves by 0.02 seconds and Update makes the manager take it
    // up as a new frame. Glyphs cached before the call then count as belonging to an earlier
    // frame, which a rebuild may drop.
    void NextFrame()
    {
        m_Clock.now += 0.02;
        m_Time.Update();
    }

    // A dynamic font over the DejaVu Sans bytes with a texture of its own, woken as a load wakes it.
    Font& MakeFont(int32_t size, int32_t spacing = 1, int32_t padding = 0)
    {
        Font* font = static_cast<Font*>(::Object::Produce(Font::kClassID, 0, kMemFont, kCreateNormal));
        Texture2D* texture = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        // Reset gives the fields their defaults, so it has to come before the assignments below.
        font->Reset();
        font->SetName("Test Font");
        font->m_ConvertCase = kDynamicFont;
        font->m_FontSize = size;
        font->m_CharacterSpacing = spacing;
        font->m_CharacterPadding = padding;
        font->m_FontNames = {"DejaVu Sans"};
        font->SetFontData(m_DejaVu);
        font->m_Texture = PPtr<Texture>(texture);
        // The wake comes last because it builds the cache from the fields above. With size 16 the
        // font leaves here with a cleared 256 x 256 texture, and the script side may already have
        // been told of one rebuild.
        font->AwakeFromLoad(kDefaultAwakeFromLoad);
        return *font;
    }

    // Dereferences without a check, so the font's texture must still exist.
    static Texture2D& TextureOf(const Font& font) { return *static_cast<Texture2D*>(font.m_Texture.Dereference()); }
    const FontTextureDevice::Image& Image(const Font& font) { return m_Device->images[TextureOf(font).GetTextureID()]; }

    // Size 0 stands for the font's own size, and an empty change list means that the text is taken
    // without markup.
    static bool Cache(Font& font, const std::vector<uint16_t>& text, int32_t size = 0, int32_t style = 0,
        const std::vector<FormatChange>& changes = std::vector<FormatChange>())
    {
        return font.CacheFontForText(text.data(), static_cast<int32_t>(text.size()), size, style, changes);
    }

    // Faces a font lacks come from the test's own installed fonts only.
    InstalledTestFonts m_Fonts;
    FontTextureDevice* m_Device = nullptr;
    TimeManager m_Time{kMemBaseObject};
    ManualClock m_Clock;
    ::Object* m_SavedTime = nullptr;
    std::vector<uint8_t> m_DejaVu;
    // Subscribed to the script-side event for the test's length; the event's field keeps it alive.
    OrvixEngine::FontTextureRebuiltEvent* m_RebuiltEvent = nullptr;
};

TEST_F(GlyphCache, ASixteenPixelFontStartsWithFourTilesOnAClearedTextureWithoutACPUCopy)
{
    Font& font = MakeFont(16);
    Texture2D& texture = TextureOf(font);
    EXPECT_EQ(font.GetTextureWidth(), 256u);
    EXPECT_EQ(font.GetTextureHeight(), 256u);
    // Tiles of 128 on a 256 x 256 texture make 2 x 2 = 4 tiles, and packing starts in the first.
    EXPECT_EQ(font.GetTileSize(), 128u);
    EXPECT_EQ(font.GetTileIndex(), 0u);
    EXPECT_EQ(texture.GetDataWidth(), 256);
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(texture.CountMipmaps(), 1);
    EXPECT_FALSE(texture.IsReadable());
    // The object keeps no bytes of its own, so the cleared content can only be checked in the
    // image that the test device recorded.
    EXPECT_EQ(texture.GetTexData(), nullptr);
    EXPECT_EQ(m_Device->ClearUploads(), 1u);
    const FontTextureDevice::Image& image = Image(font);
    EXPECT_TRUE(std::all_of(image.bytes.begin(), image.bytes.end(), [](uint8_t b) { return b == 0; }));

    // A rebuild at the same size clears through one upload and keeps the device texture.
    const int32_t fullUploads = m_Device->fullUploads;
    EXPECT_TRUE(font.ResetCachedTexture());
    EXPECT_EQ(m_Device->fullUploads, fullUploads);
    EXPECT_EQ(m_Device->ClearUploads(), 2u);
    // The same names again change nothing; other names rebuild.
    font.SetFontNames({"DejaVu Sans"});
    EXPECT_EQ(m_Device->ClearUploads(), 2u);
    font.SetFontNames({"DejaVu Sans", "WenQuanYi Micro Hei"});
    EXPECT_EQ(m_Device->ClearUploads(), 3u);

    // The Metal device gets a new texture on every rebuild.
    m_Device->UseRenderer(kGfxRendererMetal);
    EXPECT_TRUE(font.ResetCachedTexture());
    // The count goes up although the size did not change, where the rebuild above left it alone.
    EXPECT_EQ(m_Device->fullUploads, fullUploads + 1);
    // The remaining steps, tear-down included, run under the null renderer.
    m_Device->UseRenderer(kGfxRendererNull);
}

TEST_F(GlyphCache, QueriesNormaliseSizesAndBitmapFontsRefuseOverrides)
{
    Font& font = MakeFont(16);
    // Widths are scaled by this factor when they are asked for, not when they are stored: a stored
    // advance of 11 is answered as 5.5. The ASCII table keeps the unscaled value, which is why the
    // checks below multiply it by 0.5.
    font.m_Kerning = 0.5f;
    ASSERT_TRUE(Cache(font, UTF16(U"Ab")));
    ASSERT_TRUE(Cache(font, UTF16(U"A"), 24, kStyleItalic));
    // Size 900 is stored as 500. The queries at 500 and 640 therefore both find this entry.
    ASSERT_TRUE(Cache(font, UTF16(U"A"), 900));
    const float advance = font.GetAsciiCharacter('A').width;
    ASSERT_GT(advance, 0.0f);
    struct Case
    {
        uint32_t character;
        int32_t size;
        int32_t style;
        bool inTexture;
        bool fromAsciiTable;
    };
    // A hit needs the character, the size and the style to agree. 'A' at 24 was cached in italics
    // only, so 24 with style 0 misses instead of falling back to the italic glyph.
    const Case cases[] = {
        {'A', 0, 0, true, true},
        {'A', 16, 0, true, true},        // the font's own size is size 0
        {'A', 24, kStyleItalic, true, false},
        {'A', 24, 0, false, false},
        {'A', 500, 0, true, false},
        {'A', 640, 0, true, false},      // capped at 500, as cached
        {'b', 0, 0, true, true},
        {'c', 0, 0, false, false},
        {0x3A9, 0, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.character) + " at " + std::to_string(c.size) + " style " + std::to_string(c.style));
        EXPECT_EQ(font.IsCharacterInTexture(c.character, c.size, c.style), c.inTexture);
        Rectf uv, vert;
        // Starts as true so that a miss is seen to write false instead of leaving the argument
        // untouched.
        bool flipped = true;
        font.GetCharacterRenderInfo(c.character, c.size, c.style, uv, vert, flipped);
        EXPECT_EQ(uv.width != 0.0f, c.inTexture);
        if (!c.inTexture)
        {
            EXPECT_FALSE(flipped);
        }
        EXPECT_EQ(font.GetCharacterWidth(c.character, c.size, c.style) > 0.0f, c.inTexture);
        if (c.fromAsciiTable)
        {
            EXPECT_FLOAT_EQ(font.GetCharacterWidth(c.character, c.size, c.style), font.GetAsciiCharacter(c.character).width * 0.5f);
        }
    }
    EXPECT_FLOAT_EQ(font.GetCharacterWidth('A', 0, 0), advance * 0.5f);
    // A dynamic font has every character from the space on.
    EXPECT_TRUE(font.HasCharacter(' ', 0, 0));
    EXPECT_TRUE(font.HasCharacter(0x65E5, 0, 0));
    EXPECT_FALSE(font.HasCharacter(31, 0, 0));

    // The dynamic table is sorted by index, then size, then style.
    const std::vector<CharacterInfo>& dynamic = font.GetDynamicCharacters();
    // Three versions of 'A' and one 'b' were cached, but those at the font's own size and style 0
    // sit in the ASCII table. That leaves 'A' at 24 and at 500 here.
    ASSERT_EQ(dynamic.size(), 2u);
    EXPECT_EQ(dynamic[0].size, 24);
    EXPECT_EQ(dynamic[0].style, kStyleItalic);
    EXPECT_EQ(dynamic[1].size, 500);

    // A bitmap font answers at size 0 and style 0 and says so.
    Font bitmap(kMemFont);
    bitmap.Reset();
    CharacterInfo info;
    info.index = 'x';
    info.width = 7.0f;
    info.uv = Rectf(0.0f, 0.0f, 0.5f, 0.5f);
    bitmap.m_CharacterRects = {info};
    // Lookups go through tables made from m_CharacterRects, so assigning the list directly has to
    // be followed by this call.
    bitmap.RebuildCharacterCaches();
    LogCapture log;
    // Caching succeeds although 'y' and 'z' have no entry: a bitmap font has nothing to render, so
    // missing characters are no failure.
    EXPECT_TRUE(Cache(bitmap, UTF16(U"xyz"), 30, kStyleBold));
    EXPECT_TRUE(bitmap.IsCharacterInTexture('x', 30, kStyleBold));
    // Every glyph asks; the font says so once.
    EXPECT_EQ(log.Count("Font size and style overrides are only supported for dynamic fonts."), 1);
    EXPECT_FLOAT_EQ(bitmap.GetCharacterWidth('x', 0, 0), 7.0f);
    EXPECT_TRUE(bitmap.HasCharacter('x', 0, 0));
    EXPECT_FALSE(bitmap.HasCharacter('y', 0, 0));
}

TEST_F(GlyphCache, CachingSkipsControlCharactersAndTheCharactersOfTags)
{
    struct Case
    {
        std::u32string text;
        bool markup;
        std::vector<std::pair<uint32_t, int32_t>> cached;     // character and style
        std::vector<uint32_t> absent;
        int32_t size;
    };
    // Nested tags add up, so the 'c' inside both tags is expected in bold and italic. The first
    // row holds nothing but codes below 32 and must succeed with an empty cache.
    const Case cases[] = {
        {U"\n\t\r\x1f", false, {}, {}, 0},
        {U"<b>x</b>y", true, {{'x', kStyleBold}, {'y', 0}}, {'<', 'b', '>', '/'}, 0},
        {U"<i>a<b>c</b></i>", true, {{'a', kStyleItalic}, {'c', kStyleBoldAndItalic}}, {'<', 'i', 'b', '>', '/'}, 0},
        {U"<size=40>s</size>t", true, {{'s', 0}, {'t', 0}}, {'<', 'z', '='}, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        Font& font = MakeFont(16);
        const std::vector<uint16_t> text = UTF16(c.text);
        std::vector<FormatChange> changes;
        if (c.markup)
            ParseRichText(text.data(), static_cast<int32_t>(text.size()), changes);
        ASSERT_TRUE(Cache(font, text, 0, 0, changes));
        // The exact count also catches tag characters cached at another size; the loop over absent
        // characters looks at size 0 alone.
        EXPECT_EQ(font.m_CharacterRects.size(), c.cached.size());
        for (const auto& entry : c.cached)
        {
            // The row's size applies to the letter 's' and to no other, so a new row that uses the
            // size column has to use that letter too.
            const int32_t size = entry.first == 's' ? c.size : 0;
            EXPECT_TRUE(font.IsCharacterInTexture(entry.first, size, entry.second)) << char(entry.first);
        }
        for (uint32_t character : c.absent)
            for (int32_t style = 0; style < 4; ++style)
                EXPECT_FALSE(font.IsCharacterInTexture(character, 0, style)) << char(character);
        DestroySingleObject(&font);
    }
}

TEST_F(GlyphCache, ThePackerPlacesSlotsBesideEachOtherTurnsWideGlyphsAndPads)
{
    struct Case
    {
        int32_t spacing;
        int32_t padding;
    };
    // The last pair is negative on purpose: both values count as zero, so its slots are exactly as
    // large as the glyphs.
    for (const Case& c : {Case{1, 0}, Case{0, 2}, Case{-3, -1}})
    {
        SCOPED_TRACE(std::to_string(c.spacing) + " spacing, padding " + std::to_string(c.padding));
        Font& font = MakeFont(16, c.spacing, c.padding);
        const int32_t S = std::max(c.spacing, 0);
        const int32_t P = std::max(c.padding, 0);
        // 'l' is tall and narrow; the em dash is wide and flat.
        GlyphBitmap tall = RenderGlyph(font, 'l', 0, 0);
        const uint32_t w1 = tall.width, h1 = tall.height;
        const Rectf tallVert = tall.vert;
        ASSERT_LT(w1, h1);
        GlyphBitmap wide = RenderGlyph(font, 0x2014, 0, 0);
        const uint32_t w2 = wide.width, h2 = wide.height;
        ASSERT_GT(w2, h2);
        // Copied because adding the characters renders again before the comparison at the end, and
        // the bitmap's memory may not last that long.
        std::vector<uint8_t> widePixels(wide.pixels, wide.pixels + size_t(wide.pitch) * h2);
        const uint32_t widePitch = wide.pitch;

        ASSERT_TRUE(font.AddCharacterToTexture('l', 0, 0));
        ASSERT_TRUE(font.AddCharacterToTexture(0x2014, 0, 0));
        ASSERT_EQ(font.GetPlacedRects().size(), 2u);
        const FontPlacedRect first = font.GetPlacedRects()[0];
        const FontPlacedRect second = font.GetPlacedRects()[1];
        EXPECT_EQ(first.x, 0);
        EXPECT_EQ(first.y, 0);
        // A slot holds the glyph, the spacing once and the padding on both sides. A glyph 2 wide
        // takes 2 + 1 = 3 with spacing 1, and 2 + 2 * 2 = 6 with padding 2.
        EXPECT_EQ(first.width, int32_t(w1) + S + 2 * P);
        EXPECT_EQ(first.height, int32_t(h1) + S + 2 * P);
        // The turned dash (h2 wide, w2 high) starts right of the first slot.
        EXPECT_EQ(second.x, first.width);
        EXPECT_EQ(second.y, 0);
        EXPECT_EQ(second.width, int32_t(h2) + S + 2 * P);
        EXPECT_EQ(second.height, int32_t(w2) + S + 2 * P);
        // Used positions leave; the corners of the slots join.
        const std::vector<std::pair<int32_t, int32_t>> expectedFree = {
            {second.x + second.width, 0}, {0, first.height}, {second.x, second.height}};
        std::vector<std::pair<int32_t, int32_t>> free;
        for (const FontFreePosition& p : font.GetFreePositions())
            free.emplace_back(p.x, p.y);
        std::vector<std::pair<int32_t, int32_t>> sortedExpected = expectedFree;
        // Free positions are kept nearest to the tile's corner first, by x + y, with ties going to
        // the smaller x. So (5, 4) with sum 9 comes before (0, 13) with sum 13. The order depends
        // on the glyph sizes, hence the expected list is sorted instead of written out.
        std::sort(sortedExpected.begin(), sortedExpected.end(), [](auto a, auto b) {
            return a.first + a.second != b.first + b.second ? a.first + a.second < b.first + b.second : a.first < b.first;
        });
        EXPECT_EQ(free, sortedExpected);

        const CharacterInfo& l = font.GetAsciiCharacter('l');
        EXPECT_FALSE(l.flipped);
        EXPECT_FLOAT_EQ(l.vert.x, tallVert.x - P);
        // With y growing upward, padding lifts the top edge and makes the negative height larger.
        // For padding 2, a top of -3 and height of -12 become -1 and -16, which leaves 2 pixels
        // above and below the glyph.
        EXPECT_FLOAT_EQ(l.vert.y, tallVert.y + P);
        EXPECT_FLOAT_EQ(l.vert.width, tallVert.width + 2 * P);
        EXPECT_FLOAT_EQ(l.vert.height, tallVert.height - 2 * P);
        EXPECT_FLOAT_EQ(l.uv.x, 0.0f);
        // The uv area covers glyph and padding but not the spacing. A 12 high glyph with padding 2
        // gives 16 / 256 = 0.0625 here and -0.0625 as the height, so the area ends at row 0.
        EXPECT_FLOAT_EQ(l.uv.y, float(h1 + 2 * P) / 256.0f);
        EXPECT_FLOAT_EQ(l.uv.width, float(w1 + 2 * P) / 256.0f);
        EXPECT_FLOAT_EQ(l.uv.height, -float(h1 + 2 * P) / 256.0f);

        // The em dash lies above ASCII and goes to the dynamic table, while 'l' was read from the
        // ASCII table.
        ASSERT_EQ(font.GetDynamicCharacters().size(), 1u);
        const CharacterInfo& dash = font.GetDynamicCharacters()[0];
        EXPECT_TRUE(dash.flipped);
        EXPECT_FLOAT_EQ(dash.uv.width, float(h2 + 2 * P) / 256.0f);
        EXPECT_FLOAT_EQ(dash.uv.height, -float(w2 + 2 * P) / 256.0f);

        // The texture holds the dash turned: new (row R, column C) is old (h - 1 - C, w - 1 - R).
        const FontTextureDevice::Image& image = Image(font);
        // For a dash 16 wide and 2 high, the turned row 0, column 0 comes from old row 1, column
        // 15. The offsets skip the padding, and 256 is the texture's row length.
        bool same = true;
        for (uint32_t row = 0; row < w2; ++row)
            for (uint32_t column = 0; column < h2; ++column)
                same = same && image.bytes[size_t(second.y + P + int32_t(row)) * 256 + size_t(second.x + P + int32_t(column))] ==
                    widePixels[size_t(h2 - 1 - column) * widePitch + (w2 - 1 - row)];
        EXPECT_TRUE(same);
        EXPECT_EQ(m_Device->outOfBounds, 0);
        DestroySingleObject(&font);
    }
}

TEST_F(GlyphCache, TilesFillRowByRowAndASlotLargerThanATileFitsNone)
{
    Font& font = MakeFont(16);
    struct Origin
    {
        uint32_t tile;
        float x;
        float y;
    };
    // Tiles of 128 on 256 x 256: tile 1 starts at (128, 0), tile 2 at (0, 128).
    for (const Origin& origin : {Origin{1, 128.0f, 0.0f}, Origin{2, 0.0f, 128.0f}})
    {
        // Adding directly does not look for an existing entry, so the same letter takes a new slot
        // on every call and fills the tile. The bound of 200 ends the loop if the tile index never
        // moves.
        for (int i = 0; i < 200 && font.GetTileIndex() < origin.tile; ++i)
            ASSERT_TRUE(font.AddCharacterToTexture('M', 40, 0));
        ASSERT_EQ(font.GetTileIndex(), origin.tile);
        // The loop stops as soon as the index changes, so the newest entry is the glyph that
        // opened the tile and must lie at its origin.
        const CharacterInfo& opened = font.m_CharacterRects.back();
        EXPECT_FLOAT_EQ(opened.uv.x * 256.0f, origin.x);
        EXPECT_FLOAT_EQ((opened.uv.y + opened.uv.height) * 256.0f, origin.y);
        // The packer starts the new tile empty.
        EXPECT_EQ(font.GetPlacedRects().size(), 1u);
    }
    EXPECT_EQ(m_Device->outOfBounds, 0);
    const size_t held = font.m_CharacterRects.size();
    // At 300 pixels an 'M' is taller than a 128 tile. The attempt runs on to the last tile, index
    // 3, and fails there without adding an entry.
    EXPECT_FALSE(font.AddCharacterToTexture('M', 300, 0));
    EXPECT_EQ(font.GetTileIndex(), 3u);
    EXPECT_EQ(font.m_CharacterRects.size(), held);

    // A stored size beyond what layout asks renders at 500 pixels.
    Font& huge = MakeFont(5000);
    const GlyphBitmap glyph = RenderGlyph(huge, 'M', 0, 0);
    EXPECT_GT(glyph.height, 300u);
    EXPECT_LE(glyph.height, 500u);
}

TEST_F(GlyphCache, GrowthDoublesTheShorterSideAndStopsAtTheLimit)
{
    Font& font = MakeFont(16);
    // From 256 x 256, equal sides make the height grow first; the next step then brings the width
    // level with it.
    const std::pair<uint32_t, uint32_t> sequence[] = {{256, 512}, {512, 512}, {512, 1024}, {1024, 1024}, {1024, 2048}};
    for (const auto& size : sequence)
    {
        font.GrowTexture(0);
        EXPECT_EQ(font.GetTextureWidth(), size.first);
        EXPECT_EQ(font.GetTextureHeight(), size.second);
        // Only the font's own size: the tile stays.
        EXPECT_EQ(font.GetTileSize(), 128u);
    }
    DestroySingleObject(&font);

    struct TileCase
    {
        int32_t largest;
        uint32_t width;
        uint32_t tile;
    };
    // N(4 s), never shrinking, never wider than the texture.
    const TileCase tiles[] = {{20, 256, 128}, {33, 512, 256}, {16, 512, 256}, {65, 1024, 512}, {500, 1024, 1024}};
    // The rows build on each other, as one font keeps growing. Size 33 needs 4 * 33 = 132 and gets
    // a tile of 256; size 16 would need only 64, but the tile stays at 256. Size 500 asks for
    // 2000, which is capped by the texture width of 1024.
    Font& sized = MakeFont(16);
    for (const TileCase& c : tiles)
    {
        sized.GrowTexture(c.largest);
        EXPECT_EQ(sized.GetTextureWidth(), c.width) << c.largest;
        EXPECT_EQ(sized.GetTileSize(), c.tile) << c.largest;
    }

    struct LimitCase
    {
        int maxTextureSize;
        uint32_t limit;
    };
    // The limit is the smaller of the device's maximum and 4096, so a device that allows 8192
    // still stops at 4096.
    for (const LimitCase& c : {LimitCase{8192, 4096}, LimitCase{1024, 1024}})
    {
        SCOPED_TRACE(c.maxTextureSize);
        GetGraphicsCaps().maxTextureSize = c.maxTextureSize;
        Font& grown = MakeFont(16);
        bool refused = false;
        // Twelve rounds are enough: going from 256 x 256 to 4096 x 4096 takes eight doublings, and
        // the ninth goes past the limit. With a limit of 1024 the fifth does.
        for (int i = 0; i < 12 && !refused; ++i)
        {
            grown.GrowTexture(0);
            LogCapture log;
            // The refusal shows in the result of the reset. Afterwards the size is back at the
            // limit and the cache is empty, as the checks after the loop confirm.
            refused = !grown.ResetCachedTexture();
            if (refused)
            {
                EXPECT_TRUE(log.Contains("Failed to update dynamic font (Test Font) texture; all the needed characters do not fit onto a "
                                         "single texture (max size " + std::to_string(c.limit) + ")."));
            }
            else
            {
                EXPECT_LE(std::max(grown.GetTextureWidth(), grown.GetTextureHeight()), c.limit);
            }
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(grown.GetTextureWidth(), c.limit);
        EXPECT_EQ(grown.GetTextureHeight(), c.limit);
        EXPECT_TRUE(grown.m_CharacterRects.empty());
        DestroySingleObject(&grown);
    }
}

TEST_F(GlyphCache, AFullTextureIsRebuiltWithWhatTheFrameUsesGrownAndAnnouncedOnce)
{
    LogCapture quiet;
    // Loading the engine assembly resolves the script method through which native code raises the
    // rebuilt event; without it that side would hear nothing.
    TarmicManager manager(kMemBaseObject);
    manager.GetAssemblyNames() = {"OrvixEngine.dll"};
    manager.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(manager.GetCommonClasses().fontInvokeTextureRebuilt, nullptr);
    // Lets a native font be given a script object of the right class, so that the event has a font
    // to pass on.
    SetScriptClassForClassIDLookup([](int32_t classID) -> ScriptingClassPtr {
        return classID == Font::kClassID ? OrvixEngine::Font::Class() : nullptr;
    });

    Font& font = MakeFont(16);
    // Waking told the script side once.
    ASSERT_EQ(RebuiltFonts().size(), 1u);
    RebuiltFonts().clear();
    gFontsChangedCalls = 0;

    NextFrame();
    const std::vector<uint16_t> earlier = UTF16(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    ASSERT_TRUE(Cache(font, earlier));
    // The letters now belong to an earlier frame, so the rebuild below is free to drop them.
    NextFrame();
    const std::vector<uint16_t> many = DejaVuCharacters(600);
    ASSERT_EQ(many.size(), 600u);
    // The first half fits; the second overflows the four tiles.
    const std::vector<uint16_t> firstHalf(many.begin(), many.begin() + 300);
    ASSERT_TRUE(Cache(font, firstHalf));
    ExpectDisjointGlyphAreas(font);
    EXPECT_EQ(gFontsChangedCalls, 0);
    EXPECT_EQ(font.GetTextureHeight(), 256u);
    // The text includes the 300 characters already cached this frame, and the other 300 cause the
    // overflow. The texture grows once to 256 x 512, which gives 2 x 4 = 8 tiles of 128.
    ASSERT_TRUE(Cache(font, many));

    EXPECT_EQ(font.GetTextureWidth(), 256u);
    EXPECT_EQ(font.GetTextureHeight(), 512u);
    EXPECT_EQ(font.GetTileSize(), 128u);
    EXPECT_EQ(gFontsChangedCalls, 1);
    ASSERT_EQ(RebuiltFonts().size(), 1u);
    EXPECT_EQ(RebuiltFonts()[0], font.GetCachedScriptingObject());
    // Everything of this frame is back; the earlier frame's letters are gone.
    EXPECT_EQ(font.m_CharacterRects.size(), many.size());
    for (uint16_t c : many)
        EXPECT_TRUE(font.IsCharacterInTexture(c, 0, 0)) << c;
    // This index marks an empty place in the ASCII table.
    EXPECT_EQ(font.GetAsciiCharacter('A').index, 0xFFFFFFFFu);
    ExpectDisjointGlyphAreas(font);
    EXPECT_EQ(TextureOf(font).GetDataHeight(), 512);
    EXPECT_EQ(m_Device->outOfBounds, 0);

    // A text user that caches again while it hears of the rebuild: the nested rebuild tells the
    // text users again, the script side still hears once, from the outermost call.
    static Font* s_Font = nullptr;
    static std::vector<uint16_t> s_Large;
    s_Font = &font;
    s_Large = many;
    // The callback has no captures, hence the statics above. Caching again only on the first call
    // stops the recursion after one nested rebuild.
    SetFontsChangedFunction([] {
        ++gFontsChangedCalls;
        if (gFontsChangedCalls == 1)
            s_Font->CacheFontForText(s_Large.data(), static_cast<int32_t>(s_Large.size()), 40, 0, std::vector<FormatChange>());
    });
    gFontsChangedCalls = 0;
    RebuiltFonts().clear();
    NextFrame();
    // The outer call caches at size 30 and the nested one at 40. Both overflow the texture, so the
    // text users are told twice.
    ASSERT_TRUE(Cache(font, many, 30));
    EXPECT_EQ(gFontsChangedCalls, 2);
    EXPECT_EQ(RebuiltFonts().size(), 1u);
    EXPECT_GE(font.GetTileSize(), 128u);
    ExpectDisjointGlyphAreas(font);
    EXPECT_EQ(m_Device->outOfBounds, 0);

    DestroySingleObject(&font);
    // The fixture does not undo this hook, so the test does it itself.
    SetScriptClassForClassIDLookup(nullptr);
}

// A letter a text repeats is touched once per caching call: each call stamps it in its own frame,
// and a rebuild part way through a text starts the text again with nothing taken as touched.
TEST_F(GlyphCache, RepeatedLettersAreStampedEveryFrameAndComeBackAfterARebuildPartWay)
{
    LogCapture quiet;
    Font& font = MakeFont(16);
    const std::vector<uint16_t> letters = UTF16(U"abcabcabc");
    for (int frame = 0; frame < 2; ++frame)
    {
        NextFrame();
        ASSERT_TRUE(Cache(font, letters));
        // The stamp must follow the current frame even for glyphs that are already cached.
        // Otherwise a rebuild would take them for leftovers of an earlier frame and drop them.
        for (uint32_t c : {'a', 'b', 'c'})
            EXPECT_EQ(font.GetAsciiCharacter(c).lastUsedFrame, m_Time.GetFrameCount()) << char(c);
    }

    NextFrame();
    std::vector<uint16_t> text = letters;
    const std::vector<uint16_t> many = DejaVuCharacters(600);
    text.insert(text.end(), many.begin(), many.end());
    gFontsChangedCalls = 0;
    ASSERT_TRUE(Cache(font, text));
    ASSERT_EQ(gFontsChangedCalls, 1) << "the four tiles should overflow part way through the text";
    // The letters stand at the start of the text, before the point of overflow. They are found
    // only if the restarted pass caches them again instead of skipping them as already handled.
    for (uint16_t c : text)
        EXPECT_TRUE(font.IsCharacterInTexture(c, 0, 0)) << c;
    DestroySingleObject(&font);
}

TEST_F(GlyphCache, RebuildingAllFontsEmptiesEveryCacheAndTellsTheTextUsersOnce)
{
    Font& a = MakeFont(16);
    Font& b = MakeFont(20);
    ASSERT_TRUE(Cache(a, UTF16(U"abc")));
    ASSERT_TRUE(Cache(b, UTF16(U"xyz")));
    gFontsChangedCalls = 0;
    RebuildAllDynamicFonts();
    // Two fonts were rebuilt but one notice is expected: it is sent after the whole round, not per
    // font.
    EXPECT_EQ(gFontsChangedCalls, 1);
    EXPECT_TRUE(a.m_CharacterRects.empty());
    EXPECT_TRUE(b.m_CharacterRects.empty());
    EXPECT_FALSE(a.IsCharacterInTexture('a', 0, 0));
    // A font whose texture is gone caches nothing.
    DestroySingleObject(&TextureOf(b));
    // The font's reference no longer resolves, so caching reports failure without rendering
    // anything.
    EXPECT_FALSE(Cache(b, UTF16(U"xyz")));
}

TEST_F(GlyphCache, WidthProbingCountsTheCharactersThatFit)
{
    Font& font = MakeFont(16);
    const std::vector<uint16_t> text = UTF16(U"ab");
    const int32_t count = static_cast<int32_t>(text.size());
    EXPECT_EQ(font.GetCharacterIndexAtWidth(text.data(), count, 0.0f, 0, 0), 0);
    EXPECT_EQ(font.GetCharacterIndexAtWidth(text.data(), 0, 0.0f, 0, 0), 0);
    // Half a pixel more than this width leaves room for 'a' but not for 'b', so the count is 1. A
    // width of 1000 holds both and gives the length of the text.
    const float a = font.GetCharacterWidth('a', 0, 0);
    EXPECT_EQ(font.GetCharacterIndexAtWidth(text.data(), count, a + 0.5f, 0, 0), 1);
    EXPECT_EQ(font.GetCharacterIndexAtWidth(text.data(), count, 1000.0f, 0, 0), 2);
    // Measured at a size nothing cached: no width.
    EXPECT_EQ(font.GetCharacterIndexAtWidth(text.data(), count, 1000.0f, 30, 0), -1);
}

TEST_F(GlyphCache, RunTimeFontsDrawWithTheBuiltinFontShaderAndTheirOwnTexture)
{
    InitializePropertyNames();
    PassForge::StartShaderRuntimeStep();
    PassForge::InitializeRuntime();
    // Static so that the lookup lambda, which has no captures, can reach it.
    static Shader* s_Shader = nullptr;
    s_Shader = static_cast<Shader*>(::Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
    s_Shader->SetName("Font.shader");
    ASSERT_NE(FindBuiltinShaderText("Font.shader"), nullptr);
    EXPECT_TRUE(s_Shader->SetScript(FindBuiltinShaderText("Font.shader")));
    // Making a font at run time asks for its shader by name. The lookup has to be in place before
    // CreateDynamicFont, or the new material would not get this shader.
    SetBuiltinShaderLookup([](int32_t classID, const char* name) -> ::Object* {
        return classID == Shader::kClassID && std::strcmp(name, "Font.shader") == 0 ? s_Shader : nullptr;
    });
    Font* font = Font::CreateDynamicFont({"DejaVu Sans", "WenQuanYi Micro Hei"}, 800);
    ASSERT_NE(font, nullptr);
    // The requested 800 is cut to 500, the largest size that is cached.
    EXPECT_EQ(font->m_FontSize, 500);
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_STREQ(font->GetName(), "DejaVu Sans");
    EXPECT_EQ(font->m_FontNames, (std::vector<std::string>{"DejaVu Sans", "WenQuanYi Micro Hei"}));
    EXPECT_GT(font->m_Ascent, 0.0f);
    Texture2D& texture = TextureOf(*font);
    EXPECT_STREQ(texture.GetName(), "DejaVu Sans");
    EXPECT_EQ(texture.GetDataWidth(), 256);
    auto* material = PPtr<Orvix::Material>(font->m_DefaultMaterial.GetInstanceID()).Dereference();
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "DejaVu Sans");
    EXPECT_EQ(material->GetShader(), s_Shader);
    EXPECT_EQ(material->GetTexture(MakePropertyName("_MainTex")), &texture);
    // Without its own texture a font answers its material's.
    font->m_Texture = PPtr<Texture>();
    // The answer comes through the material's _MainTex, which was set to the same texture, so
    // callers can still draw.
    EXPECT_EQ(font->GetTexture().GetInstanceID(), texture.GetInstanceID());
    // Caching needs the font's own texture; with it the installed faces render the glyphs.
    const std::vector<uint16_t> text = UTF16(U"Aж");
    // The fallback to the material's texture serves drawing only; caching writes to m_Texture and
    // refuses when it is empty.
    EXPECT_FALSE(font->CacheFontForText(text.data(), 2, 40, 0, std::vector<FormatChange>()));
    font->m_Texture = PPtr<Texture>(&texture);
    EXPECT_TRUE(font->CacheFontForText(text.data(), 2, 40, 0, std::vector<FormatChange>()));
    EXPECT_TRUE(font->IsCharacterInTexture(0x436, 40, 0));

    // These objects go before the shader runtime is cleaned up, since the shader must not outlive
    // it. The texture is left to TearDown.
    DestroySingleObject(font);
    DestroySingleObject(material);
    DestroySingleObject(s_Shader);
    CleanupShaderRuntime();
    PassForge::CleanupRuntime();
    PassForge::CleanupShaderRuntimeStep();
}

} // namespace
