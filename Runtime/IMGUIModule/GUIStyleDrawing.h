// What the style's drawing, measuring and cursor code share: the placement of image and text in a
// content rect, the generator request, the fonts and the text material.
#pragma once

#include <cstdint>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

struct GUIContent;
struct GUIStyle;
struct GUIStyleState;
class IMGUIState;
class Texture;
namespace Orvix
{
class Material;
}
namespace TextRenderingPrivate
{
class Font;
class TextMeshGenerator;
}

struct GUIContentPlacement
{
    Rectf imageRect{ 0.0f, 0.0f, 0.0f, 0.0f };
    Rectf textRect{ 0.0f, 0.0f, 0.0f, 0.0f };
    // What image and text cover together.
    Vector2f totalSize{ 0.0f, 0.0f };
};

// Image and text of the given sizes in the content rect by image position, alignment and offset;
// the image shrinks (never grows) to fit beside the text.
GUIContentPlacement PlaceGUIContent(const Rectf& contentRect, Vector2f imageSize, Vector2f textSize, int32_t imagePosition,
    int32_t alignment, Vector2f contentOffset);

// The colour a generator is requested with while measuring: it takes no part in the layout.
constexpr uint32_t kGUIMeasureColor = 0xFFFFFFFFu;

// The cached generator for the content in the content rect, or null (no text module, no font, or a
// word-wrapped image-only style). Wrapping, font size and font style are the style's unless given.
TextRenderingPrivate::TextMeshGenerator* RequestGUIStyleGenerator(const GUIStyle& style, const IMGUIState& state, const Rectf& contentRect,
    const GUIContent& content, ColorRGBA32 color);
TextRenderingPrivate::TextMeshGenerator* RequestGUIStyleGenerator(const GUIStyle& style, const IMGUIState& state, const Rectf& contentRect,
    const GUIContent& content, ColorRGBA32 color, bool wordWrap, int32_t fontSize, int32_t fontStyle);

// The font "OrvixEngine.GUIStyle::SetDefaultFont" names (0 clears it).
void SetDefaultGUIFont(int32_t fontInstanceID);
int32_t GetDefaultGUIFont();
// Made once from the built-in clip-text shader; null while it cannot be found.
Orvix::Material* GetGUITextMaterial();

// The overlap of two rects; no width or height when they do not meet.
Rectf IntersectGUIRects(const Rectf& a, const Rectf& b);
ColorRGBAf MultiplyGUIColor(const ColorRGBAf& a, const ColorRGBAf& b);
ColorRGBA32 ToGUIColor32(const ColorRGBAf& color);
// A borderless quad of the built-in white texture through the clip material.
void DrawGUIQuad(const Rectf& rect, const ColorRGBAf& color);

// The chosen state's background in the drawn rect, grown by the overflow offsets.
void DrawGUIStyleBackground(const GUIStyle& style, const IMGUIState& state, const GUIStyleState& chosen, const Rectf& rect);
// Text and image placed inside the padding, clipped to the content rect when the style clips.
void DrawGUIStyleContent(const GUIStyle& style, IMGUIState& state, const GUIStyleState& chosen, const Rectf& rect, const GUIContent& content);

// The quads of a selection from a to b (a first) in the content rect: one on a single line, else
// the rest of the first line, the full lines between (of no height for two lines) and, unless b
// opens its line, the start of the last line. Answers the count.
int32_t CalculateGUISelectionQuads(Vector2f a, Vector2f b, const Rectf& contentRect, float lineHeight, Rectf out[3]);
// The underline of composed text from a to b: one segment per line, near each line's bottom.
int32_t CalculateGUICompositionUnderline(Vector2f a, Vector2f b, const Rectf& contentRect, float lineHeight, Rectf* out, int32_t capacity);
