// Sliders and scrollbars driven by injected events and a clock the test steps: page moves and their
// repeats, jumps and drags, the thumb's hit area, reversed ranges, step buttons and a slider without
// room for its thumb.
#include <gtest/gtest.h>

#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUISliderDriver.h"
#include "tests/Scripts/Engine/IMGUI/IMGUIPassSupport.h"
#include "tests/Scripts/Engine/IMGUI/IMGUISliderSupport.h"

namespace ScriptGUISliderTests
{
    using OrvixEngine::EventType;
    using OrvixEngine::FocusType;
    using OrvixEngine::GUI;
    using OrvixEngine::GUIUtility;
    using OrvixEngine::Rect;
    using namespace IMGUIPassSupport;
    using namespace IMGUISliderSupport;

    // One horizontal slider in a pass of its own, its value carried from event to event as a script
    // carries it.
    struct SliderRun
    {
        // The tests fill this struct by position, so the order of the fields from owner to thumb
        // must stay as it is; id and changed keep their defaults.
        Owner owner;
        Rect rect;
        float value;
        float size;
        float start;
        float end;
        OrvixEngine::GUIStyle* track;
        OrvixEngine::GUIStyle* thumb;
        // Set by Draw, so it is meaningful after the first Event; the tests compare it with the
        // hot control and use it to look up the drag state.
        int32_t id = 0;
        // Whether the event's pass ended with GUI.changed set.
        bool changed = false;

        // Each event gets a Layout pass first and then its own pass, and both run Draw so that the
        // control id is asked for in each. The changed flag is read after the second pass and so
        // tells about the event, not the layout. A failed ASSERT leaves this method but not the
        // calling test.
        void Event(EventType type, Vector2f mouse)
        {
            ASSERT_EQ(RunPass(owner, EventType::Layout, [&] { Draw(); }, mouse), nullptr);
            ASSERT_EQ(RunPass(owner, type, [&] { Draw(); }, mouse), nullptr);
            changed = GetIMGUIState().m_Changed != 0;
        }

        void Draw()
        {
            id = GUIUtility::GetControlID(GUI::sliderHash, FocusType::Passive, rect);
            // The answer is written back, so the next pass starts from it. Without this the
            // repeats could not add up: every page would start from the first value again.
            value = GUI::Slider(rect, value, size, start, end, track, thumb, true, id);
        }
    };

    TEST(ScriptGUISlider, ATrackPressPagesTowardsThePointerThenRepeatsAfter250AndEvery30MillisecondsUntilTheThumbGetsThere)
    {
        TestClock clock;
        // 100 points of track for 100 values: a value is a point, the thumb 10 wide.
        SliderRun run{ {}, Rect::Make(0, 0, 100, 20), 0.0f, 10.0f, 0.0f, 100.0f, Style(0, 20), Style(0, 0) };
        // The pointer stays at 80 for the whole test, so every page is caused by the clock and not
        // by a movement.
        const Vector2f pointer(80.0f, 10.0f);
        run.Event(EventType::MouseDown, pointer);
        EXPECT_FLOAT_EQ(run.value, 9.0f) << "0.9 of the thumb's size towards the press";
        EXPECT_TRUE(run.changed);
        EXPECT_EQ(GUIUtility::get_hotControl(), run.id);

        // The paged field is what GUI.changed should be after the repaint: set when the value
        // moved, clear when the repeat was not due.
        struct Step
        {
            int32_t milliseconds;
            float value;
            bool paged;
        };
        // The press at 0 ms gave 9. The first repeat is due at 250 and the following ones at 280,
        // 310 and so on up to 430, each adding 9; 249 and 279 lie one millisecond too early. One
        // press and seven repeats make 8 * 9 = 72. At 63 the thumb ends at 73, still short of the
        // pointer at 80.
        const Step steps[] = { { 100, 9.0f, false }, { 249, 9.0f, false }, { 250, 18.0f, true }, { 279, 18.0f, false }, { 280, 27.0f, true },
            { 310, 36.0f, true }, { 340, 45.0f, true }, { 370, 54.0f, true }, { 400, 63.0f, true }, { 430, 72.0f, true } };
        for (const Step& step : steps)
        {
            clock.SetMilliseconds(step.milliseconds);
            run.Event(EventType::Repaint, pointer);
            EXPECT_FLOAT_EQ(run.value, step.value) << "at " << step.milliseconds << " ms";
            EXPECT_EQ(run.changed, step.paged) << "at " << step.milliseconds << " ms";
        }
        // The thumb now covers the pointer (72 to 82): the next repaint gives the press up.
        EXPECT_EQ(GUIUtility::get_hotControl(), run.id);
        // Another repeat would be due at 460, so the unchanged value comes from the thumb having
        // arrived and not from the wait.
        clock.SetMilliseconds(460);
        run.Event(EventType::Repaint, pointer);
        EXPECT_FLOAT_EQ(run.value, 72.0f);
        EXPECT_EQ(GUIUtility::get_hotControl(), 0);
    }

