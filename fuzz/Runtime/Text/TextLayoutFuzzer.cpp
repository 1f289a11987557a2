// Fuzz target: arbitrary text with markup through the layout engine, text generation with best fit
// and the text mesh cache with its cursor queries, under settings taken from the input, over a
// bitmap font with kerning pairs. The first 32 bytes are the settings; the rest is the text, read as
// little-endian UTF-16 units for the layout and the cache and as UTF-8 bytes for generation.
// Every index must name a written vertex and every array must have the size its count promises.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/TextLayoutEngine.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/UIVertex.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

using namespace TextRenderingPrivate;

namespace
{
    // One Reader walks the settings bytes front to back and feeds three consumers in turn: a
    // TextLayoutEngine writing into an array sized here, a NativeTextGenerator, and the
    // TextMeshGenerator cache. All three use the one font built at start-up, and the later two
    // reuse some values read for the first. Check aborts the process when a promise is broken,
    // which is how a wrong count or index gets reported. Reader has no end test, so its reads must
    // fit the settings block: the longest path takes 30 of the 32 bytes.
    constexpr size_t kSettingsBytes = 32;
    Font* s_Font = nullptr;

    void RegisterLayoutClasses(ClassRegistry& registry)
    {
        RegisterFontClass(registry);
        RegisterMeshClasses(registry);
    }

    Font* MakeBitmapFont()
    {
        Font* font = static_cast<Font*>(Object::Produce(Font::kClassID, 0, kMemFont, kCreateNormal));
        font->Reset();
        font->m_FontSize = 20;
        font->m_LineSpacing = 20.0f;
        font->m_Ascent = 16.0f;
        for (uint32_t c = 32; c < 400; ++c)
        {
            CharacterInfo info;
            info.index = c;
            info.uv = Rectf(0.0f, 0.0f, 0.0625f, 0.0625f);
            // The remainders make neighbouring characters differ in offset and size. For 'A' (65)
            // the rectangle is x 2, y 0, width 8, height -16, and info.width is 8 as well.
            info.vert = Rectf(float(c % 3), -float(c % 5), float(6 + c % 9), -16.0f);
            info.width = float(6 + c % 9);
            info.flipped = c % 7 == 0;
            font->m_CharacterRects.push_back(info);
        }
        // Both orders of A and V are present with different values, and the seed text containing
        // AVA meets each of them. 0x141 is 321, inside the range of characters filled above.
        font->m_KerningValues = { { KerningPair('A', 'V'), -2.0f }, { KerningPair('V', 'A'), -2.5f }, { KerningPair(0x141, 'a'), 1.5f } };
        // Comes after the rectangles and kerning values are in place, so that the caches are built
        // from the full set.
        font->RebuildCharacterCaches();
        return font;
    }

    struct Reader
    {
        const uint8_t* data;
        size_t at = 0;
        uint8_t Byte() { return data[at++]; }
        // Maps one byte onto lo to hi inclusive. Small(-4, 60) has 65 values, so byte 200 gives
        // 200 % 65 = 5 and returns 1. A range wider than 256 values would not be reached in full.
        int32_t Small(int32_t lo, int32_t hi) { return lo + int32_t(Byte() % uint32_t(hi - lo + 1)); }
        // Mostly ordinary values, sometimes the edges a caller can pass.
        float Float()
        {
            // Both bytes are consumed whatever the kind, so the choice of value never shifts the
            // settings that follow.
            const uint8_t kind = Byte();
            const uint8_t value = Byte();
            switch (kind % 8)
            {
                case 0: return 0.0f;
                case 1: return -float(value);
                case 2: return 3.4028235e38f;
                case 3: return float(value) / 16.0f;
                default: return float(value) * 2.0f;
            }
        }
    };

    void Check(bool condition)
    {
        // An abort still fires in builds that compile assertions out, and the fuzzer records it as
        // a crash.
        if (!condition)
            std::abort();
    }

