// The immediate-mode GUI's internal calls of events, the GUI's controls and windows, the clip stack,
// window layout, the cursor settings, styles, style states, the GUI utility and rect offsets, one row each, in the form of InternalCallTables.h, which joins them
// into the whole table. Each class's rows keep the order the engine registers them in.
#pragma once

#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUIContent.h"
#include "Scripts/Engine/IMGUI/GUISkin.h"
#include "Scripts/Engine/IMGUI/GUIStyle.h"
#include "Scripts/Engine/IMGUI/GUIStyleState.h"
#include "Scripts/Engine/TextGenerator.h"

// Lists, class by class, which native binding answers each internal call of the immediate-mode
// GUI. Each list is a macro that takes another macro, ROW, and applies it to its rows, so nothing
// is generated until a user expands it. The columns are the row's identifier, Static or Instance,
// the script class, the script method, the binding, the return type and then the parameter types.
// An Instance row has the object itself as its first parameter. Event_GetEventCount has no
// parameters and passes just six arguments, so ROW must accept six or more. The last macro chains
// the class lists into one.
#define ORVIX_EVENT_INTERNAL_CALLS(ROW) \
    ROW(Event_PopEvent, Static, "OrvixEngine.Event", "PopEvent", IMGUIBindings::EventPopEvent, bool, Event*) \
    ROW(Event_get_character, Instance, "OrvixEngine.Event", "get_character", IMGUIBindings::EventGetCharacter, char16_t, Event*) \
    ROW(Event_GetEventCount, Static, "OrvixEngine.Event", "GetEventCount", IMGUIBindings::EventGetEventCount, int32_t) \
    ROW(Event_get_button, Instance, "OrvixEngine.Event", "get_button", IMGUIBindings::EventGetButton, int32_t, Event*) \
    ROW(Event_get_clickCount, Instance, "OrvixEngine.Event", "get_clickCount", IMGUIBindings::EventGetClickCount, int32_t, Event*) \
    ROW(Event_get_pressure, Instance, "OrvixEngine.Event", "get_pressure", IMGUIBindings::EventGetPressure, float, Event*) \
    ROW(Event_get_commandName, Instance, "OrvixEngine.Event", "get_commandName", IMGUIBindings::EventGetCommandName, TarmicString*, Event*) \
    ROW(Event_Cleanup, Instance, "OrvixEngine.Event", "Cleanup", IMGUIBindings::EventCleanup, void, Event*) \
    ROW(Event_INTERNAL_CALL_Internal_SetMouseDelta, Static, "OrvixEngine.Event", "INTERNAL_CALL_Internal_SetMouseDelta", IMGUIBindings::EventSetMouseDelta, void, Event*, Vector2&) \
    ROW(Event_INTERNAL_CALL_Internal_SetMousePosition, Static, "OrvixEngine.Event", "INTERNAL_CALL_Internal_SetMousePosition", IMGUIBindings::EventSetMousePosition, void, Event*, Vector2&) \
    ROW(Event_Init, Instance, "OrvixEngine.Event", "Init", IMGUIBindings::EventInit, void, Event*) \
    ROW(Event_InitCopy, Instance, "OrvixEngine.Event", "InitCopy", IMGUIBindings::EventInitCopy, void, Event*, Event*) \
    ROW(Event_InitPtr, Instance, "OrvixEngine.Event", "InitPtr", IMGUIBindings::EventInitPtr, void, Event*, void*) \
    ROW(Event_Internal_GetMouseDelta, Instance, "OrvixEngine.Event", "Internal_GetMouseDelta", IMGUIBindings::EventGetMouseDelta, void, Event*, Vector2&) \
    ROW(Event_Internal_GetMousePosition, Instance, "OrvixEngine.Event", "Internal_GetMousePosition", IMGUIBindings::EventGetMousePosition, void, Event*, Vector2&) \
    ROW(Event_Internal_SetNativeEvent, Static, "OrvixEngine.Event", "Internal_SetNativeEvent", IMGUIBindings::EventSetNativeEvent, void, void*) \
    ROW(Event_Use, Instance, "OrvixEngine.Event", "Use", IMGUIBindings::EventUse, void, Event*) \
    ROW(Event_set_button, Instance, "OrvixEngine.Event", "set_button", IMGUIBindings::EventSetButton, void, Event*, int32_t) \
    ROW(Event_set_character, Instance, "OrvixEngine.Event", "set_character", IMGUIBindings::EventSetCharacter, void, Event*, char16_t) \
    ROW(Event_set_clickCount, Instance, "OrvixEngine.Event", "set_clickCount", IMGUIBindings::EventSetClickCount, void, Event*, int32_t) \
    ROW(Event_set_commandName, Instance, "OrvixEngine.Event", "set_commandName", IMGUIBindings::EventSetCommandName, void, Event*, TarmicString*) \
    ROW(Event_set_keyCode, Instance, "OrvixEngine.Event", "set_keyCode", IMGUIBindings::EventSetKeyCode, void, Event*, KeyCode) \
    ROW(Event_set_modifiers, Instance, "OrvixEngine.Event", "set_modifiers", IMGUIBindings::EventSetModifiers, void, Event*, EventModifiers) \
    ROW(Event_set_pressure, Instance, "OrvixEngine.Event", "set_pressure", IMGUIBindings::EventSetPressure, void, Event*, float) \
    ROW(Event_set_type, Instance, "OrvixEngine.Event", "set_type", IMGUIBindings::EventSetType, void, Event*, EventType) \
    ROW(Event_get_modifiers, Instance, "OrvixEngine.Event", "get_modifiers", IMGUIBindings::EventGetModifiers, EventModifiers, Event*) \
    ROW(Event_GetTypeForControl, Instance, "OrvixEngine.Event", "GetTypeForControl", IMGUIBindings::EventGetTypeForControl, EventType, Event*, int32_t) \
    ROW(Event_get_rawType, Instance, "OrvixEngine.Event", "get_rawType", IMGUIBindings::EventGetRawType, EventType, Event*) \
    ROW(Event_get_type, Instance, "OrvixEngine.Event", "get_type", IMGUIBindings::EventGetType, EventType, Event*) \
    ROW(Event_get_keyCode, Instance, "OrvixEngine.Event", "get_keyCode", IMGUIBindings::EventGetKeyCode, KeyCode, Event*)

