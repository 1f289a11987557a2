// A 1024x1024 same-format blit per pixel format beside memcpy of the same rows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Image/Bitmap.h"
#include "Runtime/Core/Image/PixelFormatDesc.h"

namespace
{
    // Copies a square image through BlitBitmapAt and, for comparison, row by row with memcpy, for
    // each pixel format from kPixelA8 up. Both sides build their own Images of the same size and
    // contents before timing starts, and both report bytes through Finish, so a pair differs only
    // in the copy itself. Registration happens during static initialisation, through the lambda
    // that sets s_Registered.
    const int kSize = 1024;

    // Rows are tightly packed: a 4-byte format has 4096-byte rows and 4 MiB per image. rowBytes
    // must stay declared before the vectors, since members are initialised in that order and the
    // vectors' sizes use it.
    struct Images
    {
        int rowBytes;
        std::vector<uint8_t> source, destination;
        explicit Images(int format)
            : rowBytes(kSize * GetPixelFormatDesc(format)->GetBytesPerPixel()),
              source(size_t(rowBytes) * kSize, 0x5A), destination(size_t(rowBytes) * kSize, 0)
        {
        }
    };

    // Indexed by the pixel format value, so the names must keep the enum's order, and a new format
    // needs its name here before the registration loop reaches it.
    const char* const kFormatNames[kPixelFormatCount] = {"None", "A8", "L8", "RGB332", "RGB565", "BGR24", "RGB24",
        "ARGB1555", "ARGB4444", "RGBA4444", "BGRA32", "RGBA32", "ARGB32", "ABGR32", "RG16", "GR16", "RFloat", "RGFloat",
        "RGBFloat", "RGBAFloat", "ARGBFloat", "RHalf", "RGHalf", "RGBAHalf"};

    void Finish(benchmark::State& state, const Images& images)
    {
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * images.rowBytes * kSize);
    }

    void BlitOrvix(benchmark::State& state, int format)
    {
        Images images(format);
        // The bitmaps are built over the vectors' memory, so images has to outlive them.
        const Bitmap source(kSize, kSize, images.rowBytes, format, images.source.data());
        Bitmap destination(kSize, kSize, images.rowBytes, format, images.destination.data());
        for (auto _ : state)
        {
            BlitBitmapAt(destination, 0, 0, source);
            benchmark::DoNotOptimize(images.destination.data());
            benchmark::ClobberMemory();
        }
        Finish(state, images);
    }

    void BlitMemcpy(benchmark::State& state, int format)
    {
        Images images(format);
        for (auto _ : state)
        {
            for (int row = 0; row < kSize; ++row)
                std::memcpy(images.destination.data() + size_t(row) * images.rowBytes,
                    images.source.data() + size_t(row) * images.rowBytes, size_t(images.rowBytes));
            benchmark::DoNotOptimize(images.destination.data());
            benchmark::ClobberMemory();
        }
        Finish(state, images);
    }

    // Each format's pair side by side: BM_Blit1024/<format>/Orvix, then /Memcpy.
    [[maybe_unused]] const bool s_Registered = [] {
        for (int format = kPixelA8; format < kPixelFormatCount; ++format)
        {
            const std::string name = std::string("BM_Blit1024/") + kFormatNames[format];
            benchmark::RegisterBenchmark((name + "/Orvix").c_str(), BlitOrvix, format);
            benchmark::RegisterBenchmark((name + "/Memcpy").c_str(), BlitMemcpy, format);
        }
        return true;
    }();
}
