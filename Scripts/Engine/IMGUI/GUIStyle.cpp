// The style's wrappers, properties, measurements and drawing over its internal calls; the state,
// offset and settings classes beside it.
#include "Scripts/Engine/IMGUI/GUIStyle.h"

#include <cmath>
#include <string>

#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/FinalizerRule.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUIStyleState.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"

namespace OrvixEngine
{
    namespace
    {
        // These numbers go unchanged to GUIStyle_GetStyleStatePtr, so they have to agree with the
        // native side and cannot be reordered freely.
        enum StateIndex : int32_t
        {
            kNormalState = 0,
            kHoverState = 1,
            kActiveState = 2,
        };
        // Used both to fetch a style's offsets and to assign them. The numbering starts at 1,
        // unlike that of the states.
        enum OffsetIndex : int32_t
        {
            kMarginOffsets = 1,
            kPaddingOffsets = 2,
        };

        // The text is passed as a C string, so it ends at the first zero character.
        TarmicString* Text(const std::string& text)
        {
            return Tarmic::StringNewUTF8(text.c_str());
        }
    }

    // Sets the defaults once. The accessors of the focus switch call it before they touch the
    // value.
    void GUIStyle::StaticConstruct()
    {
        if (s_StaticsReady)
            return;
        s_StaticsReady = true;
        s_DrawKeyboardFocus = true;
    }

    bool GUIStyle::get_drawKeyboardFocus()
    {
        StaticConstruct();
        return s_DrawKeyboardFocus;
    }

    void GUIStyle::set_drawKeyboardFocus(bool draw)
    {
        // Without this call first, a later read would run the defaults and turn a stored false
        // back into true.
        StaticConstruct();
        s_DrawKeyboardFocus = draw;
    }

    // Allocating and constructing are separate steps. Construct has to run before the style is
    // measured or drawn, since those calls hand m_Ptr to the native side.
    GUIStyle* GUIStyle::New()
    {
        GUIStyle* style = static_cast<GUIStyle*>(Tarmic::ObjectNew(Class()));
        style->Construct();
        return style;
    }

    void GUIStyle::Construct()
    {
        CallInternal<InternalCalls::GUIStyle_Init>(this);
    }

    // The native call does the copying. The wrappers cached in the other style are not taken over
    // here, because they point into that style's native data.
    void GUIStyle::ConstructCopy(GUIStyle* other)
    {
        CallInternal<InternalCalls::GUIStyle_InitCopy>(this, other);
    }

    // A style cleans up its native data unconditionally, whereas states and offsets first check
    // whether they belong to a style.
    void GUIStyle::Finalize()
    {
        FinalizeNativeOwner([this] { CallInternal<InternalCalls::GUIStyle_Cleanup>(this); }, [] {});
    }

    // Makes the wrapper for one state on first request and returns the same object from then on.
    // The cache has to be the member that belongs to the index, because a filled cache is returned
    // without looking at the index.
    GUIStyleState* GUIStyle::StateAt(int32_t index, GUIStyleState*& cache)
    {
        if (cache == nullptr)
        {
            void* native = CallInternal<InternalCalls::GUIStyle_GetStyleStatePtr>(this, index);
            GUIStyleState* state = static_cast<GUIStyleState*>(Tarmic::ObjectNew(GUIStyleState::Class()));
            // The wrapper is told its style so that its Finalize leaves the native state alone.
            state->ConstructInStyle(this, native);
            // Stored last, so if construction raises an exception the cache stays empty and the
            // next request tries again.
            cache = state;
        }
        return cache;
    }

    // Works as StateAt does, for offsets. The wrapper holds the pointer obtained from the style
    // and not a copy of the four numbers, so its setters act on the style's own offsets.
    RectOffset* GUIStyle::OffsetAt(int32_t index, RectOffset*& cache)
    {
        if (cache == nullptr)
        {
            void* native = CallInternal<InternalCalls::GUIStyle_GetRectOffsetPtr>(this, index);
            RectOffset* offsets = static_cast<RectOffset*>(Tarmic::ObjectNew(RectOffset::Class()));
            offsets->ConstructInStyle(this, native);
            cache = offsets;
        }
        return cache;
    }

    // Each getter pairs an index with its own cache member, and a new state needs a new member as
    // well as a new index.
    GUIStyleState* GUIStyle::get_normal() { return StateAt(kNormalState, m_Normal); }
    GUIStyleState* GUIStyle::get_hover() { return StateAt(kHoverState, m_Hover); }
    GUIStyleState* GUIStyle::get_active() { return StateAt(kActiveState, m_Active); }
    RectOffset* GUIStyle::get_margin() { return OffsetAt(kMarginOffsets, m_Margin); }
    RectOffset* GUIStyle::get_padding() { return OffsetAt(kPaddingOffsets, m_Padding); }

