// The immediate-mode GUI's events, controls, windows, clip stack, utility, settings, style, style-state
// and rect-offset calls.
#include "Runtime/ScriptAPI/IMGUIBindings.h"

#include <bit>
#include <string>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUIModule/GUIContent.h"
#include "Runtime/IMGUIModule/GUIControls.h"
#include "Runtime/IMGUIModule/GUIEventTypes.h"
#include "Runtime/IMGUIModule/GUIStyleDrawing.h"
#include "Runtime/IMGUIModule/GUIWindows.h"
#include "Runtime/IMGUIModule/IMGUIManager.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/ScriptAPI/NativeScriptObjects.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingGC.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"

// Connects the script GUI classes to native events, styles, style states and rect offsets. A
// script object keeps its native record in m_Ptr: the Init and InitCopy calls allocate it, the
// Cleanup calls free it, and Native turns the object into a record reference or raises the
// null-reference exception. Button, label, style drawing and measuring calls take the style as a
// raw pointer, checked by StyleAt. Most of the drawing and control calls work on the current
// IMGUIState, so they depend on the event and flags set there. Rectangles cross by bit_cast, which
// needs the equal sizes checked here.
static_assert(sizeof(OrvixEngine::Rect) == sizeof(Rectf));
// The draw record the script passes: the style pointer, then 32-bit fields only.
static_assert(sizeof(OrvixEngine::Internal_DrawArguments) == sizeof(void*) + 32);

namespace IMGUIBindings
{
    namespace
    {
        // The GUI's cursor blinks twice a second.
        constexpr float kCursorFlashSpeed = 2.0f;

        // One buffer for the whole process, created on first use. SetSystemCopyBuffer writes it
        // and GetSystemCopyBuffer reads it back.
        std::string& CopyBuffer()
        {
            static std::string buffer;
            return buffer;
        }

        // A null object and an object without a record, as after a cleanup, raise the same
        // exception. The cast does not check the type, so Native must be the type the record was
        // allocated as; the overloads below fix that pairing for each script class.
        template<class Native, class Script>
        Native& NativeRecord(Script* self)
        {
            if (self == nullptr || self->m_Ptr == nullptr)
                RaiseNullReferenceException("GetRef");
            return *static_cast<Native*>(self->m_Ptr);
        }

        ::GUIStyle& Native(OrvixEngine::GUIStyle* self) { return NativeRecord<::GUIStyle>(self); }
        ::GUIStyleState& Native(OrvixEngine::GUIStyleState* self) { return NativeRecord<::GUIStyleState>(self); }
        ::RectOffset& Native(OrvixEngine::RectOffset* self) { return NativeRecord<::RectOffset>(self); }
        InputEvent& Native(OrvixEngine::Event* self) { return NativeRecord<InputEvent>(self); }

        // Cleanup of a script object that may never have had a record.
        template<class NativeType, class Script>
        void FreeRecord(Script* self)
        {
            if (self == nullptr || self->m_Ptr == nullptr)
                return;
            // NativeType has to match the type that was allocated, and the label the one used for
            // the allocation.
            ORVIX_DELETE(static_cast<NativeType*>(self->m_Ptr), kMemIMGUI);
            // Clearing the pointer makes a second cleanup do nothing, and makes later use raise in
            // NativeRecord instead of reading freed memory.
            self->m_Ptr = nullptr;
        }

        // The style a drawing or measuring call is given; one whose record is gone would crash.
        ::GUIStyle& StyleAt(void* style)
        {
            if (style == nullptr)
                RaiseNullReferenceException("GetRef");
            return *static_cast<::GUIStyle*>(style);
        }

        GUIContent& Content(OrvixEngine::GUIContent* content)
        {
            return GUIContent::FromScript(ToScriptingObject(content));
        }

        // Labels and buttons read their content only when they draw: in the other events a
        // content is not converted (a null one still is, for its warning).
        const GUIContent& DrawnContent(OrvixEngine::GUIContent* content)
        {
            // Built once and shared by the events in which the content is not drawn.
            static const GUIContent s_Unread;
            if (content != nullptr && GetIMGUIState().GetCurrentEvent().type != kGUIEventRepaint)
                return s_Unread;
            return Content(content);
        }

