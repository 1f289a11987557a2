// Window functions as the engine runs them: the window's skin inside and the surrounding one after,
// the fixed size of a forced rect during Layout, the laid-out window's stack set up on Layout and
// rewound on later events, the entries' pass check, and the laid-out text field measured with the
// input method's composition.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "tests/Scripts/Engine/IMGUI/IMGUIPassSupport.h"
#include "tests/Scripts/Engine/IMGUI/TextFieldTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace GUIWindowTests
{
    using OrvixEngine::EventType;
    using OrvixEngine::GUI;
    using OrvixEngine::GUILayout;
    using OrvixEngine::GUILayoutStack;
    using OrvixEngine::GUILayoutUtility;
    using OrvixEngine::GUILayoutWindowLayoutAdapter;
    using OrvixEngine::GUISkin;
    using OrvixEngine::GUIStyle;
    using OrvixEngine::GUIUtility;
    using OrvixEngine::GUIWindowFunction;
    using OrvixEngine::Rect;
    using namespace IMGUIPassSupport;

    // What the window functions of a test see, read by a plain function the delegates call.
    std::function<void(int32_t)>& WindowBody()
    {
        // The body lives in static storage because the delegate's lambda captures nothing and has
        // no other way to reach a test's code. It starts empty, and calling an empty std::function
        // throws, so a test sets it before a window runs.
        static std::function<void(int32_t)> s_Body;
        return s_Body;
    }

    // The delegate looks the body up at the moment of the call, not when it is made, so a test can
    // swap the body between two windows, even inside one pass.
    GUIWindowFunction* WindowFunction()
    {
        return GUIWindowFunction::FromLambda([](int32_t id) { WindowBody()(id); });
    }

    // Allocation, construction and enabling are separate steps here and run in this order. The log
    // capture holds whatever is logged while the skin is set up, until the function returns. The
    // caller destroys the skin.
    GUISkin* NewSkin()
    {
        LogCapture quiet;
        GUISkin* skin = static_cast<GUISkin*>(Tarmic::ObjectNew(GUISkin::Class()));
        skin->Construct();
        skin->OnEnable();
        return skin;
    }

    class ScriptGUIWindow : public testing::Test
    {
    protected:
        // Bodies capture the test's locals by reference while the static holder outlives them, so
        // the body is dropped before the next test could call it.
        void TearDown() override { WindowBody() = nullptr; }

        // The window as the engine runs it for one event of the owner's pass; the owner's layout is
        // selected again afterwards, as the engine's window processing leaves it.
        void RunWindow(EventType type, GUIWindowFunction* function, int32_t id, GUISkin* skin, bool forceRect, Rect rect)
        {
            // RunPass answers the exception raised in the pass, so null means the window ran
            // through. A failed ASSERT here leaves only this helper, and the calling test goes on.
            ASSERT_EQ(RunPass(m_Owner, type, [&] {
                GUI::set_skin(m_Fakes.Services().skin);
                GUI::CallWindowDelegate(function, id, skin, forceRect ? 1 : 0, rect.get_width(), rect.get_height(), GUIStyle::get_none());
                // The call leaves the window's layout selected, so without this line the pass
                // would end with the window's layout current instead of the owner's.
                GUILayoutUtility::SelectState(m_Owner.instanceID, false);
            }), nullptr);
        }

        // One owner serves all passes of a test, so its control state and instance ID carry over
        // from the Layout pass to the events after it.
        Owner m_Owner;
        TextFieldTestSupport::FakeServicesScope m_Fakes;
    };

    TEST_F(ScriptGUIWindow, AWindowSeesItsOwnSkinAndTheSurroundingGUIItsSkinAfterwards)
    {
        GUISkin* windowSkin = NewSkin();
        GUISkin* outside = nullptr;
        GUISkin* inside = nullptr;
        GUISkin* after = nullptr;
        GUISkin* insideDefault = nullptr;
        WindowBody() = [&](int32_t) { inside = GUI::get_skin(); };
        ASSERT_EQ(RunPass(m_Owner, EventType::Repaint, [&] {
            GUI::set_skin(m_Fakes.Services().skin);
            outside = GUI::get_skin();
            GUI::CallWindowDelegate(WindowFunction(), 3, windowSkin, 0, 100, 50, GUIStyle::get_none());
            after = GUI::get_skin();
            // The surrounding skin is changed to the window's first. A window without a skin that
            // merely inherited its surroundings would then report windowSkin, and the check
            // against the default skin would catch it.
            GUI::set_skin(windowSkin);
            WindowBody() = [&](int32_t) { insideDefault = GUI::get_skin(); };
            GUI::CallWindowDelegate(WindowFunction(), 3, nullptr, 0, 100, 50, GUIStyle::get_none());
        }), nullptr);
        EXPECT_EQ(outside, m_Fakes.Services().skin);
        EXPECT_EQ(inside, windowSkin);
        EXPECT_EQ(after, outside);
        EXPECT_EQ(insideDefault, GUIUtility::GetDefaultSkin()) << "a window without a skin takes the default one";
        OrvixEngine::Object::DestroyImmediate(windowSkin);
    }

    TEST_F(ScriptGUIWindow, AForcedRectFixesTheWindowsTopLevelSizeDuringLayoutOnly)
    {
        struct Seen
        {
            // No real size is -1, so a body that never ran cannot pass for one that saw the forced
            // size.
            float minWidth = -1, maxWidth = -1, minHeight = -1, maxHeight = -1;
            int32_t windowID = 0;
        };
        Seen seen;
        WindowBody() = [&](int32_t) {
            // While the window function runs, the current layout's top level is the window's own
            // stack. The values are copied out here because another layout is selected once the
            // window is done.
            GUILayoutStack* top = GUILayoutUtility::current->topLevel;
            seen = { top->minWidth, top->maxWidth, top->minHeight, top->maxHeight, top->windowID };
        };
        // Only the width 120 and the height 80 reach the window call; the position 10, 20 plays no
        // part in the expected sizes.
        const Rect rect = Rect::Make(10, 20, 120, 80);
        RunWindow(EventType::Layout, WindowFunction(), 11, nullptr, true, rect);
        EXPECT_EQ(seen.windowID, 11);
        EXPECT_FLOAT_EQ(seen.minWidth, 120.0f);
        EXPECT_FLOAT_EQ(seen.maxWidth, 120.0f);
        EXPECT_FLOAT_EQ(seen.minHeight, 80.0f);
        EXPECT_FLOAT_EQ(seen.maxHeight, 80.0f);

        // The same rect is passed again with the flag at 0 and under a new ID, so nothing set up
        // for window 11 can supply the sizes.
        RunWindow(EventType::Layout, WindowFunction(), 12, nullptr, false, rect);
        EXPECT_EQ(seen.windowID, 12);
        EXPECT_NE(seen.maxWidth, 120.0f) << "without the flag the window's stack has no fixed size";
        EXPECT_NE(seen.maxHeight, 80.0f);
    }

    TEST_F(ScriptGUIWindow, ALaidOutWindowSetsUpItsStackOnLayoutAndRewindsItOnEveryLaterEvent)
    {
        const Rect screenRect = Rect::Make(30, 40, 200, 100);
        std::vector<Rect> buttons;
        // Starting at true makes the final check mean something: it turns false only if the body
        // ran and both buttons answered false.
        bool clicked = true;
        WindowBody() = [&](int32_t) {
            // The second button is reached only when the first answers false. No press is sent in
            // this test, so both are called on each event and the entries stay the same from
            // Layout to Repaint.
            clicked = GUILayout::Button(Tarmic::StringNew(u"one"), nullptr) || GUILayout::Button(Tarmic::StringNew(u"two"), nullptr);
            // Layout is where the entries are recorded, so their rects are read on Repaint, when
            // the placement has been worked out.
            if (OrvixEngine::Event::get_current()->get_type() == EventType::Repaint)
            {
                OrvixEngine::GUILayoutStack::ItemList* children = GUILayoutUtility::current->topLevel->children;
                for (int32_t i = 0; i < children->get_Count(); ++i)
                    buttons.push_back(children->get_Item(i)->rect);
            }
        };
        GUILayoutWindowLayoutAdapter* adapter = GUILayoutWindowLayoutAdapter::New(WindowFunction(), screenRect, nullptr, GUIStyle::get_none());
        // The delegate is bound to the adapter object and to its one-argument method found by
        // name, so calling it goes through the adapter before it reaches the window function.
        GUIWindowFunction* bound =
            GUIWindowFunction::FromMethod(adapter, Tarmic::ClassGetMethodFromName(GUILayoutWindowLayoutAdapter::Class(), "DoWindow", 1));

        GUILayoutStack* top = nullptr;
        // This pass is written out instead of using RunWindow because the window's stack has to be
        // picked up after the call and before the owner's layout is selected again.
        TarmicObject* raised = RunPass(m_Owner, EventType::Layout, [&] {
            GUI::set_skin(m_Fakes.Services().skin);
            GUI::CallWindowDelegate(bound, 14, m_Fakes.Services().skin, 0, 0, 0, GUIStyle::get_none());
            top = GUILayoutUtility::current->topLevel;
            GUILayoutUtility::SelectState(m_Owner.instanceID, false);
        });
        // The message on the right is evaluated only when the assertion fails, so a null exception
        // is never read for its text.
        ASSERT_EQ(raised, nullptr) << Tarmic::StringToUTF8(static_cast<System::Exception*>(raised)->get_Message());
        ASSERT_NE(top, nullptr);
        EXPECT_TRUE(top->isWindow);
        EXPECT_EQ(top->windowID, 14);
        EXPECT_TRUE(top->resetOrigin);
        EXPECT_EQ(top->get_style(), GUIStyle::get_none());
        // Two repaints follow a single Layout. Each must start from the first entry again, or the
        // second would have no recorded entries left to hand out. Two buttons in two passes give
        // four rects, with 0 and 1 matching 2 and 3.
        for (int repaint = 0; repaint < 2; ++repaint)
            RunWindow(EventType::Repaint, bound, 14, m_Fakes.Services().skin, false, screenRect);
        ASSERT_EQ(buttons.size(), 4u) << "both repaints handed out the two recorded buttons";
        EXPECT_EQ(buttons[0], buttons[2]);
        EXPECT_EQ(buttons[1], buttons[3]);
        EXPECT_FALSE(clicked);

        // The adapter skips a missing function.
        GUILayoutWindowLayoutAdapter* empty = GUILayoutWindowLayoutAdapter::New(nullptr, screenRect, nullptr, GUIStyle::get_none());
        // The pass must end without an exception, which RunWindow checks itself.
        RunWindow(EventType::Layout,
            GUIWindowFunction::FromMethod(empty, Tarmic::ClassGetMethodFromName(GUILayoutWindowLayoutAdapter::Class(), "DoWindow", 1)), 15,
            nullptr, false, screenRect);
    }

    TEST_F(ScriptGUIWindow, WindowEntriesOutsideAPassRaiseTheArgumentException)
    {
        // A depth of zero is the state outside any GUI pass, which the entries below have to
        // refuse.
        GetIMGUIState().m_GUIDepth = 0;
        const Rect rect = Rect::Make(0, 0, 10, 10);
        // The unary plus turns each captureless lambda into a plain function pointer. Three
        // lambdas have three different types, and a braced list in a range-for needs a single one.
        for (auto call : { +[](Rect r) { GUI::Window(1, r, nullptr, OrvixEngine::GUIContent::get_none(), GUIStyle::get_none()); },
                 +[](Rect r) { GUI::ModalWindow(1, r, nullptr, Tarmic::StringNew(u"t"), GUIStyle::get_none()); },
                 +[](Rect r) { GUILayout::Window(1, r, nullptr, Tarmic::StringNew(u"t"), nullptr); } })
        {
            TarmicObject* raised = Tarmic::CatchAtBoundary([&] { call(rect); });
            ASSERT_NE(raised, nullptr);
            // The class is compared exactly, so a derived exception, such as one for a null
            // argument, would not pass for the pass check's own.
            EXPECT_EQ(raised->GetClass(), System::ArgumentException::Class())
                << Tarmic::StringToUTF8(static_cast<System::Exception*>(raised)->get_Message());
        }
    }

    TEST_F(ScriptGUIWindow, ALaidOutTextFieldIsMeasuredWithTheCompositionWhileItHasTheKeyboard)
    {
        ScreenScope screen;
        TextFieldTestSupport::FakeServices& fakes = m_Fakes.Services();
        fakes.platform = 2;
        GUIUtility::set_keyboardControl(0);
        TarmicString* answer = nullptr;
        float width = 0.0f;
        const auto field = [&] {
            GUI::set_skin(fakes.skin);
            answer = GUILayout::TextField(Tarmic::StringNew(u"ab"), -1, GUIStyle::get_none(), nullptr);
            // The width is taken from the entry on Layout only, so the value checked after the
            // press still comes from the Layout pass before it, when the field had no keyboard.
            if (OrvixEngine::Event::get_current()->get_type() == EventType::Layout)
                width = GUILayoutUtility::current->topLevel->children->get_Item(0)->maxWidth;
        };
        fakes.composition = u"xyz";
        // The press at 5, 5 falls inside the field and gives it the keyboard. Each character is 10
        // wide, so "ab" alone measures 20.
        RunLayoutThen(m_Owner, EventType::MouseDown, field, Vector2f(5.0f, 5.0f));
        EXPECT_FLOAT_EQ(width, 20.0f) << "a field without the keyboard measures its text only";
        ASSERT_NE(GUIUtility::get_keyboardControl(), 0) << "the press gave the field the keyboard";
        // With the keyboard held, the same field is measured as "ab" plus "xyz", five characters
        // and so 50.
        RunPass(m_Owner, EventType::Layout, field);
        EXPECT_FLOAT_EQ(width, 50.0f);
        EXPECT_EQ(TextFieldTestSupport::Units(answer), u"ab") << "the composition is measured, not answered";
        GUIUtility::set_keyboardControl(0);
    }
}
