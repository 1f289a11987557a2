// Video frames into textures, each beside its peer in the same run.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/HeadlessGLContext.h"
#include "Classes/Orvix/CMVideoSampling.h"
#include "Classes/Orvix/DisplayManager.h"
#include "Platform/Services/Capture/CaptureTesting.h"
#include "Platform/Services/Media/MovieFile.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "tools/MovieWriter/MovieWriter.h"

namespace
{
    const int32_t kWidth = 640;
    const int32_t kHeight = 360;

    // Gives the display layer the same API number that EnsureGL passes when creating the context
    // and the device.
    int SelectedGLES3()
    {
        return 3;
    }

    // The OpenGL ES device on the headless context, once per process; false without EGL.
    bool EnsureGL()
    {
        // A failure is remembered as well: s_Tried is set before the work and s_Ready only at its
        // end, so later calls return false at once instead of trying again.
        static bool s_Tried = false, s_Ready = false;
        if (s_Tried)
            return s_Ready;
        s_Tried = true;
        HeadlessGLConfig config;
        config.width = 64;
        config.height = 64;
        // The context has to exist before the device is registered and initialized, since an
        // OpenGL ES device issues its calls to the current context.
        if (CreateHeadlessGLESContext(3, config) == nullptr)
            return false;
        RegisterGfxDeviceGLES();
        if (InitializeGfxDevice(3, false) == nullptr)
            return false;
        DisplayEngineHooks hooks;
        hooks.selectedAPI = &SelectedGLES3;
        SetDisplayEngineHooks(hooks);
        s_Ready = true;
        return true;
    }

    // Writes a 24-frame movie without sound into memory and opens it from there, so no disk access
    // enters the timings. Returns null if either writing or opening fails; the error text is
    // dropped.
    std::unique_ptr<MovieFile> OpenBenchMovie()
    {
        TestMovieOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.frames = 24;
        options.tone = false;
        std::vector<uint8_t> bytes;
        std::string error;
        if (!WriteTestMovie(options, bytes, error))
            return nullptr;
        return MovieFile::Open(std::move(bytes), error);
    }

    // Loops the movie: when the decoder has no more frames it rewinds and tries once more, so the
    // 25th call gives the first frame again and its timing includes the rewind. The result is null
    // only if decoding fails straight after a rewind.
    HostSampleBufferRef NextFrame(MovieFile& movie)
    {
        HostSampleBufferRef sample = movie.DecodeNextFrame();
        if (sample == nullptr)
        {
            movie.Rewind();
            sample = movie.DecodeNextFrame();
        }
        return sample;
    }

    void BM_TheoraFrameToTexture(benchmark::State& state)
    {
        std::unique_ptr<MovieFile> movie = OpenBenchMovie();
        if (!EnsureGL() || movie == nullptr)
        {
            state.SkipWithError("no OpenGL ES context or no movie");
            return;
        }
        CMVideoSampling sampling;
        InitVideoSampling(&sampling);
        for (auto _ : state)
        {
            HostSampleBufferRef sample = NextFrame(*movie);
            int32_t width = 0, height = 0;
            benchmark::DoNotOptimize(SampleVideoFrame(&sampling, *sample, &width, &height));
        }
        // Waits for the GPU to finish before the sampling state is released. It stands outside the
        // loop, so the timings cover decoding and issuing the uploads, not necessarily their
        // completion on the GPU.
        glFinish();
        ReleaseVideoSampling(&sampling);
    }
    BENCHMARK(BM_TheoraFrameToTexture)->Unit(benchmark::kMillisecond);