        Rectf ToRect(const OrvixEngine::Rect& rect) { return std::bit_cast<Rectf>(rect); }
        OrvixEngine::Rect FromRect(const Rectf& rect) { return std::bit_cast<OrvixEngine::Rect>(rect); }
        ColorRGBAf ToColor(const OrvixEngine::Color& color) { return ColorRGBAf(color.r, color.g, color.b, color.a); }
        OrvixEngine::Vector2 FromVector(const Vector2f& value) { return OrvixEngine::Vector2::Make(value.x, value.y); }

        // Scripts index the record's states and offsets; an index outside them would reach memory
        // past the record.
        void CheckIndex(int32_t index, int32_t count, const char* what)
        {
            // For a count of 4, indices 0 to 3 pass, while -1 and 4 raise with 3 named as the
            // upper bound.
            if (index < 0 || index >= count)
                RaiseArgumentException("%s index %d is outside 0 to %d", what, index, count - 1);
        }

        ::RectOffset& OffsetAt(::GUIStyle& style, int32_t index)
        {
            // The array order below is the meaning of the index: 0 border, 1 margin, 2 padding, 3
            // overflow. Reordering it would change which offset script reads and writes, and the
            // count here has to match its length.
            CheckIndex(index, 4, "Rect offset");
            ::RectOffset* const offsets[] = { &style.m_Border, &style.m_Margin, &style.m_Padding, &style.m_Overflow };
            return *offsets[index];
        }

        // Gives a script object a default-constructed record; shared by the Init calls of events,
        // styles, style states and rect offsets.
        template<class NativeType, class Script>
        void NewRecord(Script* self)
        {
            if (self == nullptr)
                RaiseNullReferenceException("GetRef");
            // An earlier record is freed first, so running an Init call twice on one object does
            // not leak the first record.
            FreeRecord<NativeType>(self);
            self->m_Ptr = ORVIX_NEW(NativeType, kMemIMGUI)();
        }
    }

    void EventInit(OrvixEngine::Event* self)
    {
        NewRecord<InputEvent>(self);
    }

    void EventInitCopy(OrvixEngine::Event* self, OrvixEngine::Event* source)
    {
        // The source is resolved first, so a source without a record raises before anything is
        // allocated or self is changed.
        const InputEvent& from = Native(source);
        if (self == nullptr)
            RaiseNullReferenceException("GetRef");
        // Copied before the old record goes: an event may be copied into itself.
        InputEvent* copy = ORVIX_NEW(InputEvent, kMemIMGUI)(from);
        FreeRecord<InputEvent>(self);
        self->m_Ptr = copy;
    }

    void EventInitPtr(OrvixEngine::Event* self, void* native)
    {
        if (self == nullptr)
            RaiseNullReferenceException("GetRef");
        // Takes the pointer as it is, with no allocation or copy, so the script event then reads
        // and writes that very InputEvent.
        self->m_Ptr = native;
    }

    void EventCleanup(OrvixEngine::Event* self)
    {
        FreeRecord<InputEvent>(self);
    }

    OrvixEngine::EventType EventGetType(OrvixEngine::Event* self)
    {
        // Control ID 0 is no control's: only the enabled flag and the clip filter the type.
        return static_cast<OrvixEngine::EventType>(GetIMGUIState().FilterEventType(Native(self).type, 0));
    }

    OrvixEngine::EventType EventGetRawType(OrvixEngine::Event* self)
    {
        // Skips the filter that EventGetType applies, so script sees the stored type even where
        // the filter would give another.
        return static_cast<OrvixEngine::EventType>(Native(self).type);
    }

    OrvixEngine::EventType EventGetTypeForControl(OrvixEngine::Event* self, int32_t controlID)
    {
        // The same filter as in EventGetType, but with a control's own ID, so the answer can
        // depend on which control asks.
        return static_cast<OrvixEngine::EventType>(GetIMGUIState().FilterEventType(Native(self).type, controlID));
    }

