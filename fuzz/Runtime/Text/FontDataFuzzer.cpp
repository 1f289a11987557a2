// Fuzz target: arbitrary bytes as a dynamic font's data, set up and rendered at a few sizes and
// styles, and packed into the glyph cache (padded and spaced by the first bytes). Only the font's
// own faces serve (no installed font is consulted for a name).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Text/Font.h"
#include "fuzz/Support/FuzzSeeds.h"

using namespace TextRenderingPrivate;

namespace
{
void WriteFontDataSeeds(FuzzSeedWriter& writer)
{
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!bytes.empty())
        writer.Add("dejavu-sans", bytes);
    writer.Add("empty-ttf-header", std::vector<uint8_t>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    InitializeFontEngine();
    WriteFuzzSeedsIfAsked(argc, argv, WriteFontDataSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Font font(kMemFont);
    font.m_ConvertCase = kDynamicFont;
    font.m_FontSize = 16;
    font.SetFontData(std::vector<uint8_t>(data, data + size));
    // The font opens its own faces; a non-zero ascent keeps the set-up from measuring installed fonts.
    font.m_Ascent = 12.0f;
    SetupDynamicFont(font);
    // Keep face requests to the font's own faces: every other name and style is recorded as absent
    // (the table keeps the faces already stored).
    std::vector<std::string> names = GetDefaultFontNames();
    names.insert(names.end(), font.m_FontNames.begin(), font.m_FontNames.end());
    for (const std::string& name : names)
        for (int32_t style = 0; style < 4; ++style)
            font.GetFaceTable().Store(FontKey(name, style), nullptr);
    FT_Face own = nullptr;
    const std::vector<uint8_t>& bytes = font.m_FontData;
    if (FT_New_Memory_Face(GetFontEngineLibrary(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &own) == 0)
    {
        // The real metrics too, as a font with ascent 0 would measure them.
        float ascent = 0.0f;
        float lineSpacing = 0.0f;
        const std::string family = own->family_name != nullptr ? own->family_name : "Unreadeable font name.";
        FT_Done_Face(own);
        if (GetFontMetrics(font.GetFaceTable(), {family}, font.m_FontSize, font.m_FallbackFonts, ascent, lineSpacing))
            font.m_Ascent = ascent;
    }
    for (uint32_t character : {uint32_t('A'), uint32_t(' '), uint32_t(0x3A9), uint32_t(0x65E5)})
        for (int32_t style = 0; style < 4; ++style)
        {
            font.m_FontRenderingMode = style;
            const GlyphBitmap glyph = RenderGlyph(font, character, style == 3 ? 40 : 0, style);
            if (glyph.pixels != nullptr && glyph.pitch < glyph.width)
                std::abort();
        }

    // The packer on whatever the faces give, in two 256-pixel tiles: every slot stays inside its tile.
    font.GrowTexture(64);
    font.m_CharacterSpacing = size > 0 ? int8_t(data[0]) : 1;
    font.m_CharacterPadding = size > 1 ? int8_t(data[1]) % 8 : 0;
    for (uint32_t character : {uint32_t('W'), uint32_t('_'), uint32_t('i'), uint32_t(0x3A9)})
        for (int32_t style = 0; style < 4; ++style)
        {
            if (!font.AddCharacterToTexture(character, style == 2 ? 60 : 0, style))
                break;
            for (const FontPlacedRect& slot : font.GetPlacedRects())
                if (slot.x < 0 || slot.y < 0 || int64_t(slot.x) + slot.width > int64_t(font.GetTileSize()) ||
                    int64_t(slot.y) + slot.height > int64_t(font.GetTileSize()))
                    std::abort();
            Rectf uv, vert;
            bool flipped = false;
            font.GetCharacterRenderInfo(character, style == 2 ? 60 : 0, style, uv, vert, flipped);
        }
    return 0;
}
