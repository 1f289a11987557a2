// The window's picture composed from a 640 x 360 engine frame, a full-window view with a picture of
// its own size (the splash, the snapshot) and a 320 x 50 translucent view scaled from a smaller
// picture (a banner), beside a plain memcpy of the frame (the least any picture of the window costs).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Platform/Host/HostView.h"
#include "Platform/Host/HostViewComposition.h"

namespace
{
    constexpr int32_t kWidth = 640;
    constexpr int32_t kHeight = 360;

    HostImage Filled(int32_t width, int32_t height, uint8_t alpha)
    {
        HostImage image;
        image.width = width;
        image.height = height;
        image.rgba.resize(size_t(width) * size_t(height) * 4u);
        for (size_t i = 0; i < image.rgba.size(); ++i)
            image.rgba[i] = (i % 4) == 3 ? alpha : uint8_t(i * 7);
        return image;
    }

    void BM_ComposeWindow_FrameAndTwoViews(benchmark::State& state)
    {
        const HostImage frame = Filled(kWidth, kHeight, 255);
        HostView full, banner;
        full.frame.width = float(kWidth);
        full.frame.height = float(kHeight);
        full.SetContent(Filled(kWidth, kHeight, 255), kHostContentScaleToFill);
        banner.frame.x = 160.0f;
        banner.frame.y = 310.0f;
        banner.frame.width = 320.0f;
        banner.frame.height = 50.0f;
        banner.SetContent(Filled(160, 25, 200), kHostContentScaleAspectFit);
        HostComposition composition;
        composition.width = kWidth;
        composition.height = kHeight;
        composition.engineFrame = &frame;
        const std::vector<HostView*> views = { &full, &banner };
        HostImage out;
        for (auto _ : state)
        {
            ComposeHostViews(views, composition, out);
            benchmark::DoNotOptimize(out.rgba.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.rgba.size()));
    }
    BENCHMARK(BM_ComposeWindow_FrameAndTwoViews);

    void BM_ComposeWindow_MemcpyPeer(benchmark::State& state)
    {
        const HostImage frame = Filled(kWidth, kHeight, 255);
        std::vector<uint8_t> out(frame.rgba.size());
        for (auto _ : state)
        {
            std::memcpy(out.data(), frame.rgba.data(), frame.rgba.size());
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.rgba.size()));
    }
    BENCHMARK(BM_ComposeWindow_MemcpyPeer);
}
