// The engine side of the immediate-mode GUI's internal calls of events, the native label and button,
// the GUI's colours and flags, windows, the clip stack, the cursor settings, styles, style states, the
// GUI utility and rect offsets.
#pragma once

#include "Scripts/Engine/IMGUIInternalCallTables.h"

namespace IMGUIBindings
{
    // An event object without a native event raises "GetRef"; Init, InitCopy and Cleanup own it.
    void EventInit(OrvixEngine::Event* self);
    void EventInitCopy(OrvixEngine::Event* self, OrvixEngine::Event* source);
    // Adopts the event without copying it.
    void EventInitPtr(OrvixEngine::Event* self, void* native);
    void EventCleanup(OrvixEngine::Event* self);
    // The type as the GUI state filters it for no control, and unfiltered.
    OrvixEngine::EventType EventGetType(OrvixEngine::Event* self);
    OrvixEngine::EventType EventGetRawType(OrvixEngine::Event* self);
    OrvixEngine::EventType EventGetTypeForControl(OrvixEngine::Event* self, int32_t controlID);
    void EventSetType(OrvixEngine::Event* self, OrvixEngine::EventType type);
    void EventUse(OrvixEngine::Event* self);
    void EventGetMousePosition(OrvixEngine::Event* self, OrvixEngine::Vector2& position);
    void EventSetMousePosition(OrvixEngine::Event* self, OrvixEngine::Vector2& position);
    void EventGetMouseDelta(OrvixEngine::Event* self, OrvixEngine::Vector2& delta);
    void EventSetMouseDelta(OrvixEngine::Event* self, OrvixEngine::Vector2& delta);
    int32_t EventGetButton(OrvixEngine::Event* self);
    void EventSetButton(OrvixEngine::Event* self, int32_t button);
    OrvixEngine::EventModifiers EventGetModifiers(OrvixEngine::Event* self);
    void EventSetModifiers(OrvixEngine::Event* self, OrvixEngine::EventModifiers modifiers);
    float EventGetPressure(OrvixEngine::Event* self);
    void EventSetPressure(OrvixEngine::Event* self, float pressure);
    int32_t EventGetClickCount(OrvixEngine::Event* self);
    void EventSetClickCount(OrvixEngine::Event* self, int32_t count);
    char16_t EventGetCharacter(OrvixEngine::Event* self);
    void EventSetCharacter(OrvixEngine::Event* self, char16_t character);
    OrvixEngine::KeyCode EventGetKeyCode(OrvixEngine::Event* self);
    void EventSetKeyCode(OrvixEngine::Event* self, OrvixEngine::KeyCode keyCode);
    // Empty when the event has none.
    TarmicString* EventGetCommandName(OrvixEngine::Event* self);
    // Scripts cannot set a command name: this does nothing.
    void EventSetCommandName(OrvixEngine::Event* self, TarmicString* name);
    // Moves the oldest queued GUI event into the event; false when the queue is empty.
    bool EventPopEvent(OrvixEngine::Event* event);
    int32_t EventGetEventCount();
    void EventSetNativeEvent(void* native);

    // A null style pointer raises "GetRef".
    bool DoButton(OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, void* style);
    void DoLabel(OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, void* style);
    // Always true.
    bool GetUsePageScrollbars();
    void SetColor(OrvixEngine::Color& color);
    void SetContentColor(OrvixEngine::Color& color);
    // The player has no editor windows: nothing to repaint.
    void RepaintEditorWindow();
    void SetChanged(bool changed);
    void SetEnabled(bool enabled);
    // The window's rect for this event; a modal window always forces its rect.
    OrvixEngine::Rect DoModalWindow(int32_t id, OrvixEngine::Rect& rect, OrvixEngine::GUIWindowFunction* function,
        OrvixEngine::GUIContent* content, OrvixEngine::GUIStyle* style, OrvixEngine::GUISkin* skin);
    OrvixEngine::Rect DoWindow(int32_t id, OrvixEngine::Rect& rect, OrvixEngine::GUIWindowFunction* function,
        OrvixEngine::GUIContent* content, OrvixEngine::GUIStyle* style, OrvixEngine::GUISkin* skin, bool forceRect);
    void MoveWindow(int32_t id, OrvixEngine::Rect& rect);
    // (0, 0, 0, 0) for a window nobody declared.
    OrvixEngine::Rect GetWindowRect(int32_t id);

    void ClipPush(OrvixEngine::Rect& screenRect, OrvixEngine::Vector2& scrollOffset, OrvixEngine::Vector2& renderOffset, bool resetOffset);
    void ClipPop();

    float GetCursorFlashSpeed();

