// The threaded client in front of the OpenGL ES device on Mesa: the golden scene rendered through
// the command stream with the worker thread owning the context reads back byte-identical to the
// direct device; synchronous calls that nothing could answer are refused; the client's caches keep
// commands out of the stream.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Platform/Host/EGL/HostMasterContext.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDeviceThreaded/GfxDeviceClient.h"
#include "Runtime/GfxDeviceThreaded/GfxDeviceWorker.h"
#include "Runtime/GfxDeviceThreaded/ThreadedDisplayList.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/Runtime/GfxDevice/GLES/GLESTestContext.h"
#include "tests/Support/BuildPaths.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Both stages live in one source, separated by the VERTEX and FRAGMENT defines. The uniforms
    // cover the kinds of value Scene::Values has to pack: matrices, a plain vector, an array and a
    // texture. Only elements 1 and 2 of _Tints are read, so the picture depends on array elements
    // beyond the first arriving at the right place.
    const char kProgram[] = "!!GLES3\n"
        "#ifdef VERTEX\n#version 300 es\n"
        "in vec4 in_POSITION0;\nin vec4 in_TEXCOORD0;\nuniform mat4 glstate_matrix_mvp;\nuniform mat4 _World2Object;\nout vec2 uv;\n"
        "void main() { gl_Position = glstate_matrix_mvp * (_World2Object * in_POSITION0); uv = in_TEXCOORD0.xy; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\n"
        "precision mediump float;\nuniform sampler2D _MainTex;\nuniform vec4 _Color;\nuniform vec4 _Tints[3];\nin vec2 uv;\nout vec4 color;\n"
        "void main() { color = texture(_MainTex, uv) * _Color + _Tints[1] + _Tints[2]; }\n"
        "#endif\n";

    // Five tightly packed floats, 20 bytes. The channel layouts in the draw helpers name the
    // position at byte 0 and the texture coordinate at byte 12, so reordering or inserting a field
    // means changing those offsets as well.
    struct Vertex
    {
        float x, y, z, u, v;
    };

    // The current context is a per-thread property, so the answer depends on the calling thread.
    // The tests use null here as the sign that the worker thread holds the context.
    void* CurrentContextOfThisThread()
    {
        return HostMasterContext::GetCurrentEAGLContext();
    }

    // The golden scene of the GL device tests, through any device: clear, an RGB24 checker, a
    // software-decoded PVRTC block set, render-to-texture and a grab.
    class Scene
    {
    public:
        // Only a reference to the device is kept, and the destructor calls it again. A scene must
        // therefore end before its device is destroyed, which is why the tests put it in a scope
        // of its own.
        explicit Scene(GfxDevice& device) : m_Device(device) { m_Identity.SetIdentity(); }

        ~Scene()
        {
            // The back buffer is bound first so that none of the surfaces destroyed next is still
            // the current render target.
            m_Device.SetRenderTargets(MakeRenderTargetSetup(m_Device.GetBackBufferColorSurface(), m_Device.GetBackBufferDepthSurface()));
            for (RenderSurfaceHandle& s : m_Surfaces)
                m_Device.DestroyRenderSurface(s);
            for (VertexBuffer* b : m_VertexBuffers)
                m_Device.DeleteVertexBuffer(b);
            for (IndexBuffer* b : m_IndexBuffers)
                m_Device.DeleteIndexBuffer(b);
            // Through the device: a threaded client must not delete GL objects on this thread.
            m_Device.DestroyGpuProgram(m_Program);
            // The parameters and channel bindings were taken out of the creation output, so the
            // scene owns them. They are freed here with the same memory label the tests use for
            // such objects throughout.
            ORVIX_DELETE(m_Params, kMemGfxDevice);
            ORVIX_DELETE(m_Channels, kMemGfxDevice);
        }

        // Draws the whole scene and returns 64 * 64 * 4 = 16384 bytes of RGBA, or an empty vector
        // if the program could not be created. Call it once per scene: a second call would
        // overwrite the program, parameter and channel pointers that the destructor frees.
        std::vector<uint8_t> Render()
        {
            m_Device.SetProjectionMatrix(m_Identity);
            m_Device.SetViewMatrix(m_Identity.GetPtr());
            GfxRasterState noCull;
            noCull.cullMode = 0;
            m_Device.SetRasterState(m_Device.CreateRasterState(noCull));

            CreateGpuProgramOutput output;
            output.shaderName = "Test/Quad";
            m_Program = m_Device.CreateGpuProgram(kProgram, output);
            m_Params = output.TakeParameters();
            m_Channels = output.TakeChannelBindings();
            // A fatal gtest assertion needs a function returning void, so this one only records
            // the failure. The empty return below then makes the size check in the calling test
            // stop it.
            EXPECT_TRUE(m_Program != nullptr && m_Program->IsSupported());
            if (m_Program == nullptr || m_Params == nullptr || m_Channels == nullptr)
                return {};

            const float white[4] = {1, 1, 1, 1};
            IndexBuffer* ib = nullptr;
            // All four quads share one buffer and are picked by index. On the 64x64 target quad 0
            // covers x 4 to 28 and y 36 to 60, as (-0.875 + 1) / 2 * 64 = 4, which leaves a margin
            // of clear colour around it. Quads 2 and 3 fill the lower left and lower right
            // quarters exactly.
            VertexBuffer* vb = Quads({{-0.875f, 0.125f, -0.125f, 0.875f}, {0.125f, 0.125f, 0.875f, 0.875f}, {-1, -1, 0, 0}, {0, -1, 1, 0}}, &ib);
            auto quad = [&](int index) { Draw(vb, ib, index); };

            const TextureID checker = m_Device.CreateTextureID();
            uint8_t rgb[4 * 4 * 3];
            for (int i = 0; i < 16; ++i)
            {
                // Column plus row decides the colour. Texel 4 is column 0, row 1, sum 1, and so
                // odd; texel 5 is column 1, row 1, sum 2, and so even.
                const bool odd = ((i % 4) + (i / 4)) % 2 != 0;
                rgb[i * 3 + 0] = odd ? 240 : 30;
                rgb[i * 3 + 1] = odd ? 200 : 90;
                rgb[i * 3 + 2] = odd ? 40 : 210;
            }
            m_Device.UploadTexture2D(checker, 2, rgb, sizeof(rgb), 4, 4, kTexFormatRGB24, 1, 0, 0, 0);
            m_Device.SetTextureParams(checker, 2, 0, 1, 0, 0.0f, false, 0);
            const TextureID pvrtc = m_Device.CreateTextureID();
            // An 8x8 image at 4 bits per pixel takes 64 * 4 / 8 = 32 bytes. The fill is a fixed
            // pattern that wraps at 256, for example i = 7 gives 270 and is stored as 14, so each
            // run decodes the same blocks.
            uint8_t blocks[32];
            for (int i = 0; i < 32; ++i)
                blocks[i] = uint8_t(i * 37 + 11);
            m_Device.UploadTexture2D(pvrtc, 2, blocks, sizeof(blocks), 8, 8, kTexFormatPVRTC_RGB4, 1, 0, 0, 0);
            m_Device.SetTextureParams(pvrtc, 2, 0, 1, 0, 0.0f, false, 0);

            TextureID rttTexture = 0;
            // The small target is cleared to orange and gets the checker in its lower left quarter
            // only. When it is later sampled as a texture, both the clear and the draw into it are
            // visible in the final picture.
            RenderSurfaceHandle rtt = Target(16, 16, &rttTexture);
            Use(rtt, 16, 16);
            const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
            m_Device.Clear(kClearColor, orange, 1.0f, 0);
            Bind(Values(white, checker));
            quad(2);
            m_Device.SetTextureParams(rttTexture, 2, 0, 1, 0, 0.0f, false, 0);

            // From here on drawing goes to the target that is read back. The textures used by its
            // quads, including the one rendered just before, are complete at this point in the
            // command order.
            RenderSurfaceHandle main = Target(64, 64);
            Use(main, 64, 64);
            const float clear[4] = {0.1f, 0.2f, 0.3f, 1.0f};
            m_Device.Clear(kClearColor, clear, 1.0f, 0);
            Bind(Values(white, checker));
            quad(0);
            const float tint[4] = {1.0f, 1.0f, 0.5f, 1.0f};
            Bind(Values(tint, pvrtc));
            quad(1);
            Bind(Values(white, rttTexture));
            quad(2);
            TextureID grabTexture = 0;
            RenderSurfaceHandle grab = Target(32, 32, &grabTexture);
            // The grab copies out of the target that is still being drawn, so it has to come after
            // the quads it should contain and before quad 3, which samples the copy. Moving it
            // changes the picture.
            m_Device.GrabIntoRenderTexture(grab, nullptr, 0, 32, 32, 32);
            m_Device.SetTextureParams(grabTexture, 2, 0, 1, 0, 0.0f, false, 0);
            Bind(Values(white, grabTexture));
            quad(3);

            std::vector<uint8_t> pixels(64 * 64 * 4, 0);
            ImageView image(64, 64, 64 * 4, kTexFormatRGBA32, pixels.data());
            // The view points into the vector's storage, with rows of 64 * 4 bytes, so the vector
            // must not be resized while the view is in use. The call has to be synchronous,
            // because the pixels are returned right after it.
            EXPECT_TRUE(m_Device.ReadbackImage(image, 0, 0, 64, 64, 0, 0));
            return pixels;
        }

    private:
        // Packs one block of raw bytes in the order of the parameter lists: first the value
        // parameters, then one binding per texture parameter. Nothing in the block names an entry,
        // so order and sizes alone keep it readable. A matrix or array takes 4 + 64 = 68 bytes, a
        // plain vector 16.
        std::vector<uint8_t> Values(const float color[4], TextureID texture)
        {
            std::vector<uint8_t> values;
            auto put = [&](const void* data, size_t size) {
                const uint8_t* bytes = static_cast<const uint8_t*>(data);
                values.insert(values.end(), bytes, bytes + size);
            };
            const int32_t colorName = MakePropertyName("_Color").index;
            for (const GpuProgramParameters::ValueParameter& param : m_Params->GetValueParams())
            {
                if (param.isMatrix || param.arraySize > 1)
                {
                    // The four-byte marker goes in front of matrices and arrays only. An array
                    // such as _Tints[3] gets the same 64 bytes of identity matrix as a real matrix
                    // does, so its elements are not all zero.
                    const int32_t marker = 16;
                    put(&marker, 4);
                    put(m_Identity.GetPtr(), 64);
                }
                else
                {
                    const float zero[4] = {};
                    // Only _Color carries the caller's value; other plain vectors are sent as
                    // zeros, so that the block still has an entry for each listed parameter.
                    put(param.nameID == colorName ? color : zero, 16);
                }
            }
            for (const GpuProgramParameters::TextureParameter& param : m_Params->GetTextureParams())
            {
                const GfxTextureParam binding{param.index, param.samplerIndex, texture};
                put(&binding, sizeof(binding));
            }
            return values;
        }

        // Fills slot 1 alone and leaves the other stages null. Callers pass a temporary, so the
        // bytes behind the value pointer are gone once the statement with the call ends. The cast
        // requires that the device, direct or threaded, derives from GfxThreadableDevice.
        void Bind(const std::vector<uint8_t>& values)
        {
            const GpuProgram* programs[kShaderStageCount] = {};
            const GpuProgramParameters* params[kShaderStageCount] = {};
            const uint8_t* valueSlots[kShaderStageCount] = {};
            programs[1] = m_Program;
            params[1] = m_Params;
            valueSlots[1] = values.data();
            static_cast<GfxThreadableDevice&>(m_Device).SetShadersThreadable(programs, params, valueSlots);
        }

        // Creates a texture and a colour surface over it, and remembers the surface for the
        // destructor. The handle is returned by value, because a later push_back may move the
        // vector's elements.
        RenderSurfaceHandle Target(int width, int height, TextureID* textureOut = nullptr)
        {
            const TextureID texture = m_Device.CreateTextureID();
            m_Surfaces.push_back(m_Device.CreateRenderColorSurface(texture, width, height, 1, 1, 2, 0, 0));
            if (textureOut != nullptr)
                *textureOut = texture;
            return m_Surfaces.back();
        }

        // Each call makes a new depth surface of the colour target's size, also remembered for the
        // destructor. The viewport is set along with the targets, since the scene switches between
        // 16x16 and 64x64 and quads are placed relative to the viewport.
        void Use(RenderSurfaceHandle color, int width, int height)
        {
            m_Surfaces.push_back(m_Device.CreateRenderDepthSurface(0, width, height, 1, 2, 0, 0));
            m_Device.SetRenderTargets(MakeRenderTargetSetup(color, m_Surfaces.back()));
            m_Device.SetViewport(RectInt{0, 0, width, height});
        }

        // Turns each rectangle, given as left, bottom, right, top, into four vertices and two
        // triangles. The second rectangle starts at vertex 4, so its indices are 4, 5, 6, 4, 6, 7.
        // The scene keeps both buffers for deletion; the caller only borrows them.
        VertexBuffer* Quads(const std::vector<std::array<float, 4>>& rects, IndexBuffer** indicesOut)
        {
            std::vector<Vertex> vertices;
            std::vector<uint16_t> indices;
            for (const auto& r : rects)
            {
                // Taken before the four vertices are added, so it is the index of this rectangle's
                // first corner.
                const uint16_t base = uint16_t(vertices.size());
                vertices.push_back({r[0], r[1], 0, 0, 0});
                vertices.push_back({r[2], r[1], 0, 1, 0});
                vertices.push_back({r[2], r[3], 0, 1, 1});
                vertices.push_back({r[0], r[3], 0, 0, 1});
                for (uint16_t i : {0, 1, 2, 0, 2, 3})
                    indices.push_back(uint16_t(base + i));
            }
            VertexBuffer* vb = m_Device.CreateVertexBuffer();
            m_Device.UpdateVertexBuffer(vb, 0, 0, int32_t(vertices.size() * sizeof(Vertex)), vertices.data(), 0);
            IndexBuffer* ib = m_Device.CreateIndexBuffer();
            m_Device.UpdateIndexBuffer(ib, 0, 0, int32_t(indices.size() * 2), indices.data(), 0);
            m_VertexBuffers.push_back(vb);
            m_IndexBuffers.push_back(ib);
            *indicesOut = ib;
            return vb;
        }

        // Draws six of the shared indices with whatever program and values the last Bind set.
        void Draw(VertexBuffer* vb, IndexBuffer* ib, int index)
        {
            VertexChannelsLayout layout;
            std::memset(&layout, 0, sizeof(layout));
            layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
            layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
            DrawBuffersRange range;
            // The start is given in bytes, not in indices: six 16-bit indices per quad are 12
            // bytes, so quad 3 begins at byte 36.
            range.firstIndexByte = index * 6 * 2;
            range.indexCount = 6;
            // The indices count from the start of the buffer, so the vertex range covers all 4 * 4
            // = 16 vertices whichever quad is drawn.
            range.vertexCount = 16;
            const VertexStreamSource stream{vb, sizeof(Vertex)};
            m_Device.DrawBuffers(ib, &stream, 1, &range, 1, m_Device.GetVertexDeclaration(layout), *m_Channels);
        }

        GfxDevice& m_Device;
        Matrix4x4f m_Identity;
        GpuProgram* m_Program = nullptr;
        GpuProgramParameters* m_Params = nullptr;
        VertexChannelBindings* m_Channels = nullptr;
        // Holds colour and depth surfaces together, in order of creation. Each surface made by
        // Target or Use must be added here, as the destructor destroys only what it finds in the
        // list.
        std::vector<RenderSurfaceHandle> m_Surfaces;
        std::vector<VertexBuffer*> m_VertexBuffers;
        std::vector<IndexBuffer*> m_IndexBuffers;
    };

    // Prepares the context and the device registration for each test and offers the two ways to
    // get a device: MakeClient for the client, RenderDirect for the plain GL device. The device is
    // a global one, so a test that needs several destroys each before making the next.
    class GfxDeviceClientTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A fatal failure in SetUp keeps the test body from running, so no test starts without
            // a context.
            ASSERT_TRUE(AcquireTestGLContext()) << "no OpenGL ES context on the EGL surfaceless display";
            InitBuiltinShaderParamNames();
            RegisterGfxDeviceGLES();
            RegisterGfxDeviceClient();
            // Puts the options back to their defaults, so that a setting changed by an earlier
            // test does not carry over.
            SetGfxDeviceGLESOptions(GfxDeviceGLESOptions());
        }

        void TearDown() override
        {
            // This also runs after tests that have already destroyed their device themselves. The
            // client factory is cleared afterwards, so that tests of other fixtures do not get a
            // client by accident.
            DestroyGfxDevice();
            SetGfxDeviceClientFactory(nullptr);
            // Later tests find the context current on this thread again.
            AcquireTestGLContext();
        }

        // Level 2 is OpenGL ES 3.
        GfxDeviceClient* MakeClient(uint32_t flags)
        {
            GfxDevice* device = CreateGfxDevice(kGfxRendererOpenGLES3x, flags);
            if (device == nullptr)
                return nullptr;
            // Installs the device as the global one, which is what lets TearDown destroy it
            // without being given a pointer.
            SetGfxDevice(device);
            TextureIdMap::Create();
            GfxDeviceClient* client = static_cast<GfxDeviceClient*>(device);
            // GL errors of the render thread fail the test as well.
            client->AcquireThreadOwnership();
            // The real device normally belongs to the worker, so it is touched only between the
            // acquire and the release around this line.
            InstallGLErrorCallback(static_cast<GfxDeviceGLES*>(client->GetRealDevice())->GetAPI());
            client->ReleaseThreadOwnership();
            return client;
        }

        // Renders the reference for the comparison and leaves no device behind, so the caller can
        // create a client next. An empty result means that the device or the program could not be
        // created.
        std::vector<uint8_t> RenderDirect()
        {
            GfxDevice* device = InitializeGfxDevice(3, false);
            EXPECT_NE(device, nullptr);
            if (device == nullptr)
                return {};
            InstallGLErrorCallback(static_cast<GfxDeviceGLES*>(device)->GetAPI());
            std::vector<uint8_t> pixels;
            {
                // The scene's destructor still calls the device, so this scope must close before
                // DestroyGfxDevice below.
                Scene scene(*device);
                pixels = scene.Render();
            }
            DestroyGfxDevice();
            return pixels;
        }
    };
}

