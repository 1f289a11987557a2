// A frame of an overlay canvas drawn by the OpenGL ES 3 device on Mesa (llvmpipe) into a 640 x 360
// target: 500 textured quads in four textures, as images of four sprites are (four batches after
// the sort), and 1000 quads of one texture (one batch); beside a hand-written GLES loop that draws
// the same quads from one buffer one draw each, binding each quad's texture. Both sides end with
// glFinish, so the GPU's share is inside the measured time.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "Classes/HeadlessGLContext.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "tests/Runtime/UI/UITestSupport.h"

namespace
{
    // The context, the colour surface, the viewport, the canvas's screen and the peer's projection
    // all take their size from these two constants, so both sides cover the same pixels.
    constexpr int32_t kWidth = 640;
    constexpr int32_t kHeight = 360;
    constexpr float kQuadSize = 8.0f;
    // A step of 10 with quads 8 wide leaves a gap of 2 on each axis. No two quads overlap, so
    // drawing them in another order gives the same picture.
    constexpr float kQuadStep = 10.0f;
    // The last column starts at -300 + 59 * 10 = 290 and ends at 298, inside the half width of
    // 320. With 1000 quads the last row is 16, which ends at y = -2, so every quad is on screen.
    constexpr int32_t kColumns = 60;

    // Discards the message, so log lines do not mix with the benchmark's report.
    int SwallowDeviceConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // Shared by both benchmarks, so they draw into the same surface with the same textures. It is
    // kept until the process ends.
    struct Device
    {
        GfxDeviceGLES* gles = nullptr;
        RenderSurfaceHandle color = nullptr;
        std::vector<TextureID> textures;
    };

    // The device, its target and four 4 x 4 textures of different colours, made once.
    Device* GetDevice()
    {
        static Device* s_Device = nullptr;
        // Kept apart from the pointer so that a failure is remembered too: later calls return null
        // at once and do not try to create a context again.
        static bool s_Tried = false;
        if (s_Tried)
            return s_Device;
        s_Tried = true;
        HeadlessGLConfig config;
        config.width = kWidth;
        config.height = kHeight;
        // The context comes first because the device's GL calls need a current one. A null here
        // makes the callers skip their benchmark.
        if (CreateHeadlessGLESContext(3, config) == nullptr)
            return nullptr;
        SetConsolePrintHook(SwallowDeviceConsole);
        EnsureUITestEnvironment();
        InitializePropertyNames();
        InitBuiltinShaderParamNames();
        PassForge::StartShaderRuntimeStep();
        PassForge::InitializeRuntime();
        CreateTextureIDMap();
        RegisterGfxDeviceGLES();
        // The cast is unchecked and relies on getting back the GLES device registered just above.
        // Another device type here would make every later call through this pointer undefined.
        auto* gles = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
        if (gles == nullptr)
            return nullptr;
        // Assigned only once the GLES device exists, so a non-null result from GetDevice always
        // has a device behind it.
        s_Device = new Device();
        s_Device->gles = gles;
        s_Device->color = gles->CreateRenderColorSurface(gles->CreateTextureID(), kWidth, kHeight, 1, 1, 2, 0, 0);
        const uint8_t colors[4][4] = { { 250, 250, 250, 255 }, { 240, 80, 60, 255 }, { 60, 200, 90, 255 }, { 70, 90, 230, 255 } };
        for (const auto& color : colors)
        {
            // Sixteen copies of one four-byte colour make 64 bytes, exactly a 4 x 4 RGBA32 level.
            std::vector<uint8_t> texels;
            for (int i = 0; i < 16; ++i)
                texels.insert(texels.end(), color, color + 4);
            const TextureID texture = gles->CreateTextureID();
            gles->UploadTexture2D(texture, 2, texels.data(), int32_t(texels.size()), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0);
            gles->SetTextureParams(texture, 2, 0, 1, 1, 0.0f, false, 0);
            s_Device->textures.push_back(texture);
        }
        return s_Device;
    }

    // Both sides start their frames here, so the cost of setting the target and clearing it is
    // common to them. There is no depth surface and only colour is cleared, so the depth and
    // stencil values have no effect.
    void BeginFrame(Device& device)
    {
        device.gles->SetRenderTargets(MakeRenderTargetSetup(device.color, nullptr));
        device.gles->SetViewport(RectInt{ 0, 0, kWidth, kHeight });
        const float clear[4] = { 0.1f, 0.1f, 0.15f, 1.0f };
        device.gles->Clear(kClearColor, clear, 1.0f, 0);
    }

