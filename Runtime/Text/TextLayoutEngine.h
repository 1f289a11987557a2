// The text layout engine: one UTF-16 string in one font becomes four UIVertex per character, glyph
// triangles in up to eight index lists (one per material), cursor positions and widths per
// character and start indices and heights per line. Layout space is in pixels, y downwards from
// the top of the first line. Built for one run, prepared, run, read out and thrown away.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Text/RichText.h"

struct UIVertex;

namespace TextRenderingPrivate
{
class Font;

// Every vertex index of a layout fits in 16 bits: (count + 1) quads stay below 65536 vertices.
constexpr int32_t kMaxLayoutCharacters = 16382;
constexpr int32_t kMaxLayoutMaterials = 8;

struct TextLayoutParameters
{
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    // 0: the font's own size.
    int32_t requestedSize = 0;
    // Multiplies the sizes written in size tags.
    float scaleFactor = 1.0f;
    // Wrap width (0 or less: no wrapping) and maximum height.
    Vector2f box = Vector2f(0.0f, 3.4028235e38f);
    bool richText = true;
    int32_t style = 0;
    float lineSpacing = 1.0f;
    // 0 left, 1 centre, 2 right; other values do not shift lines.
    int32_t alignment = 0;
    // In widths of a space.
    int32_t tabSize = 4;
    bool pixelCorrect = false;
    // Multiplies the requested size (best fit).
    float sizeScale = 1.0f;
    // False: layout stops at the first line that does not fit under the maximum height.
    bool keepGoing = false;
    // False: the index lists stay empty, for a caller that reads only the vertices.
    bool buildIndices = true;
    // True: the vertices of every line that is done move at once into the caller's space, x plus
    // finishOffset.x and y to -(y + finishOffset.y), while the line is still in the cache;
    // GetFinishedVertexCount says how many. The last line and what layout did not finish are left.
    bool finishLines = false;
    Vector2f finishOffset = Vector2f(0.0f, 0.0f);
};

class TextLayoutEngine
{
public:
    // The output's element count limits the characters laid out (four vertices each, plus four).
    TextLayoutEngine(const uint16_t* text, int32_t length, Font& font, const TextLayoutParameters& parameters, UIVertex* output,
        int32_t outputCount);

    // Markup, font caching, metrics and array sizes; true when one line fits under the maximum height.
    bool PrepareLayout();
    // The character loop; true when everything fit.
    bool RunLayout();
    Rectf GetExtents() const;

    int32_t GetPixelSize() const { return m_PixelSize; }
    int32_t GetCharacterCount() const { return m_CharacterCount; }
    // Vertices written, counted from the first output vertex.
    int32_t GetVertexCount() const { return m_WritePosition; }
    // Vertices from the first that finishLines moved into the caller's space.
    int32_t GetFinishedVertexCount() const { return m_FinishedVertices; }
    int32_t GetMaterialCount() const { return m_MaterialCount; }
    const std::vector<uint16_t>& GetIndices(int32_t material) const { return m_Indices[material]; }
    // Reserves the index list of material 0 (six indices per visible glyph).
    void ReserveMaterial0Indices(size_t count) { m_Indices[0].reserve(count); }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const std::vector<float>& GetWidths() const { return m_Widths; }
    const std::vector<int32_t>& GetLineStarts() const { return m_LineStarts; }
    const std::vector<float>& GetLineHeights() const { return m_LineHeights; }
    float GetBaseLineHeight() const { return m_BaseLineHeight; }
    float GetCurrentLineHeight() const { return m_CurrentLineHeight; }

private:
    // A character as HandleGlyph places it: its corners' UVs (u, v each), its rounded rectangle, its
    // width as the font gives it and its rounded advance. Plain floats, so the table costs nothing
    // until a character fills its entry.
    struct LaidGlyph
    {
        float uvs[8];
        float x, y, w, h;
        float width;
        float advance;
    };
    static constexpr uint16_t kLaidGlyphTableSize = 128;

