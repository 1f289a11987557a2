// What other subsystems ask of the text module through its slot: cached text meshes, the text
// cursor's placement and the dropping of cached text.
#pragma once

#include <cstdint>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;
}

namespace TextRendering
{
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;
    virtual TextRenderingPrivate::TextMeshGenerator* GetGenerator(const uint16_t* text, int32_t length, TextRenderingPrivate::Font* font,
        int32_t anchor, int32_t alignment, float wrapWidth, float tabSize, float lineSpacing, bool richText, bool pixelCorrect,
        ColorRGBA32 color, float scale, int32_t fontSize, int32_t fontStyle) = 0;
    virtual Vector2f GetCursorPosition(const TextRenderingPrivate::TextMeshGenerator& generator, const Rectf& rect, int32_t index) = 0;
    virtual int32_t GetCursorIndexAtPosition(const TextRenderingPrivate::TextMeshGenerator& generator, const Rectf& rect,
        const Vector2f& point) = 0;
    virtual void FlushGenerators() = 0;
    virtual int32_t GetCharacterIndexAtWidth(TextRenderingPrivate::Font& font, const uint16_t* text, int32_t length, float width,
        int32_t size, int32_t style) = 0;
};
} // namespace TextRendering
