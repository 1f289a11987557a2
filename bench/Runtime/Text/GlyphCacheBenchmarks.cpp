// The glyph cache beside its peers in the same run, over a 600-character paragraph of DejaVu Sans at
// 32 pixels:
// - cold: the paragraph cached into a freshly cleared texture (every distinct glyph rendered, packed
//   and uploaded to the null device), beside FreeType alone loading and rendering the same distinct
//   glyphs with FT_Load_Char on a face it opened itself;
// - warm: the same paragraph cached again when every glyph is in the texture (the hit path), beside
//   the same characters looked up in a std::unordered_map.
// FreeType is called directly by the peer, through the face the shared support opens.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/Runtime/Text/BenchFonts.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Textures/Texture2D.h"

using namespace TextRenderingPrivate;

namespace
{
using TextBench::kSize;

const std::vector<uint16_t>& Paragraph()
{
    static const std::vector<uint16_t> text = [] {
        const std::u32string sentence = U"The quick brown fox jumps over 13 lazy dogs; Ωμέγα мир, \"quoted\" (text)! ";
        std::vector<uint16_t> out;
        while (out.size() < 600)
            for (char32_t c : sentence)
                out.push_back(static_cast<uint16_t>(c));
        out.resize(600);
        return out;
    }();
    return text;
}

// The paragraph's characters from the space on, each once, in order of first use.
const std::vector<uint16_t>& DistinctCharacters()
{
    static const std::vector<uint16_t> distinct = [] {
        std::vector<uint16_t> out;
        std::vector<bool> seen(65536, false);
        for (uint16_t c : Paragraph())
            if (c >= 32 && !seen[c])
            {
                seen[c] = true;
                out.push_back(c);
            }
        return out;
    }();
    return distinct;
}

bool Cache(Font& font)
{
    static const std::vector<FormatChange> none;
    return font.CacheFontForText(Paragraph().data(), static_cast<int32_t>(Paragraph().size()), 0, kStyleNormal, none);
}

void BM_GlyphCacheColdParagraph(benchmark::State& state)
{
    Font* font = TextBench::MakeFont();
    if (font == nullptr)
    {
        state.SkipWithError("DejaVuSans.ttf (fonts-dejavu-core) is missing");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        font->ResetCachedTexture();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Cache(*font));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(DistinctCharacters().size()));
    state.counters["glyphs"] = static_cast<double>(font->m_CharacterRects.size());
    TextBench::DestroyFont(font);
}
BENCHMARK(BM_GlyphCacheColdParagraph)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeLoadCharDistinctGlyphs(benchmark::State& state)
{
    TextBench::FreeTypeFace freeType(state);
    if (!freeType.IsOpen())
        return;
    FT_Face face = freeType.Face();
    uint64_t coverage = 0;
    for (auto _ : state)
        for (uint16_t character : DistinctCharacters())
            if (FT_Load_Char(face, character, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0 && face->glyph->bitmap.buffer != nullptr)
                coverage += face->glyph->bitmap.buffer[0];
    benchmark::DoNotOptimize(coverage);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(DistinctCharacters().size()));
}
BENCHMARK(BM_FreeTypeLoadCharDistinctGlyphs)->Unit(benchmark::kMicrosecond);

void BM_GlyphCacheWarmParagraph(benchmark::State& state)
{
    Font* font = TextBench::MakeFont();
    if (font == nullptr || !Cache(*font))
    {
        state.SkipWithError("DejaVuSans.ttf (fonts-dejavu-core) is missing");
        TextBench::DestroyFont(font);
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(Cache(*font));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Paragraph().size()));
    TextBench::DestroyFont(font);
}
BENCHMARK(BM_GlyphCacheWarmParagraph)->Unit(benchmark::kMicrosecond);

void BM_UnorderedMapParagraph(benchmark::State& state)
{
    // What a hit needs: the character's entry found and its last-used frame written.
    std::unordered_map<uint16_t, CharacterInfo> table;
    for (uint16_t c : DistinctCharacters())
        table[c].index = c;
    int32_t frame = 1;
    for (auto _ : state)
    {
        bool all = true;
        for (uint16_t c : Paragraph())
        {
            if (c < 32)
                continue;
            auto found = table.find(c);
            if (found == table.end())
                all = false;
            else
                found->second.lastUsedFrame = frame;
        }
        benchmark::DoNotOptimize(all);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Paragraph().size()));
}
BENCHMARK(BM_UnorderedMapParagraph)->Unit(benchmark::kMicrosecond);
} // namespace
