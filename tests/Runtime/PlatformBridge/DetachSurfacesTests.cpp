// A screen's engine buffers going away: every camera that targeted one of them, by colour or by
// depth, draws to the back buffer again; the others keep their targets.
#include <gtest/gtest.h>

#include "Runtime/Camera/Camera.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
    TEST(DetachSurfaces, CamerasOnTheGoneBuffersGoBackToTheBackBuffer)
    {
        CameraWorld world;
        RenderSurfaceBase goneColor = {}, goneDepth = {}, otherColor = {}, otherDepth = {};
        Camera& byColor = world.MakeCamera(Vector3f(0, 0, 0));
        Camera& byDepth = world.MakeCamera(Vector3f(0, 0, 0), 1.0f);
        Camera& elsewhere = world.MakeCamera(Vector3f(0, 0, 0), 2.0f);
        Camera& untouched = world.MakeCamera(Vector3f(0, 0, 0), 3.0f);
        RenderSurfaceHandle colors[1] = { &goneColor };
        byColor.SetTargetBuffers(colors, 1, &otherDepth, nullptr);
        RenderSurfaceHandle others[1] = { &otherColor };
        byDepth.SetTargetBuffers(others, 1, &goneDepth, nullptr);
        elsewhere.SetTargetBuffers(others, 1, &otherDepth, nullptr);
        const RenderSurfaceHandle backColor = untouched.GetTargetColorSurface(0);
        const RenderSurfaceHandle backDepth = untouched.GetTargetDepthSurface();

        DetachSurfaces(&goneColor, &goneDepth);
        for (Camera* camera : { &byColor, &byDepth })
        {
            EXPECT_EQ(camera->GetTargetColorSurface(0), backColor);
            EXPECT_EQ(camera->GetTargetDepthSurface(), backDepth);
            EXPECT_EQ(camera->GetTargetTexture(), nullptr);
        }
        EXPECT_EQ(elsewhere.GetTargetColorSurface(0), &otherColor);
        EXPECT_EQ(elsewhere.GetTargetDepthSurface(), &otherDepth);
        // Nothing to detach: nothing moves.
        DetachSurfaces(nullptr, nullptr);
        EXPECT_EQ(elsewhere.GetTargetColorSurface(0), &otherColor);
    }
}
