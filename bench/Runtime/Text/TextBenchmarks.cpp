// Glyph rendering beside FreeType alone in the same run: the engine renders every character of a
// 600-character paragraph of DejaVu Sans at 32 pixels through its face search, size set-up,
// rendering-mode flags and placement; the peer loads and renders the same characters on a face it
// opened itself, with FT_Load_Char and FT_LOAD_RENDER. The peer calls FreeType directly, which is
// why its header is included here.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Text/Font.h"

using namespace TextRenderingPrivate;

namespace
{
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kSize = 32;

std::vector<uint8_t> ReadFontFile()
{
    std::ifstream file(kFontPath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// 600 characters of mixed-case Latin text, digits and punctuation, with Greek and Cyrillic words.
const std::u32string& Paragraph()
{
    static const std::u32string text = [] {
        const std::u32string sentence = U"The quick brown fox jumps over 13 lazy dogs; Ωμέγα мир, \"quoted\" (text)! ";
        std::u32string out;
        while (out.size() < 600)
            out += sentence;
        out.resize(600);
        return out;
    }();
    return text;
}

void BM_EngineRenderGlyphParagraph(benchmark::State& state)
{
    InitializeFontEngine();
    auto font = std::make_unique<Font>(kMemFont);
    font->m_ConvertCase = kDynamicFont;
    font->m_FontSize = kSize;
    font->SetFontData(ReadFontFile());
    SetupDynamicFont(*font);
    if (font->GetFaceTable().Empty())
    {
        state.SkipWithError("DejaVuSans.ttf (fonts-dejavu-core) is missing");
        CleanupFontEngine();
        return;
    }
    uint64_t coverage = 0;
    for (auto _ : state)
    {
        for (char32_t character : Paragraph())
        {
            const GlyphBitmap glyph = RenderGlyph(*font, static_cast<uint32_t>(character), 0, kStyleNormal);
            coverage += glyph.pixels != nullptr ? glyph.pixels[0] : 0u;
        }
    }
    benchmark::DoNotOptimize(coverage);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Paragraph().size()));
    font.reset();
    CleanupFontEngine();
}
BENCHMARK(BM_EngineRenderGlyphParagraph)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeLoadCharParagraph(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = ReadFontFile();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (bytes.empty() || FT_Init_FreeType(&library) != 0 ||
        FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0)
    {
        state.SkipWithError("DejaVuSans.ttf (fonts-dejavu-core) is missing");
        if (library != nullptr)
            FT_Done_FreeType(library);
        return;
    }
    FT_Set_Char_Size(face, 0, kSize * 64, 72, 72);
    uint64_t coverage = 0;
    for (auto _ : state)
    {
        for (char32_t character : Paragraph())
        {
            if (FT_Load_Char(face, static_cast<FT_ULong>(character), FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0 &&
                face->glyph->bitmap.buffer != nullptr)
                coverage += face->glyph->bitmap.buffer[0];
        }
    }
    benchmark::DoNotOptimize(coverage);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Paragraph().size()));
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_FreeTypeLoadCharParagraph)->Unit(benchmark::kMicrosecond);
} // namespace
