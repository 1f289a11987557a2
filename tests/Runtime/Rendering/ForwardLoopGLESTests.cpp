// A camera drawing an unlit scene into an off-screen render texture on Mesa's OpenGL ES 3 and 2
// devices, pixels read back: opaque nodes near to far, transparent ones blended far to near,
// the clear flags, and the linear background.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Rendering/GLESCameraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"

using Orvix::Material;

namespace
{

    // Checks the draw order and the background clear of an off-screen camera by reading one pixel
    // back from a real device. AddQuad puts a QuadRenderer into the renderer scene, Render draws
    // the camera's frame, and Pixel reads the centre of the target. The colour space is shared
    // through a file-level variable that an installed query returns, so a test can switch it
    // between frames. Quads own device buffers and are known to the scene by handle, so they must
    // leave the scene and be freed before the base fixture destroys the device.
    int32_t s_GLESColorSpace = 0;
    int32_t GLESColorSpace() { return s_GLESColorSpace; }

    // A quad much larger than the view, facing the camera at its distance.
    class QuadRenderer : public BaseRenderer
    {
    public:
        QuadRenderer(GfxDevice& device, float z, int32_t material)
            : BaseRenderer(kRendererMesh), m_Device(device), m_Z(z), m_Material(material)
        {
            // The box is centred on the origin and must be set before UpdateTransformInfo, which
            // takes its extent for the world bounds.
            m_LocalAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(100.0f, 100.0f, 0.01f));
            // 0xFFFF in both indices marks the quad as having no lightmap.
            m_LightmapIndex = m_LightmapIndexDynamic = 0xFFFF;
            m_CastShadows = kShadowCastingOn;
            m_SortingKey = MakeSortingKey(0, 0);
            UpdateTransformInfo();
            const float v[12] = { -100, -100, 0, 100, -100, 0, 100, 100, 0, -100, 100, 0 };
            // Two triangles share the diagonal from corner 0 to corner 2, so four vertices serve
            // six indices; Render repeats both counts in its range.
            const uint16_t indices[6] = { 0, 1, 2, 0, 2, 3 };
            m_VB = device.CreateVertexBuffer();
            device.UpdateVertexBuffer(m_VB, 0, 0, sizeof(v), v, 0);
            m_IB = device.CreateIndexBuffer();
            device.UpdateIndexBuffer(m_IB, 0, 0, sizeof(indices), indices, 0);
        }
        // Needs the device alive, because both buffers are handed back to it.
        ~QuadRenderer() override
        {
            m_Device.DeleteVertexBuffer(m_VB);
            m_Device.DeleteIndexBuffer(m_IB);
        }
        void Render(const DrawContext&, int32_t, const VertexChannelBindings& channels) override
        {
            VertexChannelsLayout layout;
            // Zeroing leaves every channel without components; only the position is then filled
            // in, as three floats at the start of stream 0.
            std::memset(&layout, 0, sizeof(layout));
            layout.channels[kShaderChannelVertex] = ChannelInfo{ 0, 0, kChannelFormatFloat, 3 };
            // The stride is 12 bytes: three floats of 4 bytes, matching the v array uploaded in
            // the constructor.
            const VertexStreamSource stream{ m_VB, 12 };
            DrawBuffersRange range;
            range.indexCount = 6;
            range.vertexCount = 4;
            m_Device.DrawBuffers(m_IB, &stream, 1, &range, 1, m_Device.GetVertexDeclaration(layout), channels);
        }
        uint32_t GetLayer() const override { return 0; }
        int32_t GetMaterialCount() const override { return 1; }
        int32_t GetMaterial(int32_t) const override { return m_Material; }
        void UpdateTransformInfo() override
        {
            // The quad is only moved along z, so the extent carries over unchanged: at z = 5 the
            // box is centred on (0, 0, 5) and still reaches 100 to each side.
            m_WorldAABB = AABB(Vector3f(0.0f, 0.0f, m_Z), m_LocalAABB.m_Extent);
            m_WorldMatrix.SetTranslate(Vector3f(0.0f, 0.0f, m_Z));
        }
        void SetSceneHandle(RendererHandle h) override { handle = h; }
        RendererHandle handle;