    void EventSetType(OrvixEngine::Event* self, OrvixEngine::EventType type) { Native(self).type = static_cast<int32_t>(type); }
    // Overwrites the stored type, so the earlier one is lost and EventGetRawType reports a used
    // event from then on.
    void EventUse(OrvixEngine::Event* self) { Native(self).type = kGUIEventUsed; }

    void EventGetMousePosition(OrvixEngine::Event* self, OrvixEngine::Vector2& position)
    {
        const Vector2f& value = Native(self).mousePosition;
        position = OrvixEngine::Vector2::Make(value.x, value.y);
    }

    void EventSetMousePosition(OrvixEngine::Event* self, OrvixEngine::Vector2& position)
    {
        Native(self).mousePosition = Vector2f(position.x, position.y);
    }

    void EventGetMouseDelta(OrvixEngine::Event* self, OrvixEngine::Vector2& delta)
    {
        const Vector2f& value = Native(self).delta;
        delta = OrvixEngine::Vector2::Make(value.x, value.y);
    }

    void EventSetMouseDelta(OrvixEngine::Event* self, OrvixEngine::Vector2& delta)
    {
        Native(self).delta = Vector2f(delta.x, delta.y);
    }

    int32_t EventGetButton(OrvixEngine::Event* self) { return Native(self).button; }
    void EventSetButton(OrvixEngine::Event* self, int32_t button) { Native(self).button = button; }
    OrvixEngine::EventModifiers EventGetModifiers(OrvixEngine::Event* self) { return static_cast<OrvixEngine::EventModifiers>(Native(self).modifiers); }
    void EventSetModifiers(OrvixEngine::Event* self, OrvixEngine::EventModifiers modifiers) { Native(self).modifiers = static_cast<int32_t>(modifiers); }
    float EventGetPressure(OrvixEngine::Event* self) { return Native(self).pressure; }
    void EventSetPressure(OrvixEngine::Event* self, float pressure) { Native(self).pressure = pressure; }
    int32_t EventGetClickCount(OrvixEngine::Event* self) { return Native(self).clickCount; }
    void EventSetClickCount(OrvixEngine::Event* self, int32_t count) { Native(self).clickCount = count; }
    char16_t EventGetCharacter(OrvixEngine::Event* self) { return static_cast<char16_t>(Native(self).character); }
    void EventSetCharacter(OrvixEngine::Event* self, char16_t character) { Native(self).character = static_cast<uint16_t>(character); }
    OrvixEngine::KeyCode EventGetKeyCode(OrvixEngine::Event* self) { return static_cast<OrvixEngine::KeyCode>(Native(self).keyCode); }
    // Narrowed to 16 bits on the way in, so a value above 65535 would lose its upper bits.
    void EventSetKeyCode(OrvixEngine::Event* self, OrvixEngine::KeyCode keyCode) { Native(self).keyCode = static_cast<uint16_t>(keyCode); }

    TarmicString* EventGetCommandName(OrvixEngine::Event* self)
    {
        const char* name = Native(self).commandName;
        // Script gets a string object even when the event has no command name.
        return ScriptStringResult(name != nullptr ? name : "");
    }

    void EventSetCommandName(OrvixEngine::Event*, TarmicString*)
    {
    }

    bool EventPopEvent(OrvixEngine::Event* event)
    {
        // The script event's own record is handed to the manager to receive the next event, so an
        // event object without a record raises here.
        return GetGUIEventManager().GetNextEvent(Native(event));
    }

    int32_t EventGetEventCount()
    {
        return GetGUIEventManager().GetEventCount();
    }

    void EventSetNativeEvent(void* native)
    {
        // Sets which event the state treats as current; DrawnContent and the clip calls get theirs
        // from the state.
        GetIMGUIState().SetCurrentEventPointer(static_cast<InputEvent*>(native));
    }

    bool DoButton(OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, void* style)
    {
        // Resolved in a statement of its own so that a missing style raises before the content is
        // converted. Inside the argument list the order of the two would not be fixed.
        const ::GUIStyle& native = StyleAt(style);
        return GUI::DoButton(GetIMGUIState(), ToRect(rect), DrawnContent(content), native);
    }

