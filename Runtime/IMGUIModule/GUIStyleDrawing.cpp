// The style's state choice, background and content drawing, measurement and fonts.
#include "Runtime/IMGUIModule/GUIStyleDrawing.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ITextRendering.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUIModule/DrawGUITexture.h"
#include "Runtime/IMGUIModule/GUIClipMaterial.h"
#include "Runtime/IMGUIModule/GUIClipStack.h"
#include "Runtime/IMGUIModule/GUIContent.h"
#include "Runtime/IMGUIModule/GUIDrawList.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEngine.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/ImagePixels.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

using Orvix::Material;
using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMeshGenerator;

namespace
{
    // The text module's fixed request arguments: alignment taken from the anchor, tab size, line
    // spacing and pixel-correct placement.
    constexpr int32_t kGeneratorAlignment = TextRenderingPrivate::kAlignmentFromAnchor;
    constexpr float kGeneratorTabSize = 16.0f;
    constexpr float kGeneratorLineSpacing = 1.0f;
    constexpr bool kGeneratorPixelCorrect = true;
    // Font sizes above this measure as this.
    constexpr int32_t kMaxFontSize = 500;
    // The wrap width of a height measurement is the given width; its height is only a bound.
    constexpr float kCalcHeightRectHeight = 1000.0f;
    // The unwrapped text's width that a word-wrapped style may shrink to.
    constexpr float kMinWrappedWidth = 32.0f;

    // Fonts and the text material are kept as instance IDs, with 0 meaning none. Each use looks
    // the object up again, so no pointer is held from one call to the next.
    int32_t s_DefaultFontID = 0;
    int32_t s_BuiltinFontID = 0;
    int32_t s_TextMaterialID = 0;

    const Rectf kFullSource(0.0f, 0.0f, 1.0f, 1.0f);

    // Rounds to the nearest whole number with halves going up: 2.5 gives 3 and -2.5 gives -2.
    // Rounding halves in one direction keeps steps even across zero, which std::round would not.
    float Snap(float v)
    {
        return std::floor(v + 0.5f);
    }

    // A style read from a file (a skin asset) names its font and images by instance ID before they
    // are loaded: they load on first use.
    Font* ResolveFont(int32_t instanceID)
    {
        // The cast gives null when the ID belongs to something other than a font, so callers treat
        // a wrong type like a missing font and go on to their next choice.
        return instanceID != 0 ? dynamic_cast<Font*>(Object::IDToPointerOrLoad(instanceID)) : nullptr;
    }

    bool HasBackground(const GUIStyleState& state)
    {
        // An ID alone is not enough: it must resolve to a texture, which may load it here.
        // GetStyleState passes over states that fail this test.
        return state.m_Background.m_InstanceID != 0 && dynamic_cast<Texture*>(Object::IDToPointerOrLoad(state.m_Background.m_InstanceID)) != nullptr;
    }

    // Works on the finished product of the tints and changes alpha only: an alpha of 0.8 becomes
    // 0.4 while the GUI is disabled.
    ColorRGBAf HalveAlphaWhenDisabled(ColorRGBAf color, const IMGUIState& state)
    {
        if (state.m_Enabled == 0)
            color.a *= 0.5f;
        return color;
    }

    Vector2f ImageSizeOf(const Texture* image)
    {
        // A missing image measures zero by zero, which placement and measuring take as "no image",
        // so callers need no null check of their own.
        return image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f(0.0f, 0.0f);
    }

    // Reads the clip rect in force, so the caller must set the one it wants before calling.
    void DrawGeneratorText(TextMeshGenerator& generator, const Rectf& textRect)
    {
        GUIDrawList* draws = GetRecordingGUIDrawList();
        Mesh* mesh = generator.GetMesh();
        Font* font = generator.GetFont();
        // Checked before the material is asked for, so an empty mesh, or a call with no draw list
        // recording, ends quietly instead of reaching the error below.
        if (draws == nullptr || mesh == nullptr || font == nullptr || mesh->GetVertexCount() == 0)
            return;
        Material* material = GetGUITextMaterial();
        if (material == nullptr)
        {
            ErrorString("Couldn't load default font or font material!");
            return;
        }
        // The clip shaders map the mesh's own positions into the mask: the mask mapping takes the
        // same move as the text, and the plain one is loaded again after it.
        const Rectf clip = GetGUIClipRect();
        draws->AddText(*mesh, *material, font->GetTexture(), TextMeshGenerator::GetTextOffset(generator, textRect), clip);
        SetGUIClipRect(clip);
    }

