// The rendering-API numbers of the shell against the engine's renderer ids, both ways.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Checks both conversions against fixed tables: the pairs 2 and 8, 3 and 11, 4 and 16 must map in
// each direction, while an unpaired API gives -1 and an unpaired renderer gives 0.
TEST(GfxDeviceTypesTests, RendererFromRenderingAPI)
{
    const struct
    {
        int api;
        int renderer;
    } cases[] = {
        { 2, 8 }, { 3, 11 }, { 4, 16 }, { 0, -1 }, { 1, -1 }, { 5, -1 }, { 8, -1 }, { -2, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.renderer, GfxRendererFromRenderingAPI(c.api)) << "API " << c.api;
}

TEST(GfxDeviceTypesTests, RenderingAPIFromRenderer)
{
    const struct
    {
        int renderer;
        int api;
    } cases[] = {
        { 16, 4 }, { 11, 3 }, { 8, 2 }, { kGfxRendererNull, 0 }, { 0, 0 }, { 2, 0 }, { 12, 0 }, { -1, 0 },
    };
    // The two fallbacks differ, so renderer 12 becomes API 0, which the other conversion turns
    // into -1.
    for (const auto& c : cases)
        EXPECT_EQ(c.api, RenderingAPIFromGfxRenderer(c.renderer)) << "renderer " << c.renderer;
}
