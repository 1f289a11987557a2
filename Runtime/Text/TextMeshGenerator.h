// The cache of laid-out text meshes that text meshes, GUI texts and the immediate-mode GUI draw
// from: one generator per distinct text and parameters, reused while requested, destroyed after
// more than 5 frames unused; and the placement and cursor queries over a generator's layout.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

class Mesh;
struct UIVertex;

namespace TextRenderingPrivate
{
class Font;
class TextLayoutEngine;

// The anchor that matches a generator of any anchor and alignment.
constexpr int32_t kAnyAnchor = 9;
// Alignment 3 takes the anchor's column.
constexpr int32_t kAlignmentFromAnchor = 3;

class TextMeshGenerator
{
public:
    // A null font is the built-in font. Null only when there is no font at all.
    static TextMeshGenerator* Get(const uint16_t* text, int32_t length, Font* font, int32_t anchor, int32_t alignment, float wrapWidth,
        float tabSize, float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, float scale, int32_t fontSize,
        int32_t fontStyle);
    // Once per frame, from the player loop's text hook.
    static void CollectGarbage();
    static void Flush();
    // The cache in creation order, for tests.
    static const std::vector<TextMeshGenerator*>& GetGenerators();

    // Where the text's origin goes inside the rectangle, by the generator's anchor.
    static Vector2f GetTextOffset(const TextMeshGenerator& generator, const Rectf& rect);
    static Vector2f GetCursorPosition(const TextMeshGenerator& generator, const Rectf& rect, int32_t index);
    static int32_t GetCursorIndexAtPosition(const TextMeshGenerator& generator, const Rectf& rect, const Vector2f& point);

    Mesh* GetMesh() const { return m_Mesh; }
    Font* GetFont() const;
    const Rectf& GetRect() const { return m_Rect; }
    int32_t GetAnchor() const { return m_Anchor; }
    bool IsPixelCorrect() const { return m_PixelCorrect; }
    int32_t GetLastUsedFrame() const { return m_LastUsedFrame; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    int32_t GetTextLength() const { return int32_t(m_Text.size()); }

    ~TextMeshGenerator();

private:
    TextMeshGenerator() = default;
    bool Matches(int32_t fontID, int32_t anchor, int32_t alignment, float wrapWidth, float tabSize, float lineSpacing, bool richText,
        bool pixelCorrect, ColorRGBA32 color, float scale, int32_t fontSize, int32_t fontStyle, const uint16_t* text, int32_t length) const;
    void Generate();
    void BuildMesh(const TextLayoutEngine& layout, const UIVertex* vertices);

    Mesh* m_Mesh = nullptr;
    // The mesh's instance ID: the engine's clean-up deletes every object before the cache is flushed.
    int32_t m_MeshID = 0;
    int32_t m_FontID = 0;
    Rectf m_Rect;
    int32_t m_Anchor = 0;
    bool m_PixelCorrect = false;
    float m_WrapWidth = 0.0f;
    int32_t m_Alignment = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_RichText = true;
    int32_t m_FontSize = 0;
    float m_Scale = 1.0f;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color;
    std::vector<uint16_t> m_Text;
    std::vector<Vector2f> m_CursorPositions;
    int32_t m_LastUsedFrame = 0;
};
} // namespace TextRenderingPrivate