// Take care with the two window rows. In DoWindow the Rect after the binding is the return type,
// and the arguments are int32_t, Rect&, the window function, the content, GUIStyle*, GUISkin* and
// a bool; DoModalWindow has the same list without the bool. The rectangle goes in by reference and
// the result comes back by value. DoButton and DoLabel end in void* where the windows take
// GUIStyle*, and since any object pointer converts to void* silently, the compiler does not catch
// the wrong one there. The colour setters also take their value by reference, so a caller needs a
// Color variable to pass.
#define ORVIX_GUI_INTERNAL_CALLS(ROW) \
    ROW(GUI_INTERNAL_CALL_DoButton, Static, "OrvixEngine.GUI", "INTERNAL_CALL_DoButton", IMGUIBindings::DoButton, bool, Rect&, \
        GUIContent*, void*) \
    ROW(GUI_get_usePageScrollbars, Static, "OrvixEngine.GUI", "get_usePageScrollbars", IMGUIBindings::GetUsePageScrollbars, bool) \
    ROW(GUI_INTERNAL_CALL_DoLabel, Static, "OrvixEngine.GUI", "INTERNAL_CALL_DoLabel", IMGUIBindings::DoLabel, void, Rect&, GUIContent*, \
        void*) \
    ROW(GUI_INTERNAL_set_color, Static, "OrvixEngine.GUI", "INTERNAL_set_color", IMGUIBindings::SetColor, void, Color&) \
    ROW(GUI_INTERNAL_set_contentColor, Static, "OrvixEngine.GUI", "INTERNAL_set_contentColor", IMGUIBindings::SetContentColor, void, \
        Color&) \
    ROW(GUI_InternalRepaintEditorWindow, Static, "OrvixEngine.GUI", "InternalRepaintEditorWindow", IMGUIBindings::RepaintEditorWindow, \
        void) \
    ROW(GUI_set_changed, Static, "OrvixEngine.GUI", "set_changed", IMGUIBindings::SetChanged, void, bool) \
    ROW(GUI_set_enabled, Static, "OrvixEngine.GUI", "set_enabled", IMGUIBindings::SetEnabled, void, bool) \
    ROW(GUI_INTERNAL_CALL_DoModalWindow, Static, "OrvixEngine.GUI", "INTERNAL_CALL_DoModalWindow", IMGUIBindings::DoModalWindow, Rect, \
        int32_t, Rect&, GUIWindowFunction*, GUIContent*, GUIStyle*, GUISkin*) \
    ROW(GUI_INTERNAL_CALL_DoWindow, Static, "OrvixEngine.GUI", "INTERNAL_CALL_DoWindow", IMGUIBindings::DoWindow, Rect, int32_t, Rect&, \
        GUIWindowFunction*, GUIContent*, GUIStyle*, GUISkin*, bool)

