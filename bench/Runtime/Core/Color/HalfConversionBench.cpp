// FloatToHalf in megapixels (four channels) per second beside F16C's _mm_cvtps_ph. The hardware
// rounds to nearest where the tables truncate, so only the speed compares.
#include <benchmark/benchmark.h>

#include <immintrin.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Runtime/Core/Color/HalfConversionTables.h"

namespace
{
    // 65536 pixels of four channels are 262144 values, 1 MB of floats in and 512 KB of halves out.
    const size_t kPixels = 64 * 1024;

    std::vector<float> Channels()
    {
        std::vector<float> values(kPixels * 4);
        // The fixed seed gives both sides the same input. Values within -4 to 4 are far below the
        // largest half, 65504, so overflow is not exercised.
        std::mt19937 engine(3);
        std::uniform_real_distribution<float> range(-4.0f, 4.0f);
        for (float& value : values)
            value = range(engine);
        return values;
    }

    void Finish(benchmark::State& state)
    {
        // 1000 iterations count as 65.536 megapixels, which the rate flag then divides by the
        // elapsed time.
        state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kPixels) / 1e6, benchmark::Counter::kIsRate);
    }

    void FloatToHalfOrvix(benchmark::State& state)
    {
        const std::vector<float> in = Channels();
        std::vector<uint16_t> out(in.size());
        // Fetched once before the loop, so obtaining the tables is not timed.
        HalfConversionTables& tables = GetHalfConversionTables();
        for (auto _ : state)
        {
            for (size_t i = 0; i < in.size(); ++i)
                FloatToHalf(tables, in[i], out[i]);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        Finish(state);
    }

    // The attribute enables F16C for this function alone, so the rest of the program still runs on
    // processors without it. Callers must check for support first.
    __attribute__((target("f16c"))) void ConvertF16C(const float* in, uint16_t* out, size_t count)
    {
        // Values beyond the last full group of four are left unconverted: a count of 6 would
        // convert 4. The count used here is a multiple of four.
        for (size_t i = 0; i + 4 <= count; i += 4)
        {
            const __m128i halves = _mm_cvtps_ph(_mm_loadu_ps(in + i), _MM_FROUND_TO_NEAREST_INT);
            // Stores the low 8 bytes, which hold the four halves. A full 16-byte store would write
            // past the end of out in the last step.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), halves);
        }
    }

    void FloatToHalfF16C(benchmark::State& state)
    {
        if (!__builtin_cpu_supports("f16c"))
        {
            state.SkipWithError("this processor has no F16C");
            return;
        }
        const std::vector<float> in = Channels();
        std::vector<uint16_t> out(in.size());
        for (auto _ : state)
        {
            ConvertF16C(in.data(), out.data(), in.size());
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        Finish(state);
    }
}

BENCHMARK(FloatToHalfOrvix)->Name("BM_FloatToHalf/Orvix");
BENCHMARK(FloatToHalfF16C)->Name("BM_FloatToHalf/F16C");
