// The OpenGL ES device on Mesa (llvmpipe): the per-draw path (state objects, program and values,
// BeforeDrawCall, DrawBuffers) for a shared and for alternating materials beside a hand-written
// minimal GLES loop drawing the same buffers, and buffer-pool churn beside raw buffer creation.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDeviceGLES/DataBufferGLES.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Classes/HeadlessGLContext.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

namespace
{
    // One text carries both stages, chosen by the VERTEX and FRAGMENT defines. It declares exactly
    // one matrix and one vector uniform, and MinimalGLES relies on that when it takes entry 0 of
    // each parameter list.
    const char kProgram[] = "!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform vec4 _Color;\nout vec4 color;\n"
        "void main() { color = _Color; }\n#endif\n";

    int SwallowDeviceConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // One device, two materials (programs with their values), one tiny triangle and a 4 x 4 target.
    struct Scene
    {
        GfxDeviceGLES* device = nullptr;
        GpuProgram* programs[2] = {};
        GpuProgramParameters* params[2] = {};
        // One set of bindings serves both materials, since their programs come from the same text.
        VertexChannelBindings* channels = nullptr;
        // The raw bytes of each material's _Color, four floats long. Draws pass a pointer into
        // these vectors, so they must not be resized while a draw uses them.
        std::vector<uint8_t> values[2];
        VertexBuffer* vb = nullptr;
        IndexBuffer* ib = nullptr;
        VertexDeclaration* declaration = nullptr;
        const DeviceBlendState* blend = nullptr;
        const DeviceDepthState* depth = nullptr;
        const DeviceRasterState* raster = nullptr;
    };

    // Builds the scene on the first call and returns the same one afterwards. The result is null
    // if any checked setup step failed, and stays null for the rest of the run, so callers must
    // test it before use.
    Scene* GetScene()
    {
        static Scene* s_Scene = nullptr;
        static bool s_Tried = false;
        if (s_Tried)
        {
            // Benchmarks of the GL wrapper share the context through a wrapper of their own (it
            // binds the default vertex array, textures and buffers), so the device's cached state
            // is stale when it comes back, as after a native plug-in's calls.
            if (s_Scene != nullptr)
            {
                SetGLESEntryPoints(&s_Scene->device->GetAPI());
                s_Scene->device->InvalidateState();
            }
            return s_Scene;
        }
        s_Tried = true;
        HeadlessGLConfig config;
        config.width = 64;
        config.height = 64;
        if (CreateHeadlessGLESContext(3, config) == nullptr)
            return nullptr;
        SetConsolePrintHook(SwallowDeviceConsole);
        // The built-in parameter names and the GLES device are registered before the device is
        // initialised and before any program is created.
        InitBuiltinShaderParamNames();
        RegisterGfxDeviceGLES();
        GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
        if (device == nullptr)
            return nullptr;
        Scene* scene = new Scene();
        scene->device = device;
        for (int i = 0; i < 2; ++i)
        {
            // Parameters and channel bindings are taken out of the output object, which itself
            // lives for only one pass. From then on this code has to keep or delete them.
            CreateGpuProgramOutput output;
            scene->programs[i] = device->CreateGpuProgram(kProgram, output);
            scene->params[i] = output.TakeParameters();
            VertexChannelBindings* channels = output.TakeChannelBindings();
            // The first program's bindings are kept for all draws; the second program's equal set
            // is deleted at once.
            if (i == 0)
                scene->channels = channels;
            else
                ORVIX_DELETE(channels, kMemGfxDevice);
            // Returning here leaves s_Scene null, so each benchmark of this device reports an
            // error instead of drawing with an incomplete material.
            if (scene->params[i] == nullptr || scene->channels == nullptr)
                return nullptr;
            // Material 0 is red (1, 0, 0, 1) and material 1 is yellow (1, 1, 0, 1), so switching
            // materials changes the value as well as the program.
            const float color[4] = {1.0f, float(i), 0.0f, 1.0f};
            // Four floats of four bytes make the 16 bytes; they are copied because the array ends
            // with this pass.
            scene->values[i].assign(reinterpret_cast<const uint8_t*>(color), reinterpret_cast<const uint8_t*>(color) + 16);
        }
        // The triangle's legs are 0.5 long in clip space. The 4 pixel target spans 2 units, so a
        // pixel is 0.5 wide and the triangle touches only one corner pixel. Rasterising stays tiny
        // beside the cost of submitting the draw.
        const float vertices[9] = {-1, -1, 0, -0.5f, -1, 0, -1, -0.5f, 0};
        const uint16_t indices[3] = {0, 1, 2};
        scene->vb = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(scene->vb, 0, 0, sizeof(vertices), vertices, 0);
        scene->ib = device->CreateIndexBuffer();
        device->UpdateIndexBuffer(scene->ib, 0, 0, sizeof(indices), indices, 0);
        VertexChannelsLayout layout;
        // Clears the whole layout so that only the position channel set below is described.
        std::memset(&layout, 0, sizeof(layout));
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        scene->declaration = device->GetVertexDeclaration(layout);
        RenderSurfaceHandle color = device->CreateRenderColorSurface(device->CreateTextureID(), 4, 4, 1, 1, 2, 0, 0);
        device->SetRenderTargets(MakeRenderTargetSetup(color, nullptr));
        device->SetViewport(RectInt{0, 0, 4, 4});
        Matrix4x4f identity;
        identity.SetIdentity();
        // MinimalGLES uploads an identity matrix as well, so neither path has a projection to
        // apply.
        device->SetProjectionMatrix(identity);
        // The state objects are created once and reused, so the per-draw benchmarks measure
        // setting them and not making them.
        scene->blend = device->CreateBlendState(GfxBlendState());
        GfxDepthState noDepth;
        noDepth.depthFunc = 0;
        scene->depth = device->CreateDepthState(noDepth);
        GfxRasterState noCull;
        noCull.cullMode = 0;
        scene->raster = device->CreateRasterState(noCull);
        // Published only after the last step that can fail, so a later call never gets a
        // half-built scene.
        s_Scene = scene;
        return scene;
    }

