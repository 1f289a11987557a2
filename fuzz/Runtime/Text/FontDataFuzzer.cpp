// Fuzz target: arbitrary bytes as a dynamic font's data, set up and rendered at a few sizes and
// styles. Only the font's own faces serve (no installed font is consulted for a name).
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
void WriteSeeds(FuzzSeedWriter& writer)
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
    WriteFuzzSeedsIfAsked(argc, argv, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Font font(kMemFont);
    font.m_ConvertCase = kDynamicFont;
    font.m_FontSize = 16;
    font.SetFontData(std::vector<uint8_t>(data, data + size));
    // Keep face requests to the font's own faces: every other name is recorded as absent.
    for (const std::string& name : GetDefaultFontNames())
        for (int32_t style = 0; style < 4; ++style)
            font.GetFaceTable().Store(FontKey(name, style), nullptr);
    FT_Face own = nullptr;
    const std::vector<uint8_t>& bytes = font.m_FontData;
    if (FT_New_Memory_Face(GetFontEngineLibrary(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &own) == 0)
    {
        for (int32_t style = 0; style < 4; ++style)
            font.GetFaceTable().Store(FontKey(own->family_name != nullptr ? own->family_name : "Unreadeable font name.", style), nullptr);
        FT_Done_Face(own);
    }
    SetupDynamicFont(font);
    for (uint32_t character : {uint32_t('A'), uint32_t(' '), uint32_t(0x3A9), uint32_t(0x65E5)})
        for (int32_t style = 0; style < 4; ++style)
        {
            font.m_FontRenderingMode = style;
            const GlyphBitmap glyph = RenderGlyph(font, character, style == 3 ? 40 : 0, style);
            if (glyph.pixels != nullptr && glyph.pitch < glyph.width)
                std::abort();
        }
    return 0;
}
