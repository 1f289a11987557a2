// Text cursors, selections and input-method underlines over the style's own generator, so cursor
// positions fall on the drawn glyphs.
#include <algorithm>
#include <cmath>

#include "Runtime/Core/Managers/ITextRendering.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUIModule/GUIClipStack.h"
#include "Runtime/IMGUIModule/GUIContent.h"
#include "Runtime/IMGUIModule/GUIStyleDrawing.h"
#include "Runtime/IMGUIModule/IMGUIState.h"

using TextRenderingPrivate::TextMeshGenerator;

namespace
{
    // The underline's share of the line height, and how far down the line its bottom sits.
    constexpr float kUnderlineThickness = 0.03f;
    constexpr float kUnderlineBottom = 0.95f;
    // Lines count as one when their tops differ by less than this.
    constexpr float kSameLineTolerance = 0.01f;
    // Sizes the stack array in DrawUnderline and caps how many lines one underline can cover.
    constexpr int32_t kMaxUnderlineSegments = 64;

    // Indices come from scripts unchecked.
    int32_t ClampIndex(const GUIContent& content, int32_t index)
    {
        // The text's length is itself allowed, as the position after the last character. For a
        // text of 5, index 9 becomes 5 and -1 becomes 0.
        return std::clamp(index, 0, int32_t(content.m_Text.size()));
    }

    // Uses the normal state's text colour whatever state is drawn, as both callers only read
    // positions from the generator. The result can be null, which they check.
    TextMeshGenerator* CursorGenerator(const GUIStyle& style, const IMGUIState& state, const Rectf& contentRect, const GUIContent& content)
    {
        ColorRGBAf color = MultiplyGUIColor(MultiplyGUIColor(state.m_Color, state.m_ContentColor), style.m_States[GUIStyle::kNormal].m_TextColor);
        if (state.m_Enabled == 0)
            color.a *= 0.5f;
        return RequestGUIStyleGenerator(style, state, contentRect, content, ToGUIColor32(color));
    }

    // The clip setup the cursor, selection and underline share; the visible rect comes back on
    // destruction.
    class TextOverlay
    {
    public:
        // The visible rect is captured in the initializer list, before any clip rect is set,
        // because the destructor puts back this value.
        TextOverlay(const GUIStyle& style, IMGUIState& state, const Rectf& rect, const GUIContent& content)
            : m_Style(style)
            , m_State(state)
            , m_Rect(rect)
            , m_Content(content)
            , m_Visible(state.m_ClipStack.GetVisibleRect())
        {
            m_LineHeight = style.GetLineHeight();
            SetGUIClipRect(m_Visible);
            m_ContentRect = style.m_Padding.Remove(rect);
            if (style.m_TextClipping == 1)
            {
                // The cut rect is moved by both offsets while its size stays: a cut at x 10 with
                // content offset 5 and clip offset -20 starts at -5. It serves both as the clip
                // and as the line edges for selections and underlines.
                const Rectf cut = IntersectGUIRects(m_ContentRect, m_Visible);
                m_ContentRect = Rectf(cut.x + style.m_ContentOffset.x + style.m_ClipOffset.x, cut.y + style.m_ContentOffset.y + style.m_ClipOffset.y,
                    cut.width, cut.height);
                SetGUIClipRect(m_ContentRect);
            }
        }
        ~TextOverlay() { SetGUIClipRect(m_Visible); }
        TextOverlay(const TextOverlay&) = delete;
        TextOverlay& operator=(const TextOverlay&) = delete;

        // GetCursorPixelPosition adds the clip offset, which is taken off again here for drawing.
        // Text at x 40 with content offset 5 and clip offset -20 comes back as 25 and is drawn at
        // 45.
        Vector2f Position(int32_t index) const
        {
            const Vector2f p = m_Style.GetCursorPixelPosition(m_State, m_Rect, m_Content, index);
            return Vector2f(p.x - m_Style.m_ClipOffset.x, p.y - m_Style.m_ClipOffset.y);
        }