    void GUIStyle::set_margin(RectOffset* offsets)
    {
        if (offsets == nullptr)
            Tarmic::RaiseNullReference();
        // Passes the native pointer, which is why a null argument is refused first. The cached
        // wrapper is not replaced: get_margin goes on returning the style's own object, not the
        // one given here. The cast makes the argument a plain 32-bit integer instead of the local
        // enum.
        CallInternal<InternalCalls::GUIStyle_AssignRectOffset>(this, int32_t(kMarginOffsets), offsets->m_Ptr);
    }

    // This property and the simple ones below keep no copy in the class; every read and write is
    // an internal call.
    Font* GUIStyle::get_font() { return CallInternal<InternalCalls::GUIStyle_GetFontInternal>(this); }
    TarmicString* GUIStyle::get_name() { return CallInternal<InternalCalls::GUIStyle_get_name>(this); }
    void GUIStyle::set_name(TarmicString* name) { CallInternal<InternalCalls::GUIStyle_set_name>(this, name); }
    // A fixed size of 0 stands for no fixed size: the slider's ThumbExtent then falls back to the
    // padding, and get_heightDependsOnWidth makes the same test for the height.
    float GUIStyle::get_fixedWidth() { return CallInternal<InternalCalls::GUIStyle_get_fixedWidth>(this); }
    float GUIStyle::get_fixedHeight() { return CallInternal<InternalCalls::GUIStyle_get_fixedHeight>(this); }
    void GUIStyle::set_fixedHeight(float height) { CallInternal<InternalCalls::GUIStyle_set_fixedHeight>(this, height); }
    bool GUIStyle::get_stretchWidth() { return CallInternal<InternalCalls::GUIStyle_get_stretchWidth>(this); }
    void GUIStyle::set_stretchWidth(bool stretch) { CallInternal<InternalCalls::GUIStyle_set_stretchWidth>(this, stretch); }
    bool GUIStyle::get_stretchHeight() { return CallInternal<InternalCalls::GUIStyle_get_stretchHeight>(this); }
    void GUIStyle::set_stretchHeight(bool stretch) { CallInternal<InternalCalls::GUIStyle_set_stretchHeight>(this, stretch); }
    bool GUIStyle::get_wordWrap() { return CallInternal<InternalCalls::GUIStyle_get_wordWrap>(this); }
    void GUIStyle::set_wordWrap(bool wrap) { CallInternal<InternalCalls::GUIStyle_set_wordWrap>(this, wrap); }
    ImagePosition GUIStyle::get_imagePosition() { return CallInternal<InternalCalls::GUIStyle_get_imagePosition>(this); }
    void GUIStyle::set_alignment(TextAnchor alignment) { CallInternal<InternalCalls::GUIStyle_set_alignment>(this, alignment); }
    void GUIStyle::set_fontSize(int32_t size) { CallInternal<InternalCalls::GUIStyle_set_fontSize>(this, size); }
    void GUIStyle::set_fontStyle(FontStyle style) { CallInternal<InternalCalls::GUIStyle_set_fontStyle>(this, style); }

    Vector2 GUIStyle::get_contentOffset()
    {
        // The native side writes its answer through a reference argument, so a local is passed in
        // and then returned.
        Vector2 offset = Vector2::Make(0.0f, 0.0f);
        CallInternal<InternalCalls::GUIStyle_INTERNAL_get_contentOffset>(this, offset);
        return offset;
    }

    void GUIStyle::set_contentOffset(Vector2 offset)
    {
        CallInternal<InternalCalls::GUIStyle_INTERNAL_set_contentOffset>(this, offset);
    }

    void GUIStyle::set_Internal_clipOffset(Vector2 offset)
    {
        CallInternal<InternalCalls::GUIStyle_INTERNAL_set_Internal_clipOffset>(this, offset);
    }

    float GUIStyle::get_lineHeight()
    {
        // Rounded to a whole number, so a native height of 15.3 is reported as 15. Code that adds
        // up lines should use this value throughout to stay in step.
        return Mathf::Round(CallInternal<InternalCalls::GUIStyle_Internal_GetLineHeight>(m_Ptr));
    }

    bool GUIStyle::get_heightDependsOnWidth()
    {
        // All three conditions are needed: a fixed height settles the matter, text that does not
        // wrap keeps its lines at any width, and a style that shows only the image has no text to
        // wrap.
        return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != ImagePosition::ImageOnly;
    }

