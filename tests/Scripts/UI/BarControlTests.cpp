// The slider and the scrollbar: their value rules, where fill and handle go, pointer drags, the
// scrollbar's track paging, and navigation along the bar's own axis.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Scripts/UI/Controls/Button.h"
#include "Scripts/UI/Controls/Scrollbar.h"
#include "Scripts/UI/Controls/Slider.h"
#include "Scripts/UI/EventSystem/EventSystem.h"
#include "Scripts/UI/Graphics/Image.h"
#include "tests/Scripts/UI/ControlTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::Vector2;
    using UI::BarDirection;

    std::vector<float> s_BarValues;

    class BarControlTest : public ControlTest
    {
    protected:
        void SetUp() override
        {
            ControlTest::SetUp();
            s_BarValues.clear();
        }

        // A full-size child stretched over its parent.
        GameObject& MakeStretched(const char* name, GameObject& parent)
        {
            GameObject& object = MakeUIObject(name, 0.0f, 0.0f, &parent);
            OrvixEngine::RectTransform* rect = RectOf(object);
            rect->SetAnchorMin(Vector2::Make(0.0f, 0.0f));
            rect->SetAnchorMax(Vector2::Make(1.0f, 1.0f));
            rect->SetSizeDelta(Vector2::Make(0.0f, 0.0f));
            return object;
        }

        // A 200 x 20 slider centred on the canvas with a fill area and a handle area, each
        // spanning the bar.
        UI::Slider* MakeSlider(const char* name = "slider", float x = 0.0f)
        {
            GameObject& root = MakeUIObject(name, 200.0f, 20.0f, m_Canvas);
            RectOf(root)->SetAnchoredPosition(Vector2::Make(x, 0.0f));
            UI::Slider* slider = AddUI<UI::Slider>(root);
            GameObject& fillArea = MakeStretched("fill area", root);
            m_Fill = &MakeStretched("fill", fillArea);
            m_FillImage = AddUI<UI::Image>(*m_Fill);
            GameObject& handleArea = MakeStretched("handle area", root);
            GameObject& handle = MakeUIObject("handle", 10.0f, 20.0f, &handleArea);
            slider->set_fillTarget(RectOf(*m_Fill));
            slider->set_handleTarget(RectOf(handle));
            Listen(slider->get_onValueChanged());
            return slider;
        }

        // A 200 x 20 horizontal scrollbar whose handle sits in a sliding area spanning the bar.
        UI::Scrollbar* MakeScrollbar()
        {
            GameObject& root = MakeUIObject("scrollbar", 200.0f, 20.0f, m_Canvas);
            UI::Scrollbar* bar = AddUI<UI::Scrollbar>(root);
            GameObject& area = MakeStretched("sliding area", root);
            m_Handle = &MakeStretched("handle", area);
            bar->set_handleTarget(RectOf(*m_Handle));
            Listen(bar->get_onValueChanged());
            return bar;
        }

        template<class E>
        static void Listen(E* event)
        {
            event->AddListener(OrvixEngine::Events::EventAction1<float>::FromLambda([](float value) { s_BarValues.push_back(value); }));
        }

        GameObject* m_Fill = nullptr;
        GameObject* m_Handle = nullptr;
        UI::Image* m_FillImage = nullptr;
    };

    TEST_F(BarControlTest, SliderValuesClampRoundHalvesToEvenAndNormalise)
    {
        UI::Slider* slider = MakeSlider();
        slider->set_maximum(10.0f);
        slider->set_integerSteps(true);
        struct Case
        {
            float input;
            float stored;
        };
        const Case cases[] = { { 2.5f, 2.0f }, { 3.5f, 4.0f }, { 4.4f, 4.0f }, { -3.0f, 0.0f }, { 12.0f, 10.0f } };
        for (const Case& c : cases)
        {
            slider->ApplyValue(c.input);
            EXPECT_EQ(slider->get_value(), c.stored) << c.input;
        }
        EXPECT_EQ(slider->get_stepSize(), 1.0f);
        slider->set_integerSteps(false);
        EXPECT_FLOAT_EQ(slider->get_stepSize(), 1.0f);
        slider->set_value(2.5f);
        EXPECT_FLOAT_EQ(slider->get_normalizedValue(), 0.25f);

        slider->set_minimum(10.0f);
        EXPECT_EQ(slider->get_normalizedValue(), 0.0f) << "equal minimum and maximum";
        EXPECT_EQ(slider->get_value(), 10.0f);
    }

    TEST_F(BarControlTest, SliderPlacesFillAndHandleByAnchorsOrFillsAFilledImage)
    {
        UI::Slider* slider = MakeSlider();
        slider->set_value(0.25f);
        OrvixEngine::RectTransform* fill = RectOf(*m_Fill);
        OrvixEngine::RectTransform* handle = slider->get_handleTarget();
        EXPECT_FLOAT_EQ(fill->GetAnchorMax().x, 0.25f);
        EXPECT_FLOAT_EQ(fill->GetAnchorMax().y, 1.0f);
        EXPECT_FLOAT_EQ(handle->GetAnchorMin().x, 0.25f);
        EXPECT_FLOAT_EQ(handle->GetAnchorMax().x, 0.25f);

        slider->set_direction(BarDirection::RightToLeft);
        EXPECT_FLOAT_EQ(fill->GetAnchorMin().x, 0.75f);
        EXPECT_FLOAT_EQ(fill->GetAnchorMax().x, 1.0f);
        EXPECT_FLOAT_EQ(handle->GetAnchorMin().x, 0.75f);

        slider->set_direction(BarDirection::BottomToTop);
        EXPECT_FLOAT_EQ(fill->GetAnchorMax().y, 0.25f);
        EXPECT_FLOAT_EQ(fill->GetAnchorMax().x, 1.0f) << "the other axis spans the bar";

        m_FillImage->set_drawMode(UI::ImageDrawMode::Filled);
        slider->FindParts();
        slider->set_value(0.6f);
        EXPECT_FLOAT_EQ(m_FillImage->get_fillAmount(), 0.6f);
        EXPECT_EQ(fill->GetAnchorMin().y, 0.0f);
        EXPECT_EQ(fill->GetAnchorMax().y, 1.0f);
    }

    TEST_F(BarControlTest, ANonFiniteSliderValueIsRefusedWithAWarning)
    {
        UI::Slider* slider = MakeSlider();
        slider->set_value(0.5f);
        s_BarValues.clear();
        LogCapture log;
        slider->set_value(std::numeric_limits<float>::quiet_NaN());
        slider->set_value(std::numeric_limits<float>::infinity());
        EXPECT_EQ(slider->get_value(), 0.5f);
        EXPECT_TRUE(s_BarValues.empty());
        EXPECT_EQ(log.Count("not a finite number"), 2);
        EXPECT_FLOAT_EQ(slider->get_handleTarget()->GetAnchorMin().x, 0.5f);
    }

    TEST_F(BarControlTest, DraggingTheSliderFromItsLeftEndToThreeQuartersSetsThreeQuarters)
    {
        UI::Slider* slider = MakeSlider();
        // The bar spans x -100..100 in canvas space; a press at the left end off the handle jumps.
        slider->OnPointerDown(PointerAt(-100.0f, 0.0f));
        EXPECT_NEAR(slider->get_value(), 0.0f, 1.0f / 200.0f);
        s_BarValues.clear();
        const int frames = 10;
        for (int frame = 1; frame <= frames; ++frame)
            slider->OnDrag(PointerAt(-100.0f + 150.0f * frame / frames, 0.0f));
        EXPECT_NEAR(slider->get_value(), 0.75f, 1.0f / 200.0f);
        EXPECT_EQ(s_BarValues.size(), static_cast<size_t>(frames)) << "one change per moving frame";
        slider->OnDrag(PointerAt(50.0f, 0.0f));
        EXPECT_EQ(s_BarValues.size(), static_cast<size_t>(frames)) << "no move, no change";

        UI::PointerEvent* prepare = PointerAt(0.0f, 0.0f);
        prepare->set_applyDragThreshold(true);
        slider->OnDragPrepare(prepare);
        EXPECT_FALSE(prepare->get_applyDragThreshold());
    }

    TEST_F(BarControlTest, AHorizontalSliderStepsOnLeftAndRightAndLeavesUpAndDownToNeighbours)
    {
        UI::Slider* slider = MakeSlider("slider", 0.0f);
        GameObject& besideObject = MakeUIObject("beside", 50.0f, 20.0f, m_Canvas);
        RectOf(besideObject)->SetAnchoredPosition(Vector2::Make(300.0f, 0.0f));
        AddUI<UI::Button>(besideObject);
        GameObject& aboveObject = MakeUIObject("above", 50.0f, 20.0f, m_Canvas);
        RectOf(aboveObject)->SetAnchoredPosition(Vector2::Make(0.0f, 100.0f));
        UI::Button* above = AddUI<UI::Button>(aboveObject);
        slider->set_value(0.5f);
        m_System->SetSelectedObject(slider->gameObject());

        slider->OnMove(Move(UI::NavDirection::Right));
        EXPECT_FLOAT_EQ(slider->get_value(), 0.6f);
        slider->OnMove(Move(UI::NavDirection::Left));
        slider->OnMove(Move(UI::NavDirection::Left));
        EXPECT_FLOAT_EQ(slider->get_value(), 0.4f);
        EXPECT_EQ(m_System->get_selectedObject(), slider->gameObject());
        slider->OnMove(Move(UI::NavDirection::Up));
        EXPECT_EQ(m_System->get_selectedObject(), above->gameObject());
        EXPECT_FLOAT_EQ(slider->get_value(), 0.4f);

        slider->set_direction(BarDirection::RightToLeft);
        slider->OnMove(Move(UI::NavDirection::Right));
        EXPECT_FLOAT_EQ(slider->get_value(), 0.3f) << "reversed: right lowers";
    }

    TEST_F(BarControlTest, ScrollbarStepsAndWhenAChangeIsSent)
    {
        UI::Scrollbar* bar = MakeScrollbar();
        bar->set_stepCount(5);
        EXPECT_EQ(bar->get_stepSize(), 0.25f);
        bar->set_value(0.3f);
        EXPECT_EQ(bar->get_value(), 0.25f);
        EXPECT_EQ(s_BarValues, (std::vector<float>{ 0.25f }));
        const float handleMin = RectOf(*m_Handle)->GetAnchorMin().x;
        bar->set_value(0.35f);
        EXPECT_EQ(bar->RawValue(), 0.35f) << "the raw value moves";
        EXPECT_EQ(s_BarValues.size(), 1u) << "the stepped value did not: nothing sent";
        EXPECT_EQ(RectOf(*m_Handle)->GetAnchorMin().x, handleMin) << "and the handle stays";
        bar->set_value(0.375f);
        EXPECT_EQ(bar->get_value(), 0.5f) << "0.375 x 4 = 1.5 rounds to 2";
        bar->set_value(0.125f);
        EXPECT_EQ(bar->get_value(), 0.0f) << "0.5 rounds to 0";
        bar->set_handleSize(3.0f);
        EXPECT_EQ(bar->get_handleSize(), 1.0f);
    }

    TEST_F(BarControlTest, AReversedScrollbarAtZeroHasItsHandleAtTheFarEnd)
    {
        UI::Scrollbar* bar = MakeScrollbar();
        bar->set_direction(BarDirection::RightToLeft);
        bar->set_value(0.0f);
        OrvixEngine::RectTransform* handle = RectOf(*m_Handle);
        EXPECT_FLOAT_EQ(handle->GetAnchorMin().x, 0.8f);
        EXPECT_FLOAT_EQ(handle->GetAnchorMax().x, 1.0f);
        EXPECT_EQ(handle->GetAnchorMin().y, 0.0f);
        bar->set_direction(BarDirection::LeftToRight);
        bar->set_value(0.5f);
        EXPECT_FLOAT_EQ(handle->GetAnchorMin().x, 0.4f);
        EXPECT_FLOAT_EQ(handle->GetAnchorMax().x, 0.6f);
    }

    TEST_F(BarControlTest, PressingTheTrackPagesEveryFrameUntilReleaseOrDrag)
    {
        UI::Scrollbar* bar = MakeScrollbar();
        bar->set_value(1.0f);
        s_BarValues.clear();
        // The handle covers x 60..100; the press is left of it.
        UI::PointerEvent* press = PointerAt(-90.0f, 0.0f);
        bar->OnPointerDown(press);
        EXPECT_FLOAT_EQ(bar->get_value(), 0.8f) << "at once";
        EXPECT_TRUE(bar->RepeatActive());
        EXPECT_TRUE(bar->RepeatStep(press));
        EXPECT_FLOAT_EQ(bar->get_value(), 0.6f) << "and again the next frame";
        bar->OnPointerUp(press);
        EXPECT_FALSE(bar->RepeatStep(press));
        EXPECT_FLOAT_EQ(bar->get_value(), 0.6f);

        bar->OnPointerDown(press);
        bar->OnDragStart(press);
        EXPECT_FALSE(bar->RepeatStep(press)) << "a drag ends the paging";
        EXPECT_EQ(s_BarValues.size(), 3u);

        UI::ScrollbarRepeatRoutine* routine = UI::ScrollbarRepeatRoutine::New(bar, press);
        EXPECT_FALSE(routine->MoveNext());
    }

    TEST_F(BarControlTest, DraggingTheScrollbarHandleKeepsTheGrabOffset)
    {
        UI::Scrollbar* bar = MakeScrollbar();
        bar->set_value(0.0f);
        // The handle spans x -100..-60, centre -80: grabbed 10 units right of its centre.
        bar->OnDragStart(PointerAt(-70.0f, 0.0f));
        bar->OnDrag(PointerAt(10.0f, 0.0f));
        // The handle centre goes to 0, its corner to -20 from the left end's -100: 80 of 160.
        EXPECT_FLOAT_EQ(bar->get_value(), 0.5f);
        bar->set_handleSize(1.0f);
        bar->OnDrag(PointerAt(-100.0f, 0.0f));
        EXPECT_FLOAT_EQ(bar->get_value(), 0.5f) << "a full-length handle ignores drags";
    }
}