    private:
        GfxDevice& m_Device;
        float m_Z;
        int32_t m_Material;
        VertexBuffer* m_VB;
        IndexBuffer* m_IB;
    };

    class ForwardLoopGLESTest : public GLESCameraTest
    {
    protected:
        void SetUp() override
        {
            GLESCameraTest::SetUp();
            // The query reads the variable on each call, so a test changes the colour space by
            // assigning s_GLESColorSpace; it is put back to 0 for every test.
            SetActiveColorSpaceQuery(&GLESColorSpace);
            s_GLESColorSpace = 0;
        }
        void TearDown() override
        {
            // Order matters here: the renderers are taken out and the deferred removals processed
            // while the quads still exist, then the quads free their buffers, and only then does
            // the base class destroy the device.
            for (auto& quad : quads)
                GetRendererScene().RemoveRenderer(quad->handle);
            GetRendererScene().ProcessDeferredRemovals();
            quads.clear();
            GLESCameraTest::TearDown();
            SetActiveColorSpaceQuery(nullptr);
        }

        Material* MakeMaterial(const char* queue, const char* blend, const ColorRGBAf& color)
        {
            // The string returned by FlatColorShader lives until the end of this full expression,
            // so its c_str() stays valid throughout the call.
            return GLESCameraTest::MakeMaterial(FlatColorShader("Test/Color", queue, blend).c_str(), color);
        }

        void AddQuad(float z, Material* material)
        {
            // The scene is given the quad's raw address. Holding quads by unique_ptr keeps that
            // address fixed when the vector grows, and the returned handle is kept for removal in
            // TearDown.
            quads.push_back(std::make_unique<QuadRenderer>(*device, z, material->GetInstanceID()));
            quads.back()->handle = GetRendererScene().AddRenderer(quads.back().get(), 0, quads.back()->GetWorldBounds());
        }

        std::vector<uint8_t> Pixel() { return CentrePixel(target); }
        void Render() { RenderOffscreen(); }

        std::vector<std::unique_ptr<QuadRenderer>> quads;
    };

    void ExpectPixel(const std::vector<uint8_t>& pixel, int r, int g, int b, const char* what)
    {
        // Stops before the indexing below if the readback did not give exactly three channels.
        ASSERT_EQ(pixel.size(), 3u);
        // The margin of 2 allows for rounding in blending and in 8-bit storage.
        EXPECT_NEAR(pixel[0], r, 2) << what;
        EXPECT_NEAR(pixel[1], g, 2) << what;
        EXPECT_NEAR(pixel[2], b, 2) << what;
    }
}

TEST_P(ForwardLoopGLESTest, OpaqueNearToFarThenTransparentFarToNear)
{
    // Without depth testing the last draw wins: the far opaque quad is drawn after the near one.
    AddQuad(5.0f, MakeMaterial("Geometry", "", ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f)));
    AddQuad(20.0f, MakeMaterial("Geometry", "", ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f)));
    Render();
    ExpectPixel(Pixel(), 0, 255, 0, "opaque near first");

    // Two half-transparent quads over it: far blue first, then near red.
    AddQuad(6.0f, MakeMaterial("Transparent", "Blend SrcAlpha OneMinusSrcAlpha", ColorRGBAf(1.0f, 0.0f, 0.0f, 0.5f)));
    // The near quad is added before the far one, so drawing in the order of adding would fail: red
    // and then blue over green ends at about (64, 64, 128).
    AddQuad(30.0f, MakeMaterial("Transparent", "Blend SrcAlpha OneMinusSrcAlpha", ColorRGBAf(0.0f, 0.0f, 1.0f, 0.5f)));
    // All four quads are drawn again after a fresh clear, so the blending starts from pure green
    // and not from the previous frame's result.
    Render();
    // Green 255 -> blue over it: (0, 128, 128) -> red over that: (128, 64, 64).
    ExpectPixel(Pixel(), 128, 64, 64, "transparent far first");
}

TEST_P(ForwardLoopGLESTest, ClearFlagsAndTheLinearBackground)
{
    // One clear mode and colour space with the centre pixel expected after the frame.
    struct Case
    {
        uint32_t clearFlags;
        int32_t colorSpace;
        int r, g, b;
    };
    // The target starts white; 3 clears depth and stencil only, 4 nothing; in linear space a
    // background of 0.5 clears as 0.214 (55).
    const Case cases[] = {
        { kClearSolidColor, 0, 128, 64, 0 },
        { kClearDepthOnly, 0, 255, 255, 255 },
        { kClearNothing, 0, 255, 255, 255 },
        { kClearSkybox, 0, 128, 64, 0 },
        { kClearSolidColor, 1, 55, 13, 0 },
    };
    for (const Case& c : cases)
    {
        // No quads are added in this test, so the pixel shows only what the clear left behind.
        s_GLESColorSpace = c.colorSpace;
        RenderTexture::SetActive(target, 0, -1, 0);
        const float white[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
        // White differs from every expected background, so a colour clear that did not happen
        // shows up, as does one that should not have.
        device->Clear(kClearColor | kClearDepth | kClearStencil, white, 1.0f, 0);
        camera->SetClearFlags(c.clearFlags);
        // In gamma space 0.5 and 0.25 become 128 and 64; in linear space 0.25 converts to about
        // 0.051, which is 13.
        camera->SetBackgroundColor(ColorRGBAf(0.5f, 0.25f, 0.0f, 1.0f));
        Render();
        ExpectPixel(Pixel(), c.r, c.g, c.b, (std::to_string(c.clearFlags) + " " + std::to_string(c.colorSpace)).c_str());
    }
}

// The parameter is the device level handed to InitializeGfxDevice, and it gives the readable test
// suffixes ES3 and ES2.
INSTANTIATE_TEST_SUITE_P(Levels, ForwardLoopGLESTest, testing::Values(3, 2), [](const testing::TestParamInfo<int>& info) { return "ES" + std::to_string(info.param); });