    void DoLabel(OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, void* style)
    {
        const ::GUIStyle& native = StyleAt(style);
        GUI::DoLabel(GetIMGUIState(), ToRect(rect), DrawnContent(content), native);
    }

    bool GetUsePageScrollbars()
    {
        // A fixed answer; no setting is consulted.
        return true;
    }

    void SetColor(OrvixEngine::Color& color) { GetIMGUIState().m_Color = ToColor(color); }
    void SetContentColor(OrvixEngine::Color& color) { GetIMGUIState().m_ContentColor = ToColor(color); }

    void RepaintEditorWindow()
    {
    }

    void SetChanged(bool changed) { GetIMGUIState().m_Changed = changed ? 1 : 0; }
    void SetEnabled(bool enabled) { GetIMGUIState().m_Enabled = enabled ? 1 : 0; }

    OrvixEngine::Rect DoModalWindow(int32_t id, OrvixEngine::Rect& rect, OrvixEngine::GUIWindowFunction* function,
        OrvixEngine::GUIContent* content, OrvixEngine::GUIStyle* style, OrvixEngine::GUISkin* skin)
    {
        // The two trailing flags are what sets this apart from DoWindow: the rectangle is always
        // forced, and the last flag marks the window as modal.
        return FromRect(IMGUIWindowList::DoWindow(GetIMGUIState(), id, ToRect(rect), ToScriptingObject(function), Content(content),
            ToScriptingObject(style), ToScriptingObject(skin), true, true));
    }

    OrvixEngine::Rect DoWindow(int32_t id, OrvixEngine::Rect& rect, OrvixEngine::GUIWindowFunction* function,
        OrvixEngine::GUIContent* content, OrvixEngine::GUIStyle* style, OrvixEngine::GUISkin* skin, bool forceRect)
    {
        return FromRect(IMGUIWindowList::DoWindow(GetIMGUIState(), id, ToRect(rect), ToScriptingObject(function), Content(content),
            ToScriptingObject(style), ToScriptingObject(skin), forceRect, false));
    }

    void MoveWindow(int32_t id, OrvixEngine::Rect& rect)
    {
        IMGUIWindowList::MoveWindow(GetIMGUIState(), id, ToRect(rect));
    }

    OrvixEngine::Rect GetWindowRect(int32_t id)
    {
        return FromRect(IMGUIWindowList::GetWindowRect(GetIMGUIState(), id));
    }

    void ClipPush(OrvixEngine::Rect& screenRect, OrvixEngine::Vector2& scrollOffset, OrvixEngine::Vector2& renderOffset, bool resetOffset)
    {
        // The current event goes along with the rectangle and offsets, as it does in ClipPop, so a
        // current event has to be in place for either call.
        IMGUIState& state = GetIMGUIState();
        state.m_ClipStack.Push(state.GetCurrentEvent(), std::bit_cast<Rectf>(screenRect), Vector2f(scrollOffset.x, scrollOffset.y),
            Vector2f(renderOffset.x, renderOffset.y), resetOffset);
    }

    void ClipPop()
    {
        IMGUIState& state = GetIMGUIState();
        state.m_ClipStack.Pop(state.GetCurrentEvent());
    }

    float GetCursorFlashSpeed()
    {
        return kCursorFlashSpeed;
    }

    void StyleInit(OrvixEngine::GUIStyle* self)
    {
        NewRecord<::GUIStyle>(self);
    }

    void StyleInitCopy(OrvixEngine::GUIStyle* self, OrvixEngine::GUIStyle* source)
    {
        // As with events, a source without a record raises before a new style is allocated.
        const ::GUIStyle& from = Native(source);
        if (self == nullptr)
            RaiseNullReferenceException("GetRef");
        // Copied before the old record goes: a style may be copied into itself.
        ::GUIStyle* copy = ORVIX_NEW(::GUIStyle, kMemIMGUI)();
        // The new style is default-constructed and then filled from the source, where
        // EventInitCopy copies in the constructor itself.
        copy->CopyConstruct(from);
        FreeRecord<::GUIStyle>(self);
        self->m_Ptr = copy;
    }