    TEST(ScriptGUISlider, RepeatsStopWhileThePointerIsOnTheOtherSideOfTheThumb)
    {
        TestClock clock;
        SliderRun run{ {}, Rect::Make(0, 0, 100, 20), 50.0f, 10.0f, 0.0f, 100.0f, Style(0, 20), Style(0, 0) };
        // The thumb covers 50 to 60, so a press at 90 pages right by 0.9 * 10 and leaves it at 59
        // to 69.
        run.Event(EventType::MouseDown, Vector2f(90.0f, 10.0f));
        EXPECT_FLOAT_EQ(run.value, 59.0f);
        // Later than the 250 ms wait, so a repeat is due and only the pointer's side can hold it
        // back.
        clock.SetMilliseconds(300);
        run.Event(EventType::Repaint, Vector2f(20.0f, 10.0f));
        EXPECT_FLOAT_EQ(run.value, 59.0f) << "the pointer moved before the thumb";
        run.Event(EventType::MouseUp, Vector2f(20.0f, 10.0f));
        EXPECT_EQ(GUIUtility::get_hotControl(), 0);
    }

    TEST(ScriptGUISlider, WithoutPageMovesAPressCentresTheThumbUnderThePointerAndDrags)
    {
        TestClock clock;
        // Plain slider (size 0): 110 points less a 10-point thumb for 100 values.
        SliderRun run{ {}, Rect::Make(0, 0, 110, 20), 0.0f, 0.0f, 0.0f, 100.0f, Style(0, 20), Style(10, 0) };
        // One value is one point here. The press at 60 lies outside the thumb at 0 to 10, so the
        // thumb's left edge goes to 60 - 5 = 55, which is the value.
        run.Event(EventType::MouseDown, Vector2f(60.0f, 10.0f));
        EXPECT_FLOAT_EQ(run.value, 55.0f) << "thumb from 55 to 65, centred on 60";
        EXPECT_TRUE(run.changed);
        // A repaint during the drag moves nothing, which shows that the flag belongs to a single
        // pass and does not linger from the press.
        run.Event(EventType::Repaint, Vector2f(60.0f, 10.0f));
        EXPECT_FALSE(run.changed);
        // The drag goes by the pointer's movement since the press: 70 - 60 = 10 points, so 55
        // becomes 65.
        run.Event(EventType::MouseDrag, Vector2f(70.0f, 10.0f));
        EXPECT_FLOAT_EQ(run.value, 65.0f);
        EXPECT_TRUE(run.changed);
        run.Event(EventType::MouseDrag, Vector2f(500.0f, 10.0f));
        EXPECT_FLOAT_EQ(run.value, 100.0f) << "clamped to the end";
        run.Event(EventType::MouseUp, Vector2f(500.0f, 10.0f));
        EXPECT_EQ(GUIUtility::get_hotControl(), 0);
        // The value is at its end after the clamp, so a drag still in effect would pull it back
        // towards 20 and be noticed.
        run.Event(EventType::MouseDrag, Vector2f(20.0f, 10.0f));
        EXPECT_FLOAT_EQ(run.value, 100.0f) << "no drag after the release";
    }

