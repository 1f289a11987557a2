// What the text benchmarks share: DejaVu Sans at 32 pixels as a dynamic engine font on the null
// device, and the same face opened directly in FreeType for the peers.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

namespace TextRenderingPrivate
{
    class Font;
}

namespace TextBench
{
    constexpr int32_t kSize = 32;

    // The font file's bytes; empty when it is missing.
    std::vector<uint8_t> ReadFontFile();
    // A dynamic font of the file with its texture, the classes registered and the null device made
    // once; null when the file is missing.
    TextRenderingPrivate::Font* MakeFont();
    // Flushes the cached text meshes, destroys the font and its texture, shuts the font engine down.
    void DestroyFont(TextRenderingPrivate::Font* font);

    // The face at kSize for a FreeType peer; a benchmark whose face did not open is skipped with the
    // reason.
    class FreeTypeFace
    {
    public:
        explicit FreeTypeFace(benchmark::State& state);
        ~FreeTypeFace();
        FreeTypeFace(const FreeTypeFace&) = delete;
        FreeTypeFace& operator=(const FreeTypeFace&) = delete;
        bool IsOpen() const { return m_Face != nullptr; }
        FT_Face Face() const { return m_Face; }

    private:
        std::vector<uint8_t> m_Bytes;
        FT_Library m_Library = nullptr;
        FT_Face m_Face = nullptr;
    };
}