// Push and Pop work as a stack and are tied together by order alone, as Pop takes no argument to
// say which clip it ends. Push A, Push B, Pop leaves A in force, and a second Pop ends A; one Pop
// too few leaves a clip on the stack for whatever is drawn next. Push takes its rectangle and both
// vectors by reference and the flag by value. The two Vector2& arguments have the same type, so
// exchanging them still compiles and their order has to be kept by hand.
#define ORVIX_GUICLIP_INTERNAL_CALLS(ROW) \
    ROW(GUIClip_INTERNAL_CALL_Push, Static, "OrvixEngine.GUIClip", "INTERNAL_CALL_Push", IMGUIBindings::ClipPush, void, Rect&, \
        Vector2&, Vector2&, bool) \
    ROW(GUIClip_Pop, Static, "OrvixEngine.GUIClip", "Pop", IMGUIBindings::ClipPop, void)

// Both rows identify a window by an int32_t, the type that DoWindow and DoModalWindow take as
// their first argument. The rectangle travels differently in each direction: MoveWindow takes it
// by reference and returns nothing, while GetWindowRect returns it by value. In the second row the
// types read Rect, int32_t, which means a Rect result and one integer argument, not two arguments.
// The long script names and the short binding names need not match, since each has its own column.
#define ORVIX_GUILAYOUTUTILITY_INTERNAL_CALLS(ROW) \
    ROW(GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow, Static, "OrvixEngine.GUILayoutUtility", "INTERNAL_CALL_Internal_MoveWindow", \
        IMGUIBindings::MoveWindow, void, int32_t, Rect&) \
    ROW(GUILayoutUtility_Internal_GetWindowRect, Static, "OrvixEngine.GUILayoutUtility", "Internal_GetWindowRect", \
        IMGUIBindings::GetWindowRect, Rect, int32_t)

// The single row has no parameters, so it ends at the return type, float, and ROW gets six
// arguments. It is a list of its own although it is so short because the rows are grouped by
// script class, and GUIStyle's related Internal_GetCursorFlashOffset, also a float without
// parameters, belongs to another class.
#define ORVIX_GUISETTINGS_INTERNAL_CALLS(ROW) \
    ROW(GUISettings_Internal_GetCursorFlashSpeed, Static, "OrvixEngine.GUISettings", "Internal_GetCursorFlashSpeed", \
        IMGUIBindings::GetCursorFlashSpeed, float)

