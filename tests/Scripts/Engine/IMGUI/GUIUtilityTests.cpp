// The utility's guard against GUI calls outside a pass, the early exit of a pass, control IDs, the
// hot and keyboard controls and the clip stack, as scripts reach them.
#include <gtest/gtest.h>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/IMGUIModule/IMGUIState.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"

namespace IMGUIScriptFixtures
{
    // An exit-GUI exception by inheritance only.
    TARMIC_PLAIN_EXCEPTION(LateExit, OrvixEngine::ExitGUIException, "IMGUIScriptTests")
}
TARMIC_REGISTER_CLASS("IMGUIScriptTests.dll", IMGUIScriptFixtures::LateExit)

namespace
{
    using OrvixEngine::ExitGUIException;
    using OrvixEngine::FocusType;
    using OrvixEngine::GUIUtility;

    // T decides the runtime class, while the pointer handed back is of the base type. No
    // constructor is called here; the inner exception is written straight into its field and is
    // null unless given.
    template<class T>
    System::Exception* NewException(System::Exception* inner = nullptr)
    {
        System::Exception* exception = static_cast<System::Exception*>(Tarmic::ObjectNew(T::Class()));
        exception->_innerException = inner;
        return exception;
    }

    TEST(ScriptGUIUtility, AGUICallOutsideAPassRaisesAndInsideItDoesNot)
    {
        IMGUIState& state = GetIMGUIState();
        // The depth is set by hand and no pass is run, which shows that the guard goes by this
        // counter: zero raises, one does not.
        state.m_GUIDepth = 0;
        TarmicObject* raised = Tarmic::CatchAtBoundary([] { GUIUtility::RequireGUIPass(); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::ArgumentException::Class());
        state.m_GUIDepth = 1;
        EXPECT_EQ(Tarmic::CatchAtBoundary([] { GUIUtility::RequireGUIPass(); }), nullptr);
        // The state is shared by the whole process, so leaving the depth at one would make later
        // tests appear to be inside a pass.
        state.m_GUIDepth = 0;
    }

    TEST(ScriptGUIUtility, OnlyTheExitClassItselfOrAsInnerExceptionEndsAPassEarly)
    {
        struct Case
        {
            const char* what;
            System::Exception* exception;
            // Whether EndGUIFromException accepts the exception as a request to leave the pass
            // early.
            bool claimed;
        };
        // Two rules decide these cases. The class must be exactly the exit class, so a subclass is
        // refused alone or wrapped. Only one inner level is looked at: wrapped once, the exit
        // exception is found, but wrapped twice it lies a level too deep. Null is simply answered
        // with false.
        const Case cases[] = {
            { "null", nullptr, false },
            { "the exit exception", NewException<ExitGUIException>(), true },
            { "wrapping it", NewException<System::InvalidOperationException>(NewException<ExitGUIException>()), true },
            { "a subclass of it", NewException<IMGUIScriptFixtures::LateExit>(), false },
            { "wrapping a subclass", NewException<System::InvalidOperationException>(NewException<IMGUIScriptFixtures::LateExit>()), false },
            { "another exception", NewException<System::InvalidOperationException>(), false },
            { "wrapped twice", NewException<System::Exception>(NewException<System::Exception>(NewException<ExitGUIException>())), false },
        };
        for (const Case& item : cases)
            EXPECT_EQ(GUIUtility::EndGUIFromException(item.exception), item.claimed) << item.what;
    }

    TEST(ScriptGUIUtility, ControlsIDsHotAndKeyboardControlAndTheClipReachTheGUIState)
    {
        IMGUIState& state = GetIMGUIState();
        // Outside an owner every request takes the next permanent ID.
        const int32_t first = GUIUtility::GetControlID(FocusType::Passive);
        // Both requests use the same hint, 5, and still get different IDs, so the hint leads to no
        // reuse here: if the first ID was 10, these are 11 and 12.
        EXPECT_EQ(GUIUtility::GetControlID(5, FocusType::Keyboard), first + 1);
        EXPECT_EQ(GUIUtility::GetControlID(5, FocusType::Keyboard, OrvixEngine::Rect::Make(0, 0, 1, 1)), first + 2);

        // The hot control lies in the part of the state reached through m_Shared, while the
        // keyboard control is a field of the state itself. Its old value is put back once the
        // setter has been checked.
        const int32_t hot = state.m_Shared->m_HotControl;
        GUIUtility::set_hotControl(31);
        EXPECT_EQ(GUIUtility::get_hotControl(), 31);
        EXPECT_EQ(state.m_Shared->m_HotControl, 31);
        GUIUtility::set_hotControl(hot);
        GUIUtility::set_keyboardControl(12);
        EXPECT_EQ(state.m_KeyboardControl, 12);
        EXPECT_EQ(GUIUtility::get_keyboardControl(), 12);
        GUIUtility::set_keyboardControl(0);
        EXPECT_EQ(GUIUtility::get_pixelsPerPoint(), state.m_PixelsPerPoint);
        GUIUtility::set_mouseUsed(true);
        EXPECT_EQ(state.m_MouseUsed, 1);
        GUIUtility::set_mouseUsed(false);
        EXPECT_EQ(GUIUtility::GetDefaultSkin(), nullptr) << "without built-in resources there is no default skin";

        // No pass is run here, so the clip stack has to be opened by hand and closed again with
        // End. The depth is read after Begin, so that entries made by the opening itself do not
        // count.
        state.m_ClipStack.Begin(state.GetCurrentEvent());
        const int32_t depth = state.m_ClipStack.GetCount();
        OrvixEngine::GUIClip::Push(OrvixEngine::Rect::Make(5, 6, 7, 8), OrvixEngine::Vector2::Make(0, 0), OrvixEngine::Vector2::Make(0, 0), false);
        EXPECT_EQ(state.m_ClipStack.GetCount(), depth + 1);
        EXPECT_EQ(state.m_ClipStack.GetTop()->rect, Rectf(5, 6, 7, 8));
        // Each Push needs its Pop before End; the count returning to its earlier value shows that
        // the pair left nothing behind.
        OrvixEngine::GUIClip::Pop();
        EXPECT_EQ(state.m_ClipStack.GetCount(), depth);
        state.m_ClipStack.End(state.GetCurrentEvent());
    }
}
