// Fuzz target: a font's stored form read from arbitrary bytes, then woken as a load does (the grid
// fix-up, and for dynamic fonts the set-up of their own faces from the bytes read). Byte 0: bit 0
// picks the layout the converting reads take: the class's own, or an older one with the character
// grid and characters without a width; bit 4 wakes the font as loaded from data (mode 1). Byte 1:
// bits 0 to 5 pick the block size, bits 6 and 7 the read (native, byte-swapped, converting, converting
// from the other byte order). The rest is the font's stream.
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sanitizer/lsan_interface.h>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Transfer/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Transfer/Converters.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture.h"
#include "fuzz/Support/FuzzBlocks.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"
#include "tools/DataWriter/TypeTreeByteSwap.h"
#include "fuzz/Support/FuzzStartup.h"

using namespace TextRenderingPrivate;

namespace
{
    struct OlderCharacterInfo
    {
        uint32_t index = 0;
        Rectf uv;
        Rectf vert;
        bool flipped = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(index, "index");
            transfer.Transfer(uv, "uv");
            transfer.Transfer(vert, "vert");
            transfer.Transfer(flipped, "flipped");
            transfer.Align();
        }
        static const char* GetTypeString() { return "CharacterInfo"; }
    };

    // The older layout: version 1 (the line spacing converts) with the character grid after the
    // pixel scale.
    struct OlderFont
    {
        std::string m_Name = "Grid";
        int32_t m_AsciiStartOffset = 32;
        float m_Kerning = 1.0f;
        float m_LineSpacing = 10.0f;
        int32_t m_CharacterSpacing = 1;
        int32_t m_CharacterPadding = 0;
        int32_t m_ConvertCase = 0;
        PPtr<FontMaterialTag> m_DefaultMaterial;
        std::vector<OlderCharacterInfo> m_CharacterRects = std::vector<OlderCharacterInfo>(2);
        PPtr<Texture> m_Texture;
        std::vector<std::pair<KerningPair, float>> m_KerningValues = { { { 'A', 'V' }, -1.0f } };
        float m_PixelScale = 0.1f;
        bool m_GridFont = true;
        int32_t m_FontCountX = 16;
        int32_t m_FontCountY = 8;
        std::vector<std::pair<int32_t, float>> m_PerCharacterKerning = { { 'A', 0.5f } };
        std::vector<uint8_t> m_FontData;
        float m_FontSize = 16.0f;
        float m_Ascent = 12.0f;
        uint32_t m_DefaultStyle = 0;
        std::vector<std::string> m_FontNames = { "DejaVu Sans" };
        std::vector<PPtr<Font>> m_FallbackFonts;
        int32_t m_FontRenderingMode = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(m_Name, "m_Name");
            transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
            transfer.Transfer(m_Kerning, "m_Kerning");
            transfer.Transfer(m_LineSpacing, "m_LineSpacing");
            transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
            transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
            transfer.Transfer(m_ConvertCase, "m_ConvertCase");
            transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
            transfer.Transfer(m_CharacterRects, "m_CharacterRects");
            transfer.Transfer(m_Texture, "m_Texture");
            transfer.Transfer(m_KerningValues, "m_KerningValues");
            transfer.Transfer(m_PixelScale, "m_PixelScale");
            transfer.Align();
            transfer.Transfer(m_GridFont, "m_GridFont");
            transfer.Transfer(m_FontCountX, "m_FontCountX");
            transfer.Transfer(m_FontCountY, "m_FontCountY");
            transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning");
            transfer.Transfer(m_FontData, "m_FontData");
            transfer.Align();
            transfer.Transfer(m_FontSize, "m_FontSize");
            transfer.Transfer(m_Ascent, "m_Ascent");
            transfer.Transfer(m_DefaultStyle, "m_DefaultStyle");
            transfer.Transfer(m_FontNames, "m_FontNames");
            transfer.Transfer(m_FallbackFonts, "m_FallbackFonts");
            transfer.Align();
            transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
        }
    };

    // Entry 0 reads with the class's own layout, entry 1 with the older one.
    const int32_t kClasses[] = { Font::kClassID, Font::kClassID };
    FuzzObjectClasses s_Classes = { kClasses, sizeof(kClasses) / sizeof(kClasses[0]), kMemFont, {} };

    TypeTree OlderFontTree()
    {
        OlderFont font;
        TypeTree tree;
        TypeTreeTransfer transfer(tree, 0, &font, sizeof(font));
        transfer.TransferRoot(font, "Font");
        return tree;
    }

    std::vector<uint8_t> OlderFontStream(OlderFont& font)
    {
        BlockMemoryCacheWriter sink(kMemSerialization);
        BinaryWriteTransfer transfer;
        CachedWriter& writer = transfer.SetupWrite(0, 0, 0);
        writer.InitWrite(sink);
        transfer.TransferRoot(font, "Font");
        writer.CompleteWriting();
        return CollectWrittenBytes(sink);
    }

    void AddOlderSeed(FuzzSeedWriter& writer, const char* name, OlderFont& font)
    {
        const std::vector<uint8_t> stream = OlderFontStream(font);
        for (uint8_t kind = 2; kind < 4; ++kind)
        {
            std::vector<uint8_t> bytes = { static_cast<uint8_t>(0x01 | (kind == 3 ? 0x10 : 0)), static_cast<uint8_t>((kind << 6) | 31) };
            const std::vector<uint8_t> ordered = kind == 3 ? SwapStreamByTypeTree(s_Classes.trees[1], stream) : stream;
            bytes.insert(bytes.end(), ordered.begin(), ordered.end());
            writer.Add(std::string(name) + "-" + std::to_string(kind), bytes);
        }
    }

    void WriteFontClassSeeds(FuzzSeedWriter& writer)
    {
        // A bitmap font with two characters and a dynamic one, in the class's own layout.
        Font bitmap(kMemFont);
        bitmap.Reset();
        bitmap.m_CharacterRects.resize(2);
        bitmap.m_KerningValues = { { { 'A', 'V' }, -1.0f } };
        Font dynamic(kMemFont);
        dynamic.Reset();
        dynamic.m_ConvertCase = kDynamicFont;
        dynamic.m_FontNames = { "DejaVu Sans" };
        dynamic.SetFontData({ 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
        const std::pair<const char*, Font*> fonts[] = { { "bitmap", &bitmap }, { "dynamic", &dynamic } };
        for (const auto& font : fonts)
        {
            for (uint8_t kind = 0; kind < 4; ++kind)
            {
                std::vector<uint8_t> bytes = { static_cast<uint8_t>(kind == 1 ? 0x10 : 0), static_cast<uint8_t>((kind << 6) | 31) };
                const std::vector<uint8_t> stream = WriteObjectStream(*font.second, kind == 1 || kind == 3);
                bytes.insert(bytes.end(), stream.begin(), stream.end());
                writer.Add(std::string(font.first) + "-" + std::to_string(kind), bytes);
            }
        }
        OlderFont grid;
        AddOlderSeed(writer, "older-grid", grid);
        OlderFont refused;
        refused.m_FontCountX = 65536;
        refused.m_FontCountY = 65536;
        AddOlderSeed(writer, "older-refused-grid", refused);
        // A dynamic font over a font file's bytes, for the set-up of its own faces.
        OlderFont olderDynamic;
        olderDynamic.m_ConvertCase = kDynamicFont;
        olderDynamic.m_GridFont = false;
        olderDynamic.m_CharacterRects.clear();
        olderDynamic.m_FontData = { 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
        AddOlderSeed(writer, "older-dynamic", olderDynamic);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartClassFuzzing(RegisterFontClass);
    InitializeFontEngine();
    // The font service's configuration parser loses a block for good on first use; read the
    // configuration here with leak tracking off, so that block is not reported for an input.
    {
        __lsan_disable();
        FontFaceTable table;
        FindFontFace(table, FontKey("DejaVu Sans", kStyleNormal), {});
        __lsan_enable();
    }
    s_Classes.GenerateTrees();
    s_Classes.trees[1] = OlderFontTree();
    WriteFuzzSeedsIfAsked(argc, argv, WriteFontClassSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    s_Classes.ReadOne(data, size);
    return 0;
}