        void DrawCursor(int32_t index, const ColorRGBAf& cursorColor) const
        {
            index = ClampIndex(m_Content, index);
            Vector2f p = Position(index);
            // A cursor after a text that fills the field would sit just outside it.
            if (index == int32_t(m_Content.m_Text.size()) && p.x >= m_Rect.x + m_Rect.width)
                p.x -= 1.0f;
            DrawGUIQuad(Rectf(p.x, p.y, 1.0f, m_LineHeight), MultiplyGUIColor(cursorColor, m_State.m_Color));
        }

        void DrawSelection(int32_t first, int32_t last, const ColorRGBAf& selectionColor) const
        {
            // The indices may come in either order, as when selecting backwards; the quad code
            // needs the earlier position first.
            const Vector2f a = Position(std::min(first, last));
            const Vector2f b = Position(std::max(first, last));
            Rectf quads[3];
            const int32_t count = CalculateGUISelectionQuads(a, b, m_ContentRect, m_LineHeight, quads);
            const ColorRGBAf color = MultiplyGUIColor(selectionColor, m_State.m_Color);
            for (int32_t i = 0; i < count; ++i)
                DrawGUIQuad(quads[i], color);
        }

        void DrawUnderline(int32_t first, int32_t last, const GUIStyleState& drawn) const
        {
            const Vector2f a = Position(std::min(first, last));
            const Vector2f b = Position(std::max(first, last));
            Rectf segments[kMaxUnderlineSegments];
            const int32_t count = CalculateGUICompositionUnderline(a, b, m_ContentRect, m_LineHeight, segments, kMaxUnderlineSegments);
            // Takes the text colour of the state being drawn and the content colour, so the
            // underline is tinted like text. Selection and cursor take the GUI colour alone.
            const ColorRGBAf color = MultiplyGUIColor(MultiplyGUIColor(drawn.m_TextColor, m_State.m_Color), m_State.m_ContentColor);
            for (int32_t i = 0; i < count; ++i)
                DrawGUIQuad(segments[i], color);
        }

    private:
        const GUIStyle& m_Style;
        IMGUIState& m_State;
        Rectf m_Rect;
        const GUIContent& m_Content;
        Rectf m_Visible;
        Rectf m_ContentRect;
        float m_LineHeight = 0.0f;
    };
}

// Covers the text from a to b, where a comes first, c gives the line edges and h is the line
// height. With c from x 0 to 100, h 10, a (30, 0) and b (50, 20), the quads are (30, 0, 70, 10),
// (0, 10, 100, 10) and (0, 20, 51, 10). Only as many entries as the returned count are written.
int32_t CalculateGUISelectionQuads(Vector2f a, Vector2f b, const Rectf& c, float h, Rectf out[3])
{
    if (a.y == b.y)
    {
        out[0] = Rectf(a.x, a.y, b.x - a.x + 1.0f, h);
        return 1;
    }
    out[0] = Rectf(a.x, a.y, c.x + c.width - a.x, h);
    // The full lines between the first and the last. When the two are adjacent this quad has
    // height 0 but still counts.
    out[1] = Rectf(c.x, a.y + h, c.width, b.y - a.y - h);
    // An end at the left edge has nothing selected on its line, so the quad one unit wide is left
    // out.
    if (b.x == c.x)
        return 2;
    out[2] = Rectf(c.x, b.y, b.x - c.x + 1.0f, h);
    return 3;
}

int32_t CalculateGUICompositionUnderline(Vector2f a, Vector2f b, const Rectf& c, float h, Rectf* out, int32_t capacity)
{
    if (capacity <= 0)
        return 0;
    // Never thinner than 1: a line height of 20 gives 0.6, raised to 1, while 100 gives 3. The top
    // is then 18 or 92 down the line, which keeps the bottom at 95 percent.
    const float thickness = std::max(1.0f, kUnderlineThickness * h);
    const float down = kUnderlineBottom * h - thickness;
    // A line height under 1 would never reach the last line.
    const float step = std::max(1.0f, std::ceil(h));
    float x = a.x;
    float y = a.y;
    int32_t count = 0;
    // One slot is held back for the closing segment, so the count never exceeds the capacity.
    while (y < b.y - kSameLineTolerance && count < capacity - 1)
    {
        // With c from x 0 to 100, h 20, a (30, 0) and b (50, 20), this writes (30, 18, 71, 1) and
        // moves to y 20 and x 0; the closing segment is then (0, 38, 51, 1).
        out[count++] = Rectf(x, y + down, c.x + c.width - x + 1.0f, thickness);
        y += step;
        x = c.x;
    }
    out[count++] = Rectf(x, y + down, b.x - x + 1.0f, thickness);
    return count;
}

