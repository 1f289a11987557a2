// Clearing part of a target by drawing with the built-in clear shader on the OpenGL ES 3 device on
// Mesa: inside the viewport the clear colour, outside it the old contents; the depth-clearing pass
// leaves the far plane's depth behind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/ClearShaderPass.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

namespace
{
    // ClearShaderLookup is installed as a plain function pointer with nothing to carry state, so
    // the fixture hands it the shader through this global. It is null outside a test, and the
    // lookup then answers null for the clear shader's name as for other names.
    Shader* s_ClearShader = nullptr;
    Object* ClearShaderLookup(int32_t, const char* name)
    {
        return std::strcmp(name, "Internal-Clear.shader") == 0 ? s_ClearShader : nullptr;
    }

    class ClearShaderPassGLESTest : public testing::Test
    {
    protected:
        // A failed ASSERT here skips the test body, but GoogleTest still runs TearDown, so
        // TearDown has to cope with a device that was not made.
        void SetUp() override
        {
            ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
            EnsureShaderClassRegistered();
            InitializePropertyNames();
            InitBuiltinShaderParamNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            RegisterGfxDeviceGLES();
            {
                ConsoleCapture capture;
                // The cast is unchecked. It relies on the GLES device having been registered just
                // above.
                device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
            }
            ASSERT_NE(device, nullptr);
            InstallGLErrorCallback(device->GetAPI());
            s_ClearShader = MakeShader();
            s_ClearShader->SetName("Internal-Clear.shader");
            ASSERT_TRUE(s_ClearShader->SetScript(FindBuiltinShaderText("Internal-Clear.shader")));
            SetBuiltinShaderLookup(&ClearShaderLookup);
            color = device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 1, 1, 2, 0, 0);
            depth = device->CreateRenderDepthSurface(0, 64, 64, 1, 2, 2, 0);
            device->SetRenderTargets(MakeRenderTargetSetup(color, depth));
            // The viewport starts as the whole target, so a test's first clear covers all 64x64
            // pixels.
            device->SetViewport(RectInt { 0, 0, 64, 64 });
        }

        // The order matters: the lookup goes before the shader it returns, the shaders go while
        // the device still exists, and the back buffer is bound before the two surfaces that were
        // the current target are destroyed.
        void TearDown() override
        {
            SetBuiltinShaderLookup(nullptr);
            s_ClearShader = nullptr;
            DestroyLoadedShaders();
            CleanupShaderRuntime();
            if (device != nullptr)
            {
                device->SetRenderTargets(MakeRenderTargetSetup(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
                device->DestroyRenderSurface(color);
                device->DestroyRenderSurface(depth);
            }
            DestroyGfxDevice();
            PassForge::CleanupRuntime();
            PassForge::CleanupShaderRuntimeStep();
        }

        // Reads back the whole target on each call and cuts four bytes out of it. Pixel(20, 44)
        // starts at byte (44 * 64 + 20) * 4 = 11344. If the readback fails, the test is marked
        // failed and the bytes come from the zeroed buffer.
        std::vector<uint8_t> Pixel(int x, int y)
        {
            std::vector<uint8_t> pixels(64 * 64 * 4, 0);
            ImageView image(64, 64, 64 * 4, kTexFormatRGBA32, pixels.data());
            EXPECT_TRUE(device->ReadbackImage(image, 0, 0, 64, 64, 0, 0));
            const size_t at = (size_t(y) * 64 + size_t(x)) * 4;
            return std::vector<uint8_t>(pixels.begin() + ptrdiff_t(at), pixels.begin() + ptrdiff_t(at) + 4);
        }

        GfxDeviceGLES* device = nullptr;
        RenderSurfaceHandle color = nullptr;
        RenderSurfaceHandle depth = nullptr;
    };

    TEST_F(ClearShaderPassGLESTest, APartialClearPaintsOnlyTheViewport)
    {
        ASSERT_FALSE(GetGraphicsCaps().hasPartialViewportClear) << "the device clears only whole targets";
        const float blue[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
        GraphicsClear(GetGfxDevice(), kClearColor | kClearDepth, blue, 1.0f, 0, nullptr);
        // Covers x and y from 16 to 47. The square is centred, so the checks below hold whichever
        // end the rows are counted from.
        device->SetViewport(RectInt { 16, 16, 32, 32 });
        const float red[4] = { 1.0f, 0.0f, 0.0f, 1.0f };
        GraphicsClear(GetGfxDevice(), kClearColor | kClearDepth, red, 1.0f, 0, nullptr);
        EXPECT_EQ(Pixel(32, 32), (std::vector<uint8_t> { 255, 0, 0, 255 }));
        // Near a corner of the square: 44 is still below 48.
        EXPECT_EQ(Pixel(20, 44), (std::vector<uint8_t> { 255, 0, 0, 255 }));
        EXPECT_EQ(Pixel(4, 4), (std::vector<uint8_t> { 0, 0, 255, 255 }));
        // Only x is out of range here, while (4, 4) is outside on both axes.
        EXPECT_EQ(Pixel(60, 32), (std::vector<uint8_t> { 0, 0, 255, 255 }));

        // The depth-only pass leaves the colour alone.
        const float green[4] = { 0.0f, 1.0f, 0.0f, 1.0f };
        // Green differs from both colours already in the target, so a colour write by this pass
        // would show. The viewport is still the inner square, so this clear is a partial one too.
        GraphicsClear(GetGfxDevice(), kClearDepth, green, 1.0f, 0, nullptr);
        EXPECT_EQ(Pixel(32, 32), (std::vector<uint8_t> { 255, 0, 0, 255 }));
    }
}