    float Round(float v) const;
    LaidGlyph LayGlyph(uint16_t c, const TextFormat& format) const;
    // The per-character steps are declared inline (and defined in the source, their only user): the
    // library builds position-independent, where an out-of-line member is never inlined.
    inline const LaidGlyph& GlyphFor(uint16_t c, const TextFormat& format);
    float LineHeightForSize(int32_t size) const;
    float LineHeightAdjustment(float height) const;
    int32_t ApplyFormatChanges(int32_t i);
    inline void WriteEmptyQuad(int32_t i);
    void SetQuad(int32_t slot, const Vector2f* corners, const float* uvs, ColorRGBA32 color);
    void AddQuadIndices(int32_t material, int32_t slot);
    // Forced into its one caller, which GCC leaves it out of by size: entering and leaving cost a
    // tenth of a glyph's time.
    [[gnu::always_inline]] inline bool HandleGlyph(int32_t i, uint16_t c);
    bool BreakLine(int32_t i, float advance);
    inline void HandleSpace(int32_t i);
    bool HandleTab(int32_t i);
    bool HandleLineEnd(int32_t i);
    void AlignLine(float width, int32_t first, int32_t count);
    void MoveCharacters(int32_t first, int32_t end, float dx, float dy, bool cursors);
    void RecordLine(int32_t start, float height);
    // The characters before end are where they stay: with finishLines, their vertices move.
    void FinishCharacters(int32_t end);
    void ResetLine(int32_t nextStart);
    float FindKerning(uint16_t first, uint16_t second) const;

    std::vector<uint16_t> m_Text;
    Font& m_Font;
    TextLayoutParameters m_Parameters;
    UIVertex* m_Output;
    int32_t m_OutputCount;
    int32_t m_PixelSize = 0;

    std::vector<FormatChange> m_Changes;
    size_t m_NextChange = 0;
    std::vector<TextFormat> m_FormatStack;
    std::vector<uint16_t> m_Indices[kMaxLayoutMaterials];
    int32_t m_MaterialCount = 1;
    int32_t m_CharacterCount = 0;
    // The pen and the widths are stored one float at a time and read back on the next character;
    // side by side, the compiler would read two at once, and such a load waits for both stores to
    // land instead of taking them forwarded. Integers sit between them.
    float m_PenX = 0.0f;
    int32_t m_LineStart = 0;
    float m_PenY = 0.0f;
    int32_t m_WordStart = 0;
    float m_LineWidth = 0.0f;
    int32_t m_PreviousGlyph = -1;
    float m_WordWidth = 0.0f;
    float m_CurrentLineHeight = 0.0f;
    float m_BaseLineHeight = 0.0f;
    float m_MaxLineWidth = 0.0f;
    float m_RunStartX = 0.0f;
    float m_RunWidth = 0.0f;
    int32_t m_RunCount = 0;
    float m_WordStartX = 0.0f;
    int32_t m_TabWidth = 1;
    int32_t m_SmallestSize = 0;
    std::vector<float> m_CharacterLineHeights;
    std::vector<Vector2f> m_CursorPositions;
    std::vector<float> m_Widths;
    std::vector<int32_t> m_LineStarts;
    std::vector<float> m_LineHeights;
    mutable int32_t m_LineHeightCacheSize = INT32_MIN;
    mutable float m_LineHeightCacheValue = 0.0f;
    // The ASCII characters laid out so far at the format size and style below, a bit each.
    LaidGlyph m_LaidGlyphs[kLaidGlyphTableSize];
    uint64_t m_LaidReady[kLaidGlyphTableSize / 64] = {};
    int32_t m_LaidSize = INT32_MIN;
    int32_t m_LaidStyle = INT32_MIN;
    // The last character beyond the table.
    LaidGlyph m_OtherGlyph;
    bool m_Fits = false;
    bool m_Prepared = false;
    int32_t m_WritePosition = 0;
    int32_t m_FinishedVertices = 0;
};
} // namespace TextRenderingPrivate