    void StyleCleanup(OrvixEngine::GUIStyle* self)
    {
        FreeRecord<::GUIStyle>(self);
    }

    TarmicString* StyleGetName(OrvixEngine::GUIStyle* self) { return ScriptStringResult(Native(self).m_Name); }
    void StyleSetName(OrvixEngine::GUIStyle* self, TarmicString* name) { Native(self).m_Name = ScriptStringArgument(name); }

    void* StyleGetStyleStatePtr(OrvixEngine::GUIStyle* self, int32_t index)
    {
        ::GUIStyle& style = Native(self);
        CheckIndex(index, ::GUIStyle::kStateCount, "Style state");
        // The address lies inside the style's own record: it is not an allocation to be freed by
        // itself, and it goes stale once the style is cleaned up or initialised again.
        return &style.m_States[index];
    }

    void* StyleGetRectOffsetPtr(OrvixEngine::GUIStyle* self, int32_t index)
    {
        // Also an address inside the style, so writing through it changes the style directly.
        return &OffsetAt(Native(self), index);
    }

    void StyleAssignRectOffset(OrvixEngine::GUIStyle* self, int32_t index, void* offsets)
    {
        ::RectOffset& target = OffsetAt(Native(self), index);
        // Tested after the index, so a call with both a bad index and null offsets reports the
        // index.
        if (offsets == nullptr)
            RaiseNullReferenceException("GetRef");
        // Assigned by value: the style keeps no link to the record passed in, and later changes to
        // that record do not reach it.
        target = *static_cast<const ::RectOffset*>(offsets);
    }

    OrvixEngine::ImagePosition StyleGetImagePosition(OrvixEngine::GUIStyle* self)
    {
        return static_cast<OrvixEngine::ImagePosition>(Native(self).m_ImagePosition);
    }

    void StyleSetAlignment(OrvixEngine::GUIStyle* self, OrvixEngine::TextAnchor alignment)
    {
        Native(self).m_Alignment = static_cast<int32_t>(alignment);
    }

    bool StyleGetWordWrap(OrvixEngine::GUIStyle* self) { return Native(self).m_WordWrap; }
    // These setters write the field and do no more; nothing is measured again or redrawn from
    // here.
    void StyleSetWordWrap(OrvixEngine::GUIStyle* self, bool wrap) { Native(self).m_WordWrap = wrap; }
    bool StyleGetStretchWidth(OrvixEngine::GUIStyle* self) { return Native(self).m_StretchWidth; }
    void StyleSetStretchWidth(OrvixEngine::GUIStyle* self, bool stretch) { Native(self).m_StretchWidth = stretch; }
    bool StyleGetStretchHeight(OrvixEngine::GUIStyle* self) { return Native(self).m_StretchHeight; }
    void StyleSetStretchHeight(OrvixEngine::GUIStyle* self, bool stretch) { Native(self).m_StretchHeight = stretch; }
    float StyleGetFixedWidth(OrvixEngine::GUIStyle* self) { return Native(self).m_FixedWidth; }
    float StyleGetFixedHeight(OrvixEngine::GUIStyle* self) { return Native(self).m_FixedHeight; }
    void StyleSetFixedHeight(OrvixEngine::GUIStyle* self, float height) { Native(self).m_FixedHeight = height; }
    void StyleSetFontSize(OrvixEngine::GUIStyle* self, int32_t size) { Native(self).m_FontSize = size; }
    void StyleSetFontStyle(OrvixEngine::GUIStyle* self, OrvixEngine::FontStyle style) { Native(self).m_FontStyle = static_cast<int32_t>(style); }
    void StyleGetContentOffset(OrvixEngine::GUIStyle* self, OrvixEngine::Vector2& offset) { offset = FromVector(Native(self).m_ContentOffset); }
    void StyleSetContentOffset(OrvixEngine::GUIStyle* self, OrvixEngine::Vector2& offset) { Native(self).m_ContentOffset = Vector2f(offset.x, offset.y); }
    void StyleSetClipOffset(OrvixEngine::GUIStyle* self, OrvixEngine::Vector2& offset) { Native(self).m_ClipOffset = Vector2f(offset.x, offset.y); }

