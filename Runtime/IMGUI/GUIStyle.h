// The native GUI style as far as script-field serialization needs it: its stored fields, their
// defaults, and one transfer function that every transfer kind runs.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

struct GUIContent;
class IMGUIState;
class Texture;
namespace TextRenderingPrivate
{
class Font;
}

// A reference the style keeps by instance ID, stored as "m_FileID" and "m_PathID" under the type
// name of the class it names.
template<class Tag>
struct GUIStyleReference
{
    int32_t m_InstanceID = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(m_InstanceID);
    }
    static const char* GetTypeString() { return Tag::kTypeString; }
};

struct GUIStyleTextureTag
{
    static constexpr const char* kTypeString = "PPtr<Texture2D>";
};
struct GUIStyleFontTag
{
    static constexpr const char* kTypeString = "PPtr<Font>";
};

// Left, right, top and bottom, in pixels.
struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;

    // Stored values come from files and scripts unchecked: a sum past the 32-bit range is held at
    // its limit rather than overflowing.
    int32_t GetHorizontal() const { return SaturatedSum(m_Left, m_Right); }
    int32_t GetVertical() const { return SaturatedSum(m_Top, m_Bottom); }
    static int32_t SaturatedSum(int32_t a, int32_t b)
    {
        const int64_t sum = int64_t(a) + int64_t(b);
        return sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : int32_t(sum));
    }
    // The rect with the offsets taken off its sides.
    Rectf Remove(const Rectf& rect) const
    {
        return Rectf(rect.x + float(m_Left), rect.y + float(m_Top), rect.width - float(GetHorizontal()), rect.height - float(GetVertical()));
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }
    static const char* GetTypeString() { return "RectOffset"; }
};

struct GUIStyleState
{
    GUIStyleReference<GUIStyleTextureTag> m_Background;
    ColorRGBAf m_TextColor{ 0.0f, 0.0f, 0.0f, 1.0f };

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Background, "m_Background");
        transfer.Transfer(m_TextColor, "m_TextColor");
    }
    static const char* GetTypeString() { return "GUIStyleState"; }
};

// The horizontal and vertical alignment factors of a text anchor (0 upper left to 8 lower right);
// any other value counts as upper left.
Vector2f GetTextAnchorFactors(int32_t anchor);

enum GUIImagePosition : int32_t
{
    kGUIImageLeft = 0,
    kGUIImageAbove = 1,
    kGUIImageOnly = 2,
    kGUITextOnly = 3,
};

struct GUIStyle
{
    static constexpr int kStateCount = 8;
    enum StateIndex
    {
        kNormal = 0,
        kHover = 1,
        kActive = 2,
        kFocused = 3,
        kOnNormal = 4,
    };

    // Empty name, black opaque text, no images or font, zero sizes, rich text and stretched width.
    GUIStyle() = default;

    std::string m_Name;
    // Normal, hover, active, focused, then the same four for the "on" look.
    GUIStyleState m_States[kStateCount];
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    GUIStyleReference<GUIStyleFontTag> m_Font;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset{ 0.0f, 0.0f };
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;
    // Where the owning clip moved the content; never stored.
    Vector2f m_ClipOffset{ 0.0f, 0.0f };

    // Drawing and measuring, defined by the immediate-mode GUI module (GUIStyleDrawing.cpp,
    // GUIStyleCursor.cpp). Rects are in the current clip's coordinates.
    void Draw(IMGUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
        bool hasKeyboardFocus) const;
    void DrawForControl(IMGUIState& state, const Rectf& rect, const GUIContent& content, int32_t controlID, bool on) const;
    const GUIStyleState& GetStyleState(const IMGUIState& state, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    Vector2f CalcSize(IMGUIState& state, const GUIContent& content) const;
    float CalcHeight(IMGUIState& state, const GUIContent& content, float width) const;
    // (min, max).
    Vector2f CalcMinMaxWidth(IMGUIState& state, const GUIContent& content) const;
    float GetLineHeight() const;
    // The style's font, else the default GUI font, else the built-in font; null when none loads.
    TextRenderingPrivate::Font* GetFont() const;
    // Every field of the other style, the clip offset included.
    void CopyConstruct(const GUIStyle& other) { *this = other; }

    Vector2f GetCursorPixelPosition(IMGUIState& state, const Rectf& rect, const GUIContent& content, int32_t index) const;
    int32_t GetCursorStringIndex(IMGUIState& state, const Rectf& rect, const GUIContent& content, Vector2f point) const;
    void DrawCursor(IMGUIState& state, const Rectf& rect, const GUIContent& content, int32_t index, const ColorRGBAf& cursorColor) const;
    void DrawWithTextSelection(IMGUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
        bool hasKeyboardFocus, bool drawAsComposition, int32_t first, int32_t last, const ColorRGBAf& cursorColor,
        const ColorRGBAf& selectionColor) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        for (int i = 0; i < kStateCount; ++i)
            transfer.Transfer(m_States[i], StateName(i));
        transfer.Transfer(m_Border, "m_Border");
        transfer.Transfer(m_Margin, "m_Margin");
        transfer.Transfer(m_Padding, "m_Padding");
        transfer.Transfer(m_Overflow, "m_Overflow");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_WordWrap, "m_WordWrap");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Align();
        transfer.Transfer(m_TextClipping, "m_TextClipping");
        transfer.Transfer(m_ImagePosition, "m_ImagePosition");
        transfer.Transfer(m_ContentOffset, "m_ContentOffset");
        transfer.Transfer(m_FixedWidth, "m_FixedWidth");
        transfer.Transfer(m_FixedHeight, "m_FixedHeight");
        transfer.Transfer(m_StretchWidth, "m_StretchWidth");
        transfer.Transfer(m_StretchHeight, "m_StretchHeight");
        transfer.Align();
    }
    static const char* GetTypeString() { return "GUIStyle"; }
    // "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive",
    // "m_OnFocused"; null past the eighth.
    static const char* StateName(int index);
};
