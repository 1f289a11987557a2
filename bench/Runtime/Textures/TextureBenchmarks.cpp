// Textures on a device that copies what it is given, each beside its peer in the same run: a 2048²
// RGBA32 mip-chain upload beside memcpy of its bytes, 300 small textures through the loading
// thread's queue and integration beside the same handoff made with a plain mutex and vector (and
// the uploads alone), LoadImage of a 1024² PNG beside libpng's simplified decode, and a 256² pixel
// block written and read beside plain loops over the bytes.
#include <benchmark/benchmark.h>

#include <png.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/PngWriter.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/ImageLoading.h"
#include "Runtime/Textures/ImagePixels.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Takes a copy of every 2D upload, as a driver does before the call returns.
    class CopyingDevice : public NullGfxDevice
    {
    public:
        void UploadTexture2D(TextureID, int32_t, const uint8_t* data, int32_t dataSize, int32_t, int32_t, int32_t, int32_t, uint32_t,
            int32_t, int32_t) override
        {
            if (m_Copy.size() < size_t(dataSize))
                m_Copy.resize(size_t(dataSize));
            std::memcpy(m_Copy.data(), data, size_t(dataSize));
            benchmark::DoNotOptimize(m_Copy.data());
            ++uploads;
        }
        int64_t uploads = 0;

    private:
        std::vector<uint8_t> m_Copy;
    };

    CopyingDevice& Device()
    {
        static CopyingDevice* device = nullptr;
        if (device == nullptr)
        {
            CreateTextureIDMap();
            device = ORVIX_NEW(CopyingDevice, kMemGfxDevice)();
            SetGfxDevice(device);
            GraphicsCaps& caps = GetGraphicsCaps();
            caps.npot = 2;
            caps.maxTextureSize = 4096;
        }
        return *device;
    }

    Texture2D* MakeTexture(int32_t side, bool mipmapped)
    {
        Device();
        Texture2D* texture = ORVIX_NEW(Texture2D, kMemTexture)(kMemTexture);
        texture->InitTexture(side, side, kTexFormatRGBA32, mipmapped ? kTextureInitMipmapped : 0, 1, -1, 0);
        return texture;
    }

    void FreeTexture(Texture2D* texture)
    {
        texture->CleanupBeforeDestroy();
        ORVIX_DELETE(texture, kMemTexture);
    }

    void BM_Upload2048MipChain_Orvix(benchmark::State& state)
    {
        Texture2D* texture = MakeTexture(2048, true);
        for (auto _ : state)
            texture->UploadTexture(false);
        state.SetBytesProcessed(state.iterations() * GetMipChainSize(2048, 2048, kTexFormatRGBA32));
        FreeTexture(texture);
    }
    BENCHMARK(BM_Upload2048MipChain_Orvix)->Name("BM_Upload2048MipChain/Orvix")->Unit(benchmark::kMillisecond);

    void BM_Upload2048MipChain_Memcpy(benchmark::State& state)
    {
        const size_t size = size_t(GetMipChainSize(2048, 2048, kTexFormatRGBA32));
        std::vector<uint8_t> source(size, 7), destination(size);
        for (auto _ : state)
        {
            std::memcpy(destination.data(), source.data(), size);
            benchmark::DoNotOptimize(destination.data());
        }
        state.SetBytesProcessed(state.iterations() * int64_t(size));
    }
    BENCHMARK(BM_Upload2048MipChain_Memcpy)->Name("BM_Upload2048MipChain/Memcpy")->Unit(benchmark::kMillisecond);

    const int kSmallTextures = 300;

    // The loading thread queues each texture (PrepareAfterLoad sleeps 1 ms after each, as the handoff
    // to the main thread requires) and the main thread integrates them in one batch. Timed in wall
    // time: the sleeps and the loading thread's work are off the main thread's processor time.
    void BM_SmallTextures300_QueueAndIntegrate(benchmark::State& state)
    {
        std::vector<Texture2D*> textures;
        for (int i = 0; i < kSmallTextures; ++i)
            textures.push_back(MakeTexture(16, true));
        for (auto _ : state)
        {
            std::thread loader([&]() {
                for (Texture2D* texture : textures)
                    texture->PrepareAfterLoad();
            });
            loader.join();
            ProcessPendingTextureUploads();
        }
        for (Texture2D* texture : textures)
            FreeTexture(texture);
    }
    BENCHMARK(BM_SmallTextures300_QueueAndIntegrate)->Name("BM_SmallTextures300/QueueAndIntegrate")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

    // The peer makes the same handoff by hand: a loading thread appends each texture to a vector
    // under a mutex and sleeps the same 1 ms, then the main thread takes the vector and uploads
    // each texture directly.
    void BM_SmallTextures300_PlainQueueAndUploads(benchmark::State& state)
    {
        const std::chrono::microseconds kHandoffSleep(1000);
        std::vector<Texture2D*> textures;
        for (int i = 0; i < kSmallTextures; ++i)
            textures.push_back(MakeTexture(16, true));
        std::mutex mutex;
        std::vector<Texture2D*> pending;
        for (auto _ : state)
        {
            std::thread loader([&]() {
                for (Texture2D* texture : textures)
                {
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        pending.push_back(texture);
                    }
                    std::this_thread::sleep_for(kHandoffSleep);
                }
            });
            loader.join();
            std::vector<Texture2D*> taken;
            {
                std::lock_guard<std::mutex> lock(mutex);
                taken.swap(pending);
            }
            for (Texture2D* texture : taken)
                texture->UploadTexture(false);
        }
        for (Texture2D* texture : textures)
            FreeTexture(texture);
    }
    BENCHMARK(BM_SmallTextures300_PlainQueueAndUploads)->Name("BM_SmallTextures300/PlainQueueAndUploads")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

    // The uploads alone, without the handoff: what the integration costs the main thread.
    void BM_SmallTextures300_DirectUploads(benchmark::State& state)
    {
        std::vector<Texture2D*> textures;
        for (int i = 0; i < kSmallTextures; ++i)
            textures.push_back(MakeTexture(16, true));
        for (auto _ : state)
            for (Texture2D* texture : textures)
                texture->UploadTexture(false);
        for (Texture2D* texture : textures)
            FreeTexture(texture);
    }
    BENCHMARK(BM_SmallTextures300_DirectUploads)->Name("BM_SmallTextures300/DirectUploads")->Unit(benchmark::kMillisecond);

    const std::vector<uint8_t>& Png1024()
    {
        static std::vector<uint8_t> file;
        if (file.empty())
        {
            std::vector<uint8_t> pixels(1024 * 1024 * 4);
            uint32_t seed = 5;
            for (size_t i = 0; i < pixels.size(); ++i)
            {
                // Smooth gradients with a little noise, as a photograph-like texture compresses.
                seed = seed * 1664525u + 1013904223u;
                pixels[i] = uint8_t(((i / 4) % 1024) / 4 + (seed >> 29));
            }
            EncodeImageToPNG(ImageView(1024, 1024, 4096, kTexFormatRGBA32, pixels.data()), file);
        }
        return file;
    }

    void BM_LoadImage1024_Orvix(benchmark::State& state)
    {
        const std::vector<uint8_t>& file = Png1024();
        Texture2D* texture = MakeTexture(4, false);
        for (auto _ : state)
            benchmark::DoNotOptimize(LoadImageIntoTexture(*texture, file.data(), file.size(), false, false));
        FreeTexture(texture);
    }
    BENCHMARK(BM_LoadImage1024_Orvix)->Name("BM_LoadImage1024/Orvix")->Unit(benchmark::kMillisecond);

    void BM_LoadImage1024_LibpngSimplified(benchmark::State& state)
    {
        const std::vector<uint8_t>& file = Png1024();
        std::vector<uint8_t> pixels(1024 * 1024 * 4);
        for (auto _ : state)
        {
            png_image image;
            std::memset(&image, 0, sizeof image);
            image.version = PNG_IMAGE_VERSION;
            png_image_begin_read_from_memory(&image, file.data(), file.size());
            image.format = PNG_FORMAT_ARGB;
            // Bottom row first, as textures keep it.
            png_image_finish_read(&image, nullptr, pixels.data(), -1024 * 4, nullptr);
            png_image_free(&image);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    BENCHMARK(BM_LoadImage1024_LibpngSimplified)->Name("BM_LoadImage1024/LibpngSimplified")->Unit(benchmark::kMillisecond);

    const int kBlock = 256;

    void BM_PixelBlock256_Orvix(benchmark::State& state)
    {
        std::vector<uint8_t> pixels(kBlock * kBlock * 4);
        std::vector<ColorRGBAf> colors(kBlock * kBlock, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        std::vector<ColorRGBA32> out(kBlock * kBlock);
        for (auto _ : state)
        {
            SetImagePixelBlock(pixels.data(), kBlock, kBlock, kTexFormatRGBA32, 0, 0, kBlock, kBlock, kBlock * kBlock, colors.data());
            GetImagePixelBlock32(pixels.data(), kBlock, kBlock, kTexFormatRGBA32, 0, 0, kBlock, kBlock, out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    BENCHMARK(BM_PixelBlock256_Orvix)->Name("BM_PixelBlock256/Orvix")->Unit(benchmark::kMicrosecond);

    uint8_t Quantize(float v)
    {
        return v < 0.0f || v != v ? 0 : v > 1.0f ? 255 : uint8_t(v * 255.0f + 0.5f);
    }

    void BM_PixelBlock256_PlainLoop(benchmark::State& state)
    {
        std::vector<uint8_t> pixels(kBlock * kBlock * 4);
        std::vector<ColorRGBAf> colors(kBlock * kBlock, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));
        std::vector<ColorRGBA32> out(kBlock * kBlock);
        for (auto _ : state)
        {
            for (size_t i = 0; i < colors.size(); ++i)
            {
                uint8_t* p = pixels.data() + i * 4;
                p[0] = Quantize(colors[i].r);
                p[1] = Quantize(colors[i].g);
                p[2] = Quantize(colors[i].b);
                p[3] = Quantize(colors[i].a);
            }
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = ColorRGBA32(pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]);
            benchmark::DoNotOptimize(out.data());
        }
    }
    BENCHMARK(BM_PixelBlock256_PlainLoop)->Name("BM_PixelBlock256/PlainLoop")->Unit(benchmark::kMicrosecond);
}