    OrvixEngine::Font* StyleGetFont(OrvixEngine::GUIStyle* self)
    {
        // The style refers to its font by instance ID, not by pointer, so the font is looked up on
        // each call. An ID of 0 stands for no font and skips the lookup.
        const int32_t instanceID = Native(self).m_Font.m_InstanceID;
        return instanceID != 0 ? NativeToScriptingObject<OrvixEngine::Font>(::Object::IDToPointer(instanceID)) : nullptr;
    }

    void StyleSetDefaultFont(OrvixEngine::Font* font)
    {
        // Hands on the instance ID alone; a null font becomes 0, the same value that StyleGetFont
        // treats as no font.
        SetDefaultGUIFont(font != nullptr ? font->m_InstanceID : 0);
    }

    void StyleDraw(OrvixEngine::GUIContent* content, OrvixEngine::Internal_DrawArguments& arguments)
    {
        const ::GUIStyle& style = StyleAt(arguments.target);
        // The record carries its flags as integers, so any non-zero value counts as true.
        style.Draw(GetIMGUIState(), ToRect(arguments.position), Content(content), arguments.isHover != 0, arguments.isActive != 0,
            arguments.on != 0, arguments.hasKeyboardFocus != 0);
    }

    void StyleDraw2(void* style, OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, int32_t controlID, bool on)
    {
        const ::GUIStyle& native = StyleAt(style);
        // Passes a control ID where StyleDraw passes the hover, active and focus flags, leaving
        // the control's look to be worked out by DrawForControl.
        native.DrawForControl(GetIMGUIState(), ToRect(rect), Content(content), controlID, on);
    }

    void StyleDrawWithTextSelection(OrvixEngine::GUIContent* content, OrvixEngine::Internal_DrawWithTextSelectionArguments& arguments)
    {
        const ::GUIStyle& style = StyleAt(arguments.target);
        // Adds to what StyleDraw passes: the two ends of the selection, the composition flag and
        // the colours for cursor and selection.
        style.DrawWithTextSelection(GetIMGUIState(), ToRect(arguments.position), Content(content), arguments.isHover != 0,
            arguments.isActive != 0, arguments.on != 0, arguments.hasKeyboardFocus != 0, arguments.drawSelectionAsComposition != 0,
            arguments.firstPos, arguments.lastPos, ToColor(arguments.cursorColor), ToColor(arguments.selectionColor));
    }

    void StyleDrawCursor(void* style, OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, int32_t index, OrvixEngine::Color& color)
    {
        const ::GUIStyle& native = StyleAt(style);
        native.DrawCursor(GetIMGUIState(), ToRect(rect), Content(content), index, ToColor(color));
    }

    void StyleGetCursorPixelPosition(void* style, OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, int32_t index,
        OrvixEngine::Vector2& position)
    {
        const ::GUIStyle& native = StyleAt(style);
        position = FromVector(native.GetCursorPixelPosition(GetIMGUIState(), ToRect(rect), Content(content), index));
    }

    int32_t StyleGetCursorStringIndex(void* style, OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, OrvixEngine::Vector2& point)
    {
        const ::GUIStyle& native = StyleAt(style);
        // The counterpart of StyleGetCursorPixelPosition: a point goes in and an index into the
        // text comes out.
        return native.GetCursorStringIndex(GetIMGUIState(), ToRect(rect), Content(content), Vector2f(point.x, point.y));
    }

    float StyleGetCursorFlashOffset()
    {
        const IMGUIManager* manager = GetIMGUIManagerPtr();
        // The value is the time of the last input, not a length of time since then; without a
        // manager it is 0.
        return manager != nullptr ? manager->GetLastInputTime() : 0.0f;
    }

    float StyleGetLineHeight(void* style)
    {
        return StyleAt(style).GetLineHeight();
    }

    void StyleCalcSize(void* style, OrvixEngine::GUIContent* content, OrvixEngine::Vector2& size)
    {
        const ::GUIStyle& native = StyleAt(style);
        size = FromVector(native.CalcSize(GetIMGUIState(), Content(content)));
    }