    // Quad i's rectangle in canvas units (the origin at the screen's centre, a unit a pixel).
    Rectf QuadRect(int32_t i)
    {
        // Column and row are worked out in integers before the conversion to float. Quad 61 is
        // column 1, row 1, at (-290, -160); quad 999 is column 39, row 16, at (90, -10).
        return Rectf(-300.0f + float(i % kColumns) * kQuadStep, -170.0f + float(i / kColumns) * kQuadStep, kQuadSize, kQuadSize);
    }

    // The canvas's frame: quads in state.range(1) textures, fed once; each iteration draws a frame.
    void BM_CanvasFrameGLES(benchmark::State& state)
    {
        Device* device = GetDevice();
        if (device == nullptr)
            return state.SkipWithError("no EGL display");
        const int32_t quads = int32_t(state.range(0));
        const int32_t textures = int32_t(state.range(1));
        {
            // The world lives only in this block, so it is destroyed while the device is still
            // there.
            UIWorld world(2, false);
            world.screen.width = kWidth;
            world.screen.height = kHeight;
            Orvix::Material& material = world.MakeMaterial();
            UI::Canvas& canvas = world.MakeCanvas("overlay", UI::kScreenSpaceOverlay);
            // All quads share one material, so only the texture tells them apart. Textures are
            // dealt in turn: with four, quads 0, 4 and 8 share the first, and neighbours in
            // creation order always differ. The device holds four textures, so the second argument
            // must be from 1 to 4.
            for (int32_t i = 0; i < quads; ++i)
                world.MakeQuad("quad", &canvas.GetGameObject(), QuadRect(i), &material)
                    .SetTextureID(device->textures[size_t(i % textures)], false);
            // The hand-written loop makes raw GL calls on this same context, so the device must
            // not rely on what it remembers of the GL state.
            device->gles->InvalidateState();
            // The first frame builds the batches and compiles the driver's variants.
            BeginFrame(*device);
            world.Frame();
            // Waits for the warm-up frame, so its GPU work does not run on into the first measured
            // iteration.
            glFinish();
            for (auto _ : state)
            {
                BeginFrame(*device);
                world.Frame();
                // Comes before glFinish, so that anything the device submits here is waited for as
                // well.
                device->gles->FinishRendering();
                glFinish();
            }
            // The batch data is read only after the batch jobs are done, since they may still be
            // changing it. The counter shows in the report whether the quads were merged as
            // expected.
            canvas.WaitForBatchJobs();
            state.counters["batches"] = double(canvas.GetBatchData().usedBatches);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * quads);
    }
    // The arguments are the quad count and the texture count. Wall time is used because llvmpipe
    // rasterises on threads of its own, whose work the calling thread's processor time would miss.
    BENCHMARK(BM_CanvasFrameGLES)->Args({ 500, 4 })->Args({ 1000, 1 })->Unit(benchmark::kMicrosecond)->UseRealTime();

    // The position is declared vec4 but the buffer supplies three floats; GL fills the missing w
    // with 1, which the matrix needs.
    const char kVertexShader[] = "#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_COLOR0;\nin vec2 in_TEXCOORD0;\nuniform mat4 mvp;\n"
                                 "out vec4 color;\nout vec2 uv;\nvoid main() { gl_Position = mvp * in_POSITION0; color = in_COLOR0; uv = in_TEXCOORD0; }\n";
    // GLSL ES gives fragment shaders no default precision for float, so without the precision line
    // this would not compile.
    const char kFragmentShader[] = "#version 300 es\nprecision mediump float;\nuniform sampler2D tex;\nin vec4 color;\nin vec2 uv;\nout vec4 result;\n"
                                   "void main() { result = texture(tex, uv) * color; }\n";

    // 24 bytes without padding: position at 0, colour at 12, texture coordinates at 16. The
    // attribute pointers below depend on this layout.
    struct PeerVertex
    {
        float x, y, z;
        uint8_t color[4];
        float u, v;
    };

