// The engine view without a display: the layer kind chosen for the API, the pixel size from points
// and scale, the rebuild mark of a layout with a new size, and a rebuild asked for before the
// graphics are up.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/OrvixView.h"
#include "Platform/Host/Metal/HostMetalLayer.h"

namespace
{
    std::vector<std::vector<int32_t>> s_ScreenUpdates;

    int32_t RecordScreenUpdate(int32_t width, int32_t height, int32_t orientation)
    {
        s_ScreenUpdates.push_back({width, height, orientation});
        // An arbitrary answer that differs from the orientation of 0 passed in, so the test can
        // tell that the view kept the hook's result.
        return 3;
    }

    bool NotInited()
    {
        return false;
    }

    class OrvixViewTest : public ::testing::Test
    {
    protected:
        // The chosen API is static and shared by all views, so each test puts it back to 0, which
        // selects no layer.
        void TearDown() override { OrvixRenderingView::InitializeForAPI(0); }
    };

    TEST_F(OrvixViewTest, TheLayerKindFollowsTheAPI)
    {
        struct Case
        {
            int api;
            ViewLayerKind kind;
        };
        const Case cases[] = {{2, kViewLayerGL}, {3, kViewLayerGL}, {4, kViewLayerMetal}, {0, kViewLayerNone}, {1, kViewLayerNone}, {5, kViewLayerNone}};
        for (const Case& c : cases)
        {
            OrvixRenderingView::InitializeForAPI(c.api);
            EXPECT_EQ(OrvixRenderingView::LayerClass(), c.kind) << c.api;
            OrvixRenderingView view(100, 50, 2);
            EXPECT_EQ(view.GLLayer() != nullptr, c.kind == kViewLayerGL) << c.api;
            EXPECT_EQ(view.MetalLayer() != nullptr, c.kind == kViewLayerMetal) << c.api;
            // Holds for every kind: without a GL layer both sides are null.
            EXPECT_EQ(view.GetDisplayView().layer, view.GLLayer());
        }
    }

    TEST_F(OrvixViewTest, PixelSizeIsTruncatedAndReachesTheScreenAndTheMetalLayer)
    {
        OrvixRenderingView::InitializeForAPI(4);
        s_ScreenUpdates.clear();
        OrvixViewHooks hooks;
        hooks.updateScreenFromSurface = &RecordScreenUpdate;
        OrvixView view(100.7f, 50.3f, 1.5f, hooks);
        // 100.7 * 1.5 = 151.05 gives 151, and 50.3 * 1.5 = 75.45 gives 75. The fraction is dropped
        // after scaling; dropping it from the points first would give 150 for the width.
        EXPECT_EQ(view.PixelWidth(), 151u);
        EXPECT_EQ(view.PixelHeight(), 75u);
        EXPECT_EQ(view.MetalLayer()->GetWidth(), 151u);
        ASSERT_EQ(s_ScreenUpdates.size(), 1u);
        EXPECT_EQ(s_ScreenUpdates[0], std::vector<int32_t>({151, 75, 0}));
        EXPECT_EQ(view.ContentOrientation(), 3) << "the screen state answers the orientation";
    }

    TEST_F(OrvixViewTest, ALayoutWithANewSizeMarksTheRebuildAndAnEarlyRebuildOnlyClearsIt)
    {
        OrvixRenderingView::InitializeForAPI(3);
        OrvixViewHooks hooks;
        hooks.graphicsInited = &NotInited;
        OrvixView view(640, 360, 1, hooks);
        // A layout at the size the view was made with asks for no rebuild.
        view.LayoutSubviews();
        EXPECT_FALSE(view.NeedsRecreate());
        view.SetBounds(800, 450);
        // The layer follows the bounds at once, before any layout; the rebuild mark is checked
        // only after the layout below.
        EXPECT_EQ(view.GLLayer()->PixelWidth(), 800);
        view.LayoutSubviews();
        EXPECT_TRUE(view.NeedsRecreate());
        EXPECT_EQ(view.PixelWidth(), 800u);
        // The hook reports that the graphics aren't up, so nothing is rebuilt and the result is
        // false, yet the mark is cleared.
        EXPECT_FALSE(view.RecreateGLESSurface());
        EXPECT_FALSE(view.NeedsRecreate());
    }
}