    // The peer of BM_TheoraFrameToTexture: the same decoding, but the upload takes a fixed RGBA
    // picture instead of the decoded frame. The difference between the two shows what getting the
    // frame itself into a texture adds.
    void BM_TheoraDecodeAloneThenPreparedUpload(benchmark::State& state)
    {
        std::unique_ptr<MovieFile> movie = OpenBenchMovie();
        if (!EnsureGL() || movie == nullptr)
        {
            state.SkipWithError("no OpenGL ES context or no movie");
            return;
        }
        std::vector<uint8_t> prepared(size_t(kWidth) * kHeight * 4, 128);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Allocates the texture's storage once, so the loop merely replaces its contents: 640 *
        // 360 * 4 = 921600 bytes each time.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, prepared.data());
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(NextFrame(*movie));
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, prepared.data());
        }
        glFinish();
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
    }
    BENCHMARK(BM_TheoraDecodeAloneThenPreparedUpload)->Unit(benchmark::kMillisecond);

    // A synthetic 4:2:0 picture: 230400 luma bytes, and two chroma planes of 320 x 180 = 57600
    // bytes each. The planes array points into the vectors, so they must not be resized after
    // construction, and a copied Planes would still point into the original's buffers.
    struct Planes
    {
        std::vector<uint8_t> y, cb, cr;
        MoviePlane planes[3];
        Planes()
        {
            y.resize(size_t(kWidth) * kHeight);
            cb.resize(size_t(kWidth / 2) * (kHeight / 2));
            cr.resize(cb.size());
            // Luma runs from 16 to 235, the usual video range.
            for (size_t i = 0; i < y.size(); ++i)
                y[i] = uint8_t(16 + i % 220);
            for (size_t i = 0; i < cb.size(); ++i)
            {
                // Cb climbs from 64 to 191 while cr falls from 192 to 65, so the colours vary
                // along a row and some results go out of range and need clamping.
                cb[i] = uint8_t(64 + i % 128);
                cr[i] = uint8_t(192 - i % 128);
            }
            planes[0] = MoviePlane { y.data(), kWidth, kWidth, kHeight };
            planes[1] = MoviePlane { cb.data(), kWidth / 2, kWidth / 2, kHeight / 2 };
            planes[2] = MoviePlane { cr.data(), kWidth / 2, kWidth / 2, kHeight / 2 };
        }
    };

    void BM_YCbCrToBGRA(benchmark::State& state)
    {
        Planes source;
        std::shared_ptr<HostPixelBuffer> out = HostPixelBuffer::Make(kWidth, kHeight);
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(ConvertYCbCrToBGRA(source.planes, 0, 0, 0, *out));
            benchmark::ClobberMemory();
        }
        // Counts the BGRA bytes written, 921600 per picture, as the plain loop does, so the two
        // throughputs compare directly.
        state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
    }
    BENCHMARK(BM_YCbCrToBGRA);

    // The peer: the textbook conversion in floating point, one pixel at a time.
    void BM_YCbCrPlainLoop(benchmark::State& state)
    {
        Planes source;
        std::vector<uint8_t> out(size_t(kWidth) * kHeight * 4);
        for (auto _ : state)
        {
            for (int32_t y = 0; y < kHeight; ++y)
            {
                for (int32_t x = 0; x < kWidth; ++x)
                {
                    // Stretches video-range luma to full range: 16 becomes 0 and 235 becomes 1.164
                    // * 219, about 254.9.
                    const float luma = 1.164f * (float(source.y[size_t(y) * kWidth + x]) - 16.0f);
                    // Each 2 x 2 block of pixels shares one chroma sample: x = 5, y = 3 gives 1 *
                    // 320 + 2 = 322, the same as x = 4, y = 2.
                    const size_t c = size_t(y / 2) * (kWidth / 2) + size_t(x / 2);
                    const float cb = float(source.cb[c]) - 128.0f, cr = float(source.cr[c]) - 128.0f;
                    uint8_t* pixel = &out[(size_t(y) * kWidth + x) * 4];
                    // Bytes go out as blue, green, red, alpha. Clamping has to precede the cast,
                    // as converting an out-of-range float to uint8_t is undefined: luma 254.9 with
                    // cb 63 above centre gives about 382, stored as 255.
                    pixel[0] = uint8_t(std::fmin(255.0f, std::fmax(0.0f, luma + 2.018f * cb)));
                    pixel[1] = uint8_t(std::fmin(255.0f, std::fmax(0.0f, luma - 0.391f * cb - 0.813f * cr)));
                    pixel[2] = uint8_t(std::fmin(255.0f, std::fmax(0.0f, luma + 1.596f * cr)));
                    pixel[3] = 255;
                }
            }
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
    }
    BENCHMARK(BM_YCbCrPlainLoop);

    void BM_SyntheticCameraFrameToTexture(benchmark::State& state)
    {
        if (!EnsureGL())
        {
            state.SkipWithError("no OpenGL ES context");
            return;
        }
        SyntheticCaptureDevice camera;
        // One format is offered, so index 0 in StartStreaming below selects it. Its size matches
        // the movie's, which keeps the texture sizes equal across these benchmarks.
        camera.SetFormats({ CaptureFormat { kCapturePixelBGRA, kWidth, kHeight, { MakeFrameRateRange(1, 60) } } });
        std::string error;
        bool denied = false;
        camera.Open(error, denied);
        CMVideoSampling sampling;
        InitVideoSampling(&sampling);
        double rate = 1e9;  // every poll makes a frame
        camera.StartStreaming(0, rate);
        for (auto _ : state)
        {
            HostSampleBufferRef sample = camera.PollFrame();
            // A poll without a frame still counts as an iteration, so frequent misses would pull
            // the average down. The rate above is set so high to prevent that.
            if (sample == nullptr)
                continue;
            int32_t width = 0, height = 0;
            benchmark::DoNotOptimize(SampleVideoFrame(&sampling, *sample, &width, &height));
        }
        glFinish();
        ReleaseVideoSampling(&sampling);
    }
    BENCHMARK(BM_SyntheticCameraFrameToTexture)->Unit(benchmark::kMicrosecond);

    // The peer of the camera benchmark: one copy of a BGRA-sized frame stands in for producing it,
    // followed by a plain upload into existing storage.
    void BM_MemcpyFrameThenUpload(benchmark::State& state)
    {
        if (!EnsureGL())
        {
            state.SkipWithError("no OpenGL ES context");
            return;
        }
        std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 4, 77), copy(frame.size());
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        for (auto _ : state)
        {
            std::memcpy(copy.data(), frame.data(), frame.size());
            // Uploads the copy, not the source, so that the memcpy is really needed.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, copy.data());
        }
        glFinish();
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
    }
    BENCHMARK(BM_MemcpyFrameThenUpload)->Unit(benchmark::kMicrosecond);
}