    float StyleCalcHeight(void* style, OrvixEngine::GUIContent* content, float width)
    {
        const ::GUIStyle& native = StyleAt(style);
        return native.CalcHeight(GetIMGUIState(), Content(content), width);
    }

    void StyleCalcMinMaxWidth(void* style, OrvixEngine::GUIContent* content, float& minWidth, float& maxWidth)
    {
        const ::GUIStyle& native = StyleAt(style);
        // The vector holds two widths, not a point: x is the minimum and y the maximum.
        const Vector2f widths = native.CalcMinMaxWidth(GetIMGUIState(), Content(content));
        minWidth = widths.x;
        maxWidth = widths.y;
    }

    void StyleStateInit(OrvixEngine::GUIStyleState* self)
    {
        NewRecord<::GUIStyleState>(self);
    }

    void StyleStateCleanup(OrvixEngine::GUIStyleState* self)
    {
        FreeRecord<::GUIStyleState>(self);
    }

    void StyleStateSetTextColor(OrvixEngine::GUIStyleState* self, OrvixEngine::Color& color)
    {
        Native(self).m_TextColor = ColorRGBAf(color.r, color.g, color.b, color.a);
    }

    void StyleStateSetBackground(OrvixEngine::GUIStyleState* self, OrvixEngine::Texture2D* texture)
    {
        // Stores the texture's instance ID and not a pointer. A null texture is stored as 0, which
        // StyleStateGetBackground turns back into null without a lookup.
        Native(self).m_Background.m_InstanceID = texture != nullptr ? texture->m_InstanceID : 0;
    }

    OrvixEngine::Texture2D* StyleStateGetBackground(OrvixEngine::GUIStyleState* self)
    {
        const int32_t instanceID = Native(self).m_Background.m_InstanceID;
        return instanceID != 0 ? NativeToScriptingObject<OrvixEngine::Texture2D>(::Object::IDToPointer(instanceID)) : nullptr;
    }

    int32_t GetControlID(int32_t hint, OrvixEngine::FocusType focus)
    {
        return GetIMGUIState().GetControlID(hint, static_cast<int32_t>(focus));
    }

    int32_t GetControlIDInRect(int32_t hint, OrvixEngine::FocusType focus, OrvixEngine::Rect& rect)
    {
        return GetIMGUIState().GetControlID(hint, static_cast<int32_t>(focus), std::bit_cast<Rectf>(rect));
    }

    int32_t GetGUIDepth()
    {
        return GetIMGUIState().m_GUIDepth;
    }

    int32_t GetHotControl()
    {
        // The hot control sits behind m_Shared, while the keyboard control is a field of the state
        // itself; the setters follow the same split.
        return GetIMGUIState().m_Shared->m_HotControl;
    }

    void SetHotControl(int32_t controlID)
    {
        GetIMGUIState().m_Shared->m_HotControl = controlID;
    }

    int32_t GetKeyboardControl()
    {
        return GetIMGUIState().m_KeyboardControl;
    }

    void SetKeyboardControl(int32_t controlID)
    {
        GetIMGUIState().m_KeyboardControl = controlID;
    }

    float GetPixelsPerPoint()
    {
        return GetIMGUIState().m_PixelsPerPoint;
    }

    TarmicString* GetSystemCopyBuffer()
    {
        return ScriptStringResult(CopyBuffer());
    }

    void SetSystemCopyBuffer(TarmicString* text)
    {
        CopyBuffer() = ScriptStringArgument(text);
    }

    void ExitGUI()
    {
    }

    void SetMouseUsed(bool used)
    {
        GetIMGUIState().m_MouseUsed = used ? 1 : 0;
    }

    void SetTextFieldInput(bool focused)
    {
        // Without an input manager the request is dropped and not remembered for later.
        if (InputManager* input = GetInputManagerPtr())
            input->SetTextFieldInput(focused);
    }