    void WriteTextLayoutSeeds(FuzzSeedWriter& writer)
    {
        const char* texts[] = { "Orvix 120", "<b>bold</b> <color=#ff4000>orange</color>", "a\n\nb\tc  d", "<size=40>big</size> small",
            "<quad material=9 size=30 x=0 y=0 width=1 height=1> AVA", "word wrapping inside a narrow box" };
        int seed = 0;
        for (const char* text : texts)
        {
            std::vector<uint8_t> bytes(kSettingsBytes);
            // Each seed gets its own settings pattern. Seed 1 starts with byte 37, which the
            // target turns into a requested size of 33.
            for (size_t i = 0; i < kSettingsBytes; ++i)
                bytes[i] = uint8_t((seed * 37 + i * 11) & 0xFF);
            for (const char* c = text; *c != '\0'; ++c)
                AppendU16(bytes, uint8_t(*c));
            writer.Add("text-" + std::to_string(seed++), bytes);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The classes must be registered before MakeBitmapFont, which produces a Font by its class ID.
    StartClassFuzzing(RegisterLayoutClasses);
    s_Font = MakeBitmapFont();
    WriteFuzzSeedsIfAsked(argc, argv, WriteTextLayoutSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kSettingsBytes)
        return 0;
    Reader in{ data };
    // An odd last byte is dropped here but stays in the UTF-8 text: 35 input bytes give one unit
    // and three UTF-8 bytes.
    std::vector<uint16_t> text((size - kSettingsBytes) / 2);
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = uint16_t(data[kSettingsBytes + 2 * i] | (data[kSettingsBytes + 2 * i + 1] << 8));
    // The length is passed explicitly, so zero bytes stay in the string. Text seeds have one after
    // each character.
    const std::string utf8(reinterpret_cast<const char*>(data + kSettingsBytes), size - kSettingsBytes);

    TextLayoutParameters p;
    p.requestedSize = in.Small(-4, 60);
    p.scaleFactor = in.Float();
    p.box = Vector2f(in.Float(), in.Float());
    p.richText = (in.Byte() & 1) != 0;
    p.style = in.Small(0, 3);
    p.lineSpacing = in.Float();
    p.alignment = in.Small(-1, 3);
    p.tabSize = in.Small(-2, 8);
    const uint8_t flags = in.Byte();
    p.pixelCorrect = (flags & 1) != 0;
    p.keepGoing = (flags & 2) != 0;
    p.sizeScale = (flags & 4) != 0 ? 0.0f : 1.0f;
    // Flag 8 asks for an array of 0 to 12 vertices, so the layout can run out of room; otherwise
    // there are four per unit plus four, 44 for ten units. The small case reads one more byte,
    // which moves every later setting along by one.
    const int32_t outputCount = (flags & 8) != 0 ? in.Small(0, 12) : int32_t(text.size()) * 4 + 4;
    std::vector<UIVertex> output(static_cast<size_t>(outputCount));
    TextLayoutEngine layout(text.data(), int32_t(text.size()), *s_Font, p, output.data(), outputCount);
    // The checks below run whether or not preparation succeeds, so the counts must also hold for a
    // layout that was never run.
    if (layout.PrepareLayout())
        layout.RunLayout();
    layout.GetExtents();
    Check(layout.GetVertexCount() >= 0 && layout.GetVertexCount() <= outputCount);
    Check(layout.GetCursorPositions().size() == size_t(layout.GetCharacterCount()) + 1);
    Check(layout.GetMaterialCount() >= 1 && layout.GetMaterialCount() <= kMaxLayoutMaterials);
    for (int32_t m = 0; m < layout.GetMaterialCount(); ++m)
        for (uint16_t index : layout.GetIndices(m))
            Check(int32_t(index) < outputCount);

    TextLayoutSettings settings;
    settings.font = s_Font;
    settings.fontSize = in.Small(0, 60);
    settings.scaleFactor = in.Float();
    settings.lineSpacing = p.lineSpacing;
    settings.richText = p.richText;
    settings.anchor = in.Small(0, 10);
    settings.resizeTextForBestFit = (flags & 16) != 0;
    // Minimum and maximum are read independently, so the minimum can be the larger, such as 30
    // against -2.
    settings.resizeTextMinSize = in.Small(-2, 30);
    settings.resizeTextMaxSize = in.Small(-2, 80);
    settings.verticalOverflow = (flags & 32) != 0 ? 1 : 0;
    settings.horizontalOverflow = (flags & 64) != 0 ? 1 : 0;
    settings.updateBounds = (flags & 128) != 0;
    settings.generationExtents = Vector2f(in.Float(), in.Float());
    settings.pivot = Vector2f(float(in.Byte()) / 255.0f, 0.5f);
    NativeTextGenerator* generator = NativeTextGenerator::Create();
    // Populate must report success for every text and every combination of settings.
    Check(generator->Populate(utf8, settings));
    Check(generator->GetVertices().size() == size_t(generator->GetVertexCount()));
    // Best fit ends within its bounds: about one pass per halving of the range, plus the first and last.
    Check(generator->GetPassSizes().size() <= 40);
    NativeTextGenerator::Destroy(generator);

    TextMeshGenerator* cached = TextMeshGenerator::Get(text.data(), int32_t(text.size()), s_Font, settings.anchor, p.alignment, p.box.x,
        float(p.tabSize), p.lineSpacing, p.richText, p.pixelCorrect, ColorRGBA32(255, 255, 255, 255), p.sizeScale, p.requestedSize, p.style);
    if (cached != nullptr)
    {
        const Rectf rect(0.0f, 0.0f, 100.0f, 100.0f);
        const int32_t index = TextMeshGenerator::GetCursorIndexAtPosition(*cached, rect, Vector2f(in.Float(), in.Float()));
        // Both ends are allowed: for three units the index may be 0 to 4. The same index then goes
        // into the position query, so the two must agree on the range.
        Check(index >= 0 && index <= int32_t(text.size()) + 1);
        TextMeshGenerator::GetCursorPosition(*cached, rect, index);
        if (Mesh* mesh = cached->GetMesh())
            for (uint32_t s = 0; s < mesh->GetSubMeshCount(); ++s)
            {
                std::vector<int32_t> indices;
                mesh->GetIndices(indices, s);
                for (int32_t i : indices)
                    Check(i >= 0 && uint32_t(i) < mesh->GetVertexCount());
            }
    }
    // Runs even when Get returned null. The cached pointer must not be used after this.
    TextMeshGenerator::Flush();
    return 0;
}