    // Stores a new style without testing for an old one, so a second call would replace s_None,
    // and pointers taken earlier would refer to a different object.
    GUIStyle* GUIStyle::MakeNone()
    {
        s_None = New();
        return s_None;
    }

    // A style named box is described as GUI style 'box'. The name is converted to UTF-8 for
    // joining and back again for the result.
    TarmicString* GUIStyle::Describe()
    {
        return Text("GUI style '" + Tarmic::StringToUTF8(get_name()) + "'");
    }

    // Takes no style pointer, so the font is set for styles in general and not for one of them.
    void GUIStyle::SetDefaultFont(Font* font)
    {
        CallInternal<InternalCalls::GUIStyle_SetDefaultFont>(font);
    }

    Vector2 GUIStyle::CalcSize(GUIContent* content)
    {
        Vector2 size = Vector2::Make(0.0f, 0.0f);
        CallInternal<InternalCalls::GUIStyle_Internal_CalcSize>(m_Ptr, content, size);
        return size;
    }

    // The width has to be the one the content will be drawn with, since wrapped text grows taller
    // as it gets narrower.
    float GUIStyle::CalcHeight(GUIContent* content, float width)
    {
        return CallInternal<InternalCalls::GUIStyle_Internal_CalcHeight>(m_Ptr, content, width);
    }