    // Adds the texture's quad or nine-slice through the material to the repaint's draws.
    void AddGUITexture(const Rectf& rect, Texture& texture, const RectOffset& border, ColorRGBA32 color, Material& material)
    {
        // Without a recording draw list the call does nothing.
        if (GUIDrawList* draws = GetRecordingGUIDrawList())
            draws->AddTexture(rect, texture, kFullSource, border.m_Left, border.m_Right, border.m_Top, border.m_Bottom, color, material);
    }

    const RectOffset kNoBorder{ 0, 0, 0, 0 };
}

void DrawGUIStyleBackground(const GUIStyle& style, const IMGUIState& state, const GUIStyleState& chosen, const Rectf& rect)
{
    Texture* background = dynamic_cast<Texture*>(Object::IDToPointerOrLoad(chosen.m_Background.m_InstanceID));
    if (background == nullptr)
        return;
    Material* material = GetGUIClipMaterial();
    if (material == nullptr)
        return;
    // The background takes the general and background tints; the content tint is left to
    // DrawGUIStyleContent.
    const ColorRGBAf color = HalveAlphaWhenDisabled(MultiplyGUIColor(state.m_Color, state.m_BackgroundColor), state);
    const RectOffset& overflow = style.m_Overflow;
    // Left and top move the origin out, and the sums widen the size so that the far edges move out
    // too. With x 10, width 100, a left overflow of 2 and a horizontal sum of 5, the background
    // runs from 8 to 113. The content keeps the rect without this growth.
    const Rectf grown(rect.x - float(overflow.m_Left), rect.y - float(overflow.m_Top), rect.width + float(overflow.GetHorizontal()),
        rect.height + float(overflow.GetVertical()));
    AddGUITexture(grown, *background, style.m_Border, ToGUIColor32(color), *material);
}

// Works in a fixed order: the text is laid out first because its size decides the placement, the
// placement decides whether to clip, and the clip rect must be set before anything is drawn.
void DrawGUIStyleContent(const GUIStyle& style, IMGUIState& state, const GUIStyleState& chosen, const Rectf& rect, const GUIContent& content)
{
    const ColorRGBAf imageColor = HalveAlphaWhenDisabled(MultiplyGUIColor(state.m_Color, state.m_ContentColor), state);
    // Text is tinted by the chosen state's text colour as well as by the GUI colours; the image
    // takes the GUI colours alone.
    ColorRGBAf textColor = MultiplyGUIColor(chosen.m_TextColor, MultiplyGUIColor(state.m_Color, state.m_ContentColor));
    textColor = HalveAlphaWhenDisabled(textColor, state);

    const Rectf contentRect = style.m_Padding.Remove(rect);
    Texture* image = style.m_ImagePosition != kGUITextOnly ? content.GetImage() : nullptr;
    TextMeshGenerator* generator = nullptr;
    Vector2f textSize(0.0f, 0.0f);
    if (style.m_ImagePosition != kGUIImageOnly && !content.m_Text.empty())
    {
        // The colour is part of the generator request, so it has to be final, disabled fade
        // included, before this call. A null generator leaves the text size at zero and the image
        // is still placed.
        generator = RequestGUIStyleGenerator(style, state, contentRect, content, ToGUIColor32(textColor));
        if (generator != nullptr)
            textSize = Vector2f(generator->GetRect().width, generator->GetRect().height);
    }
    const GUIContentPlacement placed =
        PlaceGUIContent(contentRect, ImageSizeOf(image), textSize, style.m_ImagePosition, style.m_Alignment, style.m_ContentOffset);

    const Rectf visible = state.m_ClipStack.GetVisibleRect();
    // Compares sizes only: in a content rect 100 wide, a total of 120 clips and a total of 90 does
    // not. Content that fits is drawn under the surrounding visible rect even when the content
    // offset moves it.
    const bool clips = style.m_TextClipping == 1 &&
        (placed.totalSize.x > contentRect.width || placed.totalSize.y > contentRect.height);
    if (clips)
    {
        const Vector2f shift(style.m_ContentOffset.x + style.m_ClipOffset.x, style.m_ContentOffset.y + style.m_ClipOffset.y);
        // The clip window moves with the content offset plus the clip offset, and the overlap with
        // the visible rect keeps it from reaching outside the enclosing clip.
        const Rectf clip = IntersectGUIRects(Rectf(contentRect.x + shift.x, contentRect.y + shift.y, contentRect.width, contentRect.height), visible);
        // Leaves before the clip rect is touched, so there is nothing to restore on this path.
        if (clip.width <= 0.0f || clip.height <= 0.0f)
            return;
        SetGUIClipRect(clip);
    }
    else
        SetGUIClipRect(visible);

    // Parts that are absent keep a zero rect from PlaceGUIContent, so the width test skips them.
    // Text is added before the image, whatever their positions.
    if (generator != nullptr && placed.textRect.width > 0.0f)
        DrawGeneratorText(*generator, placed.textRect);
    if (image != nullptr && placed.imageRect.width > 0.0f)
    {
        if (Material* material = GetGUIClipMaterial())
            AddGUITexture(placed.imageRect, *image, kNoBorder, ToGUIColor32(imageColor), *material);
    }
    // Puts the visible rect back, or later draws would be cut to this style's content. The path
    // without clipping has already set it.
    if (clips)
        SetGUIClipRect(visible);
}

