// Glyph rendering beside FreeType alone in the same run: the engine renders every character of a
// 600-character paragraph of DejaVu Sans at 32 pixels through its face search, size set-up,
// rendering-mode flags and placement; the peer loads and renders the same characters on a face it
// opened itself, with FT_Load_Char and FT_LOAD_RENDER. The peer calls FreeType directly, on the face
// the shared support opens.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/Runtime/Text/BenchFonts.h"
#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Text/Font.h"

using namespace TextRenderingPrivate;

namespace
{
using TextBench::kSize;

// 600 characters of mixed-case Latin text, digits and punctuation, with Greek and Cyrillic words.
const std::u32string& TextParagraph()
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
    font->SetFontData(TextBench::ReadFontFile());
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
        for (char32_t character : TextParagraph())
        {
            const GlyphBitmap glyph = RenderGlyph(*font, static_cast<uint32_t>(character), 0, kStyleNormal);
            coverage += glyph.pixels != nullptr ? glyph.pixels[0] : 0u;
        }
    }
    benchmark::DoNotOptimize(coverage);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(TextParagraph().size()));
    font.reset();
    CleanupFontEngine();
}
BENCHMARK(BM_EngineRenderGlyphParagraph)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeLoadCharParagraph(benchmark::State& state)
{
    TextBench::FreeTypeFace freeType(state);
    if (!freeType.IsOpen())
        return;
    FT_Face face = freeType.Face();
    uint64_t coverage = 0;
    for (auto _ : state)
    {
        for (char32_t character : TextParagraph())
        {
            if (FT_Load_Char(face, static_cast<FT_ULong>(character), FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0 &&
                face->glyph->bitmap.buffer != nullptr)
                coverage += face->glyph->bitmap.buffer[0];
        }
    }
    benchmark::DoNotOptimize(coverage);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(TextParagraph().size()));
}
BENCHMARK(BM_FreeTypeLoadCharParagraph)->Unit(benchmark::kMicrosecond);
} // namespace
