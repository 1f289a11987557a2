// The immediate-mode GUI's calls of events, the GUI, windows, the clip stack, the utility, the cursor
// settings, styles, style states and rect offsets: their registration, the "GetRef" raise of objects
// without a record, the checked indices of a style's states and offsets, the records, the GUI state
// they reach and the process's copy buffer.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternalCalls.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUIModule/GUIWindows.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/ScriptAPI/IMGUIBindings.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "tests/Support/ChildProcess.h"

namespace IMGUIBindingsTests
{
    using OrvixEngine::CallInternal;
    using OrvixEngine::Color;
    using OrvixEngine::Event;
    using OrvixEngine::EventModifiers;
    using OrvixEngine::EventType;
    using OrvixEngine::KeyCode;
    using OrvixEngine::GUIStyle;
    using OrvixEngine::GUIStyleState;
    using OrvixEngine::Rect;
    using OrvixEngine::RectOffset;
    using OrvixEngine::Vector2;
    namespace Binding = OrvixEngine::Binding;
    namespace Calls = OrvixEngine::InternalCalls;

    // Allocates the script object without running a script constructor, so m_Ptr is null until an
    // Init or InitCopy call gives it a native record. Tests use that bare state on purpose.
    template<class T>
    T* NewScript()
    {
        return static_cast<T*>(Tarmic::ObjectNew(T::Class()));
    }