    // Looks the built-in skin up until it is found once, then answers from the stored handle. A
    // failed lookup returns null and leaves the handle at 0, so the next call tries again.
    TarmicObject* GetDefaultSkin(int32_t)
    {
        // Loaded once and kept for the process, with the styles it holds.
        static ScriptingGCHandle s_Skin = 0;
        static bool s_Reported = false;
        if (s_Skin != 0)
            return static_cast<TarmicObject*>(ScriptingGCHandleGetTarget(s_Skin));
        constexpr int32_t kScriptAssetClassID = TarmicBehaviour::kClassID;
        constexpr const char* kDefaultSkinName = "GameSkin/GameSkin.guiskin";
        constexpr const char* kSkinScriptName = "GUISkin";
        // The lookup itself can be null; script, asset and skin then all end up null, and the call
        // returns null without a warning.
        BuiltinShaderLookup lookup = GetBuiltinShaderLookup();
        // The asset's script row follows it in the file: it is loaded first, so the asset takes its class.
        Object* script = lookup != nullptr ? lookup(TarmicScript::kClassID, kSkinScriptName) : nullptr;
        // dynamic_cast passes null through and gives null for an object of another type, so the
        // one test of asset below covers a missing script, a missing asset and a wrong type.
        auto* asset = dynamic_cast<TarmicBehaviour*>(script != nullptr ? lookup(kScriptAssetClassID, kDefaultSkinName) : nullptr);
        ScriptingObjectPtr skin = asset != nullptr ? asset->GetInstance() : nullptr;
        // The null test comes first because the class is read from the instance. An asset whose
        // script class is not a GUISkin is refused as if it were missing.
        if (skin == nullptr || !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(skin), OrvixEngine::GUISkin::Class()))
        {
            // Once: every GUI pass asks again.
            if (!s_Reported && lookup != nullptr)
                WarningString(Format("The default GUI skin \"%s\" is missing from the built-in resources; the GUI draws without a skin", kDefaultSkinName));
            // Without a lookup the flag stays as it was, so a skin that is still missing once a
            // lookup exists gets its warning then.
            s_Reported = s_Reported || lookup != nullptr;
            return nullptr;
        }
        // A garbage collector handle is kept instead of the bare pointer, so the skin stays alive
        // between calls even if no script refers to it.
        s_Skin = ScriptingGCHandleNew(skin);
        return static_cast<TarmicObject*>(skin);
    }

    void OffsetInit(OrvixEngine::RectOffset* self)
    {
        NewRecord<::RectOffset>(self);
    }

    void OffsetCleanup(OrvixEngine::RectOffset* self)
    {
        FreeRecord<::RectOffset>(self);
    }

    int32_t OffsetGetLeft(OrvixEngine::RectOffset* self) { return Native(self).m_Left; }
    int32_t OffsetGetRight(OrvixEngine::RectOffset* self) { return Native(self).m_Right; }
    int32_t OffsetGetTop(OrvixEngine::RectOffset* self) { return Native(self).m_Top; }
    int32_t OffsetGetBottom(OrvixEngine::RectOffset* self) { return Native(self).m_Bottom; }
    int32_t OffsetGetHorizontal(OrvixEngine::RectOffset* self) { return Native(self).GetHorizontal(); }
    int32_t OffsetGetVertical(OrvixEngine::RectOffset* self) { return Native(self).GetVertical(); }
    // These write straight into the record. If it is one that StyleGetRectOffsetPtr returned, the
    // style it belongs to changes with it.
    void OffsetSetLeft(OrvixEngine::RectOffset* self, int32_t value) { Native(self).m_Left = value; }
    void OffsetSetRight(OrvixEngine::RectOffset* self, int32_t value) { Native(self).m_Right = value; }
    void OffsetSetTop(OrvixEngine::RectOffset* self, int32_t value) { Native(self).m_Top = value; }
    void OffsetSetBottom(OrvixEngine::RectOffset* self, int32_t value) { Native(self).m_Bottom = value; }

    OrvixEngine::Rect OffsetRemove(OrvixEngine::RectOffset* self, OrvixEngine::Rect& rect)
    {
        // Works on a converted copy, so the rectangle passed in by reference stays as it was.
        return std::bit_cast<OrvixEngine::Rect>(Native(self).Remove(std::bit_cast<Rectf>(rect)));
    }
}
