// Scroll views with injected events: the bars that appear when the content does not fit and the IDs
// taken either way, the clamps without a bar, whole-point offsets, wheel scrolling against the
// visible rect, and the laid-out scroll area.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUILayout.h"
#include "tests/Scripts/Engine/IMGUI/IMGUIPassSupport.h"
#include "tests/Scripts/Engine/IMGUI/IMGUISliderSupport.h"
#include "tests/Support/LogCapture.h"

namespace ScriptGUIScrollViewTests
{
    using OrvixEngine::EventType;
    using OrvixEngine::FocusType;
    using OrvixEngine::GUI;
    using OrvixEngine::GUIStyle;
    using OrvixEngine::GUIUtility;
    using OrvixEngine::Rect;
    using OrvixEngine::Vector2;
    using namespace IMGUIPassSupport;
    using namespace IMGUISliderSupport;

    const Rect kPosition = Rect::Make(10, 20, 200, 150);
    constexpr float kBar = 15.0f;

    class ScriptGUIScrollView : public testing::Test
    {
    protected:
        void SetUp() override
        {
            LogCapture quiet;
            m_Skin = static_cast<OrvixEngine::GUISkin*>(Tarmic::ObjectNew(OrvixEngine::GUISkin::Class()));
            m_Skin->Construct();
            // Named as the skin's own bars, so their thumbs and step buttons are the skin's part styles.
            m_Horizontal = Style(0, kBar);
            m_Horizontal->set_name(Tarmic::StringNew(u"scrollbar-h"));
            m_Vertical = Style(kBar, 0);
            m_Vertical->set_name(Tarmic::StringNew(u"scrollbar-v"));
        }
        void TearDown() override { OrvixEngine::Object::DestroyImmediate(m_Skin); }

        // One event's pass over a scroll view; the clip inside it and its scroll answer are kept.
        void Pass(EventType type, Rect view, Vector2f mouse = Vector2f(0, 0), Vector2 wheel = Vector2::Make(0, 0))
        {
            ASSERT_EQ(RunPass(m_Owner, type, [&] {
                GUI::set_skin(m_Skin);
                OrvixEngine::Event::get_current()->set_mouseDelta(wheel);
                const int32_t before = GUIUtility::GetControlID(FocusType::Passive);
                m_Scroll = GUI::BeginScrollView(kPosition, m_Scroll, view, false, false, m_Horizontal, m_Vertical, GUIStyle::get_none());
                m_Clip = *GetIMGUIState().m_ClipStack.GetTop();
                GUI::EndScrollView(true);
                m_IDs = GUIUtility::GetControlID(FocusType::Passive) - before - 1;
            }, mouse), nullptr);
        }

        Owner m_Owner;
        TestClock m_Clock;
        OrvixEngine::GUISkin* m_Skin = nullptr;
        GUIStyle* m_Horizontal = nullptr;
        GUIStyle* m_Vertical = nullptr;
        Vector2 m_Scroll = Vector2::Make(0, 0);
        GUIClipEntry m_Clip{};
        int32_t m_IDs = 0;
    };