TEST_F(GfxDeviceClientTest, GoldenSceneThroughTheRenderThreadMatchesTheDirectDevice)
{
    const std::vector<uint8_t> direct = RenderDirect();
    // Without this check two failed renders would both be empty and the comparison further down
    // would pass on nothing.
    ASSERT_EQ(direct.size(), 64u * 64 * 4);

    GfxDeviceClient* client = MakeClient(kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    // These two checks make sure that the scene really crosses to another thread. A client calling
    // the device directly would match the direct picture trivially.
    ASSERT_TRUE(client->IsSerializing());
    ASSERT_TRUE(client->GetWorker()->HasThread());
    // The worker thread holds the context; this thread has none while the client serializes.
    EXPECT_EQ(CurrentContextOfThisThread(), nullptr);
    std::vector<uint8_t> threaded;
    {
        Scene scene(*client);
        threaded = scene.Render();
        // Asked again after the readback, to show that a synchronous call did not leave the
        // context on this thread.
        EXPECT_EQ(CurrentContextOfThisThread(), nullptr);
    }
    ASSERT_EQ(threaded.size(), direct.size());
    // The differences are counted first, so that a mismatch gives one message with a total and not
    // up to 16384 failures.
    size_t differing = 0;
    for (size_t i = 0; i < direct.size(); ++i)
        differing += direct[i] != threaded[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "bytes differing from the direct device's scene";

    // And both match the reference image the GL device tests keep.
    std::ifstream file(std::string(BuildPaths::kGLESGoldenDir) + "/GoldenScene.png", std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line could be
    // parsed as a function declaration and not as a vector.
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(png.empty());
    PngDecoder decoder;
    decoder.SetMemorySource(png.data(), png.size());
    std::vector<uint8_t> reference(64 * 64 * 4, 0);
    ASSERT_TRUE(!decoder.HasError() && decoder.GetWidth() == 64 && decoder.GetHeight() == 64);
    decoder.Decode(reference.data(), 64 * 4, true, kTexFormatRGBA32);
    int worst = 0;
    for (size_t i = 0; i < threaded.size(); ++i)
        worst = std::max(worst, std::abs(int(threaded[i]) - int(reference[i])));
    // The stored image allows a difference of 2 per channel, while the two devices above must
    // agree exactly.
    EXPECT_LE(worst, 2);
}

TEST_F(GfxDeviceClientTest, SynchronousCallsThatNothingWouldAnswerAreRefused)
{
    struct Case
    {
        uint32_t flags;
        bool record;
        const char* message;
        // The number of messages expected, which also tells the cases apart below. Readback,
        // screenshot and finish make 3; program creation is the fourth where it is refused as
        // well.
        int refusals;
    };
    // A program is created on the main stream, which the render thread answers also while a list
    // is recorded; without a render thread nothing answers any of them.
    const Case cases[] = {
        {kGfxCreateThreaded, true, "while a display list is recorded", 3},
        {kGfxCreateThreaded | kGfxCreateWorkerWithoutThread, false, "needs a running render thread", 4},
    };
    for (const Case& c : cases)
    {
        // Each case needs its own flags and so its own client, which is destroyed at the end of
        // the loop body.
        GfxDeviceClient* client = MakeClient(c.flags);
        ASSERT_NE(client, nullptr);
        if (c.record)
            client->BeginRecording();
        LogCapture log;
        uint8_t pixel[4] = {};
        ImageView image(1, 1, 4, kTexFormatRGBA32, pixel);
        EXPECT_FALSE(client->ReadbackImage(image, 0, 0, 1, 1, 0, 0));
        EXPECT_FALSE(client->CaptureScreenshot(0, 0, 1, 1, pixel));
        // This call returns nothing, so its refusal shows only in the log, which is why the
        // messages are counted and not just the results.
        client->FinishRendering();
        CreateGpuProgramOutput output;
        GpuProgram* program = client->CreateGpuProgram(kProgram, output);
        // A count of 3 means that the program was not among the refused calls, so it must exist;
        // with 4 it must be null.
        EXPECT_EQ(program != nullptr, c.refusals == 3);
        if (program != nullptr)
            client->DestroyGpuProgram(program);
        // Taking the parameters and bindings out of the output passes ownership to the caller, so
        // they are deleted here whether or not a program was made.
        ORVIX_DELETE(output.TakeParameters(), kMemGfxDevice);
        ORVIX_DELETE(output.TakeChannelBindings(), kMemGfxDevice);
        int refused = 0;
        for (const std::string& message : log.Messages())
            refused += message.find(c.message) != std::string::npos ? 1 : 0;
        EXPECT_EQ(refused, c.refusals) << c.message;
        if (c.record)
        {
            ThreadedDisplayList* list = nullptr;
            // The recording has to be ended before the client is destroyed. The list may be null,
            // so it is released only if there is one.
            EXPECT_TRUE(client->EndRecording(&list, nullptr));
            if (list != nullptr)
                list->Release(kMemGfxDevice);
        }
        DestroyGfxDevice();
    }
}

TEST_F(GfxDeviceClientTest, CachedAnswersKeepCommandsOutOfTheRecording)
{
    GfxDeviceClient* client = MakeClient(kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    client->BeginRecording();
    // Fetched after BeginRecording, so that it is the stream the recorded commands go into. Its
    // size is the measure for the whole test: a call answered from a cache must leave it
    // unchanged.
    StreamCommandBuffer& recording = client->GetCurrentStream();
    auto size = [&] { return recording.GetCurrentSize(); };

    GfxBlendState blend;
    blend.srcBlend = 5;
    const size_t before = size();
    const DeviceBlendState* first = client->CreateBlendState(blend);
    const size_t afterFirst = size();
    // Equal descriptions must give the same object, not merely an equal one.
    EXPECT_EQ(client->CreateBlendState(blend), first);
    EXPECT_EQ(size(), afterFirst) << "a second identical description writes nothing";
    // Shows that the first creation did write something. Otherwise the equal sizes above would
    // prove nothing.
    EXPECT_GT(afterFirst, before);

    client->SetInvertProjectionMatrix(false);
    EXPECT_EQ(size(), afterFirst) << "the cached invert flag is already false";
    client->EndFrame();
    EXPECT_EQ(size(), afterFirst) << "EndFrame outside a frame";
    RenderSurfaceHandle none = nullptr;
    // Destroying a null surface handle must not reach the stream either.
    client->DestroyRenderSurface(none);
    EXPECT_EQ(size(), afterFirst);

    VertexChannelsLayout layout;
    std::memset(&layout, 0, sizeof(layout));
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = client->GetVertexDeclaration(layout);
    const size_t afterDeclaration = size();
    EXPECT_EQ(client->GetVertexDeclaration(layout), declaration);
    EXPECT_EQ(size(), afterDeclaration) << "the declaration is created once";

    // Ending the recording replays it once on the render thread; the ownership hand-over waits
    // until it has.
    ThreadedDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, nullptr));
    ASSERT_NE(list, nullptr);
    list->Release(kMemGfxDevice);
    client->AcquireThreadOwnership();
    // The client hands out its own objects at once and the real ones are filled in later by the
    // render thread. They may be looked at only now, after the ownership call has waited for the
    // replay; an earlier look would race with it.
    EXPECT_NE(static_cast<const BlendStateRecord*>(first)->realState, nullptr);
    EXPECT_NE(static_cast<ThreadedVertexDeclaration*>(declaration)->realDeclaration, nullptr);
    EXPECT_EQ(client->GetWorker()->GetDepth(), 0);
    client->ReleaseThreadOwnership();
}

TEST_F(GfxDeviceClientTest, CPUFencesAndPresentsThrottleTheClient)
{
    GfxDeviceClient* client = MakeClient(kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    // Fence numbers start at 1 on a new client and rise by one, so the next one is 2 after this
    // call.
    const uint32_t fence = client->InsertCPUFence();
    EXPECT_EQ(fence, 1u);
    EXPECT_EQ(client->GetNextCPUFence(), 2u);
    client->WaitOnCPUFence(fence);
    {
        LogCapture log;
        // Fence 6 has not been inserted, so no command in the stream could ever complete it. The
        // call must report this and return, not block.
        client->WaitOnCPUFence(fence + 5);
        EXPECT_TRUE(log.Contains("CPU fence is invalid or very old!"));
    }
    // Two presents without a frame between them: only the first asks for a signal, and the next
    // BeginFrame consumes exactly that one.
    client->BeginFrame();
    client->EndFrame();
    client->PresentBackBuffer();
    client->PresentBackBuffer();
    client->BeginFrame();
    client->EndFrame();
    // Drains the stream, so that the state checked next covers all the commands above.
    client->FinishRendering();
    EXPECT_TRUE(client->IsValidState());
}

namespace
{
    // The output is just texture times _Color. With the white texel of ListFixture a drawn pixel
    // therefore equals the global colour, which lets the tests compare exact values.
    const char kListProgram[] = "!!GLES3\n"
        "#ifdef VERTEX\n#version 300 es\n"
        "in vec4 in_POSITION0;\nin vec4 in_TEXCOORD0;\nuniform mat4 glstate_matrix_mvp;\nout vec2 uv;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0.xy; }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\n"
        "precision mediump float;\nuniform sampler2D _MainTex;\nuniform vec4 _Color;\nin vec2 uv;\nout vec4 color;\n"
        "void main() { color = texture(_MainTex, uv) * _Color; }\n"
        "#endif\n";

    // A full-target quad drawn with the test program, its values taken from the global sheet.
    struct ListFixture
    {
        // A reference only. The destructor uses it, so the fixture must go out of scope before the
        // device is destroyed.
        GfxDevice& device;
        GpuProgram* program = nullptr;
        GpuProgramParameters* params = nullptr;
        VertexChannelBindings* channels = nullptr;
        VertexBuffer* vb = nullptr;
        IndexBuffer* ib = nullptr;
        RenderSurfaceHandle color = nullptr;
        RenderSurfaceHandle depth = nullptr;
        TextureID white = 0;

        // Leaves the 8x8 target, viewport, matrices and raster state set, so that afterwards
        // Clear, Bind, Draw and Centre work without more setup. It writes to the default pass
        // context, so CreateShaderPassContext must have been called before.
        explicit ListFixture(GfxDevice& d) : device(d)
        {
            CreateGpuProgramOutput output;
            output.shaderName = "Test/List";
            program = device.CreateGpuProgram(kListProgram, output);
            params = output.TakeParameters();
            channels = output.TakeChannelBindings();
            const Vertex vertices[4] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {1, 1, 0, 1, 1}, {-1, 1, 0, 0, 1}};
            const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
            vb = device.CreateVertexBuffer();
            device.UpdateVertexBuffer(vb, 0, 0, sizeof(vertices), vertices, 0);
            ib = device.CreateIndexBuffer();
            device.UpdateIndexBuffer(ib, 0, 0, sizeof(indices), indices, 0);
            white = device.CreateTextureID();
            const uint8_t texel[3] = {255, 255, 255};
            device.UploadTexture2D(white, 2, texel, 3, 1, 1, kTexFormatRGB24, 1, 0, 0, 0);
            device.SetTextureParams(white, 2, 0, 1, 0, 0.0f, false, 0);
            color = device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, 1, 1, 2, 0, 0);
            depth = device.CreateRenderDepthSurface(0, 8, 8, 1, 2, 0, 0);
            device.SetRenderTargets(MakeRenderTargetSetup(color, depth));
            device.SetViewport(RectInt{0, 0, 8, 8});
            Matrix4x4f identity;
            identity.SetIdentity();
            device.SetProjectionMatrix(identity);
            device.SetViewMatrix(identity.GetPtr());
            GfxRasterState noCull;
            noCull.cullMode = 0;
            device.SetRasterState(device.CreateRasterState(noCull));
            ShaderPassContext& context = GetDefaultPassContext();
            // The texture is put into the global sheet, not bound directly. Bind finds it there by
            // name, in the same way as _Color.
            context.properties.SetTextureWithScaleOffset(MakePropertyName("_MainTex"), white, 1, 1, 1.0f, 1.0f, 1.0f, 1.0f);
        }

        ~ListFixture()
        {
            // As in Scene, the targets are unbound before they are destroyed.
            device.SetRenderTargets(MakeRenderTargetSetup(device.GetBackBufferColorSurface(), device.GetBackBufferDepthSurface()));
            device.DestroyRenderSurface(color);
            device.DestroyRenderSurface(depth);
            device.DeleteVertexBuffer(vb);
            device.DeleteIndexBuffer(ib);
            device.DestroyGpuProgram(program);
            ORVIX_DELETE(params, kMemGfxDevice);
            ORVIX_DELETE(channels, kMemGfxDevice);
        }

        // Changes only the sheet and sends nothing to a device. The new colour shows once a later
        // bind or list call reads the sheet, and the display list test depends on exactly that.
        static void SetGlobalColor(float r, float g, float b)
        {
            GetDefaultPassContext().properties.SetVector(MakePropertyName("_Color"), Vector4f(r, g, b, 1.0f));
        }

        void Pass(GfxDeviceClient& client)
        {
            Bind(client);
            Draw(client);
        }

        // Hands over the parameter descriptions together with the pass context, so the values are
        // looked up in the property sheets. Scene::Bind by contrast passes a block that is already
        // packed.
        void Bind(GfxDeviceClient& client)
        {
            const GpuProgram* programs[kShaderStageCount] = {};
            GpuProgramParameters* slots[kShaderStageCount] = {};
            programs[1] = program;
            slots[1] = params;
            client.SetShadersWithProperties(programs, slots, nullptr, GetDefaultPassContext());
        }

        void Draw(GfxDeviceClient& client)
        {
            VertexChannelsLayout layout;
            std::memset(&layout, 0, sizeof(layout));
            layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
            layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
            DrawBuffersRange range;
            range.indexCount = 6;
            range.vertexCount = 4;
            const VertexStreamSource stream{vb, sizeof(Vertex)};
            client.DrawBuffers(ib, &stream, 1, &range, 1, client.GetVertexDeclaration(layout), *channels);
        }

        // Clearing to black before a draw makes sure that colour left from an earlier one cannot
        // satisfy the next check.
        void Clear()
        {
            const float black[4] = {0, 0, 0, 1};
            device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
        }

        // Reads the target back and returns pixel (4, 4), whose bytes start at (4 * 8 + 4) * 4 =
        // 144. The readback waits for the commands before it, so no separate flush is needed, but
        // it is refused while a list is being recorded.
        std::array<uint8_t, 4> Centre()
        {
            std::vector<uint8_t> pixels(8 * 8 * 4, 0);
            ImageView image(8, 8, 8 * 4, kTexFormatRGBA32, pixels.data());
            EXPECT_TRUE(device.ReadbackImage(image, 0, 0, 8, 8, 0, 0));
            return {pixels[(4 * 8 + 4) * 4], pixels[(4 * 8 + 4) * 4 + 1], pixels[(4 * 8 + 4) * 4 + 2], pixels[(4 * 8 + 4) * 4 + 3]};
        }
    };

    // Comparisons wrap this type in an extra pair of parentheses, because the preprocessor would
    // otherwise split the braces at their commas into several macro arguments.
    typedef std::array<uint8_t, 4> Rgba;
}

TEST_F(GfxDeviceClientTest, DisplayListsReplayWithTheValuesOfTheirCall)
{
    CreateShaderPassContext();
    // Threaded, the list holds the pass and its draw and the render thread replays it. Not
    // threaded, draws are never recorded (they run at once) and the list, replayed on this thread,
    // holds the pass the following draw uses.
    for (const bool threaded : {true, false})
    {
        GfxDeviceClient* client = MakeClient(threaded ? kGfxCreateThreaded : 0u);
        ASSERT_NE(client, nullptr);
        {
            ListFixture f(*client);
            ASSERT_TRUE(f.program != nullptr && f.program->IsSupported());
            // Without a thread the list holds the pass only, so the draw has to be issued
            // separately after each replay. With a thread this does nothing, as the draw is part
            // of the list.
            auto drawUnlessRecorded = [&] {
                if (!threaded)
                    f.Draw(*client);
            };
            f.SetGlobalColor(1, 0, 0);
            // The clear stays outside the recording, so that it does not become part of the list
            // and run again with each replay.
            f.Clear();
            client->BeginRecording();
            if (threaded)
                f.Pass(*client);
            else
                f.Bind(*client);
            ThreadedDisplayList* list = nullptr;
            ASSERT_TRUE(client->EndRecording(&list, nullptr));
            ASSERT_NE(list, nullptr);
            // A patch marks a value to be looked up when the list is called. Without one the red
            // of the recording would be frozen into the list and the green check below would fail.
            EXPECT_GT(list->GetPatchCount(kPatchVector), 0) << "the global colour is patched";
            drawUnlessRecorded();
            EXPECT_EQ(f.Centre(), (Rgba{255, 0, 0, 255})) << "ending the recording runs it once";

            f.SetGlobalColor(0, 1, 0);
            f.Clear();
            client->CallDisplayList(list, nullptr);
            drawUnlessRecorded();
            EXPECT_EQ(f.Centre(), (Rgba{0, 255, 0, 255})) << "the call fetches the colour anew";

            // A list that calls the first one: the replay nests a level and comes back.
            f.SetGlobalColor(0, 0, 1);
            client->BeginRecording();
            client->CallDisplayList(list, nullptr);
            ThreadedDisplayList* outer = nullptr;
            ASSERT_TRUE(client->EndRecording(&outer, nullptr));
            // Ending the outer recording has already run it once and drawn blue. The clear wipes
            // that, so the check below judges the explicit call alone.
            f.Clear();
            client->CallDisplayList(outer, nullptr);
            drawUnlessRecorded();
            EXPECT_EQ(f.Centre(), (Rgba{0, 0, 255, 255}));
            EXPECT_EQ(client->GetWorker()->GetDepth(), 0);
            EXPECT_TRUE(client->IsValidState());
            // Replayed twice through the outer list, the inner one is held by this test and the
            // outer list only.
            client->FinishRendering();
            EXPECT_EQ(list->GetRefCount(), 2);
            EXPECT_EQ(outer->GetRefCount(), 1);

            // Something that cannot be replayed: the recording runs once and yields no list.
            client->BeginRecording();
            const TextureID texture = client->CreateTextureID();
            const uint8_t texel[3] = {1, 2, 3};
            client->UploadTexture2D(texture, 2, texel, 3, 1, 1, kTexFormatRGB24, 1, 0, 0, 0);
            // Starts out pointing at a valid list, so the null check below proves that a failed
            // EndRecording writes the pointer and does not just leave it alone.
            ThreadedDisplayList* invalid = list;
            EXPECT_FALSE(client->EndRecording(&invalid, nullptr));
            EXPECT_EQ(invalid, nullptr);

            // An empty recording is the end marker alone.
            client->BeginRecording();
            ThreadedDisplayList* empty = nullptr;
            ASSERT_TRUE(client->EndRecording(&empty, nullptr));
            EXPECT_EQ(empty->GetBytes().size(), 4u);
            empty->Release(kMemGfxDevice);

            // Each holder gives back its own reference: the outer list goes away and drops its
            // hold on the inner one, from 2 to 1, and the next line drops the last.
            outer->Release(kMemGfxDevice);
            list->Release(kMemGfxDevice);
        }
        // Comes after the scope that holds the fixture, since its destructor still needs the
        // device, and before the next client is made.
        DestroyGfxDevice();
    }
    DestroyShaderPassContext();
}

TEST_F(GfxDeviceClientTest, BufferWritesAreStagedAndCheckedAgainstTheRealBuffer)
{
    GfxDeviceClient* client = MakeClient(kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    IndexBuffer* ib = client->CreateIndexBuffer();
    // Gives the buffer its size of 6 * 2 = 12 bytes, which the writes below are measured against.
    client->UpdateIndexBuffer(ib, 0, 0, sizeof(indices), indices, 0);

    // Offset 0 and size 0 hand out a block of the buffer's stored size.
    uint16_t* staged = static_cast<uint16_t*>(client->BeginIndexBufferWrite(ib, 0, 0));
    ASSERT_NE(staged, nullptr);
    EXPECT_EQ(static_cast<ThreadedIndexBuffer*>(ib)->stagingSize, int32_t(sizeof(indices)));
    std::memcpy(staged, indices, sizeof(indices));
    // Ending the write sends the staged bytes and gives up the block, so the pointer from the
    // matching begin call must not be used afterwards.
    client->EndIndexBufferWrite(ib, sizeof(indices));
    EXPECT_EQ(static_cast<ThreadedIndexBuffer*>(ib)->staging, nullptr);

    // Nothing written: no command, the block is freed.
    const uint64_t before = client->GetCurrentStream().GetPublishedWritePosition();
    ASSERT_NE(client->BeginIndexBufferWrite(ib, 0, 4), nullptr);
    client->EndIndexBufferWrite(ib, 0);
    // The position is the same as before the begin call, so handing out a block publishes nothing
    // either.
    EXPECT_EQ(client->GetCurrentStream().GetPublishedWritePosition(), before);

    LogCapture log;
    // One byte past the end is refused by the render thread, which knows the real size.
    ASSERT_NE(client->BeginIndexBufferWrite(ib, 0, sizeof(indices) + 1), nullptr);
    // The client accepts 13 bytes without complaint, and the begin call returns a block. The error
    // appears only when the render thread compares the range with the 12 bytes of the real buffer.
    client->EndIndexBufferWrite(ib, sizeof(indices) + 1);
    // Offset 4 plus 8 bytes ends exactly at 12, the largest range that is still accepted. It must
    // not add a second error.
    ASSERT_NE(client->BeginIndexBufferWrite(ib, 4, sizeof(indices) - 4), nullptr);
    client->EndIndexBufferWrite(ib, sizeof(indices) - 4);
    VertexBuffer* vb = client->CreateVertexBuffer();
    client->UpdateVertexBuffer(vb, 0, 0, 16, nullptr, 0);
    // Offset 8 plus 12 bytes ends at 20, past the 16 bytes given to the buffer above.
    ASSERT_NE(client->BeginVertexBufferWrite(vb, 8, 12), nullptr);
    client->EndVertexBufferWrite(vb, 12);
    // The errors are logged by the render thread, so the log is complete only after it has worked
    // through the stream.
    client->FinishRendering();
    int indexErrors = 0;
    int vertexErrors = 0;
    for (const std::string& message : log.Messages())
    {
        indexErrors += message.find("Illegal offset/size in BeginWriteIndices()") != std::string::npos ? 1 : 0;
        vertexErrors += message.find("Illegal offset/size in BeginWriteVertices()") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(indexErrors, 1) << "offset 4 with the rest of the buffer fits";
    EXPECT_EQ(vertexErrors, 1);
    // A refused write must still consume its data from the stream. Otherwise the render thread
    // would read the leftover bytes as commands.
    EXPECT_TRUE(client->IsValidState());
    client->DeleteIndexBuffer(ib);
    client->DeleteVertexBuffer(vb);
}

TEST_F(GfxDeviceClientTest, DynamicGeometryIsStagedAndDrawnByTheRenderThread)
{
    CreateShaderPassContext();
    GfxDeviceClient* client = MakeClient(kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    {
        ListFixture f(*client);
        f.SetGlobalColor(1, 1, 0);
        f.Clear();
        // One bind serves both chunk draws below, since neither of them changes the program or its
        // values.
        f.Bind(*client);
        VertexChannelsLayout layout;
        std::memset(&layout, 0, sizeof(layout));
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
        VertexDeclaration* declaration = client->GetVertexDeclaration(layout);
        DynamicVBO& vbo = client->GetDynamicVBO();

        // Indices asked for and none written: nothing is sent and nothing drawn.
        DynamicVBOChunkHandle empty;
        ASSERT_TRUE(vbo.GetChunk(sizeof(Vertex), 4, 6, kPrimitiveTriangles, empty));
        vbo.ReleaseChunk(empty, 4, 0);
        vbo.DrawChunk(empty, *f.channels, declaration, sizeof(Vertex), 0, 0, 0, 0);
        // The target still shows the black of the clear, so the draw call for the empty chunk had
        // no effect.
        EXPECT_EQ(f.Centre(), (Rgba{0, 0, 0, 255}));

        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo.GetChunk(sizeof(Vertex), 4, 6, kPrimitiveTriangles, chunk));
        const Vertex vertices[4] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {1, 1, 0, 1, 1}, {-1, 1, 0, 0, 1}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        // The chunk memory is filled between GetChunk and ReleaseChunk. The release then states
        // how many vertices and indices were really written, which may be fewer than were asked
        // for.
        std::memcpy(chunk.vertexData, vertices, sizeof(vertices));
        std::memcpy(chunk.indexData, indices, sizeof(indices));
        vbo.ReleaseChunk(chunk, 4, 6);
        vbo.DrawChunk(chunk, *f.channels, declaration, sizeof(Vertex), 0, 0, 0, 0);
        EXPECT_EQ(f.Centre(), (Rgba{255, 255, 0, 255}));
    }
    DestroyGfxDevice();
    DestroyShaderPassContext();
}

TEST_F(GfxDeviceClientTest, TableCountsAboveTheWorkersBoundAreRefused)
{
    GfxDeviceClient* client = MakeClient(kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    // One more than the bound of 16 named in the message, the smallest count that has to be
    // refused.
    uint32_t sizes[17] = {};
    ConstantBufferHandle out[17] = {};
    LogCapture log;
    client->CreateComputeConstantBuffers(17, sizes, out);
    ComputeResourceBindings bindings;
    bindings.buffers.resize(17);
    client->BindComputeResources(bindings);
    EXPECT_TRUE(log.Contains("at most 16"));
    // The handles started as null, so this shows that the refused call did not hand out an object.
    EXPECT_EQ(out[0], nullptr);
    client->FinishRendering();
    EXPECT_TRUE(client->IsValidState()) << "nothing out of step reached the render thread";
}

TEST_F(GfxDeviceClientTest, AnUnknownCommandStopsTheRenderThreadAndInvalidatesTheDevice)
{
    GfxDeviceClient* client = MakeClient(kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(client->IsValidState());
    LogCapture log;
    StreamCommandBuffer& stream = client->GetCurrentStream();
    const uint32_t unknown = 10200;
    // Writes a bare 32-bit word where the render thread expects the number of a command, and the
    // submit on the next line makes it visible to that thread.
    stream.WriteValueType(unknown);
    stream.WriteSubmitData();
    // Waits on nothing forever: either refused at once or released by the stopping render thread.
    client->FinishRendering();
    EXPECT_FALSE(client->IsValidState());
    EXPECT_FALSE(client->HandleInvalidState()) << "frames are skipped from now on";
    // This and the calls after it would normally wait for the render thread or signal it. With
    // that thread stopped they must return by themselves, so simply getting to the last check is
    // part of the test.
    client->WaitOnCPUFence(client->InsertCPUFence());
    client->BeginFrame();
    client->EndFrame();
    client->PresentBackBuffer();
    client->BeginFrame();
    EXPECT_TRUE(log.Contains("Gfx command not handled: 10200"));
    // Destroying the client waits for no answer either.
}

TEST_F(GfxDeviceClientTest, StatisticsArriveOneSynchronisationLateAndOwnershipNests)
{
    GfxDeviceClient* client = MakeClient(kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    client->ResetFrameStats();
    // Two draws with 10 and 2 primitives, which have to arrive as 2 draw calls and 12 primitives.
    client->AddDrawCallStats(10, 30, 1);
    client->AddDrawCallStats(2, 6, 1);
    // The first synchronisation copies what the render thread published before: nothing yet.
    client->SynchronizeStats();
    EXPECT_EQ(client->GetFrameStats().counters.drawCalls, 0);
    // Lets the render thread get through the first synchronisation and publish its counters, which
    // the second one then copies.
    client->FinishRendering();
    client->SynchronizeStats();
    EXPECT_EQ(client->GetFrameStats().counters.drawCalls, 2);
    EXPECT_EQ(client->GetFrameStats().counters.primitives, 12);

    // Only the outermost pair hands the context over.
    StreamCommandBuffer& stream = client->GetCurrentStream();
    client->AcquireThreadOwnership();
    EXPECT_FALSE(client->IsSerializing());
    EXPECT_NE(CurrentContextOfThisThread(), nullptr);
    // Taken after the outer acquire, so that anything the hand-over itself writes is not counted.
    // From here until the final release the position must stay where it is.
    const uint64_t written = stream.GetPublishedWritePosition();
    client->AcquireThreadOwnership();
    client->ReleaseThreadOwnership();
    EXPECT_EQ(stream.GetPublishedWritePosition(), written);
    EXPECT_FALSE(client->IsSerializing());
    // While this thread owns the context the client calls the device itself.
    const float black[4] = {0, 0, 0, 1};
    client->Clear(kClearColor, black, 1.0f, 0);
    EXPECT_EQ(stream.GetPublishedWritePosition(), written);
    // Matches the first acquire, so only this release gives the context back and makes the client
    // write commands again.
    client->ReleaseThreadOwnership();
    EXPECT_TRUE(client->IsSerializing());
    EXPECT_EQ(CurrentContextOfThisThread(), nullptr);
}

TEST_F(GfxDeviceClientTest, AStateRunLongerThanTheRingDoesNotStallTheWriter)
{
    GfxDeviceClient* client = MakeClient(kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    // 150,000 world matrices (68 bytes each, none publishing) are more than the 8 MiB ring holds.
    Matrix4x4f world;
    // 150,000 * 68 bytes are 10,200,000, against 8,388,608 in the ring. Because the matrices do
    // not publish by themselves, a writer that waited for space without publishing would wait on a
    // reader that sees nothing to read.
    world.SetIdentity();
    for (int i = 0; i < 150000; ++i)
    {
        // The translation differs in each round, so no matrix equals the one before it and none
        // could be dropped as unchanged.
        world.m_Data[12] = float(i);
        client->SetWorldMatrix(world.GetPtr());
    }
    client->FinishRendering();
    // The position counts all bytes ever published and does not wrap with the ring, so a value
    // above the ring size proves that the writer went round at least once.
    EXPECT_GT(client->GetCurrentStream().GetPublishedWritePosition(), uint64_t(GfxCommands::kMainStreamSize));
    EXPECT_TRUE(client->IsValidState());
}
