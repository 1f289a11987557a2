// The GL wrapper on a real Mesa context (llvmpipe): cached state changes and uploads with fallbacks.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

#include "Classes/HeadlessGLContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESTextureUpload.h"
#include "Platform/Host/EGL/HostMasterContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
    // Width and height of each uploaded texture; one level is 256 * 256 * 4 = 262,144 bytes as
    // RGBA32.
    const int kSide = 256;

    // The upload warnings would print once per iteration.
    int SwallowConsole(LogType, const char*, va_list)
    {
        return 0;
    }

    // One context and wrapper for the whole run; null when this machine has no EGL display.
    GLESEntryPoints* GetAPI()
    {
        static GLESEntryPoints* s_API = nullptr;
        static GraphicsCaps s_Caps;
        // Set before the first attempt, so a failed setup is not repeated: later calls return the
        // null pointer and each GL benchmark skips itself.
        static bool s_Tried = false;
        if (!s_Tried)
        {
            s_Tried = true;
            HeadlessGLConfig config;
            config.width = 64;
            config.height = 64;
            // The master context is attempted only when the headless context exists, and the
            // wrapper is created only when both succeed.
            if (CreateHeadlessGLESContext(3, config) != nullptr && HostMasterContext::CreateMasterGraphicsContext(3))
            {
                s_API = new GLESEntryPoints();
                if (!s_API->Init(2, s_Caps, GLESStartOptions()))
                    s_API = nullptr;
                // Installed after the contexts and the wrapper are set up, so this hook does not
                // hide messages printed during setup.
                SetConsolePrintHook(SwallowConsole);
            }
        }
        else if (s_API != nullptr)
        {
            // The device benchmarks draw on the same context through their own wrapper.
            SetGLESEntryPoints(s_API);
            // Another wrapper may have changed bindings on the shared context, so the cached state
            // here can no longer be relied on. Without the reset, a bind that the cache takes for
            // current could be left out.
            s_API->ResetState();
        }
        return s_API;
    }

    // Fetches a raw GL entry point by slot. The cast is unchecked, so Proc must be the signature
    // of the function in that slot. Calls made through the result go around the wrapper, which
    // does not learn of the state they change.
    template <typename Proc>
    Proc GL(GLESEntryPoints& api, int slot)
    {
        return reinterpret_cast<Proc>(api.GetFunction(slot));
    }

    void BM_RedundantBindTexture_Orvix(benchmark::State& state)
    {
        GLESEntryPoints* api = GetAPI();
        if (api == nullptr)
            return state.SkipWithError("no EGL display");
        const uint32_t texture = api->GenTexture(2);
        // The first bind happens outside the timing, so each timed call repeats a binding that is
        // already current.
        api->BindTexture(0, texture, 2);
        for (auto _ : state)
            api->BindTexture(0, texture, 2);
        int32_t name = int32_t(texture);
        api->DeleteGLTexture(name);
    }
    BENCHMARK(BM_RedundantBindTexture_Orvix);

    void BM_RedundantBindTexture_RawGL(benchmark::State& state)
    {
        GLESEntryPoints* api = GetAPI();
        if (api == nullptr)
            return state.SkipWithError("no EGL display");
        const uint32_t texture = api->GenTexture(2);
        auto bind = GL<PFNGLBINDTEXTUREPROC>(*api, kGLES_glBindTexture);
        for (auto _ : state)
            bind(GL_TEXTURE_2D, texture);
        // The raw binds bypassed the wrapper's cache, so it is reset before the wrapper is used
        // again to delete the texture.
        api->ResetState();
        int32_t name = int32_t(texture);
        api->DeleteGLTexture(name);
    }
    BENCHMARK(BM_RedundantBindTexture_RawGL);

    // Uploads one 256 x 256 texture per iteration; bytes counted are the RGBA32 bytes that reach GL.
    void Upload(benchmark::State& state, int format)
    {
        GLESEntryPoints* api = GetAPI();
        if (api == nullptr)
            return state.SkipWithError("no EGL display");
        // The size follows the source format: 262,144 bytes for ARGB32, but 32,768 for PVRTC at 4
        // bits per texel.
        std::vector<uint8_t> data(size_t(GetMipLevelSize(kSide, kSide, format)));
        // The bytes follow a wrapping pattern instead of one constant: byte 36 is 252, and byte 37
        // is 259 - 256 = 3.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 7);
        const uint32_t texture = api->GenTexture(2);
        for (auto _ : state)
        {
            // Each iteration uploads into the same texture, so texture creation is not part of the
            // result. A refused upload ends the benchmark with an error instead of reporting a
            // meaningless rate.
            if (!UploadTextureGLES(*api, texture, 2, format, data.data(), data.size(), kSide, kSide, 1, 1, false))
                return state.SkipWithError("upload refused");
        }
        // Waits for outstanding GL work before the texture is deleted. It comes after the loop, so
        // the wait is not in the measured time.
        GL<PFNGLFINISHPROC>(*api, kGLES_glFinish)();
        // The count is the same 262,144 bytes per iteration for both formats. For PVRTC the rate
        // therefore describes decoded output, not the compressed input.
        state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
        int32_t name = int32_t(texture);
        api->DeleteGLTexture(name);
    }

    // ARGB32 has no GL upload of its own: each texel is reordered into RGBA32 first.
    void BM_Upload_ConvertARGB32_Orvix(benchmark::State& state) { Upload(state, kTexFormatARGB32); }
    BENCHMARK(BM_Upload_ConvertARGB32_Orvix);

    // Mesa has no PVRTC: the software decoder runs before the RGBA32 upload.
    void BM_Upload_DecodePVRTC4_Orvix(benchmark::State& state) { Upload(state, kTexFormatPVRTC_RGBA4); }
    BENCHMARK(BM_Upload_DecodePVRTC4_Orvix);

    void BM_Upload_PlainTexImage2D(benchmark::State& state)
    {
        GLESEntryPoints* api = GetAPI();
        if (api == nullptr)
            return state.SkipWithError("no EGL display");
        std::vector<uint8_t> data(size_t(kSide) * kSide * 4, 0x40);
        const uint32_t texture = api->GenTexture(2);
        // Binding goes through the wrapper once; the raw glTexImage2D calls then act on whatever
        // texture is bound to the target, which is this one.
        api->BindTexture(0, texture, 2);
        auto texImage = GL<PFNGLTEXIMAGE2DPROC>(*api, kGLES_glTexImage2D);
        for (auto _ : state)
            texImage(GL_TEXTURE_2D, 0, GL_RGBA8, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        GL<PFNGLFINISHPROC>(*api, kGLES_glFinish)();
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
        int32_t name = int32_t(texture);
        api->DeleteGLTexture(name);
    }
    BENCHMARK(BM_Upload_PlainTexImage2D);

    // Copies as many bytes as one RGBA32 upload, giving a memory-speed reference for the upload
    // rates. It touches no GL, so it also runs on a machine without an EGL display.
    void BM_Upload_Memcpy(benchmark::State& state)
    {
        std::vector<uint8_t> source(size_t(kSide) * kSide * 4, 0x40), destination(source.size());
        for (auto _ : state)
        {
            std::memcpy(destination.data(), source.data(), source.size());
            // Makes the destination count as used, so the compiler cannot drop the copy.
            benchmark::DoNotOptimize(destination.data());
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
    }
    BENCHMARK(BM_Upload_Memcpy);
}
