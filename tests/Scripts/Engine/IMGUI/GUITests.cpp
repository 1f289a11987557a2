// The script GUI controls inside and outside a GUI pass, the pass's begin and end calls, and the
// contents they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "tests/Scripts/Engine/IMGUI/IMGUIPassSupport.h"
#include "tests/Support/LogCapture.h"

namespace ScriptGUITests
{
    using OrvixEngine::EventType;
    using OrvixEngine::FocusType;
    using OrvixEngine::GUI;
    using OrvixEngine::GUIContent;
    using OrvixEngine::GUIStyle;
    using OrvixEngine::GUIUtility;
    using OrvixEngine::Rect;
    using namespace IMGUIPassSupport;

    // Comparisons in these tests go through StringEquals, because EXPECT_EQ on two TarmicString
    // pointers would compare addresses and not characters.
    TarmicString* Text(const char16_t* text) { return Tarmic::StringNew(text); }

    TEST(ScriptGUI, ContentsConstructTheirFieldsAndTheScratchContentIsSharedUntilCleared)
    {
        GUIContent* empty = GUIContent::New();
        EXPECT_TRUE(Tarmic::StringEquals(empty->get_text(), Text(u"")));
        EXPECT_TRUE(Tarmic::StringEquals(empty->get_tooltip(), Text(u"")));
        EXPECT_EQ(empty->get_image(), nullptr);

        GUIContent* named = GUIContent::New(Text(u"play"));
        EXPECT_TRUE(Tarmic::StringEquals(named->get_text(), Text(u"play")));
        EXPECT_TRUE(Tarmic::StringEquals(named->get_tooltip(), Text(u"")));
        named->set_tooltip(Text(u"starts"));
        // The tooltip is set before this copy and the text is changed after it. The copy must
        // therefore carry "starts" along and keep "play", which shows that it holds its own fields
        // and no link to its source.
        GUIContent* copy = GUIContent::New(named);
        named->set_text(Text(u"changed"));
        EXPECT_TRUE(Tarmic::StringEquals(copy->get_text(), Text(u"play")));
        EXPECT_TRUE(Tarmic::StringEquals(copy->get_tooltip(), Text(u"starts")));
        // The cast picks the overload: New takes a string or a content here, and a bare nullptr
        // would fit both. CatchAtBoundary answers the raised object, or null when nothing was
        // raised, so a non-null answer means that copying from null raises.
        EXPECT_NE(Tarmic::CatchAtBoundary([] { GUIContent::New(static_cast<GUIContent*>(nullptr)); }), nullptr);

        GUIContent* first = GUIContent::TempText(Text(u"one"));
        // The tooltip is planted so that the next TempText has something to reset. Without it, the
        // check for an empty tooltip below would pass even if only the text were rewritten.
        first->set_tooltip(Text(u"left over"));
        GUIContent* second = GUIContent::TempText(Text(u"two"));
        EXPECT_EQ(first, second) << "string overloads reuse one scratch content";
        EXPECT_TRUE(Tarmic::StringEquals(second->get_text(), Text(u"two")));
        EXPECT_TRUE(Tarmic::StringEquals(second->get_tooltip(), Text(u"")));
        // Both pointers still refer to the scratch content after the clearing, but its text is now
        // null, where a newly built content has an empty string. Whoever takes a content from
        // TempText must be done with it before this call.
        GUIContent::ClearTempContents();
        EXPECT_EQ(second->get_text(), nullptr);
        EXPECT_NE(GUIContent::get_none(), second);
        EXPECT_TRUE(Tarmic::StringEquals(GUIContent::get_none()->get_text(), Text(u"")));
    }

    TEST(ScriptGUI, ControlsOutsideAPassRaiseTheArgumentExceptionBeforeTakingAnID)
    {
        GetIMGUIState().m_GUIDepth = 0;
        // Taking an ID works even at depth zero, which is what lets the test measure the calls in
        // between.
        const int32_t before = GUIUtility::GetControlID(FocusType::Passive);
        const Rect rect = Rect::Make(0, 0, 10, 10);
        // The unary plus turns each captureless lambda into a plain function pointer. The six
        // lambdas have six different types otherwise, and the braced list needs a single element
        // type.
        for (auto call : { +[](Rect r) { GUI::Box(r, GUIContent::get_none(), GUIStyle::get_none()); },
                 +[](Rect r) { GUI::Label(r, Text(u"x")); },
                 +[](Rect r) { GUI::RepeatButton(r, GUIContent::get_none(), GUIStyle::get_none(), FocusType::Passive); },
                 +[](Rect r) { GUI::BeginGroup(r, GUIContent::get_none(), GUIStyle::get_none()); },
                 +[](Rect) { GUI::EndClip(); }, +[](Rect) { GUI::get_skin(); } })
        {
            TarmicObject* raised = Tarmic::CatchAtBoundary([&] { call(rect); });
            ASSERT_NE(raised, nullptr);
            // The class is compared exactly, so an exception derived from ArgumentException would
            // fail here.
            EXPECT_EQ(raised->GetClass(), System::ArgumentException::Class());
        }
        // Outside a pass the IDs simply count up. If the first request gave 7, this one must give
        // 8, because a control that took an ID before raising would push it to 9 or more.
        EXPECT_EQ(GUIUtility::GetControlID(FocusType::Passive), before + 1);
    }

