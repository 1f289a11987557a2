// Text generation beside its peers in the same run, over a 600-character paragraph of DejaVu Sans
// at 32 pixels wrapped inside 400 pixels:
// - the text mesh generator from a cold font (every glyph rendered and packed, the paragraph laid out
//   and its mesh built), beside FreeType alone rendering the same distinct glyphs and placing all
//   600 characters by their advances;
// - Populate with a warm glyph cache, beside a plain loop that writes four vertices per character
//   from the same advances with the same word wrapping;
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

// The plain loop: four vertices per character from the font's advances and glyph rectangles, with
// word wrapping that moves the pending word to the next line.
void BM_PlainQuadLoopParagraph(benchmark::State& state)
{
    Font* font = TextBench::MakeFont();
    if (font == nullptr || !font->CacheFontForText(GenerationParagraph().data(), int32_t(GenerationParagraph().size()), 0, 0, std::vector<FormatChange>()))
    {
        state.SkipWithError("DejaVuSans.ttf (fonts-dejavu-core) is missing");
        TextBench::DestroyFont(font);
        return;
    }
    const std::vector<uint16_t>& text = GenerationParagraph();
    std::vector<float> advances(text.size());
    std::vector<Rectf> rects(text.size()), uvs(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        bool flipped = false;
        advances[i] = font->GetCharacterWidth(text[i], 0, 0);
        font->GetCharacterRenderInfo(text[i], 0, 0, uvs[i], rects[i], flipped);
    }
    const float lineHeight = std::floor(font->m_LineSpacing + 0.5f);
    std::vector<UIVertex> vertices(text.size() * 4 + 4);
    for (auto _ : state)
    {
        float x = 0.0f, y = 0.0f, wordX = 0.0f;
        size_t wordStart = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == ' ')
            {
                x += advances[i];
                wordStart = i + 1;
                wordX = x;
                continue;
            }
            if (x + advances[i] > kWrapWidth && wordX > 0.0f)
            {
                for (size_t j = wordStart; j < i; ++j)
                    for (size_t k = 0; k < 4; ++k)
                    {
                        vertices[j * 4 + k].position.x -= wordX;
                        vertices[j * 4 + k].position.y += lineHeight;
                    }
                x -= wordX;
                wordX = 0.0f;
                y += lineHeight;
            }
            const Rectf& r = rects[i];
            const Rectf& uv = uvs[i];
            UIVertex* v = &vertices[i * 4];
            v[0].position = Vector3f(x + r.x, y - r.y, 0.0f);
            v[1].position = Vector3f(x + r.x + r.width, y - r.y, 0.0f);
            v[2].position = Vector3f(x + r.x + r.width, y - r.y - r.height, 0.0f);
            v[3].position = Vector3f(x + r.x, y - r.y - r.height, 0.0f);
            v[0].uv0 = Vector2f(uv.x, uv.y + uv.height);
            v[1].uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
            v[2].uv0 = Vector2f(uv.x + uv.width, uv.y);
            v[3].uv0 = Vector2f(uv.x, uv.y);
            x += advances[i];
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.size()));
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