    // The peer: one buffer of every quad's four vertices and six indices, one program, and per quad
    // its texture bound and one glDrawElements.
    void BM_HandWrittenGLESLoop(benchmark::State& state)
    {
        Device* device = GetDevice();
        if (device == nullptr)
            return state.SkipWithError("no EGL display");
        const int32_t quads = int32_t(state.range(0));
        const int32_t textures = int32_t(state.range(1));
        // Does not look at the compile status itself: a shader that failed to compile makes the
        // link fail, and the link status is tested below.
        const auto compile = [](GLenum kind, const char* text) {
            const GLuint shader = glCreateShader(kind);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            return shader;
        };
        const GLuint program = glCreateProgram();
        const GLuint vertexShader = compile(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        glAttachShader(program, vertexShader);
        glAttachShader(program, fragmentShader);
        // Locations take effect only at the next link, so they are bound before glLinkProgram. The
        // numbers 0, 1 and 2 are the ones the vertex array enables below.
        glBindAttribLocation(program, 0, "in_POSITION0");
        glBindAttribLocation(program, 1, "in_COLOR0");
        glBindAttribLocation(program, 2, "in_TEXCOORD0");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked == 0)
            return state.SkipWithError("the peer's program does not link");

        std::vector<PeerVertex> vertices;
        std::vector<uint16_t> indices;
        for (int32_t i = 0; i < quads; ++i)
        {
            const Rectf r = QuadRect(i);
            // Index of the quad's first vertex. Quad 2 has base 8 and indices 8, 9, 10, 10, 11, 8.
            // Sixteen-bit indices reach 65536 vertices, or 16384 quads, well above the 1000 used
            // here.
            const uint16_t base = uint16_t(vertices.size());
            // White vertex colours leave the texture's colour unchanged in the fragment shader's
            // product.
            vertices.push_back({ r.x, r.y, 0.0f, { 255, 255, 255, 255 }, 0.0f, 0.0f });
            vertices.push_back({ r.x, r.y + r.height, 0.0f, { 255, 255, 255, 255 }, 0.0f, 1.0f });
            vertices.push_back({ r.x + r.width, r.y + r.height, 0.0f, { 255, 255, 255, 255 }, 1.0f, 1.0f });
            vertices.push_back({ r.x + r.width, r.y, 0.0f, { 255, 255, 255, 255 }, 1.0f, 0.0f });
            for (uint16_t corner : { 0, 1, 2, 2, 3, 0 })
                indices.push_back(uint16_t(base + corner));
        }
        GLuint vao = 0, buffers[2] = {};
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(PeerVertex)), vertices.data(), GL_STATIC_DRAW);
        // The index buffer binding is recorded in the vertex array object, so it has to be made
        // while that object is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PeerVertex), nullptr);
        glEnableVertexAttribArray(1);
        // GL_TRUE normalises the bytes, so 255 arrives in the shader as 1.0.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PeerVertex), reinterpret_cast<void*>(offsetof(PeerVertex, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PeerVertex), reinterpret_cast<void*>(offsetof(PeerVertex, u)));
        // Unbound so that a later index buffer binding made by the device cannot replace the one
        // recorded in this object.
        glBindVertexArray(0);

        // Canvas units to clip space: the overlay's own projection.
        const float mvp[16] = { 2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
        // GL names of the device's own textures, so the peer samples the same texels as the
        // canvas. The device still owns them, and they are not deleted here.
        std::vector<GLuint> names;
        for (TextureID texture : device->textures)
            names.push_back(GLuint(device->gles->GetNativeTexturePointer(texture)));
        // One complete frame, used for the warm-up and for each iteration. The state is set again
        // every time because BeginFrame goes through the device, which may change it.
        const auto frame = [&] {
            BeginFrame(*device);
            glUseProgram(program);
            // The program must already be in use, as glUniform calls act on the current one. The
            // matrix only scales, so x = 320 maps to 1 and y = -180 to -1; being diagonal, it
            // reads the same by rows or by columns.
            glUniformMatrix4fv(glGetUniformLocation(program, "mvp"), 1, GL_FALSE, mvp);
            glUniform1i(glGetUniformLocation(program, "tex"), 0);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glActiveTexture(GL_TEXTURE0);
            glBindVertexArray(vao);
            for (int32_t i = 0; i < quads; ++i)
            {
                glBindTexture(GL_TEXTURE_2D, names[size_t(i % textures)]);
                // With an index buffer bound, the last argument is a byte offset into it, not an
                // address: quad 3 starts at 3 * 6 * 2 = 36.
                glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, reinterpret_cast<void*>(size_t(i) * 6 * sizeof(uint16_t)));
            }
            glBindVertexArray(0);
            glFinish();
            // The raw calls above changed the program, blending and bindings without the device
            // knowing. Without this, the next BeginFrame could skip a state change it wrongly
            // believes is already in force.
            device->gles->InvalidateState();
        };
        // The first frame compiles the driver's variants for the state.
        frame();
        for (auto _ : state)
            frame();
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &vao);
        // The program is still current after the last frame, so GL only marks it for deletion and
        // frees it once another replaces it. Shaders attached to it likewise last as long as it
        // does.
        glDeleteProgram(program);
        glDeleteShader(vertexShader);
        glDeleteShader(fragmentShader);
        // GL may hand the deleted names out again, so the device must not keep any memory of the
        // old bindings.
        device->gles->InvalidateState();
        state.SetItemsProcessed(int64_t(state.iterations()) * quads);
    }
    // The same argument pairs, unit and clock as the canvas benchmark, so each row has its
    // counterpart there.
    BENCHMARK(BM_HandWrittenGLESLoop)->Args({ 500, 4 })->Args({ 1000, 1 })->Unit(benchmark::kMicrosecond)->UseRealTime();
}