    TEST(ScriptGUI, ARepeatButtonAnswersWhileHeldInsideAndOnAReleaseInside)
    {
        Owner owner;
        const Rect rect = Rect::Make(10, 10, 50, 20);
        const Vector2f inside(20.0f, 15.0f);
        const Vector2f outside(200.0f, 200.0f);
        // It starts true so that the false expected from the first step has to come from the
        // button.
        bool answer = true;
        const auto button = [&] { answer = GUI::RepeatButton(rect, GUIContent::get_none(), GUIStyle::get_none(), FocusType::Passive); };

        struct Step
        {
            EventType type;
            Vector2f mouse;
            // What RepeatButton returned in the step's own pass; the next field tells whether a
            // control is still hot once that pass is over.
            bool answer;
            bool hot;
        };
        // The press makes the button hot but answers false. While it stays hot, each repaint
        // answers by the pointer alone: true inside, false outside, true again on return. The
        // release inside answers true and drops the hot control, so the last repaint answers false
        // although the pointer has not moved.
        const Step pressedAndReleasedInside[] = {
            { EventType::MouseDown, inside, false, true },
            { EventType::Repaint, inside, true, true },
            { EventType::Repaint, outside, false, true },
            { EventType::Repaint, inside, true, true },
            { EventType::MouseUp, inside, true, false },
            { EventType::Repaint, inside, false, false },
        };
        // A release outside also drops the hot control, but it answers false.
        const Step releasedOutside[] = {
            { EventType::MouseDown, inside, false, true },
            { EventType::MouseUp, outside, false, false },
        };
        // The two arrays differ in length and so in type; copying them into vectors gives the loop
        // one element type.
        for (const auto& steps : { std::vector<Step>(std::begin(pressedAndReleasedInside), std::end(pressedAndReleasedInside)),
                 std::vector<Step>(std::begin(releasedOutside), std::end(releasedOutside)) })
        {
            for (size_t i = 0; i < steps.size(); ++i)
            {
                // Every event is preceded by a layout pass with the same pointer position. The
                // layout pass writes the answer too, but the event's pass overwrites it before it
                // is checked.
                ASSERT_EQ(RunPass(owner, EventType::Layout, button, steps[i].mouse), nullptr);
                ASSERT_EQ(RunPass(owner, steps[i].type, button, steps[i].mouse), nullptr);
                EXPECT_EQ(answer, steps[i].answer) << "step " << i;
                // The button draws its ID from the pass, so the test can only ask whether some
                // control is hot, not which number it has.
                EXPECT_EQ(GUIUtility::get_hotControl() != 0, steps[i].hot) << "step " << i;
            }
        }
        GUIUtility::set_hotControl(0);
    }

    TEST(ScriptGUI, ABoxOfNoContentStillTakesAnID)
    {
        Owner owner;
        int32_t gap = 0;
        ASSERT_EQ(RunPass(owner, EventType::Repaint, [&] {
            const int32_t before = GUIUtility::GetControlID(FocusType::Passive);
            GUI::Box(Rect::Make(0, 0, 5, 5), GUIContent::get_none(), GUIStyle::get_none());
            // The second request counts itself, so two means that the box took exactly one ID:
            // with 10 before it, the box takes 11 and this request 12. A box that skipped its ID
            // when empty would make the IDs of the controls after it depend on its content.
            gap = GUIUtility::GetControlID(FocusType::Passive) - before;
        }), nullptr);
        EXPECT_EQ(gap, 2);
    }