    TEST(ScriptGUISlider, AThinThumbIsHitWithinTwelvePointsAroundItsCentre)
    {
        TestClock clock;
        // A 4-point thumb over 104 points for 100 values: value 50 puts it at 50 to 54, centre 52.
        struct Case
        {
            float x;
            bool onThumb;
        };
        // Twelve points around the centre at 52 reach from 46 to 58. The outer pair of presses,
        // 45.5 and 58.5, misses by half a point and the inner pair hits by half a point, although
        // all four lie outside the drawn 50 to 54.
        for (const Case item : { Case{ 46.5f, true }, Case{ 57.5f, true }, Case{ 45.5f, false }, Case{ 58.5f, false } })
        {
            SliderRun run{ {}, Rect::Make(0, 0, 104, 20), 50.0f, 0.0f, 0.0f, 100.0f, Style(0, 20), Style(4, 0) };
            run.Event(EventType::MouseDown, Vector2f(item.x, 10.0f));
            if (item.onThumb)
                EXPECT_FLOAT_EQ(run.value, 50.0f) << "a press on the thumb keeps the value, x " << item.x;
            else
                EXPECT_NE(run.value, 50.0f) << "a press beside the thumb jumps, x " << item.x;
            // Holds in both cases: a press that jumps starts a drag just as a press on the thumb
            // does.
            EXPECT_TRUE(GUIUtility::StateObjectOf<OrvixEngine::GUISliderDragState>(run.id)->isDragging) << item.x;
            run.Event(EventType::MouseUp, Vector2f(item.x, 10.0f));
            // The state is looked up by control id, and the next case may get the same id.
            // Clearing the flag makes sure that its check sees its own press and not a leftover.
            GUIUtility::StateObjectOf<OrvixEngine::GUISliderDragState>(run.id)->isDragging = false;
        }
    }

    TEST(ScriptGUISlider, AReversedRangeClampsIntoItsEndsLessTheSizeAndPagesTheOtherWay)
    {
        TestClock clock;
        Owner owner;
        struct Case
        {
            float value;
            float clamped;
        };
        // The size is taken from the larger end whichever way the range runs, so the limits are 0
        // and 10 - 2 = 8: 12 becomes 8, -3 becomes 0, and 5 stays.
        for (const Case item : { Case{ 12.0f, 8.0f }, Case{ -3.0f, 0.0f }, Case{ 5.0f, 5.0f } })
        {
            float answer = 0.0f;
            ASSERT_EQ(RunPass(owner, EventType::Repaint, [&] {
                answer = GUI::DoScrollbar(Rect::Make(0, 0, 100, 20), item.value, 2.0f, 10.0f, 0.0f, Style(0, 20), Style(0, 0), Style(0, 0),
                    Style(0, 0), true);
            }), nullptr);
            EXPECT_FLOAT_EQ(answer, item.clamped) << item.value;
        }
        // From 10 down to 0 across 100 points: value 5 draws the thumb from 30 to 50, and a press to
        // its right moves towards 0.
        SliderRun run{ {}, Rect::Make(0, 0, 100, 20), 5.0f, 2.0f, 10.0f, 0.0f, Style(0, 20), Style(0, 0) };
        // A page is 0.9 * 2 = 1.8 values. The right side of the track is the lower end here, so 5
        // - 1.8 = 3.2.
        run.Event(EventType::MouseDown, Vector2f(80.0f, 10.0f));
        EXPECT_FLOAT_EQ(run.value, 3.2f);
        // Ends the press, so that the next test does not begin with this slider holding the hot
        // control.
        run.Event(EventType::MouseUp, Vector2f(80.0f, 10.0f));
    }