    TEST_F(ScriptGUIScrollView, BarsAppearWhereTheContentDoesNotFitAndTheIDsStayTheSameEitherWay)
    {
        struct Case
        {
            const char* what;
            float width;
            float height;
            bool horizontal;
            bool vertical;
        };
        const Case cases[] = {
            { "content that fits", 180, 100, false, false },
            { "wider only, fitting above the bar", 400, 100, true, false },
            // The horizontal bar took height: the content no longer fits vertically, and the
            // horizontal check is not made twice (the clip would lose the bar's height again).
            { "wider only, too tall above the bar", 400, 140, true, true },
            { "taller only, fitting beside the bar", 180, 300, false, true },
            // The vertical bar took width: the horizontal check is repeated against the rest.
            { "taller only, too wide beside the bar", 190, 300, true, true },
        };
        for (const Case& item : cases)
        {
            const Rect view = Rect::Make(0, 0, item.width, item.height);
            Pass(EventType::Layout, view);
            EXPECT_EQ(m_IDs, 7) << item.what << ": the view's ID and six for the bars on Layout";
            Pass(EventType::Repaint, view);
            EXPECT_EQ(m_IDs, 7) << item.what << ": the view's ID and three per bar, drawn or not";
            const Rectf clip(10, 20, 200 - (item.vertical ? kBar : 0), 150 - (item.horizontal ? kBar : 0));
            EXPECT_EQ(m_Clip.rect, clip) << item.what;

            // A press where each bar would be takes the pointer only when the bar is there.
            for (const auto& [onBar, shown] : { std::pair{ Vector2f(100, 165), item.horizontal }, std::pair{ Vector2f(205, 60), item.vertical } })
            {
                Pass(EventType::Layout, view, onBar);
                Pass(EventType::MouseDown, view, onBar);
                EXPECT_EQ(GUIUtility::get_hotControl() != 0, shown) << item.what << " at " << onBar.x << ", " << onBar.y;
                GUIUtility::set_hotControl(0);
            }
        }
    }

    TEST_F(ScriptGUIScrollView, WithoutABarThePositionIsResetOrWithTheEmptyBarStyleKeptWithinTheContent)
    {
        struct Case
        {
            const char* what;
            bool emptyBarStyles;
            float width;
            float height;
            Vector2 scroll;
            Vector2 answer;
        };
        const Case cases[] = {
            { "fitting content, drawn bars", false, 100, 100, Vector2::Make(30, 40), Vector2::Make(0, 0) },
            { "fitting content, empty bar styles", true, 100, 100, Vector2::Make(30, 40), Vector2::Make(0, 0) },
            { "large content, empty bar styles", true, 400, 300, Vector2::Make(500, 500), Vector2::Make(200, 150) },
            { "large content, empty bar styles, in range", true, 400, 300, Vector2::Make(120, 60), Vector2::Make(120, 60) },
        };
        for (const Case& item : cases)
        {
            if (item.emptyBarStyles)
                m_Horizontal = m_Vertical = GUIStyle::get_none();
            m_Scroll = item.scroll;
            Pass(EventType::Repaint, Rect::Make(0, 0, item.width, item.height));
            EXPECT_EQ(m_Scroll.x, item.answer.x) << item.what;
            EXPECT_EQ(m_Scroll.y, item.answer.y) << item.what;
        }
    }

    TEST_F(ScriptGUIScrollView, TheContentIsOffsetByWholePointsWithHalvesToTheEvenOne)
    {
        struct Case
        {
            Vector2 scroll;
            float viewX;
            Vector2f offset;
        };
        const Case cases[] = {
            { Vector2::Make(2.5f, 3.5f), 0.0f, Vector2f(-2, -4) },
            { Vector2::Make(0.5f, 1.5f), 0.0f, Vector2f(0, -2) },
            { Vector2::Make(1.0f, 0.0f), 1.5f, Vector2f(-2, 0) },
            // Beyond every integer: on Layout the position is not clamped yet.
            { Vector2::Make(1e20f, 0.0f), 0.0f, Vector2f(-1e20f, 0) },
        };
        for (const Case& item : cases)
        {
            for (EventType type : { EventType::Layout, EventType::Repaint })
            {
                m_Scroll = item.scroll;
                Pass(type, Rect::Make(item.viewX, 0, 400, 400));
                // On Repaint the bar keeps the position within the content.
                const Vector2f offset(type == EventType::Layout ? item.offset.x : std::max(item.offset.x, -(400.0f - 200.0f + kBar)), item.offset.y);
                EXPECT_EQ(m_Clip.scrollOffset, offset) << item.scroll.x << ", " << item.scroll.y << " in event " << int32_t(type);
            }
        }
    }

