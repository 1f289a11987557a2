// The small layout components: a layout element's sizes win over an image's where it has an
// opinion, a size fitter takes the reported size, and the aspect fitter's five modes with an
// unusable ratio left alone.
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/UI/Graphics/Image.h"
#include "Scripts/UI/Layout/LayoutFitters.h"
#include "Scripts/UI/Layout/LayoutQuery.h"
#include "tests/Scripts/UI/UIGraphicsTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector4;

    // Adds nothing to the base; it gives these tests a suite name of their own.
    class LayoutFitterTest : public UIGraphicsTest
    {
    };

    TEST_F(LayoutFitterTest, ElementOverridesTheImageOnlyWhereItHasAnOpinion)
    {
        struct Case
        {
            float elementPreferred;
            float expected;
        };
        // The image alone would report 80. An element width of 120 wins over it, -1 means no
        // opinion and lets the 80 through, and 0 is a real opinion that yields 0. Treating zero as
        // unset would break the last case.
        const Case cases[] = {
            { 120.0f, 120.0f },
            { -1.0f, 80.0f },
            { 0.0f, 0.0f },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.elementPreferred);
            GameObject& object = MakeUIObject("element", 10.0f, 10.0f);
            UI::Image* image = AddUI<UI::Image>(object);
            // The image's preferred size comes from its 80 by 40 sprite, which has no borders.
            image->set_sprite(MakeSprite(80, 40, Vector4::Make(0.0f, 0.0f, 0.0f, 0.0f)));
            UI::LayoutElement* element = AddUI<UI::LayoutElement>(object);
            element->set_preferredWidth(c.elementPreferred);
            EXPECT_FLOAT_EQ(UI::LayoutQuery::PreferredSizeOf(RectOf(object), 0), c.expected);
            // Axis 1 is the height. The element never sets it, so one component can override one
            // axis and leave the other to the image.
            EXPECT_FLOAT_EQ(UI::LayoutQuery::PreferredSizeOf(RectOf(object), 1), 40.0f) << "the unset height comes from the image";
        }
    }

    // The start size of 10 and the element's 30, 70 and 55 all differ, so a result shows which
    // value was taken.
    TEST_F(LayoutFitterTest, ContentSizeFitterTakesTheReportedSizePerAxis)
    {
        GameObject& object = MakeUIObject("fitted", 10.0f, 10.0f);
        UI::LayoutElement* element = AddUI<UI::LayoutElement>(object);
        element->set_minWidth(30.0f);
        element->set_preferredWidth(70.0f);
        element->set_preferredHeight(55.0f);
        UI::ContentSizeFitter* fitter = AddUI<UI::ContentSizeFitter>(object);
        // Only the horizontal fit is set. The vertical one keeps its default, which is why the
        // height stays 10 although a preferred height of 55 is on offer.
        fitter->set_horizontalFit(UI::FitMode::MinSize);
        // The two passes are called by hand, horizontal before vertical as in a layout rebuild, so
        // the sizes can be read straight afterwards.
        fitter->ApplyLayoutHorizontal();
        fitter->ApplyLayoutVertical();
        EXPECT_FLOAT_EQ(RectOf(object)->GetRect().get_width(), 30.0f);
        EXPECT_FLOAT_EQ(RectOf(object)->GetRect().get_height(), 10.0f) << "an unconstrained axis is left alone";

        // The same fitter is switched over, so the width must go from the minimum of 30 to the
        // preferred 70 and not keep its earlier result.
        fitter->set_horizontalFit(UI::FitMode::PreferredSize);
        fitter->set_verticalFit(UI::FitMode::PreferredSize);
        fitter->ApplyLayoutHorizontal();
        fitter->ApplyLayoutVertical();
        EXPECT_FLOAT_EQ(RectOf(object)->GetRect().get_width(), 70.0f);
        EXPECT_FLOAT_EQ(RectOf(object)->GetRect().get_height(), 55.0f);
    }

    TEST_F(LayoutFitterTest, AspectModesResizeAtOnce)
    {
        struct Case
        {
            const char* name;
            UI::AspectMode mode;
            Vector2 parent;
            Vector2 own;
            float width;
            float height;
        };
        // The ratio is width over height, 2 in each case. Width 300 gives height 150, and height
        // 70 gives width 140. To fit in 400 by 100, the full width would need a height of 200, so
        // the height decides and the result is 200 by 100. Enveloping the same parent takes the
        // larger solution, 400 by 200, which covers it and overflows vertically.
        const Case cases[] = {
            { "width controls height", UI::AspectMode::WidthControlsHeight, Vector2::Make(1000.0f, 1000.0f), Vector2::Make(300.0f, 10.0f), 300.0f, 150.0f },
            { "height controls width", UI::AspectMode::HeightControlsWidth, Vector2::Make(1000.0f, 1000.0f), Vector2::Make(10.0f, 70.0f), 140.0f, 70.0f },
            { "fit in a wide parent", UI::AspectMode::FitInParent, Vector2::Make(400.0f, 100.0f), Vector2::Make(10.0f, 10.0f), 200.0f, 100.0f },
            { "fit in a tall parent", UI::AspectMode::FitInParent, Vector2::Make(100.0f, 400.0f), Vector2::Make(10.0f, 10.0f), 100.0f, 50.0f },
            { "envelope a wide parent", UI::AspectMode::EnvelopeParent, Vector2::Make(400.0f, 100.0f), Vector2::Make(10.0f, 10.0f), 400.0f, 200.0f },
            { "envelope a tall parent", UI::AspectMode::EnvelopeParent, Vector2::Make(100.0f, 400.0f), Vector2::Make(10.0f, 10.0f), 800.0f, 400.0f },
            { "none", UI::AspectMode::None, Vector2::Make(400.0f, 100.0f), Vector2::Make(10.0f, 30.0f), 10.0f, 30.0f },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            GameObject& parent = MakeUIObject("parent", c.parent.x, c.parent.y);
            // The object is a child of the sized parent, which is what the fit and envelope modes
            // measure against.
            GameObject& object = MakeUIObject("fitted", c.own.x, c.own.y, &parent);
            UI::AspectRatioFitter* fitter = AddUI<UI::AspectRatioFitter>(object);
            fitter->set_aspectRatio(2.0f);
            // The mode is set last and the rect is read right after, with no layout pass in
            // between, so the setter itself has to resize.
            fitter->set_aspectMode(c.mode);
            const OrvixEngine::Rect rect = RectOf(object)->GetRect();
            EXPECT_NEAR(rect.get_width(), c.width, 1e-3f);
            EXPECT_NEAR(rect.get_height(), c.height, 1e-3f);
            // Fitting and enveloping also place the object: an anchored position of zero keeps the
            // overflow or the free space equal on both sides.
            if (c.mode == UI::AspectMode::FitInParent || c.mode == UI::AspectMode::EnvelopeParent)
            {
                const Vector2 centre = RectOf(object)->GetAnchoredPosition();
                EXPECT_FLOAT_EQ(centre.x, 0.0f);
                EXPECT_FLOAT_EQ(centre.y, 0.0f);
            }
        }
    }

    TEST_F(LayoutFitterTest, UnusableRatioLeavesTheRectWithOneWarning)
    {
        // With the width of 300 in control, these would give an infinite height, a negative one of
        // -150, a NaN and a zero. The rect has to stay as it was instead.
        const float ratios[] = { 0.0f, -2.0f, NAN, INFINITY };
        for (float ratio : ratios)
        {
            SCOPED_TRACE(ratio);
            GameObject& object = MakeUIObject("fitted", 300.0f, 40.0f);
            UI::AspectRatioFitter* fitter = AddUI<UI::AspectRatioFitter>(object);
            // A new capture and a new fitter for each ratio, so the count below covers just this
            // fitter.
            LogCapture log;
            fitter->set_aspectRatio(ratio);
            fitter->set_aspectMode(UI::AspectMode::WidthControlsHeight);
            // An explicit second attempt after the mode setter has already tried. The rect must
            // still be untouched, and the warning must not come again.
            fitter->ApplyRatio();
            EXPECT_FLOAT_EQ(RectOf(object)->GetRect().get_width(), 300.0f);
            EXPECT_FLOAT_EQ(RectOf(object)->GetRect().get_height(), 40.0f);
            // One warning per fitter, not one per process: a process-wide limit would leave the
            // second ratio with a count of 0.
            EXPECT_EQ(log.Count("aspect ratio fitter's ratio"), 1);
        }
    }
}