    TEST(ScriptGUISlider, AStepButtonStepsAtThePressAfter250MillisecondsThenEvery30AndItsReleaseEndsTheRepeats)
    {
        TestClock clock;
        Owner owner;
        // Ten-point step buttons at both ends of a 120-point bar over 0 to 100.
        OrvixEngine::GUIStyle* button = Style(10, 0);
        float value = 50.0f;
        // Draws the bar and carries the value from pass to pass, as SliderRun does for a plain
        // slider.
        const auto bar = [&] {
            value = GUI::DoScrollbar(Rect::Make(0, 0, 120, 20), value, 10.0f, 0.0f, 100.0f, Style(0, 20), Style(0, 0), button, button, true);
        };
        // Inside the right-hand button, which covers 110 to 120.
        const Vector2f onRight(115.0f, 10.0f);
        // The clock is set before both passes, so the layout and the event see the same time.
        const auto event = [&](EventType type, int32_t milliseconds) {
            clock.SetMilliseconds(milliseconds);
            ASSERT_EQ(RunPass(owner, EventType::Layout, bar, onRight), nullptr);
            ASSERT_EQ(RunPass(owner, type, bar, onRight), nullptr);
        };
        event(EventType::MouseDown, 0);
        EXPECT_FLOAT_EQ(value, 50.0f) << "the press only takes the button";
        struct Step
        {
            int32_t milliseconds;
            float value;
        };
        // The first repaint makes the first step, from 50 to 60, still at 0 ms. The wait of 250 ms
        // counts from there, then steps come at 280 and 310; the entries between them show that a
        // repaint alone does not step.
        const Step steps[] = { { 0, 60.0f }, { 100, 60.0f }, { 249, 60.0f }, { 250, 70.0f }, { 279, 70.0f }, { 280, 80.0f }, { 310, 90.0f } };
        for (const Step& step : steps)
        {
            event(EventType::Repaint, step.milliseconds);
            EXPECT_FLOAT_EQ(value, step.value) << "at " << step.milliseconds << " ms";
            // The id stays set between the steps as well, for as long as the button is held.
            EXPECT_NE(GUI::repeatScrollerId, 0);
        }
        // The next repeat would be due at 340. The release clears both the repeating button's id
        // and the hot control.
        event(EventType::MouseUp, 320);
        EXPECT_FLOAT_EQ(value, 90.0f) << "a release before the next repeat does not step";
        EXPECT_EQ(GUI::repeatScrollerId, 0);
        EXPECT_EQ(GUIUtility::get_hotControl(), 0);
    }

    TEST(ScriptGUISlider, ASliderWithoutRoomForItsThumbKeepsItsValue)
    {
        TestClock clock;
        // 20 points less 16 of padding leave exactly the 4-point thumb: no point maps to a value.
        struct Case
        {
            const char* what;
            float press;
            float drag;
        };
        // The two presses take different paths, one jumping to the pointer and one starting from
        // the thumb. Both would have to turn points into values with 20 - 16 - 4 = 0 points for
        // 100 values, which is a division by zero.
        for (const Case item : { Case{ "a press beside the thumb", 2.0f, 3.0f }, Case{ "a drag of the thumb", 18.0f, 19.5f } })
        {
            SliderRun run{ {}, Rect::Make(0, 0, 20, 20), 30.0f, 0.0f, 0.0f, 100.0f, Style(0, 20, 16), Style(4, 0) };
            run.Event(EventType::MouseDown, Vector2f(item.press, 10.0f));
            // Compared exactly: the value has to come back untouched and not as the result of a
            // calculation.
            EXPECT_EQ(run.value, 30.0f) << item.what;
            run.Event(EventType::MouseDrag, Vector2f(item.drag, 10.0f));
            EXPECT_EQ(run.value, 30.0f) << item.what;
            run.Event(EventType::MouseUp, Vector2f(item.drag, 10.0f));
        }
    }

    TEST(ScriptGUISlider, AMissingStyleOrAnEmptyRangeLeavesTheValueAndTheHotControl)
    {
        TestClock clock;
        struct Case
        {
            const char* what;
            bool trackStyle;
            float end;
        };
        for (const Case item : { Case{ "no track style", false, 100.0f }, Case{ "start equals end", true, 0.0f } })
        {
            // With a track style and a range of 0 to 100, this same press pages to 9 and takes the
            // hot control, as the first test shows. Each case takes away one of the two
            // conditions.
            SliderRun run{ {}, Rect::Make(0, 0, 100, 20), 0.0f, 10.0f, 0.0f, item.end, item.trackStyle ? Style(0, 20) : nullptr, Style(0, 0) };
            run.Event(EventType::MouseDown, Vector2f(80.0f, 10.0f));
            EXPECT_EQ(run.value, 0.0f) << item.what;
            EXPECT_EQ(GUIUtility::get_hotControl(), 0) << item.what;
        }
    }
}
