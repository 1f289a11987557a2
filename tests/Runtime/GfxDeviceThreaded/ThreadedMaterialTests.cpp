// A material of the built-in error shader drawn through the threaded client, the render thread
// owning the context, reads back what the OpenGL ES device draws directly. Built into the shader
// tests, whose fixtures make shaders and materials.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDeviceThreaded/GfxDeviceClient.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/BuiltinShaderTexts.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/Runtime/Shaders/ErrorShaderLookup.h"

using Orvix::Material;

namespace
{
    // Draws one quad over a whole 16 x 16 target with the error material, first on a threaded
    // client device and then on a directly created one, and compares the two readbacks byte for
    // byte. The fixture prepares the GL context, the shader runtime and the device factories, but
    // leaves creating a device to the test. The drawing function works on the device it is given,
    // which must already be the installed one, and releases its shader, material, buffers and
    // surfaces before it returns, so each run starts from its own objects.
    struct PositionVertex
    {
        float x, y, z;
    };

    // The error shader's material over a full 16 x 16 target, through the installed device.
    std::vector<uint8_t> DrawErrorMaterial(GfxDevice& device)
    {
        s_ErrorShader = MakeShader();
        EXPECT_TRUE(s_ErrorShader->SetScript(FindBuiltinShaderText(Shader::kErrorShaderName)));
        SetBuiltinShaderLookup(&ErrorShaderLookup);
        RenderSurfaceHandle color = device.CreateRenderColorSurface(device.CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
        RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 16, 16, 1, 2, 0, 0);
        device.SetRenderTargets(MakeRenderTargetSetup(color, depth));
        device.SetViewport(RectInt{0, 0, 16, 16});
        const float black[4] = {0, 0, 0, 1};
        // Opaque black differs from the shader's magenta, so a draw that covers nothing cannot
        // pass the colour check in the test.
        device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
        // With all three matrices at identity the vertex positions below are already clip-space
        // positions, and corners at -1 and 1 reach the edges of the target.
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetProjectionMatrix(identity);
        device.SetViewMatrix(identity.GetPtr());
        device.SetWorldMatrix(identity.GetPtr());

        Material* material = Material::CreateMaterial(s_ErrorShader, 0);
        const VertexChannelBindings* channels = material->SetPass(0, GetDefaultPassContext(), 0);
        EXPECT_NE(channels, nullptr);
        // Sized in full beforehand: if the pass gives no channels the caller still gets 1024 zero
        // bytes, and its look at the first four stays in range.
        std::vector<uint8_t> pixels(16 * 16 * 4, 0);
        if (channels != nullptr)
        {
            const PositionVertex vertices[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
            // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way,
            // clockwise with y up, so culling would treat them alike.
            const uint16_t indices[6] = {0, 2, 1, 0, 3, 2};
            VertexBuffer* vb = device.CreateVertexBuffer();
            device.UpdateVertexBuffer(vb, 0, 0, sizeof(vertices), vertices, 0);
            IndexBuffer* ib = device.CreateIndexBuffer();
            device.UpdateIndexBuffer(ib, 0, 0, sizeof(indices), indices, 0);
            VertexChannelsLayout layout;
            // Only the position channel is filled in, as three floats at the start of each
            // PositionVertex; the memset keeps the other channels at zero instead of indeterminate
            // values.
            std::memset(&layout, 0, sizeof(layout));
            layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
            const VertexStreamSource stream{vb, sizeof(PositionVertex)};
            DrawBuffersRange range;
            range.indexCount = 6;
            range.vertexCount = 4;
            device.DrawBuffers(ib, &stream, 1, &range, 1, device.GetVertexDeclaration(layout), *channels);
            ImageView image(16, 16, 16 * 4, kTexFormatRGBA32, pixels.data());
            EXPECT_TRUE(device.ReadbackImage(image, 0, 0, 16, 16, 0, 0));
            device.DeleteVertexBuffer(vb);
            device.DeleteIndexBuffer(ib);
        }
        // The back buffer is bound again first, so the surfaces are no longer the current targets
        // when they are destroyed.
        device.SetRenderTargets(MakeRenderTargetSetup(device.GetBackBufferColorSurface(), device.GetBackBufferDepthSurface()));
        device.DestroyRenderSurface(color);
        device.DestroyRenderSurface(depth);
        // Takes all materials the search finds, not just the one made above, and does so while the
        // shader they use still exists. They are gathered into a vector before the first is
        // destroyed, so the search is over by then.
        std::vector<Object*> materials;
        Object::FindObjectsOfType(Material::kClassID, materials, false);
        for (Object* object : materials)
            DestroySingleObject(object);
        SetBuiltinShaderLookup(nullptr);
        // The shader's programs go through the device that made them, while it still exists.
        DestroyLoadedShaders();
        s_ErrorShader = nullptr;
        return pixels;
    }

    class ThreadedMaterialTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // A fatal failure here ends SetUp and skips the test body, but TearDown still runs.
            ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
            EnsureShaderClassRegistered();
            InitializePropertyNames();
            InitBuiltinShaderParamNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            RegisterGfxDeviceGLES();
            RegisterGfxDeviceClient();
        }

        void TearDown() override
        {
            // The shader runtime is cleaned up while a device can still be installed; the device
            // goes next, and the client factory is reset after it so that later tests in this
            // process do not inherit it.
            CleanupShaderRuntime();
            DestroyGfxDevice();
            SetGfxDeviceClientFactory(nullptr);
            PassForge::CleanupRuntime();
            PassForge::CleanupShaderRuntimeStep();
            AcquireTestGLContext();
        }
    };
}

TEST_F(ThreadedMaterialTest, TheErrorShadersMaterialDrawsTheSameThroughTheRenderThread)
{
    std::vector<uint8_t> threaded;
    {
        ConsoleCapture capture;
        GfxDevice* client = CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxCreateThreaded);
        ASSERT_NE(client, nullptr);
        SetGfxDevice(client);
        // A client that called its device at once would produce the same pixels, so without this
        // check the comparison could pass with no command stream involved.
        ASSERT_TRUE(static_cast<GfxDeviceClient*>(client)->IsSerializing());
        threaded = DrawErrorMaterial(*client);
    }
    std::vector<uint8_t> direct;
    {
        ConsoleCapture capture;
        GfxDevice* device = InitializeGfxDevice(3, false);
        ASSERT_NE(device, nullptr);
        direct = DrawErrorMaterial(*device);
        DestroyGfxDevice();
    }
    // Two blank images would also be equal, so one corner pixel of the direct run is held to a
    // known colour first.
    EXPECT_EQ(std::vector<uint8_t>(direct.begin(), direct.begin() + 4), (std::vector<uint8_t>{255, 0, 255, 255})) << "magenta";

    // No tolerance is allowed: all 1024 bytes, alpha included, must match.
    EXPECT_EQ(threaded, direct);
}