Rectf IntersectGUIRects(const Rectf& a, const Rectf& b)
{
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    // Rects that do not meet give a negative span, which is raised to zero. Spans 0 to 10 and 5 to
    // 20 give start 5 and width 5; spans 0 to 10 and 15 to 20 give start 15 and width 0.
    return Rectf(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

ColorRGBAf MultiplyGUIColor(const ColorRGBAf& a, const ColorRGBAf& b)
{
    // Multiplies channel by channel, alpha included, so opaque white leaves the other colour
    // unchanged. Nothing is clamped here.
    return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

ColorRGBA32 ToGUIColor32(const ColorRGBAf& color)
{
    return ConvertColorToColor32(color);
}

void DrawGUIQuad(const Rectf& rect, const ColorRGBAf& color)
{
    Texture* white = GetWhiteTexture();
    Material* material = GetGUIClipMaterial();
    if (white == nullptr || material == nullptr)
        return;
    // The colour is used as given: unlike the style's own drawing, neither the GUI tints nor the
    // disabled fade is applied, so a caller wanting them must multiply them in first.
    AddGUITexture(rect, *white, kNoBorder, ToGUIColor32(color), *material);
}

GUIContentPlacement PlaceGUIContent(const Rectf& r, Vector2f imageSize, Vector2f textSize, int32_t position, int32_t alignment,
    Vector2f offset)
{
    GUIContentPlacement placed;
    float iw = imageSize.x;
    float ih = imageSize.y;
    const float tw = textSize.x;
    const float th = textSize.y;
    // A zero height with a width would divide by zero below: such an image counts as none.
    if (iw <= 0.0f || ih <= 0.0f)
        iw = ih = 0.0f;
    if (iw > 0.0f)
    {
        // Starting from 1 inside each minimum is what keeps an image from growing. Beside text 60
        // wide in a 100 by 20 rect, a 64 by 32 image gets min(1, 40/64, 20/32) = 0.625 and becomes
        // 40 by 20.
        float s = 1.0f;
        if (position == kGUIImageLeft)
            s = std::min({ 1.0f, (r.width - tw) / iw, r.height / ih });
        else if (position == kGUIImageAbove)
            s = std::min({ 1.0f, (r.height - th) / ih, r.width / iw });
        else if (position == kGUIImageOnly)
            s = std::min({ 1.0f, r.width / iw, r.height / ih });
        iw = Snap(iw * s);
        ih = Snap(ih * s);
    }
    // Along the stacking direction the sizes add up; across it the larger one counts. Text does
    // not shrink, so the total can exceed the rect, which is what the caller's clipping test looks
    // for.
    Vector2f total;
    switch (position)
    {
        case kGUIImageLeft: total = Vector2f(iw + tw, std::max(ih, th)); break;
        case kGUIImageAbove: total = Vector2f(std::max(iw, tw), ih + th); break;
        case kGUIImageOnly: total = Vector2f(iw, ih); break;
        case kGUITextOnly: total = Vector2f(tw, th); break;
        // An unknown image position returns the all-zero placement, so neither part is drawn.
        default: return placed;
    }
    placed.totalSize = total;
    const Vector2f factors = GetTextAnchorFactors(alignment);
    // The factor shares out the free space: 100 wide with a total of 40 and a factor of 0.5 starts
    // 30 in. When the total is 140 the free space is -40, so the block starts 20 before the rect
    // and spills over both sides equally.
    const float x0 = Snap(r.x + factors.x * (r.width - total.x) + offset.x);
    const float y0 = Snap(r.y + factors.y * (r.height - total.y) + offset.y);
    switch (position)
    {
        // Image and text are each centred on the height of the taller one. Text starts one unit
        // after the image, or at the block's own start when there is no image.
        case kGUIImageLeft:
            if (iw > 0.0f)
                placed.imageRect = Rectf(x0, y0 + (total.y - ih) * 0.5f, iw, ih);
            if (tw > 0.0f)
                placed.textRect = Rectf(iw > 0.0f ? x0 + iw + 1.0f : x0, y0 + (total.y - th) * 0.5f, tw, th);
            break;
        // Both parts are centred within the block whatever the alignment, which moves only the
        // block as a whole. The text begins directly at the image's bottom edge.
        case kGUIImageAbove:
            if (iw > 0.0f)
                placed.imageRect = Rectf(Snap(x0 + (total.x - iw) * 0.5f), y0, iw, ih);
            if (tw > 0.0f)
                placed.textRect = Rectf(Snap(x0 + (total.x - tw) * 0.5f), y0 + ih, tw, th);
            break;
        case kGUIImageOnly:
            if (iw > 0.0f)
                placed.imageRect = Rectf(Snap(x0 + (total.x - iw) * 0.5f), y0, iw, ih);
            break;
        // Only text-only styles get here, because unknown positions have already returned above.
        default:
            if (tw > 0.0f)
                placed.textRect = Rectf(x0, y0, tw, th);
            break;
    }
    return placed;
}

TextMeshGenerator* RequestGUIStyleGenerator(const GUIStyle& style, const IMGUIState& state, const Rectf& contentRect,
    const GUIContent& content, ColorRGBA32 color)
{
    // The common case takes wrapping, size and font style from the style itself. CalcMinMaxWidth
    // calls the longer overload directly because it has to override them.
    return RequestGUIStyleGenerator(style, state, contentRect, content, color, style.m_WordWrap, style.m_FontSize, style.m_FontStyle);
}

TextMeshGenerator* RequestGUIStyleGenerator(const GUIStyle& style, const IMGUIState& state, const Rectf& r, const GUIContent& content,
    ColorRGBA32 color, bool wordWrap, int32_t fontSize, int32_t fontStyle)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    if (text == nullptr || (wordWrap && style.m_ImagePosition == kGUIImageOnly))
        return nullptr;
    Font* font = style.GetFont();
    if (font == nullptr)
        return nullptr;
    // Stays zero for unwrapped requests. CalcSize reaches the same value for a word-wrapped style
    // by passing an empty rect.
    float wrapWidth = 0.0f;
    if (wordWrap)
    {
        wrapWidth = r.width;
        if (style.m_ImagePosition == kGUIImageLeft)
        {
            // Takes the image's scaled width off the line. The text's size is not known yet, so
            // the scale is judged against the whole rect: a 40 by 40 image in a 200 by 20 rect
            // scales by 0.5, takes 20 and leaves 180 for wrapping.
            const Vector2f image = ImageSizeOf(content.GetImage());
            if (image.x > 0.0f)
                wrapWidth -= Snap(image.x * std::clamp(std::min(r.height / image.y, r.width / image.x), 0.0f, 1.0f));
        }
    }
    return text->GetGenerator(content.m_Text.data(), int32_t(content.m_Text.size()), font, style.m_Alignment, kGeneratorAlignment, wrapWidth,
        kGeneratorTabSize, kGeneratorLineSpacing, style.m_RichText, kGeneratorPixelCorrect, color, state.m_PixelsPerPoint, fontSize, fontStyle);
}

void SetDefaultGUIFont(int32_t fontInstanceID)
{
    // Only the ID is stored; the font is looked up when GetFont next needs it, so an ID that does
    // not resolve to a font shows up there as a fall back to the built-in one.
    s_DefaultFontID = fontInstanceID;
}

int32_t GetDefaultGUIFont()
{
    return s_DefaultFontID;
}

Material* GetGUITextMaterial()
{
    return GetBuiltinGUIMaterial(s_TextMaterialID, "Internal-GUITextureClipText.shader");
}

// ---- the style's own operations ----------------------------------------------------------------

Font* GUIStyle::GetFont() const
{
    // The order is the style's own font, then the default set by SetDefaultGUIFont, then the
    // remembered built-in one. An ID that no longer resolves simply falls through to the next.
    if (Font* font = ResolveFont(m_Font.m_InstanceID))
        return font;
    if (Font* font = ResolveFont(s_DefaultFontID))
        return font;
    if (Font* font = ResolveFont(s_BuiltinFontID))
        return font;
    Font* builtin = TextRenderingPrivate::GetBuiltinFont();
    if (builtin == nullptr)
    {
        ErrorString("Couldn't load default font or font material!");
        return nullptr;
    }
    // Remembering the ID lets later calls stop at the third lookup. Should that ID stop resolving,
    // the built-in font is asked for again and the ID replaced.
    s_BuiltinFontID = builtin->GetInstanceID();
    return builtin;
}

float GUIStyle::GetLineHeight() const
{
    const Font* font = GetFont();
    if (font == nullptr)
        return 0.0f;
    // Scales the font's line spacing to the style's size: a font of size 16 with spacing 18 gives
    // 32 * 18 / 16 = 36 at size 32. A size of 0 on either side skips the scaling, which also
    // avoids a division by zero.
    if (m_FontSize != 0 && font->m_FontSize != 0)
        return float(std::min(m_FontSize, kMaxFontSize)) * font->m_LineSpacing / float(font->m_FontSize);
    return font->m_LineSpacing;
}

// Candidates are tried from weakest to strongest and a later one replaces an earlier one: hover,
// then focus, then active. A state counts only if its background resolves, so one that sets just a
// text colour is passed over.
const GUIStyleState& GUIStyle::GetStyleState(const IMGUIState& state, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    // The plain indices are reused as offsets into the chosen set, so the "on" states must follow
    // kOnNormal in the same order as the plain ones.
    const GUIStyleState* set = &m_States[on ? kOnNormal : kNormal];
    const GUIStyleState* candidate = nullptr;
    if (isHover && HasBackground(set[kHover]))
        candidate = &set[kHover];
    // A focused control without a focused background borrows the hover one, even when the pointer
    // is elsewhere.
    if (hasKeyboardFocus)
    {
        if (HasBackground(set[kFocused]))
            candidate = &set[kFocused];
        else if (HasBackground(set[kHover]))
            candidate = &set[kHover];
    }
    // Active needs hover as well, so a pressed control drops its active look while the pointer is
    // off it.
    if (isHover && isActive && HasBackground(set[kActive]))
        candidate = &set[kActive];
    const bool enabled = state.m_Enabled != 0;
    if (!on)
        return enabled && candidate != nullptr ? *candidate : m_States[kNormal];
    if (candidate != nullptr && enabled)
        return *candidate;
    // An "on" style without its own "on" background uses the plain normal state as a whole, text
    // colour included.
    return HasBackground(m_States[kOnNormal]) ? m_States[kOnNormal] : m_States[kNormal];
}

void GUIStyle::Draw(IMGUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
    bool hasKeyboardFocus) const
{
    const float w = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float h = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    // Edges are rounded, not the size, so neighbours that share an edge meet without a gap. An x
    // of 10.4 with width 20.4 gives edges 10 and 31, so the drawn width is 21.
    const float x0 = Snap(rect.x);
    const float x1 = Snap(rect.x + w);
    const float y0 = Snap(rect.y);
    const float y1 = Snap(rect.y + h);
    const Rectf& visible = state.m_ClipStack.GetVisibleRect();
    // Skips only what lies fully above or below the visible rect, before any state or text work.
    // Rects off to the side go on and are left to clipping.
    if (y1 < visible.y || rect.y > visible.y + visible.height)
        return;
    // Clearing hover here also suppresses the active look, since GetStyleState requires both.
    isHover = isHover && state.m_Shared->m_HoverAllowed != 0;
    const Rectf drawn(x0, y0, x1 - x0, y1 - y0);
    const GUIStyleState& chosen = GetStyleState(state, isHover, isActive, on, hasKeyboardFocus);
    // The background goes first so that the content is drawn over it.
    DrawGUIStyleBackground(*this, state, chosen, drawn);
    DrawGUIStyleContent(*this, state, chosen, drawn, content);
}

void GUIStyle::DrawForControl(IMGUIState& state, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on) const
{
    const InputEvent& event = state.GetCurrentEvent();
    const bool over = rect.Contains(event.mousePosition.x, event.mousePosition.y);
    const bool overInClip = over && state.m_ClipStack.IsMouseInside();
    const int32_t hot = state.m_Shared->m_HotControl;
    bool isHover = false;
    if (overInClip)
    {
        // Set whenever the pointer is over the visible part, even while another control is hot and
        // this one does not show hover.
        state.m_MouseUsed = 1;
        // While one control is hot the others do not light up as the pointer passes over them.
        isHover = hot == controlID || hot == 0;
    }
    const bool enabled = state.m_Enabled != 0;
    // Tests the rect without the clip, but the active look still needs hover, which does include
    // the clip.
    const bool isActive = hot == controlID && enabled && over;
    const bool hasKeyboardFocus = state.m_KeyboardControl == controlID && enabled && state.m_ShowKeyboardFocus != 0;
    Draw(state, rect, content, isHover, isActive, on, hasKeyboardFocus);
    if (content.m_Tooltip.empty())
        return;
    const int32_t length = int32_t(content.m_Tooltip.size());
    // The hot control keeps offering its tooltip after the pointer has left its rect. Focus
    // reports separately below, so one call may set both tooltips.
    if (hot == controlID || isActive || overInClip)
        state.SetMouseTooltip(content.m_Tooltip.data(), length);
    if (hasKeyboardFocus)
        state.SetKeyboardTooltip(content.m_Tooltip.data(), length);
}

Vector2f GUIStyle::CalcSize(IMGUIState& state, const GUIContent& content) const
{
    // With both sizes fixed the content cannot matter, so no text is laid out.
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    Vector2f text(0.0f, 0.0f);
    if (!content.m_Text.empty() && m_ImagePosition != kGUIImageOnly)
    {
        if (TextMeshGenerator* generator =
                RequestGUIStyleGenerator(*this, state, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content, ColorRGBA32::FromUInt32(kGUIMeasureColor)))
            text = Vector2f(generator->GetRect().width, generator->GetRect().height);
    }
    const Texture* image = m_ImagePosition != kGUITextOnly ? content.GetImage() : nullptr;
    const Vector2f picture = ImageSizeOf(image);
    Vector2f size(0.0f, 0.0f);
    // The image counts at its full size because there is no rect yet for it to shrink into.
    switch (m_ImagePosition)
    {
        case kGUIImageLeft: size = Vector2f(text.x + picture.x, std::max(text.y, picture.y)); break;
        case kGUIImageAbove: size = Vector2f(std::max(text.x, picture.x), text.y + picture.y); break;
        case kGUIImageOnly: size = picture; break;
        case kGUITextOnly: size = text; break;
        default: break;
    }
    // Content with neither text nor a usable image still gets one line of height. Image-only
    // styles are left out and stay at zero plus padding.
    if (m_ImagePosition != kGUIImageOnly && content.m_Text.empty() && image == nullptr)
        size.y = GetLineHeight();
    size.x += float(m_Padding.GetHorizontal());
    size.y += float(m_Padding.GetVertical());
    // Fixed sizes replace the result after the padding is added, so they already include it: text
    // 50 wide with 4 of padding gives 54, but a fixed width of 80 gives exactly 80.
    if (m_FixedWidth != 0.0f)
        size.x = m_FixedWidth;
    if (m_FixedHeight != 0.0f)
        size.y = m_FixedHeight;
    return size;
}

float GUIStyle::CalcHeight(IMGUIState& state, const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    float th = 0.0f;
    if (!content.m_Text.empty() && m_ImagePosition != kGUIImageOnly)
    {
        // The padding comes off before wrapping, as it does when drawing: a width of 200 with 10
        // of horizontal padding wraps at 190, less the image's share when the image is on the
        // left.
        const Rectf contentRect = m_Padding.Remove(Rectf(0.0f, 0.0f, width, kCalcHeightRectHeight));
        if (TextMeshGenerator* generator =
                RequestGUIStyleGenerator(*this, state, contentRect, content, ColorRGBA32::FromUInt32(kGUIMeasureColor)))
            th = generator->GetRect().height;
    }
    const Texture* image = m_ImagePosition != kGUITextOnly ? content.GetImage() : nullptr;
    const float ih = ImageSizeOf(image).y;
    float height = 0.0f;
    switch (m_ImagePosition)
    {
        case kGUIImageLeft: height = std::max(th, ih); break;
        case kGUIImageAbove: height = ih + th; break;
        case kGUIImageOnly: height = ih; break;
        case kGUITextOnly: height = th; break;
        default: break;
    }
    return height + float(m_Padding.GetVertical());
}

Vector2f GUIStyle::CalcMinMaxWidth(IMGUIState& state, const GUIContent& content) const
{
    // A fixed width is both minimum and maximum, and no padding is added to it.
    if (m_FixedWidth != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedWidth);
    float minWidth = 0.0f;
    float maxWidth = 0.0f;
    if (GetITextRendering() != nullptr && !content.m_Text.empty() && m_ImagePosition != kGUIImageOnly)
    {
        // Unwrapped; the size and style count only with the style's own font.
        const bool ownFont = ResolveFont(m_Font.m_InstanceID) != nullptr;
        if (TextMeshGenerator* generator = RequestGUIStyleGenerator(*this, state, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content,
                ColorRGBA32::FromUInt32(kGUIMeasureColor), false, ownFont ? m_FontSize : 0, ownFont ? m_FontStyle : 0))
        {
            maxWidth = generator->GetRect().width;
            // A wrapping style may shrink to 32 but not above its natural width: text 120 wide
            // gives 32 and 120, text 20 wide gives 20 for both.
            minWidth = m_WordWrap ? std::min(maxWidth, kMinWrappedWidth) : maxWidth;
        }
    }
    const Texture* image = m_ImagePosition != kGUITextOnly ? content.GetImage() : nullptr;
    if (image != nullptr)
    {
        const float iw = ImageSizeOf(image).x;
        if (m_ImagePosition == kGUIImageOnly)
            minWidth = maxWidth = iw;
        else if (m_ImagePosition == kGUIImageAbove)
        {
            // A stacked image sets a floor for both limits, while one on the left adds to both:
            // text limits 32 and 120 with an image 16 wide become 48 and 136.
            minWidth = std::max(minWidth, iw);
            maxWidth = std::max(maxWidth, iw);
        }
        else if (m_ImagePosition == kGUIImageLeft)
        {
            minWidth += iw;
            maxWidth += iw;
        }
    }
    const float padding = float(m_Padding.GetHorizontal());
    return Vector2f(minWidth + padding, maxWidth + padding);
}