    TEST(ScriptGUI, AGroupClipsAndOnlyAGroupThatShowsSomethingTakesThePointer)
    {
        Owner owner;
        IMGUIState& state = GetIMGUIState();
        // It spans x 30 to 130 and y 40 to 90, so the press at (50, 50) lies inside the group in
        // both cases and only the content decides the outcome.
        const Rect rect = Rect::Make(30, 40, 100, 50);
        struct Case
        {
            const char* what;
            GUIContent* content;
            // The value expected in m_MouseUsed after the pass. Both cases use the empty style, so
            // the content is the one thing that differs.
            int32_t mouseUsed;
        };
        const Case cases[] = {
            { "empty content and style", GUIContent::get_none(), 0 },
            { "a content", GUIContent::New(Text(u"group")), 1 },
        };
        for (const Case& item : cases)
        {
            int32_t depth = 0;
            Rectf top;
            ASSERT_EQ(RunPass(owner, EventType::MouseDown, [&] {
                // Only the growth of the stack is measured, so whatever the pass itself keeps on
                // it does not matter.
                const int32_t before = state.m_ClipStack.GetCount();
                GUI::BeginGroup(rect, item.content, GUIStyle::get_none());
                depth = state.m_ClipStack.GetCount() - before;
                // This has to be read between BeginGroup and EndClip, while the group's clip is on
                // top. The rectangle is copied by value, so it can still be checked after the clip
                // has been popped.
                top = state.m_ClipStack.GetTop()->rect;
                GUI::EndClip();
            }, Vector2f(50.0f, 50.0f)), nullptr) << item.what;
            EXPECT_EQ(depth, 1) << item.what;
            EXPECT_EQ(top, Rectf(30, 40, 100, 50)) << item.what;
            EXPECT_EQ(state.m_MouseUsed, item.mouseUsed) << item.what;
        }
    }

    TEST(ScriptGUI, TheSkinFallsBackToTheDefaultForNullAndDestroyedSkins)
    {
        Owner owner;
        OrvixEngine::GUISkin* destroyed = nullptr;
        {
            // The capture ends with this block, so it covers the construction of the skin and not
            // the passes that follow.
            LogCapture quiet;
            destroyed = static_cast<OrvixEngine::GUISkin*>(Tarmic::ObjectNew(OrvixEngine::GUISkin::Class()));
            destroyed->Construct();
        }
        // The local pointer is not reset by this call, so what set_skin receives below is a
        // non-null reference to a destroyed skin.
        OrvixEngine::Object::DestroyImmediate(destroyed);
        // Both results start at the destroyed skin because the default skin can itself be null.
        // Starting them at nullptr could let the comparisons succeed without the pass having
        // written anything.
        OrvixEngine::GUISkin* seen = destroyed;
        OrvixEngine::GUISkin* fallback = destroyed;
        ASSERT_EQ(RunPass(owner, EventType::Repaint, [&] {
            seen = GUI::get_skin();
            GUI::set_skin(destroyed);
            fallback = GUI::get_skin();
        }), nullptr);
        EXPECT_EQ(seen, GUIUtility::GetDefaultSkin()) << "every pass starts with the default skin";
        EXPECT_EQ(fallback, GUIUtility::GetDefaultSkin());
        EXPECT_NE(fallback, destroyed);
    }

    TEST(ScriptGUI, TheEndOfAPassSelectsTheOwnerAgainClearsTheScratchAndLaysOutOnlyByKind)
    {
        ScreenScope screen;
        // Layout states are kept per owner for the process: this test's owner (and the one after
        // it) are IDs no other test or earlier run of it laid out under, so each case starts empty.
        static int32_t s_NextOwnerID = 90000;
        Owner owner;
        // The counter moves by two because the body also selects instanceID + 1. The first run
        // uses 90000 and 90001, and a repeated run in the same process starts at 90002.
        owner.instanceID = s_NextOwnerID;
        s_NextOwnerID += 2;
        OrvixEngine::GUILayoutState* owned = nullptr;
        Rect placed{};
        GUIContent* scratch = nullptr;
        bool switchOwner = false;
        const auto body = [&] {
            owned = OrvixEngine::GUILayoutUtility::SelectState(owner.instanceID, false);
            // This puts one entry of 40 by 20 into the owner's top-level group. The loop reads its
            // rectangle back as child 0 to see whether the layout was run.
            OrvixEngine::GUILayoutUtility::ReserveRect(40.0f, 20.0f, GUIStyle::get_none(), nullptr);
            // The layout runs on whatever is selected at the end; the owner comes back after it.
            if (switchOwner)
                OrvixEngine::GUILayoutUtility::SelectState(owner.instanceID + 1, false);
            // The pointer is kept past the pass on purpose: a null text afterwards shows that the
            // end of the pass cleared the scratch content.
            scratch = GUIContent::TempText(Text(u"kept?"));
        };
        struct Case
        {
            int32_t kind;
            bool switchOwner;
            float width;
        };
        // Kind 0 leaves the reserved entry at width 0, while kind 1 lays it out to its 40. The
        // first case ends its body with another owner's state selected, so the comparison of the
        // top-level groups holds only if the end of the pass selects this owner again.
        for (const Case item : { Case{ 0, true, 0.0f }, Case{ 0, false, 0.0f }, Case{ 1, false, 40.0f } })
        {
            switchOwner = item.switchOwner;
            ASSERT_EQ(RunPass(owner, EventType::Layout, body, Vector2f(0, 0), item.kind), nullptr);
            EXPECT_EQ(OrvixEngine::GUILayoutUtility::current->topLevel, owned->topLevel) << "kind " << item.kind;
            EXPECT_EQ(scratch->get_text(), nullptr) << "kind " << item.kind;
            placed = owned->topLevel->children->get_Item(0)->rect;
            EXPECT_EQ(placed.m_Width, item.width) << "kind " << item.kind;
        }
    }