    // A style object without a native record raises "GetRef", and so does a drawing or measuring call
    // given a null style pointer; Init, InitCopy and Cleanup own the record.
    void StyleInit(OrvixEngine::GUIStyle* self);
    void StyleInitCopy(OrvixEngine::GUIStyle* self, OrvixEngine::GUIStyle* source);
    void StyleCleanup(OrvixEngine::GUIStyle* self);
    TarmicString* StyleGetName(OrvixEngine::GUIStyle* self);
    void StyleSetName(OrvixEngine::GUIStyle* self, TarmicString* name);
    // State 0-7 and offsets 0-3 of the record (border, margin, padding, overflow); any other index
    // raises an argument exception.
    void* StyleGetStyleStatePtr(OrvixEngine::GUIStyle* self, int32_t index);
    void* StyleGetRectOffsetPtr(OrvixEngine::GUIStyle* self, int32_t index);
    void StyleAssignRectOffset(OrvixEngine::GUIStyle* self, int32_t index, void* offsets);
    OrvixEngine::ImagePosition StyleGetImagePosition(OrvixEngine::GUIStyle* self);
    void StyleSetAlignment(OrvixEngine::GUIStyle* self, OrvixEngine::TextAnchor alignment);
    bool StyleGetWordWrap(OrvixEngine::GUIStyle* self);
    void StyleSetWordWrap(OrvixEngine::GUIStyle* self, bool wrap);
    bool StyleGetStretchWidth(OrvixEngine::GUIStyle* self);
    void StyleSetStretchWidth(OrvixEngine::GUIStyle* self, bool stretch);
    bool StyleGetStretchHeight(OrvixEngine::GUIStyle* self);
    void StyleSetStretchHeight(OrvixEngine::GUIStyle* self, bool stretch);
    float StyleGetFixedWidth(OrvixEngine::GUIStyle* self);
    float StyleGetFixedHeight(OrvixEngine::GUIStyle* self);
    void StyleSetFixedHeight(OrvixEngine::GUIStyle* self, float height);
    void StyleSetFontSize(OrvixEngine::GUIStyle* self, int32_t size);
    void StyleSetFontStyle(OrvixEngine::GUIStyle* self, OrvixEngine::FontStyle style);
    void StyleGetContentOffset(OrvixEngine::GUIStyle* self, OrvixEngine::Vector2& offset);
    void StyleSetContentOffset(OrvixEngine::GUIStyle* self, OrvixEngine::Vector2& offset);
    void StyleSetClipOffset(OrvixEngine::GUIStyle* self, OrvixEngine::Vector2& offset);
    // Null when the style has no font of its own.
    OrvixEngine::Font* StyleGetFont(OrvixEngine::GUIStyle* self);
    // Null clears the default font.
    void StyleSetDefaultFont(OrvixEngine::Font* font);
    void StyleDraw(OrvixEngine::GUIContent* content, OrvixEngine::Internal_DrawArguments& arguments);
    void StyleDraw2(void* style, OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, int32_t controlID, bool on);
    void StyleDrawWithTextSelection(OrvixEngine::GUIContent* content, OrvixEngine::Internal_DrawWithTextSelectionArguments& arguments);
    void StyleDrawCursor(void* style, OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, int32_t index, OrvixEngine::Color& color);
    void StyleGetCursorPixelPosition(void* style, OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, int32_t index,
        OrvixEngine::Vector2& position);
    int32_t StyleGetCursorStringIndex(void* style, OrvixEngine::Rect& rect, OrvixEngine::GUIContent* content, OrvixEngine::Vector2& point);
    // The dispatcher's last input time.
    float StyleGetCursorFlashOffset();
    float StyleGetLineHeight(void* style);
    void StyleCalcSize(void* style, OrvixEngine::GUIContent* content, OrvixEngine::Vector2& size);
    float StyleCalcHeight(void* style, OrvixEngine::GUIContent* content, float width);
    void StyleCalcMinMaxWidth(void* style, OrvixEngine::GUIContent* content, float& minWidth, float& maxWidth);

    // A state object without a native record raises "GetRef"; Init and Cleanup own the record of a
    // standalone state.
    void StyleStateInit(OrvixEngine::GUIStyleState* self);
    void StyleStateCleanup(OrvixEngine::GUIStyleState* self);
    void StyleStateSetTextColor(OrvixEngine::GUIStyleState* self, OrvixEngine::Color& color);
    // Kept by instance ID; null clears.
    void StyleStateSetBackground(OrvixEngine::GUIStyleState* self, OrvixEngine::Texture2D* texture);
    OrvixEngine::Texture2D* StyleStateGetBackground(OrvixEngine::GUIStyleState* self);

    int32_t GetControlID(int32_t hint, OrvixEngine::FocusType focus);
    int32_t GetControlIDInRect(int32_t hint, OrvixEngine::FocusType focus, OrvixEngine::Rect& rect);
    int32_t GetGUIDepth();
    int32_t GetHotControl();
    void SetHotControl(int32_t controlID);
    int32_t GetKeyboardControl();
    void SetKeyboardControl(int32_t controlID);
    float GetPixelsPerPoint();
    // The process's own copy buffer: empty at start, never the host's clipboard.
    TarmicString* GetSystemCopyBuffer();
    void SetSystemCopyBuffer(TarmicString* text);
    void ExitGUI();
    void SetMouseUsed(bool used);
    void SetTextFieldInput(bool focused);
    // The built-in skin asset, loaded on first use and kept; null, reported once, when the built-in
    // resources lack it.
    TarmicObject* GetDefaultSkin(int32_t skinMode);

    void OffsetInit(OrvixEngine::RectOffset* self);
    void OffsetCleanup(OrvixEngine::RectOffset* self);
    int32_t OffsetGetLeft(OrvixEngine::RectOffset* self);
    int32_t OffsetGetRight(OrvixEngine::RectOffset* self);
    int32_t OffsetGetTop(OrvixEngine::RectOffset* self);
    int32_t OffsetGetBottom(OrvixEngine::RectOffset* self);
    int32_t OffsetGetHorizontal(OrvixEngine::RectOffset* self);
    int32_t OffsetGetVertical(OrvixEngine::RectOffset* self);
    void OffsetSetLeft(OrvixEngine::RectOffset* self, int32_t value);
    void OffsetSetRight(OrvixEngine::RectOffset* self, int32_t value);
    void OffsetSetTop(OrvixEngine::RectOffset* self, int32_t value);
    void OffsetSetBottom(OrvixEngine::RectOffset* self, int32_t value);
    OrvixEngine::Rect OffsetRemove(OrvixEngine::RectOffset* self, OrvixEngine::Rect& rect);
}
