// Text generation beside its peers in the same run, over a 600-character paragraph of DejaVu Sans
// at 32 pixels wrapped inside 400 pixels:
// - the text mesh generator from a cold font (every glyph rendered and packed, the paragraph laid out
//   and its mesh built), beside FreeType alone rendering the same distinct glyphs and placing all
//   600 characters by their advances;
// - Populate with a warm glyph cache, beside a plain loop that hands out the same vertices, characters
//   and lines from a glyph table by character with the same word wrapping;
// - best-fit Populate between 10 and 40 pixels in a box the paragraph fits at about 21 (six passes).
// FreeType is called directly by the peer, through the face the shared support opens.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/Runtime/Text/BenchFonts.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/UIVertex.h"
#include "Runtime/Textures/Texture2D.h"

using namespace TextRenderingPrivate;

namespace
{
using TextBench::kSize;
constexpr float kWrapWidth = 400.0f;

const std::string& ParagraphUTF8()
{
    static const std::string text = [] {
        const std::string sentence = "The quick brown fox jumps over 13 lazy dogs; then, \"quoted\" (text) follows! ";
        std::string out;
        while (out.size() < 600)
            out += sentence;
        out.resize(600);
        return out;
    }();
    return text;
}

const std::vector<uint16_t>& GenerationParagraph()
{
    static const std::vector<uint16_t> text(ParagraphUTF8().begin(), ParagraphUTF8().end());
    return text;
}

TextMeshGenerator* Generate(Font& font)
{
    return TextMeshGenerator::Get(GenerationParagraph().data(), int32_t(GenerationParagraph().size()), &font, 0, 0, kWrapWidth, 4.0f, 1.0f, false, true,
        ColorRGBA32(255, 255, 255, 255), 1.0f, 0, 0);
}

TextLayoutSettings ParagraphSettings(Font& font)
{
    TextLayoutSettings settings;
    settings.font = &font;
    settings.fontSize = kSize;
    settings.richText = false;
    settings.generationExtents = Vector2f(kWrapWidth, 4000.0f);
    return settings;
}

void BM_TextMeshGeneratorColdParagraph(benchmark::State& state)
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
        TextMeshGenerator::Flush();
        font->ResetCachedTexture();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Generate(*font));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(GenerationParagraph().size()));
    TextBench::DestroyFont(font);
}
BENCHMARK(BM_TextMeshGeneratorColdParagraph)->Unit(benchmark::kMicrosecond);

// FreeType alone: each distinct glyph rendered once, then every character placed by its advance
// with greedy wrapping at the last space.
void BM_FreeTypeRenderAndPlaceParagraph(benchmark::State& state)
{
    TextBench::FreeTypeFace freeType(state);
    if (!freeType.IsOpen())
        return;
    FT_Face face = freeType.Face();
    const std::vector<uint16_t>& text = GenerationParagraph();
    std::vector<float> positions(text.size() * 2);
    for (auto _ : state)
    {
        std::vector<float> advance(128, -1.0f);
        uint64_t coverage = 0;
        for (uint16_t c : text)
            if (c < 128 && advance[c] < 0.0f)
            {
                advance[c] = 0.0f;
                if (FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0)
                {
                    advance[c] = float(face->glyph->advance.x >> 6);
                    if (face->glyph->bitmap.buffer != nullptr)
                        coverage += face->glyph->bitmap.buffer[0];
                }
            }
        float x = 0.0f, y = 0.0f;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const float a = advance[text[i] & 127];
            if (text[i] != ' ' && x + a > kWrapWidth)
            {
                x = 0.0f;
                y += float(kSize);
            }
            positions[i * 2] = x;
            positions[i * 2 + 1] = y;
            x += a;
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(coverage);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_FreeTypeRenderAndPlaceParagraph)->Unit(benchmark::kMicrosecond);

void BM_PopulateWarmParagraph(benchmark::State& state)
{
    Font* font = TextBench::MakeFont();
    if (font == nullptr)
    {
        state.SkipWithError("DejaVuSans.ttf (fonts-dejavu-core) is missing");
        return;
    }
    NativeTextGenerator* generator = NativeTextGenerator::Create();
    const TextLayoutSettings settings = ParagraphSettings(*font);
    generator->Populate(ParagraphUTF8(), settings);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator->Populate(ParagraphUTF8(), settings));
    state.SetItemsProcessed(state.iterations() * int64_t(GenerationParagraph().size()));
    state.counters["lines"] = double(generator->GetLineCount());
    NativeTextGenerator::Destroy(generator);
    TextBench::DestroyFont(font);
}
BENCHMARK(BM_PopulateWarmParagraph)->Unit(benchmark::kMicrosecond);