    // The caller ends the skin's life with DestroyImmediate. ObjectNew and Construct are separate
    // steps and both are needed here; the log capture lasts until the return.
    OrvixEngine::GUISkin* NewSkin()
    {
        LogCapture quiet;
        OrvixEngine::GUISkin* skin = static_cast<OrvixEngine::GUISkin*>(Tarmic::ObjectNew(OrvixEngine::GUISkin::Class()));
        skin->Construct();
        return skin;
    }

    TEST(ScriptGUI, TheCursorTakesTheSkinsColourEveryRepaintWithoutAFlashAndNeedsASkinOnlyOnRepaints)
    {
        Owner owner;
        OrvixEngine::GUISkin* skin = NewSkin();
        // A period of zero stands for a cursor that does not flash, so three repaints in a row
        // must give the same colour. A colour that alternated would show by the second.
        skin->get_settings()->m_CursorFlashPeriod = 0.0f;
        skin->get_settings()->m_CursorColor = OrvixEngine::Color::Make(0.25f, 0.5f, 0.75f, 1.0f);
        for (int repaint = 0; repaint < 3; ++repaint)
        {
            OrvixEngine::Color color{};
            ASSERT_EQ(RunPass(owner, EventType::Repaint, [&] {
                // The skin is set within each pass because a pass starts with the default one;
                // setting it once before the loop would not last.
                GUI::set_skin(skin);
                color = GUIStyle::CursorFlashColor();
            }), nullptr);
            EXPECT_EQ(color.r, 0.25f);
            EXPECT_EQ(color.a, 1.0f);
        }

        // Without a skin the cursor cannot be coloured: only a repaint gets that far.
        GUIStyle* style = GUIStyle::New();
        // This body sets no skin, so it draws with the default that the pass starts with, and the
        // exception expected on the repaint rests on that default being null.
        const auto cursor = [&] { style->DrawCursor(Rect::Make(0, 0, 10, 10), GUIContent::get_none(), 1, 0); };
        EXPECT_EQ(RunPass(owner, EventType::Layout, cursor), nullptr);
        TarmicObject* raised = RunPass(owner, EventType::Repaint, cursor);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetClass(), System::NullReferenceException::Class());
        OrvixEngine::Object::DestroyImmediate(skin);
    }

    TEST(ScriptGUI, AllStylesOfASkinAreEveryNamedStyleOnce)
    {
        OrvixEngine::GUISkin* skin = NewSkin();
        GUIStyle* custom = GUIStyle::New();
        custom->set_name(Text(u"Custom"));
        GUIStyle* shadow = GUIStyle::New();
        // The name differs from the button's only in case and still takes its place, so names are
        // matched without regard to case. Twenty slots and two custom styles would make 22
        // entries; the replacement brings them to 21.
        shadow->set_name(Text(u"BUTTON"));
        Tarmic::Array<GUIStyle*>* customs = Tarmic::Array<GUIStyle*>::New(2);
        (*customs)[0] = custom;
        (*customs)[1] = shadow;
        skin->set_customStyles(customs);
        std::vector<GUIStyle*> seen;
        System::Collections::IEnumerator* styles = skin->AllStyles();
        // The enumerator is driven through its methods, looked up by name and parameter count on
        // its actual class. MoveNext has to come before each get_Current, since it is what steps
        // to the next style.
        const TarmicMethod* moveNext = Tarmic::ClassFindMethodInHierarchy(styles->GetClass(), "MoveNext", 0);
        const TarmicMethod* current = Tarmic::ClassFindMethodInHierarchy(styles->GetClass(), "get_Current", 0);
        while (Tarmic::CallVirtual<bool>(styles, moveNext))
            seen.push_back(static_cast<GUIStyle*>(Tarmic::CallVirtual<TarmicObject*>(styles, current)));
        EXPECT_FALSE(Tarmic::CallVirtual<bool>(styles, moveNext)) << "it stays at the end";
        EXPECT_EQ(seen.size(), 21u) << "twenty slots, the custom one, and the shadowing one in place of the button";
        EXPECT_NE(std::find(seen.begin(), seen.end(), custom), seen.end());
        EXPECT_NE(std::find(seen.begin(), seen.end(), shadow), seen.end());
        // The search is by pointer, so the button slot's own style and the one that shadows it are
        // told apart despite their matching names.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), skin->get_button()), seen.end());
        OrvixEngine::Object::DestroyImmediate(skin);
    }
}
