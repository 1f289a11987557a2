// The immediate-mode GUI's internal calls of events, the clip stack, the GUI utility, the cursor settings,
// style states and rect offsets, one row each, in the form of InternalCallTables.h, which joins them
// into the whole table. Each class's rows keep the order the engine registers them in.
#pragma once

#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUIStyleState.h"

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

#define ORVIX_GUICLIP_INTERNAL_CALLS(ROW) \
    ROW(GUIClip_INTERNAL_CALL_Push, Static, "OrvixEngine.GUIClip", "INTERNAL_CALL_Push", IMGUIBindings::ClipPush, void, Rect&, \
        Vector2&, Vector2&, bool) \
    ROW(GUIClip_Pop, Static, "OrvixEngine.GUIClip", "Pop", IMGUIBindings::ClipPop, void)

#define ORVIX_GUISETTINGS_INTERNAL_CALLS(ROW) \
    ROW(GUISettings_Internal_GetCursorFlashSpeed, Static, "OrvixEngine.GUISettings", "Internal_GetCursorFlashSpeed", \
        IMGUIBindings::GetCursorFlashSpeed, float)

#define ORVIX_GUISTYLESTATE_INTERNAL_CALLS(ROW) \
    ROW(GUIStyleState_Cleanup, Instance, "OrvixEngine.GUIStyleState", "Cleanup", IMGUIBindings::StyleStateCleanup, void, GUIStyleState*) \
    ROW(GUIStyleState_INTERNAL_set_textColor, Instance, "OrvixEngine.GUIStyleState", "INTERNAL_set_textColor", \
        IMGUIBindings::StyleStateSetTextColor, void, GUIStyleState*, Color&) \
    ROW(GUIStyleState_Init, Instance, "OrvixEngine.GUIStyleState", "Init", IMGUIBindings::StyleStateInit, void, GUIStyleState*) \
    ROW(GUIStyleState_SetBackgroundInternal, Instance, "OrvixEngine.GUIStyleState", "SetBackgroundInternal", \
        IMGUIBindings::StyleStateSetBackground, void, GUIStyleState*, Texture2D*) \
    ROW(GUIStyleState_GetBackgroundInternal, Instance, "OrvixEngine.GUIStyleState", "GetBackgroundInternal", \
        IMGUIBindings::StyleStateGetBackground, Texture2D*, GUIStyleState*)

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

#define ORVIX_IMGUI_INTERNAL_CALLS(ROW) \
    ORVIX_EVENT_INTERNAL_CALLS(ROW) \
    ORVIX_GUICLIP_INTERNAL_CALLS(ROW) \
    ORVIX_GUISETTINGS_INTERNAL_CALLS(ROW) \
    ORVIX_GUISTYLESTATE_INTERNAL_CALLS(ROW) \
    ORVIX_GUIUTILITY_INTERNAL_CALLS(ROW) \
    ORVIX_RECTOFFSET_INTERNAL_CALLS(ROW)
