// The minimum-level check: which renderer, level and driver version combinations are refused, and
// with which text.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/CheckGPUSupport.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"

TEST(CheckGPUSupportTests, LevelsAgainstDriverVersions)
{
    const struct
    {
        int renderer;
        int glesLevel;
        int major;
        int minor;
        // An empty message means the combination is accepted.
        const char* message;
    } cases[] = {
        { kGfxRendererOpenGLES3x, kGLESLevel30, 0, 0, "Your GPU (TestGPU 9) or driver doesn't support OpenGL ES 3" },
        { kGfxRendererOpenGLES3x, kGLESLevel30, 2, 0, "OpenGL ES 3.0 is required. Your GPU (TestGPU 9) or OpenGL ES drivers only supports OpenGL 2.0" },
        { kGfxRendererOpenGLES3x, kGLESLevel30, 2, 9, "OpenGL ES 3.0 is required. Your GPU (TestGPU 9) or OpenGL ES drivers only supports OpenGL 2.9" },
        { kGfxRendererOpenGLES3x, kGLESLevel30, 3, 0, "" },
        { kGfxRendererOpenGLES20, kGLESLevel30, 3, 2, "" },
        { kGfxRendererOpenGLES20, kGLESLevel20, 1, 1, "OpenGL ES 2.0 is required. Your GPU (TestGPU 9) or OpenGL ES drivers only supports OpenGL 1.1" },
        { kGfxRendererOpenGLES20, kGLESLevel20, 0, 0, "OpenGL ES 2.0 is required. Your GPU (TestGPU 9) or OpenGL ES drivers only supports OpenGL 0.0" },
        { kGfxRendererOpenGLES20, kGLESLevel20, 2, 0, "" },
        { kGfxRendererOpenGLES3x, kGLESLevel31, 3, 0, "OpenGL ES 3.1 is required. Your GPU (TestGPU 9) or OpenGL ES drivers only supports OpenGL 3.0" },
        { kGfxRendererOpenGLES3x, kGLESLevel31AEP, 2, 0, "OpenGL ES 3.1 is required. Your GPU (TestGPU 9) or OpenGL ES drivers only supports OpenGL 2.0" },
        { kGfxRendererOpenGLES3x, kGLESLevel31, 3, 1, "" },
        { kGfxRendererOpenGLES3x, kGLESLevelNone, 0, 0, "" },
        // Only the OpenGL ES renderers are checked.
        { kGfxRendererMetal, kGLESLevel30, 0, 0, "" },
        { kGfxRendererMetal, kGLESLevel20, 1, 0, "" },
        { kGfxRendererNull, kGLESLevel31, 1, 0, "" },
    };
    // Each row gets fresh capabilities, so no value carries over from the row before.
    for (const auto& c : cases)
    {
        GraphicsCaps caps;
        caps.rendererString = "TestGPU 9";
        caps.gles.level = c.glesLevel;
        caps.driverMajorVersion = c.major;
        caps.driverMinorVersion = c.minor;
        // The row's values are printed on failure, because the loop would otherwise not tell which
        // combination broke.
        EXPECT_EQ(c.message, CheckGPUSupport(caps, c.renderer))
            << "renderer " << c.renderer << " level " << c.glesLevel << " driver " << c.major << "." << c.minor;
    }
}

TEST(CheckGPUSupportTests, NullDeviceCapabilitiesPass)
{
    GraphicsCaps caps;
    NullGfxDevice::FillCaps(caps);
    EXPECT_EQ("", CheckGPUSupport(caps, kGfxRendererNull));
    // The pass above does not prove that a name was filled in, as the null renderer is accepted
    // whatever its capabilities are, so the name is checked separately.
    EXPECT_FALSE(caps.rendererString.empty());
}
