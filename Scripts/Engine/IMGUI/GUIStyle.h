// How a GUI control looks and measures: the script side of a native style record, and the records
// its drawing calls pass to the engine by reference.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    // Where a content's image goes beside its text.
    enum class ImagePosition : int32_t
    {
        ImageLeft = 0,
        ImageAbove = 1,
        ImageOnly = 2,
        TextOnly = 3,
    };
    TARMIC_ENUM(ImagePosition, "OrvixEngine", "ImagePosition", { "ImageLeft", 0 }, { "ImageAbove", 1 }, { "ImageOnly", 2 },
        { "TextOnly", 3 })

    struct GUIStyleState;
    struct RectOffset;

    // Owns one native style and forwards every property, measurement and drawing to it. Its state
    // and offset wrappers point into the record and are made once per index.
    struct GUIStyle : TarmicObject
    {
        TARMIC_CLASS(GUIStyle, TarmicObject, "OrvixEngine", "GUIStyle")
        // The native style; the engine reads it as the first field.
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyleState*, m_Normal, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyleState*, m_Hover, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyleState*, m_Active, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyleState*, m_Focused, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyleState*, m_OnNormal, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyleState*, m_OnHover, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyleState*, m_OnActive, Tarmic::kFieldPrivate)
        TARMIC_FIELD(GUIStyleState*, m_OnFocused, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectOffset*, m_Border, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectOffset*, m_Margin, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectOffset*, m_Padding, Tarmic::kFieldPrivate)
        TARMIC_FIELD(RectOffset*, m_Overflow, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(GUIStyle*, s_None, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(bool, s_DrawKeyboardFocus, Tarmic::kFieldPrivate)
        TARMIC_STATIC_FIELD(bool, s_StaticsReady, Tarmic::kFieldPrivate)
        TARMIC_STATIC_CONSTRUCTOR(StaticConstruct)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_CONSTRUCTOR(ConstructCopy)
        TARMIC_FINALIZER(Finalize)
        TARMIC_METHOD(get_normal)
        TARMIC_METHOD(get_hover)
        TARMIC_METHOD(get_active)
        TARMIC_METHOD(get_margin)
        TARMIC_METHOD(set_margin)
        TARMIC_METHOD(get_padding)
        TARMIC_METHOD(get_font)
        TARMIC_METHOD(get_name)
        TARMIC_METHOD(set_name)
        TARMIC_METHOD(get_fixedWidth)
        TARMIC_METHOD(get_fixedHeight)
        TARMIC_METHOD(set_fixedHeight)
        TARMIC_METHOD(get_stretchWidth)
        TARMIC_METHOD(set_stretchWidth)
        TARMIC_METHOD(get_stretchHeight)
        TARMIC_METHOD(set_stretchHeight)
        TARMIC_METHOD(get_wordWrap)
        TARMIC_METHOD(set_wordWrap)
        TARMIC_METHOD(get_imagePosition)
        TARMIC_METHOD(set_alignment)
        TARMIC_METHOD(get_contentOffset)
        TARMIC_METHOD(set_contentOffset)
        TARMIC_METHOD(set_Internal_clipOffset)
        TARMIC_METHOD(set_fontSize)
        TARMIC_METHOD(set_fontStyle)
        TARMIC_METHOD(get_lineHeight)
        TARMIC_METHOD(get_heightDependsOnWidth)
        TARMIC_METHOD(get_none)
        TARMIC_METHOD(Describe)
        TARMIC_METHOD(SetDefaultFont)
        TARMIC_METHOD(CalcSize)
        TARMIC_METHOD(CalcHeight)
        TARMIC_METHOD(CalcMinMaxWidth)
        TARMIC_METHOD(GetCursorPixelPosition)
        TARMIC_METHOD(GetCursorStringIndex)
        TARMIC_METHOD_OVERLOAD(Draw, Tarmic::kMethodPublic, void (GUIStyle::*)(Rect, bool, bool, bool, bool))
        TARMIC_METHOD_OVERLOAD(Draw, Tarmic::kMethodPublic, void (GUIStyle::*)(Rect, GUIContent*, int32_t))
        TARMIC_METHOD_OVERLOAD(Draw, Tarmic::kMethodPublic, void (GUIStyle::*)(Rect, GUIContent*, int32_t, bool))
        TARMIC_METHOD(DrawCursor)
        TARMIC_METHOD_OVERLOAD(DrawWithTextSelection, Tarmic::kMethodPublic, void (GUIStyle::*)(Rect, GUIContent*, int32_t, int32_t, int32_t))
        TARMIC_METHOD_OVERLOAD(DrawWithTextSelection, Tarmic::kMethodPublic,
            void (GUIStyle::*)(Rect, GUIContent*, int32_t, int32_t, int32_t, bool))
        TARMIC_METHOD(get_drawKeyboardFocus)
        TARMIC_METHOD(set_drawKeyboardFocus)

        static GUIStyle* New();
        // Text is drawn with the keyboard-focus look from the start; a second run keeps the flag.
        static void StaticConstruct();
        void Construct();
        // A copy of the other style's native record, every field of it.
        void ConstructCopy(GUIStyle* other);
        void Finalize();

        GUIStyleState* get_normal();
        GUIStyleState* get_hover();
        GUIStyleState* get_active();
        RectOffset* get_margin();
        // Copies the four values; the margin wrapper stays the same object.
        void set_margin(RectOffset* offsets);
        RectOffset* get_padding();
        Font* get_font();
        TarmicString* get_name();
        void set_name(TarmicString* name);
        float get_fixedWidth();
        float get_fixedHeight();
        void set_fixedHeight(float height);
        bool get_stretchWidth();
        void set_stretchWidth(bool stretch);
        bool get_stretchHeight();
        void set_stretchHeight(bool stretch);
        bool get_wordWrap();
        void set_wordWrap(bool wrap);
        ImagePosition get_imagePosition();
        void set_alignment(TextAnchor alignment);
        Vector2 get_contentOffset();
        void set_contentOffset(Vector2 offset);
        void set_Internal_clipOffset(Vector2 offset);
        void set_fontSize(int32_t size);
        void set_fontStyle(FontStyle style);
        // The native line height rounded to an integer, halves to the even one.
        float get_lineHeight();
        // No fixed height, word wrap on and an image position other than image only.
        bool get_heightDependsOnWidth();
        // The shared empty style, made on first read.
        static GUIStyle* get_none() { return s_None != nullptr ? s_None : MakeNone(); }
        TarmicString* Describe();
        // The font of every style without one of its own; null clears it.
        static void SetDefaultFont(Font* font);

        Vector2 CalcSize(GUIContent* content);
        float CalcHeight(GUIContent* content, float width);
        void CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth);
        Vector2 GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex);
        int32_t GetCursorStringIndex(Rect position, GUIContent* content, Vector2 cursorPixelPosition);
        // With the empty content and the four looks given.
        void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
        void Draw(Rect position, GUIContent* content, int32_t controlID);
        // The looks follow from the control ID; a null content is logged and draws nothing.
        void Draw(Rect position, GUIContent* content, int32_t controlID, bool on);
        // On repaint only, in the skin's cursor colour while the flash shows it.
        void DrawCursor(Rect position, GUIContent* content, int32_t controlID, int32_t characterIndex);
        void DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlID, int32_t firstSelected, int32_t lastSelected);
        // The selected range and the cursor, with the looks of the control ID's state; the caller
        // picks the events.
        void DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlID, int32_t firstSelected, int32_t lastSelected,
            bool drawSelectionAsComposition);
        // When false, no text is drawn with the keyboard-focus look.
        static bool get_drawKeyboardFocus();
        static void set_drawKeyboardFocus(bool draw);
        // The current skin's cursor colour while the flash period shows the cursor, else clear.
        static Color CursorFlashColor();

    private:
        static GUIStyle* MakeNone();
        GUIStyleState* StateAt(int32_t index, GUIStyleState*& cache);
        RectOffset* OffsetAt(int32_t index, RectOffset*& cache);
    };

    // One draw of a style: the native style, the rect and the four looks as 0 or 1.
    struct Internal_DrawArguments
    {
        TARMIC_STRUCT(Internal_DrawArguments, "OrvixEngine", "Internal_DrawArguments")
        TARMIC_FIELD(void*, target, Tarmic::kFieldPublic)
        TARMIC_FIELD(Rect, position, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, isHover, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, isActive, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, on, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, hasKeyboardFocus, Tarmic::kFieldPublic)
    };

    // One draw of a text field's style with its selection and cursor.
    struct Internal_DrawWithTextSelectionArguments
    {
        TARMIC_STRUCT(Internal_DrawWithTextSelectionArguments, "OrvixEngine", "Internal_DrawWithTextSelectionArguments")
        TARMIC_FIELD(void*, target, Tarmic::kFieldPublic)
        TARMIC_FIELD(Rect, position, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, firstPos, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, lastPos, Tarmic::kFieldPublic)
        TARMIC_FIELD(Color, cursorColor, Tarmic::kFieldPublic)
        TARMIC_FIELD(Color, selectionColor, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, isHover, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, isActive, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, on, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, hasKeyboardFocus, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, drawSelectionAsComposition, Tarmic::kFieldPublic)
    };
}

// A style's state and offset fields are declared above by pointer; whoever reads a style also needs
// them complete before its field table is built.
#include "Scripts/Engine/IMGUI/GUIStyleState.h"

TARMIC_EXTERN_TABLE(OrvixEngine::GUIStyle)
TARMIC_EXTERN_TABLE(OrvixEngine::Internal_DrawArguments)
TARMIC_EXTERN_TABLE(OrvixEngine::Internal_DrawWithTextSelectionArguments)