    // Both results come back through the reference arguments, which are not given a starting value
    // here.
    void GUIStyle::CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth)
    {
        CallInternal<InternalCalls::GUIStyle_Internal_CalcMinMaxWidth>(m_Ptr, content, minWidth, maxWidth);
    }

    // Turns a character index into a point, and GetCursorStringIndex goes the other way. The rect
    // and content have to be the ones used for drawing, or the point will not match the text on
    // screen.
    Vector2 GUIStyle::GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex)
    {
        Vector2 result = Vector2::Make(0.0f, 0.0f);
        CallInternal<InternalCalls::GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition>(m_Ptr, position, content, cursorStringIndex,
            result);
        return result;
    }

    int32_t GUIStyle::GetCursorStringIndex(Rect position, GUIContent* content, Vector2 cursorPixelPosition)
    {
        return CallInternal<InternalCalls::GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex>(m_Ptr, position, content,
            cursorPixelPosition);
    }

    // For callers that know the visual state themselves. It passes the shared none content, so
    // only the style itself is drawn.
    void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
    {
        Internal_DrawArguments arguments{};
        arguments.target = m_Ptr;
        arguments.position = position;
        // The argument record holds its flags as numbers, so each bool is turned into exactly 1 or
        // 0.
        arguments.isHover = isHover ? 1 : 0;
        arguments.isActive = isActive ? 1 : 0;
        arguments.on = on ? 1 : 0;
        arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
        CallInternal<InternalCalls::GUIStyle_Internal_Draw>(GUIContent::get_none(), arguments);
    }

    void GUIStyle::Draw(Rect position, GUIContent* content, int32_t controlID)
    {
        Draw(position, content, controlID, false);
    }

    // Passes the control's ID in place of hover, active and focus flags, which leaves finding
    // those states to the native side.
    void GUIStyle::Draw(Rect position, GUIContent* content, int32_t controlID, bool on)
    {
        if (content == nullptr)
        {
            // Null content is logged and skipped, not raised as an exception, so the rest of the
            // GUI pass still runs.
            Debug::LogError(Text("A GUI style was asked to draw a null content: nothing is drawn"), nullptr);
            return;
        }
        CallInternal<InternalCalls::GUIStyle_INTERNAL_CALL_Internal_Draw2>(m_Ptr, position, content, controlID, on);
    }

    // Gives the cursor colour for the visible half of a flash and a fully transparent one for the
    // other half.
    Color GUIStyle::CursorFlashColor()
    {
        GUISkin* skin = GUI::get_skin();
        if (skin == nullptr || skin->get_settings() == nullptr)
            Tarmic::RaiseNullReference("The cursor is drawn with the current skin's settings, and there is no skin");
        GUISettings* settings = skin->get_settings();
        const float period = settings->get_cursorFlashPeriod();
        // A period of 0 means a steady cursor. It has to be handled before the remainder and
        // division below, which would give not a number.
        if (period == 0.0f)
            return settings->get_cursorColor();
        const float elapsed = Time::get_realtimeSinceStartup() - CallInternal<InternalCalls::GUIStyle_Internal_GetCursorFlashOffset>();
        // The share of the current flash that has passed. With a period of 1 second, 2.3 elapsed
        // seconds give 0.3 and show the cursor, while 2.7 give 0.7 and hide it.
        const float phase = std::fmod(elapsed, period) / period;
        return phase < 0.5f ? settings->get_cursorColor() : Color::Make(0.0f, 0.0f, 0.0f, 0.0f);
    }

    void GUIStyle::DrawCursor(Rect position, GUIContent* content, int32_t, int32_t characterIndex)
    {
        Event* event = Event::get_current();
        // Tested before the colour is fetched, so a missing skin raises an exception only when
        // there is really something to draw.
        if (event == nullptr || event->get_type() != EventType::Repaint)
            return;
        Color color = CursorFlashColor();
        CallInternal<InternalCalls::GUIStyle_INTERNAL_CALL_Internal_DrawCursor>(m_Ptr, position, content, characterIndex, color);
    }

    void GUIStyle::DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlID, int32_t firstSelected, int32_t lastSelected)
    {
        DrawWithTextSelection(position, content, controlID, firstSelected, lastSelected, false);
    }

    // Gathers everything the native call needs into one record. It reads the current event without
    // a test, so it has to be called while an event is being handled.
    void GUIStyle::DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlID, int32_t firstSelected, int32_t lastSelected,
        bool drawSelectionAsComposition)
    {
        Internal_DrawWithTextSelectionArguments arguments{};
        // This also raises an exception if the skin or its settings are missing, which is why the
        // selection colour further down can be read without another test.
        arguments.cursorColor = CursorFlashColor();
        arguments.target = m_Ptr;
        arguments.position = position;
        // Both ends are passed on in the caller's order; they are not sorted here.
        arguments.firstPos = firstSelected;
        arguments.lastPos = lastSelected;
        arguments.selectionColor = GUI::get_skin()->get_settings()->get_selectionColor();
        // Hover is worked out from the pointer alone, so it is set even while another control is
        // hot.
        arguments.isHover = position.Contains(Event::get_current()->get_mousePosition()) ? 1 : 0;
        arguments.isActive = controlID == GUIUtility::get_hotControl() ? 1 : 0;
        arguments.on = 0;
        // Focus is shown only if this control has the keyboard and the switch shared by all styles
        // is on.
        arguments.hasKeyboardFocus = controlID == GUIUtility::get_keyboardControl() && get_drawKeyboardFocus() ? 1 : 0;
        arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
        CallInternal<InternalCalls::GUIStyle_Internal_DrawWithTextSelection>(content, arguments);
    }

    GUIStyleState* GUIStyleState::New()
    {
        GUIStyleState* state = static_cast<GUIStyleState*>(Tarmic::ObjectNew(Class()));
        state->Construct();
        return state;
    }

    // A state made this way stands alone: it has no source style, so its own Finalize cleans it
    // up.
    void GUIStyleState::Construct()
    {
        CallInternal<InternalCalls::GUIStyleState_Init>(this);
    }

    // Wraps native data that belongs to a style. The pointer is set before the background is read,
    // because that internal call is given this object and needs it to refer to the right state.
    void GUIStyleState::ConstructInStyle(GUIStyle* sourceStyle, void* source)
    {
        m_SourceStyle = sourceStyle;
        m_Ptr = source;
        m_Background = CallInternal<InternalCalls::GUIStyleState_GetBackgroundInternal>(this);
    }

    void GUIStyleState::Finalize()
    {
        // A state inside a style must not be cleaned up here: its memory goes with the style, and
        // releasing it twice would corrupt the native side.
        if (m_SourceStyle == nullptr)
            FinalizeNativeOwner([this] { CallInternal<InternalCalls::GUIStyleState_Cleanup>(this); }, [] {});
    }

    void GUIStyleState::set_background(Texture2D* texture)
    {
        // The native state and the member both hold the background, so a change has to reach the
        // two together.
        CallInternal<InternalCalls::GUIStyleState_SetBackgroundInternal>(this, texture);
        m_Background = texture;
    }

    void GUIStyleState::set_textColor(Color color)
    {
        // Unlike the background, the text colour has no copy in the class.
        CallInternal<InternalCalls::GUIStyleState_INTERNAL_set_textColor>(this, color);
    }

    RectOffset* RectOffset::New()
    {
        RectOffset* offsets = static_cast<RectOffset*>(Tarmic::ObjectNew(Class()));
        offsets->Construct();
        return offsets;
    }

    RectOffset* RectOffset::New(int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        RectOffset* offsets = static_cast<RectOffset*>(Tarmic::ObjectNew(Class()));
        offsets->ConstructValues(left, right, top, bottom);
        return offsets;
    }

    void RectOffset::Construct()
    {
        CallInternal<InternalCalls::RectOffset_Init>(this);
    }

    void RectOffset::ConstructValues(int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        // Has to come first, since the four setters write to the native offsets that this call
        // sets up.
        Construct();
        set_left(left);
        set_right(right);
        set_top(top);
        set_bottom(bottom);
    }

    // Marks the offsets as belonging to a style. Nothing is read here, as the values are fetched
    // by the getters when asked for.
    void RectOffset::ConstructInStyle(GUIStyle* sourceStyle, void* source)
    {
        m_SourceStyle = sourceStyle;
        m_Ptr = source;
    }

    void RectOffset::Finalize()
    {
        // The same ownership rule as for states: only offsets made on their own release their
        // native data.
        if (m_SourceStyle == nullptr)
            FinalizeNativeOwner([this] { CallInternal<InternalCalls::RectOffset_Cleanup>(this); }, [] {});
    }

    int32_t RectOffset::get_left() { return CallInternal<InternalCalls::RectOffset_get_left>(this); }
    void RectOffset::set_left(int32_t value) { CallInternal<InternalCalls::RectOffset_set_left>(this, value); }
    int32_t RectOffset::get_right() { return CallInternal<InternalCalls::RectOffset_get_right>(this); }
    void RectOffset::set_right(int32_t value) { CallInternal<InternalCalls::RectOffset_set_right>(this, value); }
    int32_t RectOffset::get_top() { return CallInternal<InternalCalls::RectOffset_get_top>(this); }
    void RectOffset::set_top(int32_t value) { CallInternal<InternalCalls::RectOffset_set_top>(this, value); }
    int32_t RectOffset::get_bottom() { return CallInternal<InternalCalls::RectOffset_get_bottom>(this); }
    void RectOffset::set_bottom(int32_t value) { CallInternal<InternalCalls::RectOffset_set_bottom>(this, value); }
    // The slider code counts on this being left plus right: ThumbRect moves in by the left offset
    // and narrows the rect by this total, which leaves the right offset free.
    int32_t RectOffset::get_horizontal() { return CallInternal<InternalCalls::RectOffset_get_horizontal>(this); }
    int32_t RectOffset::get_vertical() { return CallInternal<InternalCalls::RectOffset_get_vertical>(this); }

    // The rect is passed by value, so the caller's own rect stays as it is and the result has to
    // be used.
    Rect RectOffset::Remove(Rect rect)
    {
        return CallInternal<InternalCalls::RectOffset_INTERNAL_CALL_Remove>(this, rect);
    }

    // Offsets of 1, 2, 3 and 4 read "offsets left 1, right 2, top 3, bottom 4". The four values
    // come from separate internal calls.
    TarmicString* RectOffset::Describe()
    {
        return Text("offsets left " + std::to_string(get_left()) + ", right " + std::to_string(get_right()) + ", top " +
            std::to_string(get_top()) + ", bottom " + std::to_string(get_bottom()));
    }

    GUISettings* GUISettings::New()
    {
        GUISettings* settings = static_cast<GUISettings*>(Tarmic::ObjectNew(Class()));
        settings->Construct();
        return settings;
    }

    // Sets the defaults in the class itself, with no native object behind them, so there is
    // nothing to clean up.
    void GUISettings::Construct()
    {
        m_WordOnDoubleClick = true;
        m_LineOnTripleClick = true;
        m_CursorColor = Color::Make(1.0f, 1.0f, 1.0f, 1.0f);
        // A negative period is a marker and not a time: it makes get_cursorFlashPeriod ask the
        // native side.
        m_CursorFlashPeriod = -1.0f;
        m_SelectionColor = Color::Make(0.5f, 0.5f, 1.0f, 1.0f);
    }

    float GUISettings::get_cursorFlashPeriod()
    {
        // Zero passes this test and is returned as it is, which CursorFlashColor takes as a steady
        // cursor. A stored 0.5 is returned too, while -1 goes on to the native speed.
        if (m_CursorFlashPeriod >= 0.0f)
            return m_CursorFlashPeriod;
        return CallInternal<InternalCalls::GUISettings_Internal_GetCursorFlashSpeed>();
    }
}

// The two argument records that Draw and DrawWithTextSelection fill need their tables as well as
// the style.
TARMIC_DEFINE_TABLE(OrvixEngine::GUIStyle)
TARMIC_DEFINE_TABLE(OrvixEngine::Internal_DrawArguments)
TARMIC_DEFINE_TABLE(OrvixEngine::Internal_DrawWithTextSelectionArguments)