// The drawing and measuring calls take the native style itself.
#define ORVIX_GUISTYLE_INTERNAL_CALLS(ROW) \
    ROW(GUIStyle_get_stretchHeight, Instance, "OrvixEngine.GUIStyle", "get_stretchHeight", IMGUIBindings::StyleGetStretchHeight, bool, \
        GUIStyle*) \
    ROW(GUIStyle_get_stretchWidth, Instance, "OrvixEngine.GUIStyle", "get_stretchWidth", IMGUIBindings::StyleGetStretchWidth, bool, \
        GUIStyle*) \
    ROW(GUIStyle_get_wordWrap, Instance, "OrvixEngine.GUIStyle", "get_wordWrap", IMGUIBindings::StyleGetWordWrap, bool, GUIStyle*) \
    ROW(GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex, Static, "OrvixEngine.GUIStyle", "INTERNAL_CALL_Internal_GetCursorStringIndex", \
        IMGUIBindings::StyleGetCursorStringIndex, int32_t, void*, Rect&, GUIContent*, Vector2&) \
    ROW(GUIStyle_GetRectOffsetPtr, Instance, "OrvixEngine.GUIStyle", "GetRectOffsetPtr", IMGUIBindings::StyleGetRectOffsetPtr, void*, \
        GUIStyle*, int32_t) \
    ROW(GUIStyle_GetStyleStatePtr, Instance, "OrvixEngine.GUIStyle", "GetStyleStatePtr", IMGUIBindings::StyleGetStyleStatePtr, void*, \
        GUIStyle*, int32_t) \
    ROW(GUIStyle_Internal_CalcHeight, Static, "OrvixEngine.GUIStyle", "Internal_CalcHeight", IMGUIBindings::StyleCalcHeight, float, void*, \
        GUIContent*, float) \
    ROW(GUIStyle_Internal_GetCursorFlashOffset, Static, "OrvixEngine.GUIStyle", "Internal_GetCursorFlashOffset", \
        IMGUIBindings::StyleGetCursorFlashOffset, float) \
    ROW(GUIStyle_Internal_GetLineHeight, Static, "OrvixEngine.GUIStyle", "Internal_GetLineHeight", IMGUIBindings::StyleGetLineHeight, \
        float, void*) \
    ROW(GUIStyle_get_fixedHeight, Instance, "OrvixEngine.GUIStyle", "get_fixedHeight", IMGUIBindings::StyleGetFixedHeight, float, \
        GUIStyle*) \
    ROW(GUIStyle_get_fixedWidth, Instance, "OrvixEngine.GUIStyle", "get_fixedWidth", IMGUIBindings::StyleGetFixedWidth, float, GUIStyle*) \
    ROW(GUIStyle_get_name, Instance, "OrvixEngine.GUIStyle", "get_name", IMGUIBindings::StyleGetName, TarmicString*, GUIStyle*) \
    ROW(GUIStyle_AssignRectOffset, Instance, "OrvixEngine.GUIStyle", "AssignRectOffset", IMGUIBindings::StyleAssignRectOffset, void, \
        GUIStyle*, int32_t, void*) \
    ROW(GUIStyle_Cleanup, Instance, "OrvixEngine.GUIStyle", "Cleanup", IMGUIBindings::StyleCleanup, void, GUIStyle*) \
    ROW(GUIStyle_INTERNAL_CALL_Internal_Draw2, Static, "OrvixEngine.GUIStyle", "INTERNAL_CALL_Internal_Draw2", IMGUIBindings::StyleDraw2, \
        void, void*, Rect&, GUIContent*, int32_t, bool) \
    ROW(GUIStyle_INTERNAL_CALL_Internal_DrawCursor, Static, "OrvixEngine.GUIStyle", "INTERNAL_CALL_Internal_DrawCursor", \
        IMGUIBindings::StyleDrawCursor, void, void*, Rect&, GUIContent*, int32_t, Color&) \
    ROW(GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition, Static, "OrvixEngine.GUIStyle", \
        "INTERNAL_CALL_Internal_GetCursorPixelPosition", IMGUIBindings::StyleGetCursorPixelPosition, void, void*, Rect&, GUIContent*, \
        int32_t, Vector2&) \
    ROW(GUIStyle_INTERNAL_get_contentOffset, Instance, "OrvixEngine.GUIStyle", "INTERNAL_get_contentOffset", \
        IMGUIBindings::StyleGetContentOffset, void, GUIStyle*, Vector2&) \
    ROW(GUIStyle_INTERNAL_set_Internal_clipOffset, Instance, "OrvixEngine.GUIStyle", "INTERNAL_set_Internal_clipOffset", \
        IMGUIBindings::StyleSetClipOffset, void, GUIStyle*, Vector2&) \
    ROW(GUIStyle_INTERNAL_set_contentOffset, Instance, "OrvixEngine.GUIStyle", "INTERNAL_set_contentOffset", \
        IMGUIBindings::StyleSetContentOffset, void, GUIStyle*, Vector2&) \
    ROW(GUIStyle_Init, Instance, "OrvixEngine.GUIStyle", "Init", IMGUIBindings::StyleInit, void, GUIStyle*) \
    ROW(GUIStyle_InitCopy, Instance, "OrvixEngine.GUIStyle", "InitCopy", IMGUIBindings::StyleInitCopy, void, GUIStyle*, GUIStyle*) \
    ROW(GUIStyle_Internal_CalcMinMaxWidth, Static, "OrvixEngine.GUIStyle", "Internal_CalcMinMaxWidth", IMGUIBindings::StyleCalcMinMaxWidth, \
        void, void*, GUIContent*, float&, float&) \
    ROW(GUIStyle_Internal_CalcSize, Static, "OrvixEngine.GUIStyle", "Internal_CalcSize", IMGUIBindings::StyleCalcSize, void, void*, \
        GUIContent*, Vector2&) \
    ROW(GUIStyle_Internal_Draw, Static, "OrvixEngine.GUIStyle", "Internal_Draw", IMGUIBindings::StyleDraw, void, GUIContent*, \
        Internal_DrawArguments&) \
    ROW(GUIStyle_Internal_DrawWithTextSelection, Static, "OrvixEngine.GUIStyle", "Internal_DrawWithTextSelection", \
        IMGUIBindings::StyleDrawWithTextSelection, void, GUIContent*, Internal_DrawWithTextSelectionArguments&) \
    ROW(GUIStyle_SetDefaultFont, Static, "OrvixEngine.GUIStyle", "SetDefaultFont", IMGUIBindings::StyleSetDefaultFont, void, Font*) \
    ROW(GUIStyle_set_alignment, Instance, "OrvixEngine.GUIStyle", "set_alignment", IMGUIBindings::StyleSetAlignment, void, GUIStyle*, \
        TextAnchor) \
    ROW(GUIStyle_set_fixedHeight, Instance, "OrvixEngine.GUIStyle", "set_fixedHeight", IMGUIBindings::StyleSetFixedHeight, void, \
        GUIStyle*, float) \
    ROW(GUIStyle_set_fontSize, Instance, "OrvixEngine.GUIStyle", "set_fontSize", IMGUIBindings::StyleSetFontSize, void, GUIStyle*, \
        int32_t) \
    ROW(GUIStyle_set_fontStyle, Instance, "OrvixEngine.GUIStyle", "set_fontStyle", IMGUIBindings::StyleSetFontStyle, void, GUIStyle*, \
        FontStyle) \
    ROW(GUIStyle_set_name, Instance, "OrvixEngine.GUIStyle", "set_name", IMGUIBindings::StyleSetName, void, GUIStyle*, TarmicString*) \
    ROW(GUIStyle_set_stretchHeight, Instance, "OrvixEngine.GUIStyle", "set_stretchHeight", IMGUIBindings::StyleSetStretchHeight, void, \
        GUIStyle*, bool) \
    ROW(GUIStyle_set_stretchWidth, Instance, "OrvixEngine.GUIStyle", "set_stretchWidth", IMGUIBindings::StyleSetStretchWidth, void, \
        GUIStyle*, bool) \
    ROW(GUIStyle_set_wordWrap, Instance, "OrvixEngine.GUIStyle", "set_wordWrap", IMGUIBindings::StyleSetWordWrap, void, GUIStyle*, bool) \
    ROW(GUIStyle_GetFontInternal, Instance, "OrvixEngine.GUIStyle", "GetFontInternal", IMGUIBindings::StyleGetFont, Font*, GUIStyle*) \
    ROW(GUIStyle_get_imagePosition, Instance, "OrvixEngine.GUIStyle", "get_imagePosition", IMGUIBindings::StyleGetImagePosition, \
        ImagePosition, GUIStyle*)

