// The canvas scaler: each mode's scale factor and reference pixels per unit on a root canvas, the
// logarithmic width-height blend, expand and shrink, physical units with a known and an unknown
// DPI, world canvases, nested canvases and unknown modes left alone, the canvas written only on a
// change, and 1 and 100 restored when the scaler is disabled.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/UI/Layout/CanvasScaler.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Scripts/UI/UIGraphicsTestSupport.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::Vector2;
    using UI::CanvasScaler;

    class CanvasScalerTest : public UIGraphicsTest
    {
    protected:
        // Gives the scaler a screen the test controls: the tests set width and height as well as
        // this DPI, where 0 stands for an unknown one.
        struct Screen : FixedScreenManager
        {
            float GetDPI() override { return dpi; }
            float dpi = 0.0f;
        };

        void SetUp() override
        {
            UIGraphicsTest::SetUp();
            SetScreenManager(&m_Screen);
        }
        void TearDown() override
        {
            // The base teardown runs while the screen manager is still installed, so scripts that
            // run during the cleanup can ask for the screen. After that the pointer is dropped,
            // because m_Screen goes away with the fixture.
            UIGraphicsTest::TearDown();
            SetScreenManager(nullptr);
        }

        // A canvas of the mode with a disabled scaler, so each case sets it up before it runs.
        CanvasScaler* MakeScaler(::UI::RenderMode mode = ::UI::kScreenSpaceOverlay, GameObject* parent = nullptr)
        {
            GameObject& object = MakeUIObject("canvas", 100.0f, 100.0f, parent);
            // m_Object and m_Native follow the canvas made last. A test that makes a second one
            // has to keep its own pointer to the first.
            m_Object = &object;
            OrvixEngine::Canvas* canvas = AddCanvas(object);
            m_Native = static_cast<::UI::Canvas*>(canvas->m_CachedPtr);
            // Set before the scaler is added, so the scaler meets the canvas in its final mode the
            // first time it runs.
            m_Native->SetRenderMode(mode);
            CanvasScaler* scaler = AddUI<CanvasScaler>(object);
            // Off while the test sets its values, so SetEnabled(true) applies them all at once and
            // no result from the defaults is remembered first.
            scaler->SetEnabled(false);
            return scaler;
        }

        Screen m_Screen;
        ::UI::Canvas* m_Native = nullptr;
        GameObject* m_Object = nullptr;
    };

    TEST_F(CanvasScalerTest, ModesGiveTheirScaleAndReferencePixels)
    {
        struct Case
        {
            // Each row fills in every setting, but match and blend matter only to the screen-size
            // mode, and dpi and unit only to the physical one.
            const char* name;
            UI::CanvasScaleMode mode;
            int32_t width, height;
            float dpi;
            UI::ScreenMatchMode match;
            float blend;
            UI::PhysicalUnit unit;
            float scale, reference;
        };
        using M = UI::ScreenMatchMode;
        using U = UI::PhysicalUnit;
        // The tests never set a design size; the results follow from 800 x 600. At 1600 x 600 the
        // width ratio is 2 and the height ratio 1. Their base-2 logarithms are 1 and 0, so a blend
        // of 0.5 gives 2^0.5, about 1.414, where a plain average would give 1.5. A blend of 7 is
        // clamped to 1 and takes the height's ratio, 1. Expand takes the smaller ratio, shrink the
        // larger.
        const UI::CanvasScaleMode withScreen = UI::CanvasScaleMode::ScaleWithScreenSize;
        // The scale is the DPI over the units in an inch: 326 / 72 for points, about 4.53, and 96
        // / 6 = 16 for picas. The reference is 100 times those units over 96, so 75 for points and
        // 6.25 for picas, and the screen's DPI does not enter it. With an unknown DPI the scale
        // uses 96.
        const UI::CanvasScaleMode physical = UI::CanvasScaleMode::ConstantPhysicalSize;
        const Case cases[] = {
            { "twice the design", withScreen, 1600, 1200, 0.0f, M::MatchWidthOrHeight, 0.0f, U::Points, 2.0f, 100.0f },
            { "blend half way", withScreen, 1600, 600, 0.0f, M::MatchWidthOrHeight, 0.5f, U::Points, std::sqrt(2.0f), 100.0f },
            { "blend past 1 is clamped", withScreen, 1600, 600, 0.0f, M::MatchWidthOrHeight, 7.0f, U::Points, 1.0f, 100.0f },
            { "expand", withScreen, 1600, 600, 0.0f, M::Expand, 0.0f, U::Points, 1.0f, 100.0f },
            { "shrink", withScreen, 1600, 600, 0.0f, M::Shrink, 0.0f, U::Points, 2.0f, 100.0f },
            { "points at 326 DPI", physical, 640, 480, 326.0f, M::MatchWidthOrHeight, 0.0f, U::Points, 326.0f / 72.0f, 75.0f },
            { "centimetres, DPI unknown", physical, 640, 480, 0.0f, M::MatchWidthOrHeight, 0.0f, U::Centimeters, 96.0f / 2.54f, 100.0f * 2.54f / 96.0f },
            { "picas", physical, 640, 480, 96.0f, M::MatchWidthOrHeight, 0.0f, U::Picas, 16.0f, 6.25f },
            { "constant pixel size", UI::CanvasScaleMode::ConstantPixelSize, 640, 480, 0.0f, M::MatchWidthOrHeight, 0.0f, U::Points, 1.0f, 100.0f },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            m_Screen.width = c.width;
            m_Screen.height = c.height;
            m_Screen.dpi = c.dpi;
            // A new canvas and scaler for each row, made after the screen is set, so no remembered
            // result from an earlier row can hide a missing write.
            CanvasScaler* scaler = MakeScaler();
            scaler->set_scaleMode(c.mode);
            scaler->set_screenMatchMode(c.match);
            scaler->set_widthHeightBlend(c.blend);
            scaler->set_unit(c.unit);
            scaler->SetEnabled(true);
            // Compared with a tolerance, as the logarithms, powers and divisions round.
            EXPECT_NEAR(m_Native->GetScaleFactor(), c.scale, 1e-4f);
            EXPECT_NEAR(m_Native->GetReferencePixelsPerUnit(), c.reference, 1e-3f);
        }
    }

    TEST_F(CanvasScalerTest, WorldNestedAndUnknownModesAndTheRestoreOnDisable)
    {
        m_Screen.width = 1600;
        m_Screen.height = 1200;
        CanvasScaler* world = MakeScaler(::UI::kWorldSpace);
        // At 1600 x 1200 this mode would give 2, so the 3 below shows that the world canvas
        // ignores it.
        world->set_scaleMode(UI::CanvasScaleMode::ScaleWithScreenSize);
        world->set_dynamicBitmapPixelsPerUnit(3.0f);
        world->set_referencePixelsPerUnit(50.0f);
        world->SetEnabled(true);
        EXPECT_FLOAT_EQ(m_Native->GetScaleFactor(), 3.0f) << "a world canvas takes the bitmap density whatever the mode";
        EXPECT_FLOAT_EQ(m_Native->GetReferencePixelsPerUnit(), 50.0f);
        world->SetEnabled(false);
        EXPECT_FLOAT_EQ(m_Native->GetScaleFactor(), 1.0f) << "restored on disable";
        EXPECT_FLOAT_EQ(m_Native->GetReferencePixelsPerUnit(), 100.0f);

        // Only the canvas is wanted. Its scaler stays disabled, so nothing but a wrong write from
        // the nested one could change the 1.25 set below.
        MakeScaler();
        ::UI::Canvas* rootCanvas = m_Native;
        rootCanvas->SetScaleFactor(1.25f);
        // m_Object is read before the call replaces it, so the parent is the root canvas's object.
        // Afterwards m_Native is the nested canvas, hence the separate rootCanvas.
        CanvasScaler* nested = MakeScaler(::UI::kScreenSpaceOverlay, m_Object);
        nested->set_scaleMode(UI::CanvasScaleMode::ScaleWithScreenSize);
        nested->SetEnabled(true);
        // Called as well because both enabling and the frame update can apply a scale.
        nested->Update();
        EXPECT_FLOAT_EQ(rootCanvas->GetScaleFactor(), 1.25f) << "a nested canvas is left alone";
        EXPECT_FLOAT_EQ(nested->m_LastScaleFactor, 1.0f) << "and the scaler gave it nothing";

        CanvasScaler* unknown = MakeScaler();
        // One past the three modes the tests use by name, so no branch for a known mode fits it.
        unknown->set_scaleMode(static_cast<UI::CanvasScaleMode>(3));
        unknown->set_referencePixelsPerUnit(10.0f);
        // The scaler holds 10 and the canvas 42, so a write of the scaler's value would be seen.
        // The canvas gets its value before the scaler is enabled, which puts the enabling under
        // the check too.
        m_Native->SetReferencePixelsPerUnit(42.0f);
        unknown->SetEnabled(true);
        unknown->Update();
        EXPECT_FLOAT_EQ(m_Native->GetReferencePixelsPerUnit(), 42.0f) << "mode 3 does nothing at all";
    }

    TEST_F(CanvasScalerTest, TheCanvasIsWrittenOnlyWhenTheScalersResultChanges)
    {
        m_Screen.width = 1600;
        m_Screen.height = 1200;
        CanvasScaler* scaler = MakeScaler();
        scaler->set_scaleMode(UI::CanvasScaleMode::ScaleWithScreenSize);
        scaler->SetEnabled(true);
        // An assertion that stops the test, since the steps below only mean something if 2 was
        // really given and remembered.
        ASSERT_FLOAT_EQ(m_Native->GetScaleFactor(), 2.0f);
        // Written past the scaler, which still remembers 2. The next update works out 2 again,
        // sees no change and leaves the canvas alone.
        m_Native->SetScaleFactor(0.75f);
        scaler->Update();
        EXPECT_FLOAT_EQ(m_Native->GetScaleFactor(), 0.75f) << "someone else's value stays while the result is unchanged";
        m_Screen.width = 800;
        m_Screen.height = 600;
        scaler->Update();
        EXPECT_FLOAT_EQ(m_Native->GetScaleFactor(), 1.0f) << "a new result is written";
        m_Native->SetScaleFactor(0.5f);
        scaler->SetEnabled(false);
        EXPECT_FLOAT_EQ(m_Native->GetScaleFactor(), 0.5f) << "1 is what it last gave, so disabling writes nothing";
    }
}