Vector2f GUIStyle::GetCursorPixelPosition(IMGUIState& state, const Rectf& rect, const GUIContent& content, int32_t index) const
{
    const Rectf contentRect = m_Padding.Remove(rect);
    TextMeshGenerator* generator = CursorGenerator(*this, state, contentRect, content);
    TextRendering::ITextRendering* text = GetITextRendering();
    // Without a generator or the text module the answer is a plain zero, with no offsets added.
    if (generator == nullptr || text == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Vector2f p = text->GetCursorPosition(*generator, contentRect, ClampIndex(content, index));
    return Vector2f(p.x + m_ContentOffset.x + m_ClipOffset.x, p.y + m_ContentOffset.y + m_ClipOffset.y);
}

int32_t GUIStyle::GetCursorStringIndex(IMGUIState& state, const Rectf& rect, const GUIContent& content, Vector2f point) const
{
    const Rectf contentRect = m_Padding.Remove(rect);
    TextMeshGenerator* generator = CursorGenerator(*this, state, contentRect, content);
    TextRendering::ITextRendering* text = GetITextRendering();
    if (generator == nullptr || text == nullptr)
        return 0;
    // Takes off the offsets that GetCursorPixelPosition adds, so a position from there leads back
    // to the same place in the text.
    const Vector2f local(point.x - m_ContentOffset.x - m_ClipOffset.x, point.y - m_ContentOffset.y - m_ClipOffset.y);
    return text->GetCursorIndexAtPosition(*generator, contentRect, local);
}

void GUIStyle::DrawCursor(IMGUIState& state, const Rectf& rect, const GUIContent& content, int32_t index, const ColorRGBAf& cursorColor) const
{
    if (state.m_Enabled == 0)
        return;
    const Vector2f p = GetCursorPixelPosition(state, rect, content, index);
    // The quad is drawn without the clip offset, as in the overlay, but no clip rect is set here
    // and a cursor past the right edge is not pulled in.
    const Vector2f at(p.x - m_ClipOffset.x, p.y - m_ClipOffset.y);
    DrawGUIQuad(Rectf(at.x, at.y, 1.0f, GetLineHeight()), MultiplyGUIColor(cursorColor, state.m_Color));
}

void GUIStyle::DrawWithTextSelection(IMGUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
    bool hasKeyboardFocus, bool drawAsComposition, int32_t first, int32_t last, const ColorRGBAf& cursorColor,
    const ColorRGBAf& selectionColor) const
{
    // Each value snaps on its own here, unlike Draw's edges.
    const float w = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float h = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    // Position and size round separately: x 10.4 with width 20.4 gives 10 and 20, so the right
    // edge lands on 30, although 30.8 itself would round to 31.
    const Rectf snapped(std::floor(rect.x + 0.5f), std::floor(rect.y + 0.5f), std::floor(w + 0.5f), std::floor(h + 0.5f));
    const GUIStyleState& chosen = GetStyleState(state, isHover, isActive, on, hasKeyboardFocus);
    // The order is background, then selection or cursor, then the text, so the glyphs stay on top
    // of the selection colour.
    DrawGUIStyleBackground(*this, state, chosen, snapped);
    if (hasKeyboardFocus && state.m_Enabled != 0)
    {
        // Clamped before the two are compared: in a text of 5, indices 9 and 12 both become 5 and
        // draw a cursor, not an empty selection.
        first = ClampIndex(content, first);
        last = ClampIndex(content, last);
        // Lives only to the end of this block, so the visible clip rect is back before the content
        // is drawn.
        const TextOverlay overlay(*this, state, snapped, content);
        if (drawAsComposition)
        {
            overlay.DrawUnderline(first, last, chosen);
            overlay.DrawCursor(last, cursorColor);
        }
        else if (first == last)
            overlay.DrawCursor(first, cursorColor);
        else
            overlay.DrawSelection(first, last, selectionColor);
    }
    DrawGUIStyleContent(*this, state, chosen, snapped, content);
}