    TEST_F(ScriptGUIScrollView, TheWheelScrollsAgainstTheVisibleRectAtTheNextBeginAndNeverBelowZero)
    {
        // Bar margins of 2 (vertical, left) and 3 (horizontal, top): the visible rect is 187 x 138
        // where the clip is 183 x 132.
        Native(m_Vertical).m_Margin.m_Left = 2;
        Native(m_Horizontal).m_Margin.m_Top = 3;
        struct Case
        {
            const char* what;
            float width;
            float height;
            Vector2 wheel;
            Vector2 answer;
        };
        const Case cases[] = {
            { "far down and right: 2 x the margins short of the clip's end", 400, 300, Vector2::Make(100, 100), Vector2::Make(213, 162) },
            { "one unit is 20 points", 400, 300, Vector2::Make(1, -1), Vector2::Make(20, 0) },
            { "content smaller than the view", 100, 80, Vector2::Make(1, 1), Vector2::Make(0, 0) },
            { "content smaller than the view, upwards", 100, 80, Vector2::Make(-1, -1), Vector2::Make(0, 0) },
        };
        const Vector2f inside(50, 60);
        for (const Case& item : cases)
        {
            const Rect view = Rect::Make(0, 0, item.width, item.height);
            m_Scroll = Vector2::Make(0, 0);
            Pass(EventType::Layout, view, inside);
            Pass(EventType::ScrollWheel, view, inside, item.wheel);
            EXPECT_EQ(OrvixEngine::Event::get_current()->get_rawType(), EventType::Used) << item.what;
            EXPECT_EQ(m_Scroll.x, 0.0f) << item.what << ": the wheel's event itself keeps the caller's position";
            // The next event's Layout pass is the next begin: the caller takes the wheel's position.
            Pass(EventType::Layout, view, inside);
            EXPECT_EQ(m_Scroll.x, item.answer.x) << item.what;
            EXPECT_EQ(m_Scroll.y, item.answer.y) << item.what;
            Pass(EventType::Repaint, view, inside);
            EXPECT_EQ(m_Scroll.x, item.answer.x) << item.what << ": within the bar's range";
            EXPECT_EQ(m_Scroll.y, item.answer.y) << item.what << ": within the bar's range";
        }

        // Outside the view the wheel is not the view's.
        m_Scroll = Vector2::Make(0, 0);
        Pass(EventType::ScrollWheel, Rect::Make(0, 0, 400, 300), Vector2f(300, 300), Vector2::Make(1, 1));
        EXPECT_EQ(OrvixEngine::Event::get_current()->get_rawType(), EventType::ScrollWheel);
        Pass(EventType::Layout, Rect::Make(0, 0, 400, 300));
        EXPECT_EQ(m_Scroll.x, 0.0f);
    }

    TEST_F(ScriptGUIScrollView, NullStylesAreNullReferencesAndAMissingPartStyleIsReportedAndStandsInWithTheErrorStyle)
    {
        const Rect bar = Rect::Make(0, 0, 100, 15);
        const auto withSkin = [this](void (*call)(GUIStyle*, GUIStyle*)) {
            return RunPass(m_Owner, EventType::Repaint, [&] {
                GUI::set_skin(m_Skin);
                call(m_Horizontal, m_Vertical);
            });
        };
        const struct
        {
            const char* what;
            void (*call)(GUIStyle*, GUIStyle*);
        } nulls[] = {
            { "a scrollbar without a style", [](GUIStyle*, GUIStyle*) { GUI::HorizontalScrollbar(Rect::Make(0, 0, 100, 15), 0, 10, 0, 100, nullptr); } },
            { "a scrollbar without a step button style",
                [](GUIStyle* h, GUIStyle*) { GUI::DoScrollbar(Rect::Make(0, 0, 100, 15), 0, 10, 0, 100, h, h, nullptr, h, true); } },
            { "a scroll view without a bar style",
                [](GUIStyle*, GUIStyle* v) {
                    GUI::BeginScrollView(kPosition, Vector2::Make(0, 0), Rect::Make(0, 0, 10, 10), false, false, nullptr, v, GUIStyle::get_none());
                } },
            { "a scroll area without a bar style",
                [](GUIStyle* h, GUIStyle*) {
                    OrvixEngine::GUILayout::BeginScrollArea(Vector2::Make(0, 0), false, false, h, nullptr, GUIStyle::get_none(), nullptr);
                } },
        };
        for (const auto& item : nulls)
        {
            TarmicObject* raised = withSkin(item.call);
            ASSERT_NE(raised, nullptr) << item.what;
            EXPECT_EQ(raised->GetClass(), System::NullReferenceException::Class()) << item.what;
            EXPECT_EQ(GUI::scrollViewStates->get_Count(), 0) << item.what << ": no view is left open";
        }

        LogCapture log;
        GUIStyle* unnamed = Style(0, kBar);
        unnamed->set_name(Tarmic::StringNew(u"no-such-bar"));
        float value = -1.0f;
        ASSERT_EQ(RunPass(m_Owner, EventType::Repaint, [&] {
            GUI::set_skin(m_Skin);
            value = GUI::HorizontalScrollbar(bar, 20, 10, 0, 100, unnamed);
        }), nullptr);
        EXPECT_EQ(value, 20.0f);
        for (const char* part : { "'no-such-bar-thumb'", "'no-such-bar-left'", "'no-such-bar-right'" })
            EXPECT_TRUE(log.Contains(part)) << part;
    }