// These rows are all Instance rows, so GUIStyleState* comes first in each and the script-side
// argument, if there is one, follows it. Init and Cleanup take only the object: the first sets up
// what the second takes down, so the other rows belong between the two. The text colour is a value
// type and is passed as Color&, while the background is an object and is passed and returned as a
// plain Texture2D*. The background methods end in Internal on the script side but not in the
// binding's name, so the quoted string is the one to keep when a binding is renamed.
#define ORVIX_GUISTYLESTATE_INTERNAL_CALLS(ROW) \
    ROW(GUIStyleState_Cleanup, Instance, "OrvixEngine.GUIStyleState", "Cleanup", IMGUIBindings::StyleStateCleanup, void, GUIStyleState*) \
    ROW(GUIStyleState_INTERNAL_set_textColor, Instance, "OrvixEngine.GUIStyleState", "INTERNAL_set_textColor", \
        IMGUIBindings::StyleStateSetTextColor, void, GUIStyleState*, Color&) \
    ROW(GUIStyleState_Init, Instance, "OrvixEngine.GUIStyleState", "Init", IMGUIBindings::StyleStateInit, void, GUIStyleState*) \
    ROW(GUIStyleState_SetBackgroundInternal, Instance, "OrvixEngine.GUIStyleState", "SetBackgroundInternal", \
        IMGUIBindings::StyleStateSetBackground, void, GUIStyleState*, Texture2D*) \
    ROW(GUIStyleState_GetBackgroundInternal, Instance, "OrvixEngine.GUIStyleState", "GetBackgroundInternal", \
        IMGUIBindings::StyleStateGetBackground, Texture2D*, GUIStyleState*)

