// Clearing the current viewport on the recording device with the built-in clear shader: the device
// clears a whole target, or any viewport when it can clear part of one; otherwise one quad at the far
// plane is drawn with the clear colour and the clear pass the flags name, in the quad's own
// projection, and the device's matrices and wireframe state are as they were after it; without the
// clear shader a partial clear draws nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/ClearShaderPass.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"

namespace
{
    Shader* s_TestClearShader = nullptr;
    Object* TestClearShaderLookup(int32_t, const char* name)
    {
        return std::strcmp(name, "Internal-Clear.shader") == 0 ? s_TestClearShader : nullptr;
    }

    // Keeps the immediate-mode vertices and colours, which the call log leaves out.
    class QuadRecordingDevice : public RecordingGfxDevice
    {
    public:
        void ImmediateVertex(float x, float y, float z) override
        {
            vertices.push_back({ x, y, z });
            RecordingGfxDevice::ImmediateVertex(x, y, z);
        }
        void ImmediateColor(float r, float g, float b, float a) override
        {
            colors.push_back({ r, g, b, a });
            RecordingGfxDevice::ImmediateColor(r, g, b, a);
        }
        std::vector<std::vector<float>> vertices;
        std::vector<std::vector<float>> colors;
    };

    class GraphicsClearTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureShaderClassRegistered();
            InitializePropertyNames();
            InitBuiltinShaderParamNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            device = ORVIX_NEW(QuadRecordingDevice, kMemGfxDevice)();
            SetGfxDevice(device);
            s_TestClearShader = MakeShader();
            s_TestClearShader->SetName("Internal-Clear.shader");
            ASSERT_TRUE(s_TestClearShader->SetScript(FindBuiltinShaderText("Internal-Clear.shader")));
            SetBuiltinShaderLookup(&TestClearShaderLookup);
            color = device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 1, 1, 2, 0, 0);
            depth = device->CreateRenderDepthSurface(0, 64, 64, 1, 2, 2, 0);
            SetRenderTargets(*device, 1, &color, depth, 0, -1, 0);
            device->SetViewport(RectInt { 0, 0, 64, 64 });
            device->ClearRecords();
        }

        void TearDown() override
        {
            SetBuiltinShaderLookup(nullptr);
            s_TestClearShader = nullptr;
            DestroyLoadedShaders();
            CleanupShaderRuntime();
            if (device != nullptr)
            {
                RenderSurfaceHandle back = device->GetBackBufferColorSurface();
                SetRenderTargets(*device, 1, &back, device->GetBackBufferDepthSurface(), 0, -1, 0);
                device->DestroyRenderSurface(color);
                device->DestroyRenderSurface(depth);
            }
            DestroyGfxDevice();
            ResetGraphicsCaps();
            PassForge::CleanupRuntime();
            PassForge::CleanupShaderRuntimeStep();
        }

        // The shader and render-state calls of a call log.
        static std::vector<std::string> PassStates(const std::vector<std::string>& calls)
        {
            std::vector<std::string> states;
            for (const std::string& call : calls)
            {
                for (const char* name : { "SetShadersMainThread ", "SetBlendState ", "SetDepthState ", "SetRasterState ", "SetStencilState " })
                {
                    if (call.rfind(name, 0) == 0)
                        states.push_back(call);
                }
            }
            return states;
        }

        std::vector<std::string> AppliedPassStates(int32_t pass)
        {
            device->ClearRecords();
            const VertexChannelBindings* channels = nullptr;
            EXPECT_TRUE(ApplyClearShaderPass(pass, nullptr, &channels));
            return PassStates(device->calls);
        }

        QuadRecordingDevice* device = nullptr;
        RenderSurfaceHandle color = nullptr;
        RenderSurfaceHandle depth = nullptr;
    };
}

TEST_F(GraphicsClearTest, OnlyAPartialViewportTheDeviceCannotClearIsDrawnWithTheClearShader)
{
    const float color[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
    GetGraphicsCaps().hasPartialViewportClear = false;

    // The whole target: the device clears.
    GraphicsClear(*device, kClearColor | kClearDepth, color, 1.0f, 0, nullptr);
    EXPECT_EQ(device->CountCalls("Clear"), 1u);
    EXPECT_TRUE(device->vertices.empty());

    // Part of it: one far-plane quad in the clear colour, with wireframe off while it draws.
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    device->SetViewMatrix(view.GetPtr());
    device->SetWireframe(true);
    device->SetViewport(RectInt { 8, 8, 32, 32 });
    device->ClearRecords();
    GraphicsClear(*device, kClearColor | kClearDepth | kClearStencil | 8, color, 1.0f, 0, nullptr);
    EXPECT_EQ(device->CountCalls("Clear"), 0u);
    const std::vector<std::vector<float>> quad = { { 0, 0, -100 }, { 0, 1, -100 }, { 1, 1, -100 }, { 1, 0, -100 } };
    EXPECT_EQ(device->vertices, quad);
    EXPECT_EQ(device->colors, (std::vector<std::vector<float>> { { 0.25f, 0.5f, 0.75f, 1.0f } }));
    EXPECT_EQ(device->CountCalls("ImmediateBegin"), 1u);
    EXPECT_EQ(device->CountCalls("ImmediateEnd"), 1u);
    std::vector<std::string> wireframe;
    for (const std::string& call : device->calls)
    {
        if (call.rfind("SetWireframe", 0) == 0)
            wireframe.push_back(call);
    }
    EXPECT_EQ(wireframe, (std::vector<std::string> { "SetWireframe 0", "SetWireframe 1" }));
    EXPECT_TRUE(device->GetWireframe());
    EXPECT_EQ(std::memcmp(device->GetViewMatrix(), view.GetPtr(), sizeof(float) * 16), 0) << "the view matrix is put back";
    // The quad drew with the pass the flags' low three bits name: its shaders and states are those
    // of clear pass 7, not those of pass 1.
    const std::vector<std::string> drawnWith = PassStates(device->calls);
    ASSERT_FALSE(drawnWith.empty());
    EXPECT_NE(drawnWith, AppliedPassStates(1));
    EXPECT_EQ(drawnWith, AppliedPassStates(7));

    // With partial-clear support the device clears whatever the viewport.
    GetGraphicsCaps().hasPartialViewportClear = true;
    device->ClearRecords();
    device->vertices.clear();
    GraphicsClear(*device, kClearColor, color, 1.0f, 0, nullptr);
    EXPECT_EQ(device->CountCalls("Clear"), 1u);
    EXPECT_TRUE(device->vertices.empty());
}

TEST_F(GraphicsClearTest, APartialClearWithoutTheClearShaderDrawsNothing)
{
    SetBuiltinShaderLookup(nullptr);
    DestroyLoadedShaders();
    s_TestClearShader = nullptr;
    CleanupShaderRuntime();
    GetGraphicsCaps().hasPartialViewportClear = false;
    device->SetViewport(RectInt { 8, 8, 32, 32 });
    const float color[4] = { 1.0f, 0.0f, 0.0f, 1.0f };
    GraphicsClear(*device, kClearColor, color, 1.0f, 0, nullptr);
    EXPECT_TRUE(device->vertices.empty());
    EXPECT_EQ(device->CountCalls("Clear"), 0u);
    EXPECT_EQ(device->CountCalls("ImmediateBegin"), 0u);
}