    TEST_F(ScriptGUIScrollView, AnEndWithoutABeginRaisesTheEmptyStacksException)
    {
        TarmicObject* raised = RunPass(m_Owner, EventType::Repaint, [] { GUI::EndScrollView(true); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetClass(), System::InvalidOperationException::Class());
    }

    TEST_F(ScriptGUIScrollView, ALaidOutScrollAreaShowsContentLargerThanItsRoomWithBothBars)
    {
        ScreenScope screen;
        GUIStyle* content = GUIStyle::New();
        Rect placed{};
        Rect viewRect{};
        const auto area = [&] {
            GUI::set_skin(m_Skin);
            OrvixEngine::GUILayoutConstraints* constraints = OrvixEngine::GUILayoutConstraints::New(2);
            (*constraints)[0] = OrvixEngine::GUILayout::FixedWidthOption(200);
            (*constraints)[1] = OrvixEngine::GUILayout::FixedHeightOption(150);
            m_Scroll = OrvixEngine::GUILayout::BeginScrollArea(m_Scroll, false, false, m_Horizontal, m_Vertical, GUIStyle::get_none(), constraints);
            m_Clip = *GetIMGUIState().m_ClipStack.GetTop();
            viewRect = GUI::scrollViewStates->Peek()->viewRect;
            placed = OrvixEngine::GUILayoutUtility::ReserveRect(400, 400, content, nullptr);
            OrvixEngine::GUILayout::EndScrollArea();
        };
        m_Scroll = Vector2::Make(50, 20);
        ASSERT_EQ(RunPass(m_Owner, EventType::Layout, area), nullptr);
        ASSERT_EQ(RunPass(m_Owner, EventType::Repaint, area), nullptr);
        EXPECT_EQ(viewRect, Rect::Make(0, 0, 400, 400));
        EXPECT_EQ(placed, Rect::Make(0, 0, 400, 400));
        EXPECT_EQ(m_Clip.rect, Rectf(0, 0, 200 - kBar, 150 - kBar));
        EXPECT_EQ(m_Clip.scrollOffset, Vector2f(-50, -20));
        EXPECT_EQ(m_Scroll.x, 50.0f);
        EXPECT_EQ(m_Scroll.y, 20.0f);

        // A later event that opens the scroll area where the Layout event opened a row.
        TarmicObject* raised = RunPass(m_Owner, EventType::Layout, [&] {
            OrvixEngine::GUILayout::BeginRow(nullptr);
            OrvixEngine::GUILayout::EndRow();
        });
        ASSERT_EQ(raised, nullptr);
        raised = RunPass(m_Owner, EventType::Repaint, area);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetClass(), System::InvalidCastException::Class());
    }
}
