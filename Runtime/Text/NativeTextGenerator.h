// The native record behind the script TextGenerator: the last generated vertices, characters and
// lines of a text, and Populate, which lays a text out with best fit and places it by anchor and pivot
// in the rectangle's local space (y up, origin at the pivot).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Text/UIVertex.h"

namespace TextRenderingPrivate
{
class Font;

enum TextAnchor : int32_t
{
    kUpperLeft = 0,
    kUpperCenter,
    kUpperRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kLowerLeft,
    kLowerCenter,
    kLowerRight,
};

struct UICharInfo
{
    // The pen before the character.
    Vector2f cursorPos;
    // Its advance.
    float charWidth = 0.0f;
};

struct UILineInfo
{
    int32_t startCharIdx = 0;
    // The float line height truncated toward zero.
    int32_t height = 0;
};

// The native form of the script's TextGenerationSettings: what Populate reads besides the text.
struct TextLayoutSettings
{
    Font* font = nullptr;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int32_t fontSize = 0;
    float lineSpacing = 1.0f;
    bool richText = true;
    float scaleFactor = 1.0f;
    int32_t fontStyle = 0;
    int32_t anchor = kUpperLeft;
    bool resizeTextForBestFit = false;
    int32_t resizeTextMinSize = 10;
    int32_t resizeTextMaxSize = 40;
    bool updateBounds = false;
    // 0 truncate, 1 overflow.
    int32_t verticalOverflow = 0;
    // 0 wrap, 1 overflow.
    int32_t horizontalOverflow = 0;
    Vector2f generationExtents = Vector2f(0.0f, 0.0f);
    Vector2f pivot = Vector2f(0.0f, 0.0f);
    bool generateOutOfBounds = false;
};

class NativeTextGenerator
{
public:
    static NativeTextGenerator* Create();
    static void Destroy(NativeTextGenerator* generator);

    // The text is UTF-8. False without a font (the arrays keep what they held). A call made while
    // the generator is populating (from a font-rebuilt listener) is refused with an error and
    // false, leaving the outer call's arrays alone.
    bool Populate(const std::string& text, const TextLayoutSettings& settings);

    bool IsPopulated() const { return m_Populated; }
    float GetExtentsWidth() const { return m_ExtentsWidth; }
    float GetExtentsHeight() const { return m_ExtentsHeight; }
    int32_t GetVertexCount() const { return m_Populated ? m_VertexCount : 0; }
    int32_t GetCharacterCount() const { return m_Populated ? int32_t(m_Characters.size()) : 0; }
    int32_t GetLineCount() const { return m_Populated ? int32_t(m_Lines.size()) : 0; }
    int32_t GetFontSizeUsedForBestFit() const { return m_FontSizeUsedForBestFit; }
    const std::vector<UIVertex>& GetVertices() const { return m_Vertices; }
    const std::vector<UICharInfo>& GetCharacters() const { return m_Characters; }
    const std::vector<UILineInfo>& GetLines() const { return m_Lines; }
    // The pixel size of every layout pass of the last Populate, in order (best fit's search).
    const std::vector<int32_t>& GetPassSizes() const { return m_PassSizes; }

private:
    bool PopulateNow(const std::string& text, const TextLayoutSettings& settings);
    std::vector<UIVertex> m_Vertices;
    std::vector<UICharInfo> m_Characters;
    std::vector<UILineInfo> m_Lines;
    std::vector<int32_t> m_PassSizes;
    bool m_Populated = false;
    // Set while Populate runs, so a nested call can be refused.
    bool m_Populating = false;
    float m_ExtentsWidth = 0.0f;
    float m_ExtentsHeight = 0.0f;
    int32_t m_VertexCount = 0;
    int32_t m_FontSizeUsedForBestFit = 0;
};

// Where the text rectangle's origin goes inside extents w x h with free height f: the anchor's
// column and row minus the pivot's share; rounded to whole pixels when asked.
Vector2f TextAnchorOffset(const Vector2f& extents, float freeHeight, int32_t anchor, const Vector2f& pivot, bool round);

// UTF-8 to UTF-16; malformed sequences become U+FFFD, code points above U+FFFF surrogate pairs.
void ConvertUTF8ToUTF16(const std::string& text, std::vector<uint16_t>& out);
} // namespace TextRenderingPrivate
