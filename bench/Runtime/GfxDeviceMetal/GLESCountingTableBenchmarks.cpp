// The OpenGL ES device's per-draw path (program and values, DrawBuffers) on Mesa through a counting
// function table: every function is Mesa's except the draws, which are counted and not carried out,
// so the figure beside the Metal device's (recorded, never rasterised) is the device's own work.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstring>

#include "Classes/HeadlessGLContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

namespace
{
    int SwallowConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // One string holds both stages, each under its own VERTEX or FRAGMENT guard and with its own
    // #version line. The fragment stage's single vec4 is what the benchmark's four-float value
    // block feeds.
    const char kProgramGLES[] = "!!GLES3\n#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nuniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nuniform vec4 _Color;\nout vec4 color;\n"
        "void main() { color = _Color; }\n#endif\n";

    int64_t s_CountedDraws = 0;
    // The signature and GL_APIENTRY have to match the real entry point, because the device calls
    // this through a pointer cast to GLESProc. One call adds one, whatever index count it carries.
    void GL_APIENTRY CountDrawElements(GLenum, GLsizei, GLenum, const void*) { ++s_CountedDraws; }
    void GL_APIENTRY CountDrawArrays(GLenum, GLint, GLsizei) { ++s_CountedDraws; }

    // Every function is Mesa's, except the draws, which are counted.
    GLESProc CountingTable(const char* name)
    {
        // Names are compared whole, so a variant such as glDrawElementsInstanced still resolves to
        // Mesa's function and is not counted.
        if (std::strcmp(name, "glDrawElements") == 0)
            return reinterpret_cast<GLESProc>(&CountDrawElements);
        if (std::strcmp(name, "glDrawArrays") == 0)
            return reinterpret_cast<GLESProc>(&CountDrawArrays);
        return GetGLProcAddress(name);
    }

    void BM_PerDraw_GLES_CountingTable(benchmark::State& state)
    {
        // Google Benchmark may call this function several times with growing iteration counts, so
        // the context is made once and kept for the later calls.
        static bool s_HasContext = false;
        static bool s_Tried = false;
        if (!s_Tried)
        {
            // Set before the attempt, so a failed context creation is remembered and later calls
            // go straight to the skip.
            s_Tried = true;
            HeadlessGLConfig config;
            config.width = 64;
            config.height = 64;
            s_HasContext = CreateHeadlessGLESContext(3, config) != nullptr;
        }
        if (!s_HasContext)
            return state.SkipWithError("no EGL display");
        SetConsolePrintHook(SwallowConsole);
        InitBuiltinShaderParamNames();
        RegisterGfxDeviceGLES();
        GfxDeviceGLESOptions options;
        // The lookup goes into the options before InitializeGfxDevice, so that the device created
        // there gets its functions through CountingTable.
        options.start.lookup = &CountingTable;
        SetGfxDeviceGLESOptions(options);
        GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(3, false));
        if (device == nullptr)
            return state.SkipWithError("no OpenGL ES device");
        CreateGpuProgramOutput output;
        GpuProgram* program = device->CreateGpuProgram(kProgramGLES, output);
        // The program's parameters and channel bindings are taken out of the output and belong to
        // this function, which frees both at the end.
        GpuProgramParameters* params = output.TakeParameters();
        VertexChannelBindings* channels = output.TakeChannelBindings();
        const float color[4] = {1.0f, 0.5f, 0.25f, 1.0f};
        // Three tightly packed positions, 12 bytes each, which is the stride given to the stream
        // in the loop.
        const float vertices[9] = {-1, -1, 0, -0.5f, -1, 0, -1, -0.5f, 0};
        const uint16_t indices[3] = {0, 1, 2};
        VertexBuffer* vb = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(vb, 0, 0, sizeof vertices, vertices, 0);
        IndexBuffer* ib = device->CreateIndexBuffer();
        device->UpdateIndexBuffer(ib, 0, 0, sizeof indices, indices, 0);
        VertexChannelsLayout layout = {};
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(identity);
        // Cleared here so that the counter covers this call's loop alone and not an earlier call's
        // draws.
        s_CountedDraws = 0;
        if (program != nullptr && params != nullptr && channels != nullptr)
        {
            for (auto _ : state)
            {
                // The three arrays run in parallel by stage. The one program carries both stages,
                // so slot 1 alone is filled and the remaining slots are null.
                const GpuProgram* programs[kShaderStageCount] = {nullptr, program};
                const GpuProgramParameters* p[kShaderStageCount] = {nullptr, params};
                const uint8_t* v[kShaderStageCount] = {nullptr, reinterpret_cast<const uint8_t*>(color)};
                device->SetShadersThreadable(programs, p, v);
                DrawBuffersRange range;
                range.indexCount = 3;
                range.vertexCount = 3;
                const VertexStreamSource stream{vb, 12};
                device->DrawBuffers(ib, &stream, 1, &range, 1, declaration, *channels);
            }
            // A plain total, not a rate. If each DrawBuffers ends in one draw call, 1000
            // iterations show 1000, so a zero tells that the loop never reached the stubs.
            state.counters["draws"] = benchmark::Counter(double(s_CountedDraws));
        }
        else
            state.SkipWithError("the GLES program did not build");
        // Reached after a failed program build too, so the buffers and whatever parts were made
        // are freed before the device goes.
        device->DeleteVertexBuffer(vb);
        device->DeleteIndexBuffer(ib);
        delete program;
        ORVIX_DELETE(params, kMemGfxDevice);
        ORVIX_DELETE(channels, kMemGfxDevice);
        DestroyGfxDevice();
        // Default options are put back so that a device created later in the process does not
        // inherit the counting lookup.
        SetGfxDeviceGLESOptions(GfxDeviceGLESOptions());
        SetConsolePrintHook(nullptr);
    }
    BENCHMARK(BM_PerDraw_GLES_CountingTable);
}
