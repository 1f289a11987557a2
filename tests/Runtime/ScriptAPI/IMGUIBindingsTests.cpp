// The immediate-mode GUI's calls of the clip stack, the utility, the cursor settings, style states
// and rect offsets: their registration, the "GetRef" raise of objects without a record, the offsets
// and state records, the GUI state they reach and the process's copy buffer.
#include <gtest/gtest.h>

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
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/ScriptAPI/IMGUIBindings.h"
#include "Runtime/ScriptAPI/RegisterScriptAPIInternalCalls.h"
#include "Scripts/Engine/InternalCallTables.h"

namespace IMGUIBindingsTests
{
    using OrvixEngine::CallInternal;
    using OrvixEngine::Color;
    using OrvixEngine::Event;
    using OrvixEngine::EventModifiers;
    using OrvixEngine::EventType;
    using OrvixEngine::KeyCode;
    using OrvixEngine::GUIStyleState;
    using OrvixEngine::Rect;
    using OrvixEngine::RectOffset;
    using OrvixEngine::Vector2;
    namespace Binding = OrvixEngine::Binding;
    namespace Calls = OrvixEngine::InternalCalls;

    template<class T>
    T* NewScript()
    {
        return static_cast<T*>(Tarmic::ObjectNew(T::Class()));
    }