    // Sends everything a draw needs, even when nothing has changed since the last one, and leaves
    // it to the device to notice repeats. State objects and shaders are set before DrawBuffers,
    // which draws with whatever is current.
    void DrawWithMaterial(Scene& scene, int material)
    {
        GfxDeviceGLES& device = *scene.device;
        device.SetBlendState(scene.blend);
        device.SetDepthState(scene.depth);
        device.SetRasterState(scene.raster);
        const GpuProgram* programs[kShaderStageCount] = {};
        const GpuProgramParameters* params[kShaderStageCount] = {};
        const uint8_t* values[kShaderStageCount] = {};
        // Only entry 1 is filled and the other stages stay null, because the single GLSL program
        // holds both the vertex and the fragment shader.
        programs[1] = scene.programs[material];
        params[1] = scene.params[material];
        values[1] = scene.values[material].data();
        device.SetShadersThreadable(programs, params, values);
        DrawBuffersRange range;
        range.indexCount = 3;
        range.vertexCount = 3;
        // The stride is 12 bytes, three floats of position with nothing between vertices.
        const VertexStreamSource stream{scene.vb, 12};
        device.DrawBuffers(scene.ib, &stream, 1, &range, 1, scene.declaration, *scene.channels);
    }

    void BM_PerDraw_SharedMaterial_Orvix(benchmark::State& state)
    {
        Scene* scene = GetScene();
        if (scene == nullptr)
            return state.SkipWithError("no EGL display");
        // Material 0 is used for each draw, so after the first one the program and its values are
        // repeats.
        for (auto _ : state)
            DrawWithMaterial(*scene, 0);
        // Finishes the queued drawing after the loop, so this call is not in the measured time.
        scene->device->FinishRendering();
    }
    BENCHMARK(BM_PerDraw_SharedMaterial_Orvix);