// In GetControlID the types read int32_t, int32_t, FocusType: the first is the returned ID, the
// second an argument. INTERNAL_CALL_Internal_GetNextControlID2 has the same start and adds a
// Rect&, and it maps to the binding GetControlIDInRect. Hot control and keyboard control are each
// a getter and setter pair over an int32_t; the getter's row ends at int32_t, while the setter's
// has void before it, and leaving that void out would turn the argument into a return type.
// Internal_GetDefaultSkin returns the general TarmicObject*, so a caller that wants a GUISkin must
// convert the result itself.
#define ORVIX_GUIUTILITY_INTERNAL_CALLS(ROW) \
    ROW(GUIUtility_GetControlID, Static, "OrvixEngine.GUIUtility", "GetControlID", IMGUIBindings::GetControlID, int32_t, int32_t, \
        FocusType) \
    ROW(GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2, Static, "OrvixEngine.GUIUtility", \
        "INTERNAL_CALL_Internal_GetNextControlID2", IMGUIBindings::GetControlIDInRect, int32_t, int32_t, FocusType, Rect&) \
    ROW(GUIUtility_Internal_GetGUIDepth, Static, "OrvixEngine.GUIUtility", "Internal_GetGUIDepth", IMGUIBindings::GetGUIDepth, int32_t) \
    ROW(GUIUtility_Internal_GetHotControl, Static, "OrvixEngine.GUIUtility", "Internal_GetHotControl", IMGUIBindings::GetHotControl, \
        int32_t) \
    ROW(GUIUtility_Internal_SetHotControl, Static, "OrvixEngine.GUIUtility", "Internal_SetHotControl", IMGUIBindings::SetHotControl, \
        void, int32_t) \
    ROW(GUIUtility_get_keyboardControl, Static, "OrvixEngine.GUIUtility", "get_keyboardControl", IMGUIBindings::GetKeyboardControl, \
        int32_t) \
    ROW(GUIUtility_set_keyboardControl, Static, "OrvixEngine.GUIUtility", "set_keyboardControl", IMGUIBindings::SetKeyboardControl, \
        void, int32_t) \
    ROW(GUIUtility_Internal_GetPixelsPerPoint, Static, "OrvixEngine.GUIUtility", "Internal_GetPixelsPerPoint", \
        IMGUIBindings::GetPixelsPerPoint, float) \
    ROW(GUIUtility_get_systemCopyBuffer, Static, "OrvixEngine.GUIUtility", "get_systemCopyBuffer", IMGUIBindings::GetSystemCopyBuffer, \
        TarmicString*) \
    ROW(GUIUtility_Internal_ExitGUI, Static, "OrvixEngine.GUIUtility", "Internal_ExitGUI", IMGUIBindings::ExitGUI, void) \
    ROW(GUIUtility_set_mouseUsed, Static, "OrvixEngine.GUIUtility", "set_mouseUsed", IMGUIBindings::SetMouseUsed, void, bool) \
    ROW(GUIUtility_set_systemCopyBuffer, Static, "OrvixEngine.GUIUtility", "set_systemCopyBuffer", IMGUIBindings::SetSystemCopyBuffer, \
        void, TarmicString*) \
    ROW(GUIUtility_set_textFieldInput, Static, "OrvixEngine.GUIUtility", "set_textFieldInput", IMGUIBindings::SetTextFieldInput, void, \
        bool) \
    ROW(GUIUtility_Internal_GetDefaultSkin, Static, "OrvixEngine.GUIUtility", "Internal_GetDefaultSkin", IMGUIBindings::GetDefaultSkin, \
        TarmicObject*, int32_t)

