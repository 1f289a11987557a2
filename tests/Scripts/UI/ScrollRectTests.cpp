// The scroll rect: the rubber band and the three edge modes under drag, coasting and spring-back
// on unscaled frames, the wheel, the scroll position and the scrollbar echo.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Scripts/UI/Controls/ScrollRect.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "tests/Scripts/UI/ControlTestSupport.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::Vector2;
    using UI::BoundsMode;

    // Drives a scroll rect by calling its pointer handlers and LateUpdate by hand and reads the
    // result from the content's anchored position. MakeScrollView stores the content it builds in
    // m_Content, which ContentY reads, so a view must be built before the position is asked for.
    // Drag leaves the gesture open, and a test that wants momentum or spring-back ends it with
    // OnDragEnd. Time passes only through NextFrame, which comes before the LateUpdate that is to
    // see the new frame.
    class ScrollRectTest : public ControlTest
    {
    protected:
        // A 300 x 300 view at the canvas centre with a 600 x 900 content pinned at its top centre,
        // so the content starts level with the view's top and reaches far below and to the sides.
        UI::ScrollRect* MakeScrollView(BoundsMode mode)
        {
            GameObject& view = MakeUIObject("scroll view", 300.0f, 300.0f, m_Canvas);
            UI::ScrollRect* scroll = AddUI<UI::ScrollRect>(view);
            GameObject& content = MakeUIObject("content", 600.0f, 900.0f, &view);
            // Each call replaces m_Content, so ContentY follows the view built last.
            m_Content = RectOf(content);
            // With the anchors and the pivot at top centre, the anchored y is the gap between the
            // two top edges: 0 is flush, a negative y is content pulled below the view's top, and
            // 900 - 300 = 600 brings the bottom edges together.
            m_Content->SetAnchorMin(Vector2::Make(0.5f, 1.0f));
            m_Content->SetAnchorMax(Vector2::Make(0.5f, 1.0f));
            m_Content->SetPivot(Vector2::Make(0.5f, 1.0f));
            m_Content->SetAnchoredPosition(Vector2::Make(0.0f, 0.0f));
            scroll->set_content(m_Content);
            scroll->set_boundsMode(mode);
            return scroll;
        }

        static GameObject& NativeOfView(UI::ScrollRect* scroll) { return *static_cast<GameObject*>(scroll->gameObject()->m_CachedPtr); }
        float ContentY() { return m_Content->GetAnchoredPosition().y; }

        // A drag from the view's centre by (dx, dy) in one move.
        void Drag(UI::ScrollRect* scroll, float dx, float dy)
        {
            // The move is a second event, so the handlers see a start at the centre and then the
            // offset. No frame passes in here and OnDragEnd is not called.
            UI::PointerEvent* pointer = PointerAt(0.0f, 0.0f);
            scroll->OnDragPrepare(pointer);
            scroll->OnDragStart(pointer);
            scroll->OnDrag(PointerAt(dx, dy));
        }

        OrvixEngine::RectTransform* m_Content = nullptr;
    };

    TEST_F(ScrollRectTest, TheRubberBandResistsAndAViewWithoutSizePullsNothing)
    {
        // The pull is first scaled by 0.55, giving 55 / 300 = 0.1833, then 1 - 1 / 1.1833 = 0.1549
        // of the view's 300 units. The next line checks the same result as a plain number,
        // independent of the formula.
        EXPECT_NEAR(UI::ScrollRect::RubberBand(100.0f, 300.0f), 300.0f * (1.0f - 1.0f / (55.0f / 300.0f + 1.0f)), 1e-4f);
        EXPECT_NEAR(UI::ScrollRect::RubberBand(100.0f, 300.0f), 46.48f, 0.01f);
        EXPECT_FLOAT_EQ(UI::ScrollRect::RubberBand(-100.0f, 300.0f), -UI::ScrollRect::RubberBand(100.0f, 300.0f));
        // The band approaches the view size but does not reach it: a pull of 1e6 gives about
        // 299.8.
        EXPECT_LT(UI::ScrollRect::RubberBand(1e6f, 300.0f), 300.0f);
        EXPECT_EQ(UI::ScrollRect::RubberBand(100.0f, 0.0f), 0.0f);
        EXPECT_EQ(UI::ScrollRect::RubberBand(100.0f, -5.0f), 0.0f);
    }

    // Whatever finite or infinite pull and view size are stored, the band is a number: an infinite view
    // gives the band's limit for large views, 0.55 × the pull.
    TEST_F(ScrollRectTest, TheRubberBandIsANumberForEveryPullAndViewSize)
    {
        const float inf = std::numeric_limits<float>::infinity();
        const float big = std::numeric_limits<float>::max();
        const float tiny = std::numeric_limits<float>::denorm_min();
        // The list serves as both pull and view size, so it pairs signed zeros, the smallest
        // denormals, the largest floats and the infinities with one another.
        const float values[] = { 0.0f, -0.0f, 1.0f, -1.0f, 100.0f, -250.0f, tiny, -tiny, big, -big, inf, -inf };
        for (float over : values)
            for (float view : values)
            {
                const float pull = UI::ScrollRect::RubberBand(over, view);
                // Put straight into the formula, an infinite view would give a factor of 0 times
                // infinity, which is NaN.
                EXPECT_FALSE(std::isnan(pull)) << over << " " << view;
                if (std::isfinite(over) && std::isfinite(view))
                {
                    EXPECT_TRUE(std::isfinite(pull)) << over << " " << view;
                    // x / (x + 1) is never above x for x >= 0, so the band cannot exceed 0.55 of
                    // the pull. The relative slack covers float rounding; the 1e-44 covers
                    // denormals, where 0.55 of the smallest value can only round to 0 or back to
                    // that value.
                    EXPECT_LE(std::fabs(double(pull)), std::fabs(double(over)) * 0.55 * (1.0 + 1e-5) + 1e-44) << over << " " << view;
                }
            }
        EXPECT_FLOAT_EQ(UI::ScrollRect::RubberBand(100.0f, inf), 55.0f);
        EXPECT_FLOAT_EQ(UI::ScrollRect::RubberBand(-100.0f, inf), -55.0f);
    }

    // A stored retention outside 0..1 (negative: powf of it is NaN; above 1: the speed grows) coasts
    // as the nearest fraction would: to a stop, or not at all.
    TEST_F(ScrollRectTest, ARetentionOutsideAFractionCoastsAsTheNearestFraction)
    {
        const float retentions[] = { -0.5f, 4.0f };
        for (float retention : retentions)
        {
            // Unbounded mode keeps edges out of the result: at 1000 units per second for two
            // seconds the content travels far past its 600-unit range.
            UI::ScrollRect* scroll = MakeScrollView(BoundsMode::Unbounded);
            scroll->set_momentumRetention(retention);
            scroll->set_velocity(Vector2::Make(0.0f, 1000.0f));
            for (int frame = 0; frame < 120; ++frame)
            {
                NextFrame(1.0 / 60.0);
                scroll->LateUpdate();
                ASSERT_TRUE(std::isfinite(ContentY())) << retention << " frame " << frame;
                ASSERT_LE(scroll->get_velocity().y, 1000.0f) << retention << " frame " << frame;
            }
            if (retention < 0.0f)
            {
                // A retention below 0 acts as 0, which keeps nothing of the speed.
                EXPECT_EQ(scroll->get_velocity().y, 0.0f) << retention;
            }
            else
            {
                // A retention above 1 acts as 1: the speed is the same after 120 frames, neither
                // lost nor gained.
                EXPECT_FLOAT_EQ(scroll->get_velocity().y, 1000.0f) << retention;
            }
        }
    }

    TEST_F(ScrollRectTest, PulledPastTheTopItStretchesAndSpringsBackWithoutPassingTheEdge)
    {
        UI::ScrollRect* scroll = MakeScrollView(BoundsMode::Elastic);
        Drag(scroll, 0.0f, -100.0f);
        // The 100-unit pull shows as the rubber band's 46.48 units, negative because the content's
        // top now hangs below the view's.
        EXPECT_NEAR(ContentY(), -46.5f, 0.5f);
        UI::PointerEvent* release = PointerAt(0.0f, -100.0f);
        scroll->OnDragEnd(release);
        // Starting from the stretched position and updated each frame, this makes the lower check
        // a ratchet: a frame that moves back outwards fails even if the content later settles.
        float previous = ContentY();
        for (int frame = 0; frame < 120; ++frame)
        {
            NextFrame(1.0 / 60.0);
            scroll->LateUpdate();
            EXPECT_LE(ContentY(), 1e-3f) << "never past the edge, frame " << frame;
            EXPECT_GE(ContentY(), previous - 1e-4f) << "only towards the edge, frame " << frame;
            previous = ContentY();
        }
        EXPECT_NEAR(ContentY(), 0.0f, 0.01f);
    }

    TEST_F(ScrollRectTest, AClampedViewNeverPassesTheEdgeByDragWheelOrMomentum)
    {
        UI::ScrollRect* scroll = MakeScrollView(BoundsMode::Clamped);
        Drag(scroll, 0.0f, -100.0f);
        // The same drag stretches an elastic view by about 46 units; here the position must be
        // exactly 0.
        EXPECT_EQ(ContentY(), 0.0f);
        scroll->OnDragEnd(PointerAt(0.0f, 0.0f));
        UI::PointerEvent* wheel = PointerAt(0.0f, 0.0f);
        wheel->set_scrollDelta(Vector2::Make(0.0f, 50.0f));
        scroll->OnScroll(wheel);
        // A y of 50 would lie inside the 0 to 600 range and be kept, so an exact 0 shows that a
        // positive wheel delta pushes towards negative y and is stopped there.
        EXPECT_EQ(ContentY(), 0.0f) << "the wheel down moves the content down, stopped at the top";
        // At 5000 units per second one frame would carry the content about 83 units past the edge.
        scroll->set_velocity(Vector2::Make(0.0f, -5000.0f));
        for (int frame = 0; frame < 30; ++frame)
        {
            NextFrame(1.0 / 60.0);
            scroll->LateUpdate();
            EXPECT_LE(ContentY(), 0.0f) << frame;
        }
    }

    TEST_F(ScrollRectTest, CoastingKeepsTheRetentionPerSecondAndStopsBelowOneUnit)
    {
        UI::ScrollRect* scroll = MakeScrollView(BoundsMode::Unbounded);
        const float released = 1000.0f;
        scroll->set_velocity(Vector2::Make(0.0f, released));
        for (int frame = 0; frame < 60; ++frame)
        {
            NextFrame(1.0 / 60.0);
            scroll->LateUpdate();
        }
        // Sixty frames make one second, so 0.135 of the released speed is left, 135 units per
        // second, within 2 percent. The test sets no retention, so this also pins the default.
        EXPECT_NEAR(scroll->get_velocity().y, 0.135f * released, 0.02f * 0.135f * released);
        // From 135 down to 1 takes roughly 2.5 seconds, about 147 frames. The limit of 600 only
        // keeps a speed that never reaches 0 from looping for ever.
        for (int frame = 0; frame < 600 && scroll->get_velocity().y != 0.0f; ++frame)
        {
            NextFrame(1.0 / 60.0);
            scroll->LateUpdate();
            if (scroll->get_velocity().y != 0.0f)
            {
                // The speed is cut from 1 or more straight to 0, so no value in between may be
                // seen after a frame.
                EXPECT_GE(scroll->get_velocity().y, 1.0f);
            }
        }
        EXPECT_EQ(scroll->get_velocity().y, 0.0f) << "stops once below 1 unit per second";
        const float rest = ContentY();
        NextFrame(1.0 / 60.0);
        scroll->LateUpdate();
        EXPECT_EQ(ContentY(), rest);
    }

    TEST_F(ScrollRectTest, AFrameOfNoTimeWhileDraggingMeasuresNoVelocity)
    {
        UI::ScrollRect* scroll = MakeScrollView(BoundsMode::Unbounded);
        UI::PointerEvent* pointer = PointerAt(0.0f, 0.0f);
        scroll->OnDragPrepare(pointer);
        scroll->OnDragStart(pointer);
        // An ordinary frame passes before the move, so the 30 units fall into the frame of no time
        // that follows. Dividing them by its zero duration would give an infinite speed.
        NextFrame(1.0 / 60.0);
        scroll->LateUpdate();
        scroll->OnDrag(PointerAt(0.0f, 30.0f));
        NextFrame(0.0);
        scroll->LateUpdate();
        EXPECT_TRUE(std::isfinite(scroll->get_velocity().y));
        scroll->OnDragEnd(pointer);
        NextFrame(1.0 / 60.0);
        scroll->LateUpdate();
        // After the release the velocity moves the content, so a bad value kept from the drag
        // would show up here in the position.
        EXPECT_TRUE(std::isfinite(ContentY()));
    }

    TEST_F(ScrollRectTest, AVerticalOnlyViewTurnsAHorizontalWheelVertical)
    {
        UI::ScrollRect* scroll = MakeScrollView(BoundsMode::Unbounded);
        scroll->set_scrollsHorizontally(false);
        UI::PointerEvent* wheel = PointerAt(0.0f, 0.0f);
        // The horizontal part is the larger, 20 against 5, and replaces the vertical one. The
        // result is exactly -20, so the 5 is dropped, not added.
        wheel->set_scrollDelta(Vector2::Make(-20.0f, 5.0f));
        scroll->OnScroll(wheel);
        EXPECT_EQ(m_Content->GetAnchoredPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(ContentY(), -20.0f);
    }

    TEST_F(ScrollRectTest, SettingTheScrollPositionCentresStopsMomentumAndIgnoresTinyChanges)
    {
        UI::ScrollRect* scroll = MakeScrollView(BoundsMode::Elastic);
        // The content starts 100 units off centre, so the horizontal half of the call has
        // something to correct as well.
        m_Content->SetAnchoredPosition(Vector2::Make(100.0f, 0.0f));
        scroll->set_velocity(Vector2::Make(300.0f, 300.0f));
        scroll->set_scrollPosition(Vector2::Make(0.5f, 0.5f));
        EXPECT_EQ(scroll->get_velocity().x, 0.0f);
        EXPECT_EQ(scroll->get_velocity().y, 0.0f);
        const OrvixEngine::Bounds view = scroll->ViewBounds();
        const OrvixEngine::Bounds content = scroll->ContentBounds();
        EXPECT_NEAR(content.get_center().x, view.get_center().x, 1e-3f);
        EXPECT_NEAR(content.get_center().y, view.get_center().y, 1e-3f);
        EXPECT_NEAR(scroll->get_vScrollPosition(), 0.5f, 1e-5f);

        scroll->set_velocity(Vector2::Make(0.0f, 300.0f));
        const float y = ContentY();
        // The hidden length is 600 units, so this change would move the content by 0.005 of a
        // unit, which is small enough to be ignored.
        scroll->set_vScrollPosition(0.5f + 0.005f / 600.0f);
        EXPECT_EQ(ContentY(), y);
        EXPECT_EQ(scroll->get_velocity().y, 300.0f) << "an ignored change keeps the momentum";
    }

    TEST_F(ScrollRectTest, TheScrollbarsEchoDoesNotMoveTheContent)
    {
        UI::ScrollRect* scroll = MakeScrollView(BoundsMode::Elastic);
        GameObject& barObject = MakeUIObject("vertical bar", 20.0f, 300.0f, &NativeOfView(scroll));
        UI::Scrollbar* bar = AddUI<UI::Scrollbar>(barObject);
        // Vertical position 1 is the content's top, so the bar has to grow upwards for its value
        // to mean the same.
        bar->set_direction(UI::BarDirection::BottomToTop);
        scroll->set_vScrollbar(bar);
        scroll->set_vScrollPosition(0.25f);
        const float y = ContentY();
        NextFrame(1.0 / 60.0);
        scroll->LateUpdate();
        EXPECT_NEAR(bar->get_value(), 0.25f, 1e-4f) << "the bar shows the position";
        EXPECT_NEAR(bar->get_handleSize(), 300.0f / 900.0f, 1e-4f);
        // The comparison is exact, so even a rounding-sized shift from passing the position
        // through the bar and back would fail.
        EXPECT_EQ(ContentY(), y) << "and its own notification did not move the content";

        bar->set_value(1.0f);
        EXPECT_NEAR(scroll->get_vScrollPosition(), 1.0f, 1e-4f) << "the bar's own change scrolls";
        // Position 1 is the top, where the anchored y is 0; at 0.25 it was 0.75 * 600 = 450.
        EXPECT_NEAR(ContentY(), 0.0f, 0.01f);
    }

    TEST_F(ScrollRectTest, AutoHidingScrollbarsThatResizeTheViewShowOnlyWhenTheContentOverflows)
    {
        for (float contentHeight : { 200.0f, 900.0f })
        {
            SCOPED_TRACE(contentHeight);
            GameObject& root = MakeUIObject("scroll view", 300.0f, 300.0f, m_Canvas);
            UI::ScrollRect* scroll = AddUI<UI::ScrollRect>(root);
            // The viewport is an object of its own, so it can shrink for a bar while the scroll
            // rect keeps its 300 units.
            GameObject& viewport = MakeUIObject("viewport", 300.0f, 300.0f, &root);
            GameObject& content = MakeUIObject("content", 200.0f, contentHeight, &viewport);
            GameObject& vertical = MakeUIObject("vertical", 20.0f, 300.0f, &root);
            GameObject& horizontal = MakeUIObject("horizontal", 300.0f, 20.0f, &root);
            scroll->set_viewArea(RectOf(viewport));
            scroll->set_content(RectOf(content));
            scroll->set_vScrollbar(AddUI<UI::Scrollbar>(vertical));
            scroll->set_hScrollbar(AddUI<UI::Scrollbar>(horizontal));
            scroll->set_vScrollbarMode(UI::ScrollbarMode::AutoHideAndResizeView);
            scroll->set_hScrollbarMode(UI::ScrollbarMode::AutoHideAndResizeView);
            scroll->set_vScrollbarGap(4.0f);

            // The rebuild is run by hand in its order: the stage before layout, the horizontal
            // pass, the vertical pass, the stage after layout, and then one frame.
            scroll->RebuildForStage(UI::RebuildStage::BeforeLayout);
            scroll->ApplyLayoutHorizontal();
            scroll->ApplyLayoutVertical();
            scroll->RebuildForStage(UI::RebuildStage::AfterLayout);
            NextFrame(1.0 / 60.0);
            scroll->LateUpdate();

            const bool overflows = contentHeight > 300.0f;
            EXPECT_EQ(vertical.IsActive(), overflows);
            EXPECT_FALSE(horizontal.IsActive()) << "the content is narrower than the view";
            // 20 for the bar and 4 for the gap leave 276 units. The 200-unit content still fits,
            // so showing the vertical bar does not bring up the horizontal one.
            EXPECT_EQ(RectOf(viewport)->GetSizeDelta().x, overflows ? -24.0f : 0.0f) << "the bar's width and the gap";
            EXPECT_EQ(RectOf(viewport)->GetSizeDelta().y, 0.0f);
            EXPECT_EQ(RectOf(viewport)->GetAnchorMax().x, 1.0f) << "the view fills the scroll rect";
        }
    }

    TEST_F(ScrollRectTest, WithoutContentTheScrollRectIsInactiveAndStill)
    {
        UI::ScrollRect* scroll = MakeScrollView(BoundsMode::Elastic);
        // m_Content still points at the former content, so the last check can tell that neither
        // the frame nor the drag moved it.
        scroll->set_content(nullptr);
        EXPECT_FALSE(scroll->IsActive());
        scroll->LateUpdate();
        scroll->OnDrag(PointerAt(0.0f, 0.0f));
        EXPECT_EQ(ContentY(), 0.0f);
    }
}