    void BM_PerDraw_AlternatingMaterials_Orvix(benchmark::State& state)
    {
        Scene* scene = GetScene();
        if (scene == nullptr)
            return state.SkipWithError("no EGL display");
        int material = 0;
        for (auto _ : state)
        {
            DrawWithMaterial(*scene, material);
            // Flips between 0 and 1, so each draw uses the other program from the one before it.
            material ^= 1;
        }
        scene->device->FinishRendering();
    }
    BENCHMARK(BM_PerDraw_AlternatingMaterials_Orvix);

    // What a hand-written renderer does for the same draw: program, matrix and colour, attribute,
    // element buffer, draw; nothing is cached.
    void MinimalGLES(benchmark::State& state, bool alternate)
    {
        // Draws the buffers and programs of the shared scene, so the difference to the device
        // benchmarks lies in how the draw is issued.
        Scene* scene = GetScene();
        if (scene == nullptr)
            return state.SkipWithError("no EGL display");
        GLESEntryPoints& api = scene->device->GetAPI();
        // The casts are unchecked; they hold because the scene's device is a GfxDeviceGLES.
        const uint32_t programNames[2] = {static_cast<GlslGpuProgramGLES*>(scene->programs[0])->GetGLProgram(),
            static_cast<GlslGpuProgramGLES*>(scene->programs[1])->GetGLProgram()};
        int material = 0;
        // Both programs are built from one text, so their locations agree.
        const GLint mvp = scene->params[0]->GetBuiltinMatrices()[0].location;
        // _Color is the program's only uniform besides the matrix, so it is entry 0. Its index is
        // used directly as the uniform location.
        const GLint color = scene->params[0]->GetValueParams()[0].index;
        // The GL names are read once. Nothing in the loop updates these buffers, so the names keep
        // referring to the uploaded triangle.
        const uint32_t vb = static_cast<VertexBufferGLES*>(scene->vb)->GetDataBuffer()->GetGLName();
        const uint32_t ib = static_cast<IndexBufferGLES*>(scene->ib)->GetDataBuffer()->GetGLName();
        // Entry points are looked up before the loop, so only the GL calls themselves are timed.
        auto useProgram = reinterpret_cast<PFNGLUSEPROGRAMPROC>(api.GetFunction(kGLES_glUseProgram));
        auto matrix = reinterpret_cast<PFNGLUNIFORMMATRIX4FVPROC>(api.GetFunction(kGLES_glUniformMatrix4fv));
        auto vector = reinterpret_cast<PFNGLUNIFORM4FVPROC>(api.GetFunction(kGLES_glUniform4fv));
        auto bind = reinterpret_cast<PFNGLBINDBUFFERPROC>(api.GetFunction(kGLES_glBindBuffer));
        auto pointer = reinterpret_cast<PFNGLVERTEXATTRIBPOINTERPROC>(api.GetFunction(kGLES_glVertexAttribPointer));
        auto enable = reinterpret_cast<PFNGLENABLEVERTEXATTRIBARRAYPROC>(api.GetFunction(kGLES_glEnableVertexAttribArray));
        auto draw = reinterpret_cast<PFNGLDRAWELEMENTSPROC>(api.GetFunction(kGLES_glDrawElements));
        Matrix4x4f identity;
        identity.SetIdentity();
        // Both programs get this same red. In the alternating run only the program changes, and
        // the uniforms are sent in each iteration anyway.
        const float rgba[4] = {1, 0, 0, 1};
        // Called once before the raw draws and outside the timing, while the loop itself sets no
        // blend, depth or raster state.
        scene->device->BeforeDrawCall();
        for (auto _ : state)
        {
            // The program is made current first because glUniform calls write to the program in
            // use.
            useProgram(programNames[material]);
            if (alternate)
                material ^= 1;
            matrix(mvp, 1, GL_FALSE, identity.GetPtr());
            vector(color, 1, rgba);
            // The vertex buffer must be bound before glVertexAttribPointer, which records the
            // buffer bound at that moment. The null pointer then means offset 0 in that buffer.
            bind(GL_ARRAY_BUFFER, vb);
            // Attribute 0 is taken to be in_POSITION0, the only input the vertex shader declares.
            enable(0);
            pointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
            bind(GL_ELEMENT_ARRAY_BUFFER, ib);
            // With an element buffer bound, the null pointer is an offset, so the three 16-bit
            // indices are read from its start.
            draw(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        }
        scene->device->FinishRendering();
        // The raw calls changed program, buffers and attributes without the device's knowledge, so
        // its cached state is discarded before anyone draws through it again.
        scene->device->InvalidateState();
    }

    void BM_PerDraw_SharedMaterial_MinimalGLES(benchmark::State& state) { MinimalGLES(state, false); }
    BENCHMARK(BM_PerDraw_SharedMaterial_MinimalGLES);
    void BM_PerDraw_AlternatingMaterials_MinimalGLES(benchmark::State& state) { MinimalGLES(state, true); }
    BENCHMARK(BM_PerDraw_AlternatingMaterials_MinimalGLES);

    // A dynamic vertex buffer refilled every frame: the pool hands back buffers out of flight.
    void BM_BufferChurn_Pool_Orvix(benchmark::State& state)
    {
        Scene* scene = GetScene();
        if (scene == nullptr)
            return state.SkipWithError("no EGL display");
        std::vector<uint8_t> bytes(4096, 7);
        VertexBuffer* vb = scene->device->CreateVertexBuffer();
        for (auto _ : state)
        {
            // The whole 4,096 bytes are replaced from offset 0 in each iteration, so nothing of
            // the previous contents has to be kept.
            scene->device->UpdateVertexBuffer(vb, 1, 0, int32_t(bytes.size()), bytes.data(), 0);
            // No draw is issued here. Recording a render marks the buffer as used in this frame,
            // so the next update meets a buffer that may still be in flight.
            static_cast<VertexBufferGLES*>(vb)->RecordRender();
            // Moves the pool on by one frame per iteration; reuse depends on frames passing, since
            // a buffer has to be out of flight first.
            BufferManagerGLES::Get().AdvanceFrame();
        }
        scene->device->DeleteVertexBuffer(vb);
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    }
    BENCHMARK(BM_BufferChurn_Pool_Orvix);

    // Creates, fills and deletes a buffer of the same 4,096 bytes in each iteration, so nothing is
    // reused and the rate compares with the pool's.
    void BM_BufferChurn_RawGL(benchmark::State& state)
    {
        Scene* scene = GetScene();
        if (scene == nullptr)
            return state.SkipWithError("no EGL display");
        GLESEntryPoints& api = scene->device->GetAPI();
        auto gen = reinterpret_cast<PFNGLGENBUFFERSPROC>(api.GetFunction(kGLES_glGenBuffers));
        auto bind = reinterpret_cast<PFNGLBINDBUFFERPROC>(api.GetFunction(kGLES_glBindBuffer));
        auto data = reinterpret_cast<PFNGLBUFFERDATAPROC>(api.GetFunction(kGLES_glBufferData));
        auto remove = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(api.GetFunction(kGLES_glDeleteBuffers));
        std::vector<uint8_t> bytes(4096, 7);
        for (auto _ : state)
        {
            GLuint name = 0;
            gen(1, &name);
            bind(GL_ARRAY_BUFFER, name);
            data(GL_ARRAY_BUFFER, GLsizeiptr(bytes.size()), bytes.data(), GL_DYNAMIC_DRAW);
            // Deleting a bound buffer also resets its binding to zero, so each iteration starts
            // with no array buffer bound.
            remove(1, &name);
        }
        // The device did not see these binds, so its cached buffer bindings are discarded.
        scene->device->InvalidateState();
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    }
    BENCHMARK(BM_BufferChurn_RawGL);
}