// The four edges have a getter and a setter each, but horizontal and vertical have getters only,
// so a caller changes them by setting an edge. Every value is an int32_t, whereas
// INTERNAL_CALL_Remove works on a Rect. That row is Static, so its RectOffset* is an ordinary
// argument rather than the object, though it still stands first; the rectangle goes in by
// reference and the result is a new Rect by value. Init and Cleanup are the two ends of the
// object's native life, with the other calls in between.
#define ORVIX_RECTOFFSET_INTERNAL_CALLS(ROW) \
    ROW(RectOffset_get_bottom, Instance, "OrvixEngine.RectOffset", "get_bottom", IMGUIBindings::OffsetGetBottom, int32_t, RectOffset*) \
    ROW(RectOffset_get_horizontal, Instance, "OrvixEngine.RectOffset", "get_horizontal", IMGUIBindings::OffsetGetHorizontal, int32_t, \
        RectOffset*) \
    ROW(RectOffset_get_left, Instance, "OrvixEngine.RectOffset", "get_left", IMGUIBindings::OffsetGetLeft, int32_t, RectOffset*) \
    ROW(RectOffset_get_right, Instance, "OrvixEngine.RectOffset", "get_right", IMGUIBindings::OffsetGetRight, int32_t, RectOffset*) \
    ROW(RectOffset_get_top, Instance, "OrvixEngine.RectOffset", "get_top", IMGUIBindings::OffsetGetTop, int32_t, RectOffset*) \
    ROW(RectOffset_get_vertical, Instance, "OrvixEngine.RectOffset", "get_vertical", IMGUIBindings::OffsetGetVertical, int32_t, \
        RectOffset*) \
    ROW(RectOffset_Cleanup, Instance, "OrvixEngine.RectOffset", "Cleanup", IMGUIBindings::OffsetCleanup, void, RectOffset*) \
    ROW(RectOffset_Init, Instance, "OrvixEngine.RectOffset", "Init", IMGUIBindings::OffsetInit, void, RectOffset*) \
    ROW(RectOffset_set_bottom, Instance, "OrvixEngine.RectOffset", "set_bottom", IMGUIBindings::OffsetSetBottom, void, RectOffset*, \
        int32_t) \
    ROW(RectOffset_set_left, Instance, "OrvixEngine.RectOffset", "set_left", IMGUIBindings::OffsetSetLeft, void, RectOffset*, int32_t) \
    ROW(RectOffset_set_right, Instance, "OrvixEngine.RectOffset", "set_right", IMGUIBindings::OffsetSetRight, void, RectOffset*, \
        int32_t) \
    ROW(RectOffset_set_top, Instance, "OrvixEngine.RectOffset", "set_top", IMGUIBindings::OffsetSetTop, void, RectOffset*, int32_t) \
    ROW(RectOffset_INTERNAL_CALL_Remove, Static, "OrvixEngine.RectOffset", "INTERNAL_CALL_Remove", IMGUIBindings::OffsetRemove, Rect, \
        RectOffset*, Rect&)

// ROW is handed on to each class list unchanged, so one expansion visits the rows from Event to
// RectOffset in this order. Nothing is placed between rows or between lists, which means ROW has
// to emit its own separator, such as a trailing comma or semicolon. The names in a row are looked
// up where the macro is expanded, not here, so a ROW that uses the binding column needs
// IMGUIBindings declared by then. A new class needs its own list and a line here, or its rows
// never reach the whole table. A backslash must end each line but the last.
#define ORVIX_IMGUI_INTERNAL_CALLS(ROW) \
    ORVIX_EVENT_INTERNAL_CALLS(ROW) \
    ORVIX_GUI_INTERNAL_CALLS(ROW) \
    ORVIX_GUICLIP_INTERNAL_CALLS(ROW) \
    ORVIX_GUILAYOUTUTILITY_INTERNAL_CALLS(ROW) \
    ORVIX_GUISETTINGS_INTERNAL_CALLS(ROW) \
    ORVIX_GUISTYLE_INTERNAL_CALLS(ROW) \
    ORVIX_GUISTYLESTATE_INTERNAL_CALLS(ROW) \
    ORVIX_GUIUTILITY_INTERNAL_CALLS(ROW) \
    ORVIX_RECTOFFSET_INTERNAL_CALLS(ROW)