    std::string MessageOf(TarmicObject* exception)
    {
        return Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(exception));
    }

    // The registered names of one script type, in registration order.
    std::vector<std::string> RegisteredCallsOf(const std::string& type)
    {
        std::vector<std::string> calls;
        for (size_t i = 0; i < GetScriptAPIInternalCallCount(); ++i)
        {
            const std::string name = GetScriptAPIInternalCallName(i);
            if (name.substr(0, name.find("::")) == type)
                calls.push_back(name.substr(name.find("::") + 2));
        }
        return calls;
    }

    TEST(IMGUIBindings, EachClassRegistersItsCallsInOrderAndEverySignatureResolves)
    {
        const std::map<std::string, std::vector<std::string>> expected = {
            {"OrvixEngine.Event",
                {"PopEvent", "get_character", "GetEventCount", "get_button", "get_clickCount", "get_pressure", "get_commandName", "Cleanup",
                    "INTERNAL_CALL_Internal_SetMouseDelta", "INTERNAL_CALL_Internal_SetMousePosition", "Init", "InitCopy", "InitPtr",
                    "Internal_GetMouseDelta", "Internal_GetMousePosition", "Internal_SetNativeEvent", "Use", "set_button", "set_character",
                    "set_clickCount", "set_commandName", "set_keyCode", "set_modifiers", "set_pressure", "set_type", "get_modifiers",
                    "GetTypeForControl", "get_rawType", "get_type", "get_keyCode"}},
            {"OrvixEngine.GUIClip", {"INTERNAL_CALL_Push", "Pop"}},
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
        };
        for (const auto& [signature, spelled] : signatures)
        {
            EXPECT_EQ(signature, spelled);
            EXPECT_NE(Tarmic::LookupInternalCallSignature(signature.c_str()), nullptr) << signature;
        }
        EXPECT_EQ(Tarmic::LookupInternalCallSignature("OrvixEngine.RectOffset::get_diagonal()"), nullptr);
        TarmicObject* raised = Tarmic::CatchAtBoundary([] { Tarmic::ResolveInternalCall("OrvixEngine.RectOffset::get_diagonal()"); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::MissingMethodException::Class());
    }

    TEST(IMGUIBindings, ARectOffsetKeepsItsFourValuesAndShrinksARect)
    {
        RectOffset* offset = NewScript<RectOffset>();
        CallInternal<Calls::RectOffset_Init>(offset);
        ASSERT_NE(offset->m_Ptr, nullptr);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_left>(offset), 0);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_vertical>(offset), 0);

        CallInternal<Calls::RectOffset_set_left>(offset, 1);
        CallInternal<Calls::RectOffset_set_right>(offset, 2);
        CallInternal<Calls::RectOffset_set_top>(offset, 4);
        CallInternal<Calls::RectOffset_set_bottom>(offset, 8);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_left>(offset), 1);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_right>(offset), 2);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_top>(offset), 4);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_bottom>(offset), 8);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_horizontal>(offset), 3);
        EXPECT_EQ(CallInternal<Calls::RectOffset_get_vertical>(offset), 12);

        Rect rect = Rect::Make(10.0f, 20.0f, 100.0f, 50.0f);
        const Rect inner = CallInternal<Calls::RectOffset_INTERNAL_CALL_Remove>(offset, rect);
        EXPECT_FLOAT_EQ(inner.m_XMin, 11.0f);
        EXPECT_FLOAT_EQ(inner.m_YMin, 24.0f);
        EXPECT_FLOAT_EQ(inner.m_Width, 97.0f);
        EXPECT_FLOAT_EQ(inner.m_Height, 38.0f);

        CallInternal<Calls::RectOffset_Cleanup>(offset);
        EXPECT_EQ(offset->m_Ptr, nullptr);
        CallInternal<Calls::RectOffset_Cleanup>(offset); // nothing left to free
    }

    TEST(IMGUIBindings, AnOffsetOrStateWithoutARecordRaisesGetRef)
    {
        RectOffset* bare = NewScript<RectOffset>();
        GUIStyleState* bareState = NewScript<GUIStyleState>();
        Color colour = Color::Make(1, 1, 1, 1);
        Rect rect = Rect::Make(0, 0, 1, 1);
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
            ASSERT_NE(raised, nullptr) << what;
            EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class()) << what;
            EXPECT_EQ(MessageOf(raised), "GetRef") << what;
        }
        // Cleanup of what never had a record frees nothing and raises nothing.
        EXPECT_EQ(Tarmic::CatchAtBoundary([&] { CallInternal<Calls::RectOffset_Cleanup>(bare); }), nullptr);
        EXPECT_EQ(Tarmic::CatchAtBoundary([] { CallInternal<Calls::GUIStyleState_Cleanup>(nullptr); }), nullptr);
    }

    TEST(IMGUIBindings, AStandaloneStateStartsBlackWithoutBackgroundAndTakesItsColour)
    {
        GUIStyleState* state = NewScript<GUIStyleState>();
        CallInternal<Calls::GUIStyleState_Init>(state);
        ASSERT_NE(state->m_Ptr, nullptr);
        const ::GUIStyleState& record = *static_cast<::GUIStyleState*>(state->m_Ptr);
        EXPECT_EQ(record.m_TextColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(CallInternal<Calls::GUIStyleState_GetBackgroundInternal>(state), nullptr);

        Color colour = Color::Make(0.25f, 0.5f, 0.75f, 0.5f);
        CallInternal<Calls::GUIStyleState_INTERNAL_set_textColor>(state, colour);
        EXPECT_EQ(record.m_TextColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 0.5f));

        // A null texture clears the background's instance ID.
        static_cast<::GUIStyleState*>(state->m_Ptr)->m_Background.m_InstanceID = 77;
        CallInternal<Calls::GUIStyleState_SetBackgroundInternal>(state, nullptr);
        EXPECT_EQ(record.m_Background.m_InstanceID, 0);
        CallInternal<Calls::GUIStyleState_Cleanup>(state);
        EXPECT_EQ(state->m_Ptr, nullptr);
    }

    TEST(IMGUIBindings, TheUtilityReadsAndWritesTheSharedGUIState)
    {
        IMGUIState& state = GetIMGUIState();
        const int32_t hot = state.m_Shared->m_HotControl;
        CallInternal<Calls::GUIUtility_Internal_SetHotControl>(42);
        EXPECT_EQ(state.m_Shared->m_HotControl, 42);
        EXPECT_EQ(CallInternal<Calls::GUIUtility_Internal_GetHotControl>(), 42);
        CallInternal<Calls::GUIUtility_Internal_SetHotControl>(hot);

        const int32_t keyboard = state.m_KeyboardControl;
        CallInternal<Calls::GUIUtility_set_keyboardControl>(7);
        EXPECT_EQ(CallInternal<Calls::GUIUtility_get_keyboardControl>(), 7);
        state.m_KeyboardControl = keyboard;

        CallInternal<Calls::GUIUtility_set_mouseUsed>(true);
        EXPECT_EQ(state.m_MouseUsed, 1);
        CallInternal<Calls::GUIUtility_set_mouseUsed>(false);
        EXPECT_EQ(state.m_MouseUsed, 0);

        state.m_GUIDepth = 3;
        EXPECT_EQ(CallInternal<Calls::GUIUtility_Internal_GetGUIDepth>(), 3);
        state.m_GUIDepth = 0;
        EXPECT_FLOAT_EQ(CallInternal<Calls::GUIUtility_Internal_GetPixelsPerPoint>(), state.m_PixelsPerPoint);
        EXPECT_FLOAT_EQ(CallInternal<Calls::GUISettings_Internal_GetCursorFlashSpeed>(), 2.0f);
        EXPECT_EQ(CallInternal<Calls::GUIUtility_Internal_GetDefaultSkin>(0), nullptr);
    }

    TEST(IMGUIBindings, AClipPushedFromScriptIsTheStacksTopUntilPopped)
    {
        // Scripts push inside a GUI pass, which starts the stack with the screen's entry.
        IMGUIState& state = GetIMGUIState();
        state.m_ClipStack.Begin(state.GetCurrentEvent());
        const int32_t depth = state.m_ClipStack.GetCount();
        Rect screenRect = Rect::Make(10.0f, 20.0f, 200.0f, 100.0f);
        Vector2 scroll = Vector2::Make(0.0f, 0.0f);
        Vector2 render = Vector2::Make(0.0f, 0.0f);
        CallInternal<Calls::GUIClip_INTERNAL_CALL_Push>(screenRect, scroll, render, false);
        ASSERT_EQ(state.m_ClipStack.GetCount(), depth + 1);
        EXPECT_EQ(state.m_ClipStack.GetTop()->rect, Rectf(10.0f, 20.0f, 200.0f, 100.0f));
        CallInternal<Calls::GUIClip_Pop>();
        EXPECT_EQ(state.m_ClipStack.GetCount(), depth);
        state.m_ClipStack.End(state.GetCurrentEvent());
    }

    Event* NewEvent()
    {
        Event* event = NewScript<Event>();
        CallInternal<Calls::Event_Init>(event);
        return event;
    }

    TEST(IMGUIBindings, AFreshEventIsIgnoredAndEveryFieldRoundTrips)
    {
        Event* event = NewEvent();
        ASSERT_NE(event->m_Ptr, nullptr);
        EXPECT_EQ(CallInternal<Calls::Event_get_rawType>(event), EventType::Ignore);

        CallInternal<Calls::Event_set_type>(event, EventType::KeyDown);
        CallInternal<Calls::Event_set_button>(event, 2);
        CallInternal<Calls::Event_set_clickCount>(event, 3);
        CallInternal<Calls::Event_set_pressure>(event, 0.5f);
        CallInternal<Calls::Event_set_character>(event, u'\u00e9');
        CallInternal<Calls::Event_set_keyCode>(event, static_cast<KeyCode>(278));
        CallInternal<Calls::Event_set_modifiers>(event, static_cast<EventModifiers>(2 | 64));
        Vector2 position = Vector2::Make(12.0f, 34.0f);
        Vector2 delta = Vector2::Make(-1.0f, 2.5f);
        CallInternal<Calls::Event_INTERNAL_CALL_Internal_SetMousePosition>(event, position);
        CallInternal<Calls::Event_INTERNAL_CALL_Internal_SetMouseDelta>(event, delta);

        EXPECT_EQ(CallInternal<Calls::Event_get_rawType>(event), EventType::KeyDown);
        EXPECT_EQ(CallInternal<Calls::Event_get_button>(event), 2);
        EXPECT_EQ(CallInternal<Calls::Event_get_clickCount>(event), 3);
        EXPECT_FLOAT_EQ(CallInternal<Calls::Event_get_pressure>(event), 0.5f);
        EXPECT_EQ(CallInternal<Calls::Event_get_character>(event), u'\u00e9');
        EXPECT_EQ(static_cast<int32_t>(CallInternal<Calls::Event_get_keyCode>(event)), 278);
        EXPECT_EQ(static_cast<int32_t>(CallInternal<Calls::Event_get_modifiers>(event)), 66);
        Vector2 read = Vector2::Make(0, 0);
        CallInternal<Calls::Event_Internal_GetMousePosition>(event, read);
        EXPECT_EQ(read.x, 12.0f);
        EXPECT_EQ(read.y, 34.0f);
        CallInternal<Calls::Event_Internal_GetMouseDelta>(event, read);
        EXPECT_EQ(read.x, -1.0f);
        EXPECT_EQ(read.y, 2.5f);

        // A copy owns its own record; Use marks only the original.
        Event* copy = NewScript<Event>();
        CallInternal<Calls::Event_InitCopy>(copy, event);
        ASSERT_NE(copy->m_Ptr, event->m_Ptr);
        CallInternal<Calls::Event_Use>(event);
        EXPECT_EQ(CallInternal<Calls::Event_get_rawType>(event), EventType::Used);
        EXPECT_EQ(CallInternal<Calls::Event_get_rawType>(copy), EventType::KeyDown);
        EXPECT_EQ(static_cast<int32_t>(CallInternal<Calls::Event_get_keyCode>(copy)), 278);

        // Scripts cannot set a command name; one the engine gave is read.
        CallInternal<Calls::Event_set_commandName>(event, Tarmic::StringNew(u"Copy"));
        EXPECT_EQ(Tarmic::StringToUTF8(CallInternal<Calls::Event_get_commandName>(event)), "");
        static_cast<InputEvent*>(copy->m_Ptr)->SetCommandName("Paste");
        EXPECT_EQ(Tarmic::StringToUTF8(CallInternal<Calls::Event_get_commandName>(copy)), "Paste");

        // Copying an event into itself keeps its values.
        CallInternal<Calls::Event_InitCopy>(copy, copy);
        EXPECT_EQ(Tarmic::StringToUTF8(CallInternal<Calls::Event_get_commandName>(copy)), "Paste");
        EXPECT_EQ(CallInternal<Calls::Event_get_button>(copy), 2);

        CallInternal<Calls::Event_Cleanup>(copy);
        CallInternal<Calls::Event_Cleanup>(event);
        EXPECT_EQ(event->m_Ptr, nullptr);
        CallInternal<Calls::Event_Cleanup>(nullptr); // frees nothing
    }

    TEST(IMGUIBindings, AnEventWithoutARecordRaisesGetRef)
    {
        Event* bare = NewScript<Event>();
        Event* event = NewEvent();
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

    TEST(IMGUIBindings, AMouseDownOutsideTheClipReadsIgnoredButKeepsItsRawType)
    {
        IMGUIState& state = GetIMGUIState();
        ASSERT_EQ(state.m_Shared->m_HotControl, 0);
        InputEvent pointer;
        pointer.type = 0;
        pointer.mousePosition = Vector2f(5.0f, 5.0f);
        state.SetCurrentEventPointer(&pointer);
        state.m_ClipStack.Begin(pointer);
        Rect clip = Rect::Make(100.0f, 100.0f, 50.0f, 50.0f);
        Vector2 none = Vector2::Make(0.0f, 0.0f);
        CallInternal<Calls::GUIClip_INTERNAL_CALL_Push>(clip, none, none, false);
        ASSERT_FALSE(state.m_ClipStack.IsMouseInside());

        Event* event = NewEvent();
        CallInternal<Calls::Event_set_type>(event, EventType::MouseDown);
        EXPECT_EQ(CallInternal<Calls::Event_get_type>(event), EventType::Ignore);
        EXPECT_EQ(CallInternal<Calls::Event_GetTypeForControl>(event, 5), EventType::Ignore);
        EXPECT_EQ(CallInternal<Calls::Event_get_rawType>(event), EventType::MouseDown);
        CallInternal<Calls::Event_set_type>(event, EventType::Repaint);
        EXPECT_EQ(CallInternal<Calls::Event_get_type>(event), EventType::Repaint);

        state.m_Enabled = 0;
        CallInternal<Calls::Event_set_type>(event, EventType::KeyDown);
        EXPECT_EQ(CallInternal<Calls::Event_get_type>(event), EventType::Ignore);
        state.m_Enabled = 1;

        CallInternal<Calls::GUIClip_Pop>();
        state.m_ClipStack.End(pointer);
        state.SetCurrentEventPointer(nullptr);
        CallInternal<Calls::Event_Cleanup>(event);
    }

    TEST(IMGUIBindings, PopEventDrainsTheQueueOldestFirstAndSetNativeEventMakesAnEventCurrent)
    {
        GUIEventManager& queue = GetGUIEventManager();
        queue.Clear();
        InputEvent first;
        first.type = 4;
        first.keyCode = 97;
        InputEvent second;
        second.type = 0;
        second.button = 1;
        queue.QueueEvent(first);
        queue.QueueEvent(second);
        EXPECT_EQ(CallInternal<Calls::Event_GetEventCount>(), 2);

        Event* event = NewEvent();
        ASSERT_TRUE(CallInternal<Calls::Event_PopEvent>(event));
        EXPECT_EQ(CallInternal<Calls::Event_get_rawType>(event), EventType::KeyDown);
        EXPECT_EQ(static_cast<int32_t>(CallInternal<Calls::Event_get_keyCode>(event)), 97);
        ASSERT_TRUE(CallInternal<Calls::Event_PopEvent>(event));
        EXPECT_EQ(CallInternal<Calls::Event_get_button>(event), 1);
        EXPECT_FALSE(CallInternal<Calls::Event_PopEvent>(event));
        EXPECT_EQ(CallInternal<Calls::Event_GetEventCount>(), 0);
        EXPECT_EQ(CallInternal<Calls::Event_get_button>(event), 1) << "an empty queue leaves the event alone";

        IMGUIState& state = GetIMGUIState();
        CallInternal<Calls::Event_Internal_SetNativeEvent>(event->m_Ptr);
        EXPECT_EQ(&state.GetCurrentEvent(), event->m_Ptr);
        // An event adopted by pointer reads the same record.
        Event* adopted = NewScript<Event>();
        CallInternal<Calls::Event_InitPtr>(adopted, event->m_Ptr);
        EXPECT_EQ(adopted->m_Ptr, event->m_Ptr);
        CallInternal<Calls::Event_Internal_SetNativeEvent>(nullptr);
        CallInternal<Calls::Event_Cleanup>(event);
    }

    // The only test that writes the copy buffer: it sees the process's empty start.
    TEST(IMGUIBindings, TheCopyBufferStartsEmptyAndKeepsTheLastText)
    {
        auto read = [] { return Tarmic::StringToUTF8(CallInternal<Calls::GUIUtility_get_systemCopyBuffer>()); };
        EXPECT_EQ(read(), "");
        CallInternal<Calls::GUIUtility_set_systemCopyBuffer>(Tarmic::StringNew(u"puck \u00e9"));
        EXPECT_EQ(read(), "puck \xC3\xA9");
        EXPECT_EQ(read(), "puck \xC3\xA9");
        CallInternal<Calls::GUIUtility_set_systemCopyBuffer>(nullptr);
        EXPECT_EQ(read(), "");
    }
}