// The plain loop writes what Populate hands out: four vertices per character (position, UV and
// colour for a glyph, the pen for a space), each character's cursor and width and each line's start
// and height, with word wrapping that moves the pending word to the next line. Its glyphs come from
// a table by character, filled once from the font's warm cache, as Populate's come from the cache.
void BM_PlainQuadLoopParagraph(benchmark::State& state)
{
    Font* font = TextBench::MakeFont();
    if (font == nullptr || !font->CacheFontForText(GenerationParagraph().data(), int32_t(GenerationParagraph().size()), 0, 0, std::vector<FormatChange>()))
    {
        state.SkipWithError("DejaVuSans.ttf (fonts-dejavu-core) is missing");
        TextBench::DestroyFont(font);
        return;
    }
    struct Glyph
    {
        float advance = 0.0f;
        Rectf rect;
        Vector2f uvs[4];
    };
    std::vector<Glyph> glyphs(128);
    for (uint16_t c = 32; c < 128; ++c)
    {
        Rectf uv;
        bool flipped = false;
        glyphs[c].advance = font->GetCharacterWidth(c, 0, 0);
        font->GetCharacterRenderInfo(c, 0, 0, uv, glyphs[c].rect, flipped);
        glyphs[c].uvs[0] = Vector2f(uv.x, uv.y + uv.height);
        glyphs[c].uvs[1] = Vector2f(uv.x + uv.width, uv.y + uv.height);
        glyphs[c].uvs[2] = Vector2f(uv.x + uv.width, uv.y);
        glyphs[c].uvs[3] = Vector2f(uv.x, uv.y);
    }
    const std::vector<uint16_t>& text = GenerationParagraph();
    const float lineHeight = std::floor(font->m_LineSpacing + 0.5f);
    const ColorRGBA32 color(255, 255, 255, 255);
    std::vector<UIVertex> vertices(text.size() * 4 + 4);
    std::vector<UICharInfo> characters(text.size() + 1);
    std::vector<UILineInfo> lines;
    for (auto _ : state)
    {
        lines.clear();
        lines.push_back(UILineInfo{0, int32_t(lineHeight)});
        // Local space with y up from the top of the box, as Populate hands out an upper-left text.
        float x = 0.0f, y = 0.0f, wordX = 0.0f;
        size_t wordStart = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const uint16_t c = text[i];
            const Glyph& glyph = glyphs[c & 127];
            UIVertex* v = &vertices[i * 4];
            if (c == ' ')
            {
                characters[i].cursorPos = Vector2f(x, y);
                characters[i].charWidth = glyph.advance;
                for (size_t k = 0; k < 4; ++k)
                    v[k].position = Vector3f(x, y, 0.0f);
                x += glyph.advance;
                wordStart = i + 1;
                wordX = x;
                continue;
            }
            if (x + glyph.advance > kWrapWidth && wordX > 0.0f)
            {
                for (size_t j = wordStart; j < i; ++j)
                {
                    characters[j].cursorPos.x -= wordX;
                    characters[j].cursorPos.y -= lineHeight;
                    for (size_t k = 0; k < 4; ++k)
                    {
                        vertices[j * 4 + k].position.x -= wordX;
                        vertices[j * 4 + k].position.y -= lineHeight;
                    }
                }
                x -= wordX;
                wordX = 0.0f;
                y -= lineHeight;
                lines.push_back(UILineInfo{int32_t(wordStart), int32_t(lineHeight)});
            }
            characters[i].cursorPos = Vector2f(x, y);
            characters[i].charWidth = glyph.advance;
            const Rectf& r = glyph.rect;
            v[0].position = Vector3f(x + r.x, y + r.y, 0.0f);
            v[1].position = Vector3f(x + r.x + r.width, y + r.y, 0.0f);
            v[2].position = Vector3f(x + r.x + r.width, y + r.y + r.height, 0.0f);
            v[3].position = Vector3f(x + r.x, y + r.y + r.height, 0.0f);
            for (size_t k = 0; k < 4; ++k)
            {
                v[k].uv0 = glyph.uvs[k];
                v[k].color = color;
            }
            x += glyph.advance;
        }
        // The end-of-text entry.
        characters[text.size()].cursorPos = Vector2f(x, y);
        for (size_t k = 0; k < 4; ++k)
            vertices[text.size() * 4 + k].position = Vector3f(x, y, 0.0f);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(characters.data());
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
    state.counters["lines"] = double(lines.size());
    TextBench::DestroyFont(font);
}
BENCHMARK(BM_PlainQuadLoopParagraph)->Unit(benchmark::kMicrosecond);

void BM_PopulateBestFitParagraph(benchmark::State& state)
{
    Font* font = TextBench::MakeFont();
    if (font == nullptr)
    {
        state.SkipWithError("DejaVuSans.ttf (fonts-dejavu-core) is missing");
        return;
    }
    NativeTextGenerator* generator = NativeTextGenerator::Create();
    TextLayoutSettings settings = ParagraphSettings(*font);
    settings.resizeTextForBestFit = true;
    settings.resizeTextMinSize = 10;
    settings.resizeTextMaxSize = 40;
    settings.generationExtents = Vector2f(kWrapWidth, 400.0f);
    generator->Populate(ParagraphUTF8(), settings);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator->Populate(ParagraphUTF8(), settings));
    state.SetItemsProcessed(state.iterations() * int64_t(GenerationParagraph().size()));
    state.counters["passes"] = double(generator->GetPassSizes().size());
    state.counters["size"] = double(generator->GetFontSizeUsedForBestFit());
    NativeTextGenerator::Destroy(generator);
    TextBench::DestroyFont(font);
}
BENCHMARK(BM_PopulateBestFitParagraph)->Unit(benchmark::kMicrosecond);
} // namespace