    // The exception must not be null, so callers assert that first.
    std::string MessageOf(TarmicObject* exception)
    {
        return Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(exception));
    }

    // The registered names of one script type, in registration order.
    std::vector<std::string> RegisteredCallsOf(const std::string& type)
    {
        std::vector<std::string> calls;
        // Goes through the whole table, so the calls of a type are found even if they are not
        // registered next to each other. An unknown type gives an empty list.
        for (size_t i = 0; i < GetScriptAPIInternalCallCount(); ++i)
        {
            const std::string name = GetScriptAPIInternalCallName(i);
            // Compares the complete part before "::", not just a prefix.
            // "OrvixEngine.GUIClip::Pop" gives "OrvixEngine.GUIClip", so it is not counted among
            // the calls of "OrvixEngine.GUI", and "Pop" is what goes into the list of its own
            // type.
            if (name.substr(0, name.find("::")) == type)
                calls.push_back(name.substr(name.find("::") + 2));
        }
        return calls;
    }

    // Checks the registration from two sides: the names per type in table order, then the
    // signature strings that the script wrappers build, each of which has to be found in the
    // table.
    TEST(IMGUIBindings, EachClassRegistersItsCallsInOrderAndEverySignatureResolves)
    {
        // The lists are compared element by element, so order counts as well as content. A new
        // call has to be entered here at the place where it is registered, and a missing, extra or
        // swapped name fails for its type.
        const std::map<std::string, std::vector<std::string>> expected = {
            {"OrvixEngine.Event",
                {"PopEvent", "get_character", "GetEventCount", "get_button", "get_clickCount", "get_pressure", "get_commandName", "Cleanup",
                    "INTERNAL_CALL_Internal_SetMouseDelta", "INTERNAL_CALL_Internal_SetMousePosition", "Init", "InitCopy", "InitPtr",
                    "Internal_GetMouseDelta", "Internal_GetMousePosition", "Internal_SetNativeEvent", "Use", "set_button", "set_character",
                    "set_clickCount", "set_commandName", "set_keyCode", "set_modifiers", "set_pressure", "set_type", "get_modifiers",
                    "GetTypeForControl", "get_rawType", "get_type", "get_keyCode"}},
            {"OrvixEngine.GUI",
                {"INTERNAL_CALL_DoButton", "get_usePageScrollbars", "INTERNAL_CALL_DoLabel", "INTERNAL_set_color",
                    "INTERNAL_set_contentColor", "InternalRepaintEditorWindow", "set_changed", "set_enabled", "INTERNAL_CALL_DoModalWindow",
                    "INTERNAL_CALL_DoWindow"}},
            {"OrvixEngine.GUIClip", {"INTERNAL_CALL_Push", "Pop"}},
            {"OrvixEngine.GUILayoutUtility", {"INTERNAL_CALL_Internal_MoveWindow", "Internal_GetWindowRect"}},
            {"OrvixEngine.GUIStyle",
                {"get_stretchHeight", "get_stretchWidth", "get_wordWrap", "INTERNAL_CALL_Internal_GetCursorStringIndex", "GetRectOffsetPtr",
                    "GetStyleStatePtr", "Internal_CalcHeight", "Internal_GetCursorFlashOffset", "Internal_GetLineHeight", "get_fixedHeight",
                    "get_fixedWidth", "get_name", "AssignRectOffset", "Cleanup", "INTERNAL_CALL_Internal_Draw2",
                    "INTERNAL_CALL_Internal_DrawCursor", "INTERNAL_CALL_Internal_GetCursorPixelPosition", "INTERNAL_get_contentOffset",
                    "INTERNAL_set_Internal_clipOffset", "INTERNAL_set_contentOffset", "Init", "InitCopy", "Internal_CalcMinMaxWidth",
                    "Internal_CalcSize", "Internal_Draw", "Internal_DrawWithTextSelection", "SetDefaultFont", "set_alignment",
                    "set_fixedHeight", "set_fontSize", "set_fontStyle", "set_name", "set_stretchHeight", "set_stretchWidth", "set_wordWrap",
                    "GetFontInternal", "get_imagePosition"}},
            {"OrvixEngine.GUISettings", {"Internal_GetCursorFlashSpeed"}},
            {"OrvixEngine.GUIStyleState", {"Cleanup", "INTERNAL_set_textColor", "Init", "SetBackgroundInternal", "GetBackgroundInternal"}},
            {"OrvixEngine.GUIUtility",
                {"GetControlID", "INTERNAL_CALL_Internal_GetNextControlID2", "Internal_GetGUIDepth", "Internal_GetHotControl",
                    "Internal_SetHotControl", "get_keyboardControl", "set_keyboardControl", "Internal_GetPixelsPerPoint",
                    "get_systemCopyBuffer", "Internal_ExitGUI", "set_mouseUsed", "set_systemCopyBuffer", "set_textFieldInput",
                    "Internal_GetDefaultSkin"}},
            {"OrvixEngine.RectOffset",
                {"get_bottom", "get_horizontal", "get_left", "get_right", "get_top", "get_vertical", "Cleanup", "Init", "set_bottom",
                    "set_left", "set_right", "set_top", "INTERNAL_CALL_Remove"}},
        };
        for (const auto& [type, calls] : expected)
            EXPECT_EQ(RegisteredCallsOf(type), calls) << type;

        // The script side's signature strings, as the wrappers resolve them.
        const std::pair<std::string, const char*> signatures[] = {
            {Binding::Signature<Calls::Event_PopEvent>(), "OrvixEngine.Event::PopEvent(OrvixEngine.Event)"},
            {Binding::Signature<Calls::Event_set_character>(), "OrvixEngine.Event::set_character(System.Char)"},
            {Binding::Signature<Calls::Event_set_keyCode>(), "OrvixEngine.Event::set_keyCode(OrvixEngine.KeyCode)"},
            {Binding::Signature<Calls::Event_set_modifiers>(), "OrvixEngine.Event::set_modifiers(OrvixEngine.EventModifiers)"},
            {Binding::Signature<Calls::Event_set_type>(), "OrvixEngine.Event::set_type(OrvixEngine.EventType)"},
            {Binding::Signature<Calls::Event_InitPtr>(), "OrvixEngine.Event::InitPtr(System.IntPtr)"},
            {Binding::Signature<Calls::Event_Internal_SetNativeEvent>(), "OrvixEngine.Event::Internal_SetNativeEvent(System.IntPtr)"},
            {Binding::Signature<Calls::Event_INTERNAL_CALL_Internal_SetMousePosition>(),
                "OrvixEngine.Event::INTERNAL_CALL_Internal_SetMousePosition(OrvixEngine.Event,OrvixEngine.Vector2&)"},
            {Binding::Signature<Calls::Event_Internal_GetMouseDelta>(), "OrvixEngine.Event::Internal_GetMouseDelta(OrvixEngine.Vector2&)"},
            {Binding::Signature<Calls::Event_GetTypeForControl>(), "OrvixEngine.Event::GetTypeForControl(System.Int32)"},
            {Binding::Signature<Calls::GUIClip_INTERNAL_CALL_Push>(),
                "OrvixEngine.GUIClip::INTERNAL_CALL_Push(OrvixEngine.Rect&,OrvixEngine.Vector2&,OrvixEngine.Vector2&,System.Boolean)"},
            {Binding::Signature<Calls::GUIStyleState_SetBackgroundInternal>(),
                "OrvixEngine.GUIStyleState::SetBackgroundInternal(OrvixEngine.Texture2D)"},
            {Binding::Signature<Calls::GUIStyleState_INTERNAL_set_textColor>(),
                "OrvixEngine.GUIStyleState::INTERNAL_set_textColor(OrvixEngine.Color&)"},
            {Binding::Signature<Calls::GUIUtility_GetControlID>(), "OrvixEngine.GUIUtility::GetControlID(System.Int32,OrvixEngine.FocusType)"},
            {Binding::Signature<Calls::GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2>(),
                "OrvixEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,OrvixEngine.FocusType,OrvixEngine.Rect&)"},
            {Binding::Signature<Calls::GUIUtility_Internal_GetDefaultSkin>(), "OrvixEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)"},
            {Binding::Signature<Calls::GUIUtility_set_systemCopyBuffer>(), "OrvixEngine.GUIUtility::set_systemCopyBuffer(System.String)"},
            {Binding::Signature<Calls::RectOffset_INTERNAL_CALL_Remove>(),
                "OrvixEngine.RectOffset::INTERNAL_CALL_Remove(OrvixEngine.RectOffset,OrvixEngine.Rect&)"},
            {Binding::Signature<Calls::RectOffset_set_top>(), "OrvixEngine.RectOffset::set_top(System.Int32)"},
            {Binding::Signature<Calls::GUI_INTERNAL_CALL_DoButton>(),
                "OrvixEngine.GUI::INTERNAL_CALL_DoButton(OrvixEngine.Rect&,OrvixEngine.GUIContent,System.IntPtr)"},
            {Binding::Signature<Calls::GUI_INTERNAL_CALL_DoModalWindow>(),
                "OrvixEngine.GUI::INTERNAL_CALL_DoModalWindow(System.Int32,OrvixEngine.Rect&,OrvixEngine.GUI/WindowFunction,"
                "OrvixEngine.GUIContent,OrvixEngine.GUIStyle,OrvixEngine.GUISkin)"},
            {Binding::Signature<Calls::GUI_INTERNAL_CALL_DoWindow>(),
                "OrvixEngine.GUI::INTERNAL_CALL_DoWindow(System.Int32,OrvixEngine.Rect&,OrvixEngine.GUI/WindowFunction,"
                "OrvixEngine.GUIContent,OrvixEngine.GUIStyle,OrvixEngine.GUISkin,System.Boolean)"},
            {Binding::Signature<Calls::GUI_INTERNAL_set_contentColor>(), "OrvixEngine.GUI::INTERNAL_set_contentColor(OrvixEngine.Color&)"},
            {Binding::Signature<Calls::GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow>(),
                "OrvixEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,OrvixEngine.Rect&)"},
            {Binding::Signature<Calls::GUILayoutUtility_Internal_GetWindowRect>(),
                "OrvixEngine.GUILayoutUtility::Internal_GetWindowRect(System.Int32)"},
            {Binding::Signature<Calls::GUIStyle_AssignRectOffset>(), "OrvixEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)"},
            {Binding::Signature<Calls::GUIStyle_set_alignment>(), "OrvixEngine.GUIStyle::set_alignment(OrvixEngine.TextAnchor)"},
            {Binding::Signature<Calls::GUIStyle_set_fontStyle>(), "OrvixEngine.GUIStyle::set_fontStyle(OrvixEngine.FontStyle)"},
            {Binding::Signature<Calls::GUIStyle_Internal_Draw>(),
                "OrvixEngine.GUIStyle::Internal_Draw(OrvixEngine.GUIContent,OrvixEngine.Internal_DrawArguments&)"},
            {Binding::Signature<Calls::GUIStyle_Internal_DrawWithTextSelection>(),
                "OrvixEngine.GUIStyle::Internal_DrawWithTextSelection(OrvixEngine.GUIContent,"
                "OrvixEngine.Internal_DrawWithTextSelectionArguments&)"},
            {Binding::Signature<Calls::GUIStyle_INTERNAL_CALL_Internal_DrawCursor>(),
                "OrvixEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor(System.IntPtr,OrvixEngine.Rect&,OrvixEngine.GUIContent,System.Int32,"
                "OrvixEngine.Color&)"},
            {Binding::Signature<Calls::GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex>(),
                "OrvixEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex(System.IntPtr,OrvixEngine.Rect&,OrvixEngine.GUIContent,"
                "OrvixEngine.Vector2&)"},
            {Binding::Signature<Calls::GUIStyle_Internal_CalcMinMaxWidth>(),
                "OrvixEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,OrvixEngine.GUIContent,System.Single&,System.Single&)"},
            {Binding::Signature<Calls::GUIStyle_SetDefaultFont>(), "OrvixEngine.GUIStyle::SetDefaultFont(OrvixEngine.Font)"},
            {Binding::Signature<Calls::GUIStyle_InitCopy>(), "OrvixEngine.GUIStyle::InitCopy(OrvixEngine.GUIStyle)"},
            {Binding::Signature<Calls::GUIStyle_get_imagePosition>(), "OrvixEngine.GUIStyle::get_imagePosition()"},
        };
        // The two checks catch different mistakes. The first finds a wrapper whose spelling
        // changed, the second a spelling that is right but has no registered function behind it.
        for (const auto& [signature, spelled] : signatures)
        {
            EXPECT_EQ(signature, spelled);
            EXPECT_NE(Tarmic::LookupInternalCallSignature(signature.c_str()), nullptr) << signature;
        }
        // A name that is not registered shows the difference between the two ways in: the lookup
        // answers null, while resolving the same name raises.
        EXPECT_EQ(Tarmic::LookupInternalCallSignature("OrvixEngine.RectOffset::get_diagonal()"), nullptr);
        TarmicObject* raised = Tarmic::CatchAtBoundary([] { Tarmic::ResolveInternalCall("OrvixEngine.RectOffset::get_diagonal()"); });
        ASSERT_NE(raised, nullptr);
        // Script classes are compared by pointer, so this is the exact class and not a base of it.
        EXPECT_EQ(raised->m_Class, System::MissingMethodException::Class());
    }

    // Follows one offset through its whole life: created with zeros, written, used to shrink a
    // rect, and freed twice.
    TEST(IMGUIBindings, ARectOffsetKeepsItsFourValuesAndShrinksARect)
    {
        RectOffset* offset = NewScript<RectOffset>();
        // Creates the native record and stores it in m_Ptr, which the calls below work on.
        CallInternal<Calls::RectOffset_Init>(offset);
        ASSERT_NE(offset->m_Ptr, nullptr);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_left>(offset), 0);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_vertical>(offset), 0);

        // The values 1, 2, 4 and 8 give a different sum for each combination of sides, so a getter
        // that added the wrong pair could not pass by chance.
        CallInternal<Calls::RectOffset_set_left>(offset, 1);
        CallInternal<Calls::RectOffset_set_right>(offset, 2);
        CallInternal<Calls::RectOffset_set_top>(offset, 4);
        CallInternal<Calls::RectOffset_set_bottom>(offset, 8);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_left>(offset), 1);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_right>(offset), 2);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_top>(offset), 4);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_bottom>(offset), 8);
        // Left plus right, 1 + 2 = 3. The vertical below is top plus bottom, 4 + 8 = 12.
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_horizontal>(offset), 3);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_vertical>(offset), 12);

        // A named local, since the call takes the rect by reference.
        Rect rect = Rect::Make(10.0f, 20.0f, 100.0f, 50.0f);
        const Rect inner = CallInternal<Calls::RectOffset_INTERNAL_CALL_Remove>(offset, rect);
        // Remove moves the corner in by left and top and takes both sides off the size: 10 + 1 =
        // 11, 20 + 4 = 24, 100 - 3 = 97 and 50 - 12 = 38.
        EXPECT_FLOAT_EQ(inner.m_XMin, 11.0f);
        EXPECT_FLOAT_EQ(inner.m_YMin, 24.0f);
        EXPECT_FLOAT_EQ(inner.m_Width, 97.0f);
        EXPECT_FLOAT_EQ(inner.m_Height, 38.0f);

        // Frees the record and sets the pointer to null, which is what lets the second call below
        // do nothing.
        CallInternal<Calls::RectOffset_Cleanup>(offset);
        EXPECT_EQ(offset->m_Ptr, nullptr);
        CallInternal<Calls::RectOffset_Cleanup>(offset); // nothing left to free
    }

    // A null script object and an object whose record is missing have to end the same way, in a
    // NullReferenceException with the text "GetRef". The table mixes both kinds over getters,
    // setters and Init.
    TEST(IMGUIBindings, AnOffsetOrStateWithoutARecordRaisesGetRef)
    {
        // Neither object gets an Init call, so their m_Ptr stays null.
        RectOffset* bare = NewScript<RectOffset>();
        GUIStyleState* bareState = NewScript<GUIStyleState>();
        Color colour = Color::Make(1, 1, 1, 1);
        Rect rect = Rect::Make(0, 0, 1, 1);
        // The calls are wrapped in lambdas, so building the table runs nothing. The loop runs them
        // one by one at the boundary, and the text tells which one failed.
        const std::pair<const char*, std::function<void()>> cases[] = {
            {"get_left of a null offset", [] { CallInternal<Calls::RectOffset_get_left>(nullptr); }},
            {"get_top without a record", [&] { CallInternal<Calls::RectOffset_get_top>(bare); }},
            {"set_bottom without a record", [&] { CallInternal<Calls::RectOffset_set_bottom>(bare, 3); }},
            {"Remove without a record", [&] { CallInternal<Calls::RectOffset_INTERNAL_CALL_Remove>(bare, rect); }},
            {"Init of a null offset", [] { CallInternal<Calls::RectOffset_Init>(nullptr); }},
            {"text colour without a record", [&] { CallInternal<Calls::GUIStyleState_INTERNAL_set_textColor>(bareState, colour); }},
            {"background of a null state", [] { CallInternal<Calls::GUIStyleState_GetBackgroundInternal>(nullptr); }},
        };
        for (const auto& [what, call] : cases)
        {
            TarmicObject* raised = Tarmic::CatchAtBoundary(call);
            // An ASSERT, because the next two lines read the exception.
            ASSERT_NE(raised, nullptr) << what;
            EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class()) << what;
            EXPECT_EQ(MessageOf(raised), "GetRef") << what;
        }
        // Cleanup of what never had a record frees nothing and raises nothing.
        EXPECT_EQ(Tarmic::CatchAtBoundary([&] { CallInternal<Calls::RectOffset_Cleanup>(bare); }), nullptr);
        // Cleanup takes even a null object, unlike Init in the table above, which raises for one.
        EXPECT_EQ(Tarmic::CatchAtBoundary([] { CallInternal<Calls::GUIStyleState_Cleanup>(nullptr); }), nullptr);
    }

    // Reads the native record next to the script calls, because the text colour has no getter
    // among the registered calls of this type.
    TEST(IMGUIBindings, AStandaloneStateStartsBlackWithoutBackgroundAndTakesItsColour)
    {
        GUIStyleState* state = NewScript<GUIStyleState>();
        CallInternal<Calls::GUIStyleState_Init>(state);
        ASSERT_NE(state->m_Ptr, nullptr);
        // A reference into the record and not a copy, so it shows what later calls write. It must
        // not be used after the Cleanup at the end.
        const ::GUIStyleState& record = *static_cast<::GUIStyleState*>(state->m_Ptr);
        // Black but opaque: the alpha starts at 1.
        EXPECT_EQ(record.m_TextColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(CallInternal<Calls::GUIStyleState_GetBackgroundInternal>(state), nullptr);

        Color colour = Color::Make(0.25f, 0.5f, 0.75f, 0.5f);
        // Four components, three of them different, so that swapped channels would show in the
        // comparison below.
        CallInternal<Calls::GUIStyleState_INTERNAL_set_textColor>(state, colour);
        EXPECT_EQ(record.m_TextColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 0.5f));

        // A null texture clears the background's instance ID.
        static_cast<::GUIStyleState*>(state->m_Ptr)->m_Background.m_InstanceID = 77;
        // The instance ID was set to 77 directly just above, so the 0 read next comes from this
        // call and not from the initial value.
        CallInternal<Calls::GUIStyleState_SetBackgroundInternal>(state, nullptr);
        EXPECT_EQ(record.m_Background.m_InstanceID, 0);
        CallInternal<Calls::GUIStyleState_Cleanup>(state);
        EXPECT_EQ(state->m_Ptr, nullptr);
    }

    // Writes through the script calls and reads the native state, or the other way round. The
    // state is shared by the whole process, so changed values are put back as the test goes.
    TEST(IMGUIBindings, TheUtilityReadsAndWritesTheSharedGUIState)
    {
        IMGUIState& state = GetIMGUIState();
        // Saved because the hot control outlives the test, and the mouse-down test in this file
        // asserts that it is 0 before it starts.
        const int32_t hot = state.m_Shared->m_HotControl;
        CallInternal<Calls::GUIUtility_Internal_SetHotControl>(42);
        EXPECT_EQ(state.m_Shared->m_HotControl, 42);
        EXPECT_EQ(CallInternal<Calls::GUIUtility_Internal_GetHotControl>(), 42);
        // Goes back through the same setter that was just checked, so no separate native write is
        // needed.
        CallInternal<Calls::GUIUtility_Internal_SetHotControl>(hot);

        const int32_t keyboard = state.m_KeyboardControl;
        CallInternal<Calls::GUIUtility_set_keyboardControl>(7);
        EXPECT_EQ(CallInternal<Calls::GUIUtility_get_keyboardControl>(), 7);
        // Put back directly in the native state, as the setter has done its part.
        state.m_KeyboardControl = keyboard;

        CallInternal<Calls::GUIUtility_set_mouseUsed>(true);
        // The script passes a bool and the state keeps a number, so the flag is compared with 1
        // and 0.
        EXPECT_EQ(state.m_MouseUsed, 1);
        CallInternal<Calls::GUIUtility_set_mouseUsed>(false);
        EXPECT_EQ(state.m_MouseUsed, 0);

        // Set in the native state, as the registered calls offer a getter for the depth but no
        // setter. It goes back to 0 afterwards.
        state.m_GUIDepth = 3;
        EXPECT_EQ(CallInternal<Calls::GUIUtility_Internal_GetGUIDepth>(), 3);
        state.m_GUIDepth = 0;
        // Compared with the state's own value, so the test does not depend on the scale in use.
        EXPECT_FLOAT_EQ(CallInternal<Calls::GUIUtility_Internal_GetPixelsPerPoint>(), state.m_PixelsPerPoint);
        EXPECT_FLOAT_EQ(CallInternal<Calls::GUISettings_Internal_GetCursorFlashSpeed>(), 2.0f);
        // No default skin is available in this test environment, and the call answers null instead
        // of raising.
        EXPECT_EQ(CallInternal<Calls::GUIUtility_Internal_GetDefaultSkin>(0), nullptr);
    }

    TEST(IMGUIBindings, AClipPushedFromScriptIsTheStacksTopUntilPopped)
    {
        // Scripts push inside a GUI pass, which starts the stack with the screen's entry.
        IMGUIState& state = GetIMGUIState();
        // Begin and the End at the bottom must stay paired, with the same current event, or the
        // stack would keep an entry for later tests.
        state.m_ClipStack.Begin(state.GetCurrentEvent());
        // Counted after Begin, so the screen's entry is included and the pushed clip has to add
        // exactly one.
        const int32_t depth = state.m_ClipStack.GetCount();
        // The rect and both vectors are passed by reference, hence the named locals, although the
        // push is not expected to change them.
        Rect screenRect = Rect::Make(10.0f, 20.0f, 200.0f, 100.0f);
        Vector2 scroll = Vector2::Make(0.0f, 0.0f);
        Vector2 render = Vector2::Make(0.0f, 0.0f);
        CallInternal<Calls::GUIClip_INTERNAL_CALL_Push>(screenRect, scroll, render, false);
        // An ASSERT, so that the top entry is not read as the pushed clip when the push added
        // nothing.
        ASSERT_EQ(state.m_ClipStack.GetCount(), depth + 1);
        EXPECT_EQ(state.m_ClipStack.GetTop()->rect, Rectf(10.0f, 20.0f, 200.0f, 100.0f));
        CallInternal<Calls::GUIClip_Pop>();
        // Back at the starting count, so the pop removed the script's clip and left the screen's
        // entry for End.
        EXPECT_EQ(state.m_ClipStack.GetCount(), depth);
        state.m_ClipStack.End(state.GetCurrentEvent());
    }

    // The record belongs to the returned event, and the caller has to free it with Event_Cleanup.
    Event* NewEvent()
    {
        Event* event = NewScript<Event>();
        CallInternal<Calls::Event_Init>(event);
        return event;
    }

    // Sets the fields to distinct values, reads them back, and then uses the same event to show
    // how copying, using and command names work.
    TEST(IMGUIBindings, AFreshEventIsIgnoredAndEveryFieldRoundTrips)
    {
        Event* event = NewEvent();
        ASSERT_NE(event->m_Ptr, nullptr);
        // The starting type of a new record, before anything was set.
        EXPECT_EQ(CallInternal<Calls::Event_get_rawType>(event), EventType::Ignore);

        CallInternal<Calls::Event_set_type>(event, EventType::KeyDown);
        CallInternal<Calls::Event_set_button>(event, 2);
        CallInternal<Calls::Event_set_clickCount>(event, 3);
        CallInternal<Calls::Event_set_pressure>(event, 0.5f);
        // A character outside ASCII that fits in one 16-bit unit, so a path that narrowed it to
        // fewer than eight bits would lose it.
        CallInternal<Calls::Event_set_character>(event, u'\u00e9');
        CallInternal<Calls::Event_set_keyCode>(event, static_cast<KeyCode>(278));
        // Two separate bits, 2 + 64 = 66, which have to come back together in the one number
        // checked below.
        CallInternal<Calls::Event_set_modifiers>(event, static_cast<EventModifiers>(2 | 64));
        // Position and delta get different numbers, so a call that wrote one into the other's
        // field would be noticed.
        Vector2 position = Vector2::Make(12.0f, 34.0f);
        Vector2 delta = Vector2::Make(-1.0f, 2.5f);
        CallInternal<Calls::Event_INTERNAL_CALL_Internal_SetMousePosition>(event, position);
        CallInternal<Calls::Event_INTERNAL_CALL_Internal_SetMouseDelta>(event, delta);

        // The raw type is read, not the filtered one, so the result does not depend on the clip
        // stack or on whether the GUI is enabled.
        EXPECT_EQ(CallInternal<Calls::Event_get_rawType>(event), EventType::KeyDown);
        EXPECT_EQ(CallInternal<Calls::Event_get_button>(event), 2);
        EXPECT_EQ(CallInternal<Calls::Event_get_clickCount>(event), 3);
        EXPECT_FLOAT_EQ(CallInternal<Calls::Event_get_pressure>(event), 0.5f);
        EXPECT_EQ(CallInternal<Calls::Event_get_character>(event), u'\u00e9');
        EXPECT_EQ(static_cast<int32_t>(CallInternal<Calls::Event_get_keyCode>(event)), 278);
        EXPECT_EQ(static_cast<int32_t>(CallInternal<Calls::Event_get_modifiers>(event)), 66);
        // Used for both reads below: the delta must overwrite the position that the first read
        // left in it.
        Vector2 read = Vector2::Make(0, 0);
        CallInternal<Calls::Event_Internal_GetMousePosition>(event, read);
        EXPECT_EQ(read.x, 12.0f);
        EXPECT_EQ(read.y, 34.0f);
        CallInternal<Calls::Event_Internal_GetMouseDelta>(event, read);
        EXPECT_EQ(read.x, -1.0f);
        EXPECT_EQ(read.y, 2.5f);

        // A copy owns its own record; Use marks only the original.
        Event* copy = NewScript<Event>();
        // The target had no record before this call, which creates one and fills it from the
        // source.
        CallInternal<Calls::Event_InitCopy>(copy, event);
        // Two different addresses mean two owners, which is why both events are cleaned up
        // separately at the end.
        ASSERT_NE(copy->m_Ptr, event->m_Ptr);
        CallInternal<Calls::Event_Use>(event);
        EXPECT_EQ(CallInternal<Calls::Event_get_rawType>(event), EventType::Used);
        // The copy was taken before Use, so it still has the old type. With a shared record it
        // would read Used as well.
        EXPECT_EQ(CallInternal<Calls::Event_get_rawType>(copy), EventType::KeyDown);
        EXPECT_EQ(static_cast<int32_t>(CallInternal<Calls::Event_get_keyCode>(copy)), 278);

        // Scripts cannot set a command name; one the engine gave is read.
        CallInternal<Calls::Event_set_commandName>(event, Tarmic::StringNew(u"Copy"));
        // The setter above returned without raising, yet the name is still empty.
        EXPECT_EQ(Tarmic::StringToUTF8(CallInternal<Calls::Event_get_commandName>(event)), "");
        // Writes to the record the way native code does, past the script call that ignores the
        // name.
        static_cast<InputEvent*>(copy->m_Ptr)->SetCommandName("Paste");
        EXPECT_EQ(Tarmic::StringToUTF8(CallInternal<Calls::Event_get_commandName>(copy)), "Paste");

        // Copying an event into itself keeps its values.
        CallInternal<Calls::Event_InitCopy>(copy, copy);
        EXPECT_EQ(Tarmic::StringToUTF8(CallInternal<Calls::Event_get_commandName>(copy)), "Paste");
        // This 2 was set on the first event and has now passed through two copies.
        EXPECT_EQ(CallInternal<Calls::Event_get_button>(copy), 2);

        CallInternal<Calls::Event_Cleanup>(copy);
        CallInternal<Calls::Event_Cleanup>(event);
        // Cleanup clears the script's pointer as well, so the object is back in its bare state.
        EXPECT_EQ(event->m_Ptr, nullptr);
        CallInternal<Calls::Event_Cleanup>(nullptr); // frees nothing
    }

    // The same rule as for offsets and states, here with events, including the cases where the
    // target is fine and the source is what is missing.
    TEST(IMGUIBindings, AnEventWithoutARecordRaisesGetRef)
    {
        Event* bare = NewScript<Event>();
        // This one has a record, so in the two copy cases the raise can come only from the source.
        Event* event = NewEvent();
        // The copy cases capture by reference, so the loop works on the very event whose type is
        // checked after it.
        const std::pair<const char*, std::function<void()>> cases[] = {
            {"type of a null event", [] { CallInternal<Calls::Event_get_type>(nullptr); }},
            {"raw type without a record", [&] { CallInternal<Calls::Event_get_rawType>(bare); }},
            {"set_keyCode without a record", [&] { CallInternal<Calls::Event_set_keyCode>(bare, KeyCode::Space); }},
            {"copy of a missing source", [&] { CallInternal<Calls::Event_InitCopy>(event, bare); }},
            {"copy of a null source", [&] { CallInternal<Calls::Event_InitCopy>(event, nullptr); }},
            {"pop into a null event", [] { CallInternal<Calls::Event_PopEvent>(nullptr); }},
        };
        for (const auto& [what, call] : cases)
        {
            TarmicObject* raised = Tarmic::CatchAtBoundary(call);
            ASSERT_NE(raised, nullptr) << what;
            EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class()) << what;
            EXPECT_EQ(MessageOf(raised), "GetRef") << what;
        }
        // A failed copy leaves the target's own record in place.
        EXPECT_EQ(CallInternal<Calls::Event_get_rawType>(event), EventType::Ignore);
        CallInternal<Calls::Event_Cleanup>(event);
    }

    // The type that a script sees is filtered by the state of the GUI, while the raw type is not.
    // The test sets up a mouse outside the clip, and later a disabled GUI, and reads both.
    TEST(IMGUIBindings, AMouseDownOutsideTheClipReadsIgnoredButKeepsItsRawType)
    {
        IMGUIState& state = GetIMGUIState();
        // The rest assumes that no control is hot. A value left over from another test stops this
        // one here instead of giving a confusing result below.
        ASSERT_EQ(state.m_Shared->m_HotControl, 0);
        InputEvent pointer;
        pointer.type = 0;
        pointer.mousePosition = Vector2f(5.0f, 5.0f);
        // The state keeps this address, and pointer is a local, so it has to be reset before the
        // test returns.
        state.SetCurrentEventPointer(&pointer);
        state.m_ClipStack.Begin(pointer);
        // Covers 100 to 150 in both directions, so the mouse at 5, 5 lies outside.
        Rect clip = Rect::Make(100.0f, 100.0f, 50.0f, 50.0f);
        Vector2 none = Vector2::Make(0.0f, 0.0f);
        CallInternal<Calls::GUIClip_INTERNAL_CALL_Push>(clip, none, none, false);
        // Checks the setup before the filter is tested, because a mouse inside the clip would make
        // the expectations below wrong.
        ASSERT_FALSE(state.m_ClipStack.IsMouseInside());

        // A second record, apart from pointer, which is given a type and no mouse position. The
        // mouse that lies outside the clip is the one in pointer.
        Event* event = NewEvent();
        CallInternal<Calls::Event_set_type>(event, EventType::MouseDown);
        EXPECT_EQ(CallInternal<Calls::Event_get_type>(event), EventType::Ignore);
        // Control 5 is not hot, so asking on its behalf gives the same filtered answer.
        EXPECT_EQ(CallInternal<Calls::Event_GetTypeForControl>(event, 5), EventType::Ignore);
        EXPECT_EQ(CallInternal<Calls::Event_get_rawType>(event), EventType::MouseDown);
        // The mouse has not moved, yet a Repaint gets through. Being outside the clip hides the
        // mouse event and not the painting.
        CallInternal<Calls::Event_set_type>(event, EventType::Repaint);
        EXPECT_EQ(CallInternal<Calls::Event_get_type>(event), EventType::Repaint);

        // Now the GUI as a whole is disabled. A KeyDown has nothing to do with the mouse position,
        // so the Ignore below comes from this flag.
        state.m_Enabled = 0;
        CallInternal<Calls::Event_set_type>(event, EventType::KeyDown);
        EXPECT_EQ(CallInternal<Calls::Event_get_type>(event), EventType::Ignore);
        // Switched on again right away, since the state is shared and later tests expect an
        // enabled GUI.
        state.m_Enabled = 1;

        // Undone in reverse order: the script's clip, then the stack, which still needs pointer,
        // and last the current event.
        CallInternal<Calls::GUIClip_Pop>();
        state.m_ClipStack.End(pointer);
        state.SetCurrentEventPointer(nullptr);
        CallInternal<Calls::Event_Cleanup>(event);
    }

    // Two events of different kinds go in. The order of popping, the empty queue and the making of
    // a current event are then checked with one script event.
    TEST(IMGUIBindings, PopEventDrainsTheQueueOldestFirstAndSetNativeEventMakesAnEventCurrent)
    {
        GUIEventManager& queue = GetGUIEventManager();
        // The queue is shared by the process, and the counts below are absolute, so it has to
        // start empty.
        queue.Clear();
        InputEvent first;
        // The number for a key press: the popped event reads back as KeyDown further down.
        first.type = 4;
        first.keyCode = 97;
        InputEvent second;
        second.type = 0;
        second.button = 1;
        // The key press is queued first, so it has to be the first one popped.
        queue.QueueEvent(first);
        queue.QueueEvent(second);
        EXPECT_EQ(CallInternal<Calls::Event_GetEventCount>(), 2);

        Event* event = NewEvent();
        // Popping fills the record that the event already has. The ASSERT keeps the next checks
        // from reading old values after a failed pop.
        ASSERT_TRUE(CallInternal<Calls::Event_PopEvent>(event));
        EXPECT_EQ(CallInternal<Calls::Event_get_rawType>(event), EventType::KeyDown);
        EXPECT_EQ(static_cast<int32_t>(CallInternal<Calls::Event_get_keyCode>(event)), 97);
        ASSERT_TRUE(CallInternal<Calls::Event_PopEvent>(event));
        // The button tells the second event from the first, whose button was not set.
        EXPECT_EQ(CallInternal<Calls::Event_get_button>(event), 1);
        // False means that nothing was there. It is an ordinary result and not a raise, so a
        // script can loop until it gets it.
        EXPECT_FALSE(CallInternal<Calls::Event_PopEvent>(event));
        EXPECT_EQ(CallInternal<Calls::Event_GetEventCount>(), 0);
        EXPECT_EQ(CallInternal<Calls::Event_get_button>(event), 1) << "an empty queue leaves the event alone";

        IMGUIState& state = GetIMGUIState();
        // Takes the native record, not the script object, and makes it the current event of the
        // GUI state, as the next check shows by address.
        CallInternal<Calls::Event_Internal_SetNativeEvent>(event->m_Ptr);
        EXPECT_EQ(&state.GetCurrentEvent(), event->m_Ptr);
        // An event adopted by pointer reads the same record.
        Event* adopted = NewScript<Event>();
        // Unlike InitCopy, this stores the given pointer itself. Two script objects now hold one
        // record, and just one of them may free it.
        CallInternal<Calls::Event_InitPtr>(adopted, event->m_Ptr);
        EXPECT_EQ(adopted->m_Ptr, event->m_Ptr);
        adopted->m_Ptr = nullptr; // the record is the first event's: its finalizer must not free it again
        // Has to come before the Cleanup below, which frees the record that the state would
        // otherwise still point to.
        CallInternal<Calls::Event_Internal_SetNativeEvent>(nullptr);
        CallInternal<Calls::Event_Cleanup>(event);
    }

    // The only test that writes the copy buffer: it sees the process's empty start.
    TEST(IMGUIBindings, TheCopyBufferStartsEmptyAndKeepsTheLastText)
    {
        // Each use asks the buffer again, so the checks below do not compare with an older result.
        auto read = [] { return Tarmic::StringToUTF8(CallInternal<Calls::GUIUtility_get_systemCopyBuffer>()); };
        EXPECT_EQ(read(), "");
        // The last character is one 16-bit unit in script and becomes the two bytes C3 A9 in
        // UTF-8, so the check also covers the conversion both ways.
        CallInternal<Calls::GUIUtility_set_systemCopyBuffer>(Tarmic::StringNew(u"puck \u00e9"));
        EXPECT_EQ(read(), "puck \xC3\xA9");
        // Read a second time to show that reading does not use up the text.
        EXPECT_EQ(read(), "puck \xC3\xA9");
        // A null string empties the buffer and raises nothing.
        CallInternal<Calls::GUIUtility_set_systemCopyBuffer>(nullptr);
        EXPECT_EQ(read(), "");
    }

    // As with NewEvent, the caller owns the record and has to free it, here with GUIStyle_Cleanup.
    GUIStyle* NewStyle()
    {
        GUIStyle* style = NewScript<GUIStyle>();
        CallInternal<Calls::GUIStyle_Init>(style);
        return style;
    }

    // Fills a style with values that differ from the initial ones, checks the pointers into its
    // record, and then copies it. The checks on the copy cover both fields with a script getter
    // and fields read from the record.
    TEST(IMGUIBindings, AStyleCopyHasEveryFieldAndStatesAndOffsetsPointIntoTheRecord)
    {
        GUIStyle* style = NewStyle();
        ASSERT_NE(style->m_Ptr, nullptr);
        ::GUIStyle& record = *static_cast<::GUIStyle*>(style->m_Ptr);
        // The two stretch flags start out different, which matters below, where both are turned
        // round before the copy.
        EXPECT_TRUE(CallInternal<Calls::GUIStyle_get_stretchWidth>(style)) << "a new style stretches its width";
        EXPECT_FALSE(CallInternal<Calls::GUIStyle_get_stretchHeight>(style));

        CallInternal<Calls::GUIStyle_set_name>(style, Tarmic::StringNew(u"rink \u00e9"));
        CallInternal<Calls::GUIStyle_set_alignment>(style, static_cast<OrvixEngine::TextAnchor>(4));
        CallInternal<Calls::GUIStyle_set_wordWrap>(style, true);
        // Both flags now have the opposite of their starting value, so a copy that just got the
        // defaults would fail on them.
        CallInternal<Calls::GUIStyle_set_stretchWidth>(style, false);
        CallInternal<Calls::GUIStyle_set_stretchHeight>(style, true);
        CallInternal<Calls::GUIStyle_set_fixedHeight>(style, 21.0f);
        CallInternal<Calls::GUIStyle_set_fontSize>(style, 13);
        CallInternal<Calls::GUIStyle_set_fontStyle>(style, static_cast<OrvixEngine::FontStyle>(2));
        Vector2 contentOffset = Vector2::Make(3.0f, -4.0f);
        Vector2 clipOffset = Vector2::Make(7.0f, 8.0f);
        CallInternal<Calls::GUIStyle_INTERNAL_set_contentOffset>(style, contentOffset);
        CallInternal<Calls::GUIStyle_INTERNAL_set_Internal_clipOffset>(style, clipOffset);
        // Fixed width and image position have getters but no setters among the registered calls,
        // so they are written to the record directly.
        record.m_FixedWidth = 55.0f;
        record.m_ImagePosition = kGUIImageOnly;
        // One colour in the state at index 6, so the copy can be checked for a state beyond the
        // first.
        record.m_States[6].m_TextColor = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);

        // States and offsets are wrappers into the record: 0-7 normal to on-focused, 0-3 border to overflow.
        EXPECT_EQ(CallInternal<Calls::GUIStyle_GetStyleStatePtr>(style, 6), &record.m_States[6]);
        EXPECT_EQ(CallInternal<Calls::GUIStyle_GetStyleStatePtr>(style, 0), &record.m_States[0]);
        // The index and the field it stands for. Exchanging two entries in the call would show
        // here, as the addresses are compared.
        const std::pair<int32_t, ::RectOffset*> offsets[] = {
            {0, &record.m_Border}, {1, &record.m_Margin}, {2, &record.m_Padding}, {3, &record.m_Overflow}};
        for (const auto& [index, field] : offsets)
            EXPECT_EQ(CallInternal<Calls::GUIStyle_GetRectOffsetPtr>(style, index), field) << index;
        ::RectOffset margin{1, 2, 3, 4};
        // The values are copied into the record at index 1, the margin. The local's order is left,
        // right, top, bottom, so 1, 2, 3, 4 gives left 1 and bottom 4.
        CallInternal<Calls::GUIStyle_AssignRectOffset>(style, 1, &margin);
        EXPECT_EQ(record.m_Margin.m_Bottom, 4);
        EXPECT_EQ(record.m_Margin.m_Left, 1);

        GUIStyle* copy = NewScript<GUIStyle>();
        // The target has no record yet, and the call makes one. The ASSERT after it makes sure
        // that the checks below do not read the source's record by mistake.
        CallInternal<Calls::GUIStyle_InitCopy>(copy, style);
        ASSERT_NE(copy->m_Ptr, style->m_Ptr);
        EXPECT_EQ(Tarmic::StringToUTF8(CallInternal<Calls::GUIStyle_get_name>(copy)), "rink \xC3\xA9");
        EXPECT_TRUE(CallInternal<Calls::GUIStyle_get_wordWrap>(copy));
        EXPECT_FALSE(CallInternal<Calls::GUIStyle_get_stretchWidth>(copy));
        EXPECT_TRUE(CallInternal<Calls::GUIStyle_get_stretchHeight>(copy));
        EXPECT_FLOAT_EQ(CallInternal<Calls::GUIStyle_get_fixedHeight>(copy), 21.0f);
        EXPECT_FLOAT_EQ(CallInternal<Calls::GUIStyle_get_fixedWidth>(copy), 55.0f);
        // The script's enum value is compared with what was stored as the native constant
        // kGUIImageOnly, so the numbers on both sides have to agree.
        EXPECT_EQ(CallInternal<Calls::GUIStyle_get_imagePosition>(copy), OrvixEngine::ImagePosition::ImageOnly);
        Vector2 read = Vector2::Make(0.0f, 0.0f);
        CallInternal<Calls::GUIStyle_INTERNAL_get_contentOffset>(copy, read);
        EXPECT_EQ(read.x, 3.0f);
        EXPECT_EQ(read.y, -4.0f);
        // These fields are read from the record because the registered calls have no getters for
        // them.
        const ::GUIStyle& copied = *static_cast<::GUIStyle*>(copy->m_Ptr);
        EXPECT_EQ(copied.m_ClipOffset, Vector2f(7.0f, 8.0f));
        EXPECT_EQ(copied.m_Alignment, 4);
        EXPECT_EQ(copied.m_FontSize, 13);
        EXPECT_EQ(copied.m_FontStyle, 2);
        // The third of the assigned values, 3, so the margin that was set through AssignRectOffset
        // is carried over too.
        EXPECT_EQ(copied.m_Margin.m_Top, 3);
        EXPECT_EQ(copied.m_States[6].m_TextColor, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
        // No font was assigned, and the getter answers null for that instead of raising.
        EXPECT_EQ(CallInternal<Calls::GUIStyle_GetFontInternal>(copy), nullptr);

        // A style copied into itself keeps its values.
        CallInternal<Calls::GUIStyle_InitCopy>(copy, copy);
        EXPECT_FLOAT_EQ(CallInternal<Calls::GUIStyle_get_fixedWidth>(copy), 55.0f);
        CallInternal<Calls::GUIStyle_Cleanup>(copy);
        // The copy was freed just before this. Both calls are needed, as each style has a record
        // of its own.
        CallInternal<Calls::GUIStyle_Cleanup>(style);
        EXPECT_EQ(style->m_Ptr, nullptr);
    }

    // Two groups with two kinds of exception: a bad index raises an ArgumentException, and a
    // missing style or record raises a NullReferenceException with the text "GetRef".
    TEST(IMGUIBindings, IndicesOutsideTheRecordAndMissingStylesRaiseWithoutTouchingMemory)
    {
        // The argument cases need a style with a record, so that the index is the only thing wrong
        // with them.
        GUIStyle* style = NewStyle();
        GUIStyle* bare = NewScript<GUIStyle>();
        ::RectOffset offsets;
        // Tries the first values outside the ranges: states go from 0 to 7, so -1 and 8, and
        // offsets from 0 to 3, so -1 and 4. The assigning call has to check its index too, as it
        // writes.
        const std::pair<const char*, std::function<void()>> argumentCases[] = {
            {"state -1", [&] { CallInternal<Calls::GUIStyle_GetStyleStatePtr>(style, -1); }},
            {"state 8", [&] { CallInternal<Calls::GUIStyle_GetStyleStatePtr>(style, 8); }},
            {"offset 4", [&] { CallInternal<Calls::GUIStyle_GetRectOffsetPtr>(style, 4); }},
            {"offset -1", [&] { CallInternal<Calls::GUIStyle_GetRectOffsetPtr>(style, -1); }},
            {"assigned offset 4", [&] { CallInternal<Calls::GUIStyle_AssignRectOffset>(style, 4, &offsets); }},
        };
        for (const auto& [what, call] : argumentCases)
        {
            TarmicObject* raised = Tarmic::CatchAtBoundary(call);
            ASSERT_NE(raised, nullptr) << what;
            // Only the class is compared here. The text of the message is not part of this check.
            EXPECT_EQ(raised->m_Class, System::ArgumentException::Class()) << what;
        }

        // The drawing and measuring calls take these by reference, so something must be passed
        // even though the missing style is expected to stop the call.
        Rect rect = Rect::Make(0.0f, 0.0f, 10.0f, 10.0f);
        Vector2 point = Vector2::Make(0.0f, 0.0f);
        Color colour = Color::Make(1.0f, 1.0f, 1.0f, 1.0f);
        float minWidth = 0.0f;
        float maxWidth = 0.0f;
        // The position is all that is filled in, so the structure brings no style or content of
        // its own.
        OrvixEngine::Internal_DrawArguments draw{};
        draw.position = rect;
        OrvixEngine::Internal_DrawWithTextSelectionArguments selection{};
        selection.position = rect;
        // Covers three sorts of missing things: a style without a record, a null style, and a null
        // record as the source of an assignment. Several calls get null content as well and must
        // still report the missing style in the same way.
        const std::pair<const char*, std::function<void()>> nullCases[] = {
            {"name of a style without a record", [&] { CallInternal<Calls::GUIStyle_get_name>(bare); }},
            {"state of a null style", [] { CallInternal<Calls::GUIStyle_GetStyleStatePtr>(nullptr, 0); }},
            {"copy of a style without a record", [&] { CallInternal<Calls::GUIStyle_InitCopy>(style, bare); }},
            {"assigning a null offset record", [&] { CallInternal<Calls::GUIStyle_AssignRectOffset>(style, 0, nullptr); }},
            {"Internal_Draw", [&] { CallInternal<Calls::GUIStyle_Internal_Draw>(nullptr, draw); }},
            {"Internal_Draw2", [&] { CallInternal<Calls::GUIStyle_INTERNAL_CALL_Internal_Draw2>(nullptr, rect, nullptr, 1, false); }},
            {"DrawWithTextSelection", [&] { CallInternal<Calls::GUIStyle_Internal_DrawWithTextSelection>(nullptr, selection); }},
            {"DrawCursor", [&] { CallInternal<Calls::GUIStyle_INTERNAL_CALL_Internal_DrawCursor>(nullptr, rect, nullptr, 0, colour); }},
            {"cursor position", [&] { CallInternal<Calls::GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition>(nullptr, rect, nullptr, 0, point); }},
            {"cursor index", [&] { CallInternal<Calls::GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex>(nullptr, rect, nullptr, point); }},
            {"CalcSize", [&] { CallInternal<Calls::GUIStyle_Internal_CalcSize>(nullptr, nullptr, point); }},
            {"CalcHeight", [] { CallInternal<Calls::GUIStyle_Internal_CalcHeight>(nullptr, nullptr, 10.0f); }},
            {"CalcMinMaxWidth", [&] { CallInternal<Calls::GUIStyle_Internal_CalcMinMaxWidth>(nullptr, nullptr, minWidth, maxWidth); }},
            {"line height", [] { CallInternal<Calls::GUIStyle_Internal_GetLineHeight>(nullptr); }},
            {"a label without a style", [&] { CallInternal<Calls::GUI_INTERNAL_CALL_DoLabel>(rect, nullptr, nullptr); }},
            {"a button without a style", [&] { CallInternal<Calls::GUI_INTERNAL_CALL_DoButton>(rect, nullptr, nullptr); }},
        };
        for (const auto& [what, call] : nullCases)
        {
            TarmicObject* raised = Tarmic::CatchAtBoundary(call);
            ASSERT_NE(raised, nullptr) << what;
            EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class()) << what;
            // The same text for reading, drawing, measuring and the label and button calls, so
            // scripts see one kind of error for a missing style.
            EXPECT_EQ(MessageOf(raised), "GetRef") << what;
        }
        // Cleaning up a style that has no record is the exception to the rule above: it raises
        // nothing.
        EXPECT_EQ(Tarmic::CatchAtBoundary([&] { CallInternal<Calls::GUIStyle_Cleanup>(bare); }), nullptr);
        // Also frees the style that was the target of the failed copy and the failed assignments,
        // so its record was still in place.
        CallInternal<Calls::GUIStyle_Cleanup>(style);
    }

    // Goes from the simple setters to the windows. The colours and flags are put back to white,
    // unchanged and enabled, but the windows are not, hence the process of its own.
    TEST(IMGUIBindings, TheGUICallsSetTheStatesColoursAndFlagsAndReachTheWindows)
    {
        // The windows declared here stay in the process-wide GUI state.
        ORVIX_TEST_IN_FRESH_PROCESS();
        IMGUIState& state = GetIMGUIState();
        // Four different components, so a mix-up of channels in the conversion to the native
        // colour would show.
        Color colour = Color::Make(0.5f, 0.25f, 1.0f, 0.75f);
        CallInternal<Calls::GUI_INTERNAL_set_color>(colour);
        EXPECT_EQ(state.m_Color, ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f));
        Color content = Color::Make(0.0f, 1.0f, 0.0f, 1.0f);
        CallInternal<Calls::GUI_INTERNAL_set_contentColor>(content);
        EXPECT_EQ(state.m_ContentColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
        EXPECT_EQ(state.m_Color, ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f)) << "the content colour is its own";
        // Back to opaque white for both, as colours stay in the state after the calls return.
        state.m_Color = state.m_ContentColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);

        // Both directions are tested, because the starting value of the flag is not known here and
        // one write alone might change nothing.
        CallInternal<Calls::GUI_set_changed>(true);
        EXPECT_EQ(state.m_Changed, 1);
        CallInternal<Calls::GUI_set_changed>(false);
        EXPECT_EQ(state.m_Changed, 0);
        CallInternal<Calls::GUI_set_enabled>(false);
        EXPECT_EQ(state.m_Enabled, 0);
        // Switching on comes last, so the window calls below run with the GUI enabled.
        CallInternal<Calls::GUI_set_enabled>(true);
        EXPECT_EQ(state.m_Enabled, 1);
        // This has a getter and no setter among the registered calls, so the value read is the one
        // the engine starts with.
        EXPECT_TRUE(CallInternal<Calls::GUI_get_usePageScrollbars>());

        // A window declared from script, moved, and one nobody declared.
        Rect rect = Rect::Make(10.0f, 20.0f, 30.0f, 40.0f);
        GUIStyle* style = NewStyle();
        // Window 3 is declared with a style and without a function, content or skin. The call
        // returns the rect the window has, here the one that was passed in.
        const Rect declared = CallInternal<Calls::GUI_INTERNAL_CALL_DoWindow>(3, rect, nullptr, nullptr, style, nullptr, false);
        EXPECT_FLOAT_EQ(declared.m_XMin, 10.0f);
        Rect moved = Rect::Make(1.0f, 2.0f, 30.0f, 40.0f);
        // Finds the window by its number 3, so it has to come after the declaration. The y of 2
        // read next, where it was 20 before, shows that the move reached the stored window.
        CallInternal<Calls::GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow>(3, moved);
        EXPECT_FLOAT_EQ(CallInternal<Calls::GUILayoutUtility_Internal_GetWindowRect>(3).m_YMin, 2.0f);
        // Number 4 was not declared. The answer is a rect of zeros and not an exception, so a
        // caller cannot tell it from a window that really is empty.
        const Rect unknown = CallInternal<Calls::GUILayoutUtility_Internal_GetWindowRect>(4);
        // Reads the script rect as the native one to use its comparison. This compiles only while
        // both types have the same size and can be copied as plain bytes.
        EXPECT_EQ(std::bit_cast<Rectf>(unknown), Rectf(0.0f, 0.0f, 0.0f, 0.0f));
        // The modal window gets the same rect under another number, so the checks below can tell
        // it from window 3.
        const Rect modal = CallInternal<Calls::GUI_INTERNAL_CALL_DoModalWindow>(5, rect, nullptr, nullptr, style, nullptr);
        EXPECT_FLOAT_EQ(modal.m_Width, 30.0f);
        // The list is reached through a pointer, so it is checked before the lines below go
        // through it.
        ASSERT_NE(state.m_Windows, nullptr);
        EXPECT_EQ(state.m_Windows->GetModalWindow()->m_ID, 5);
        EXPECT_EQ(state.m_Windows->GetModalWindow()->m_ForceRect, 1) << "a modal window forces its rect";
        // The first entry is the ordinary window declared earlier. It does not force its rect, so
        // the flag above belongs to the modal call and not to windows in general.
        EXPECT_EQ(state.m_Windows->GetWindows()[0]->m_ForceRect, 0);
        // The declared windows were given the style, so the references held by the window list are
        // dropped before the style is freed.
        IMGUIWindowList::ReleaseScriptReferences(state);
        CallInternal<Calls::GUIStyle_Cleanup>(style);
    }
}
