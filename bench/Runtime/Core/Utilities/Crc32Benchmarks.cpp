// The engine's CRC-32 beside zlib's crc32 on the same buffers, in one run; both must agree.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>
#include <zlib.h>

#include "Runtime/Core/Utilities/Crc32.h"

namespace
{
    // Hashes buffers of five sizes with the engine's Crc32 and with zlib's crc32 and reports bytes
    // per second for each. A static object registers both benchmarks for every size, and each run
    // builds its input from the same fixed seed, so both sides hash identical bytes. The engine's
    // run compares the two results once before timing and ends with an error if they differ.
    const int64_t kSizes[] = { 9, 64, 1024, 64 * 1024, 1024 * 1024 };

    std::vector<uint8_t> MakeInput(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        uint32_t state = 0x2468ACE1u;
        for (uint8_t& byte : bytes)
        {
            state = state * 1664525u + 1013904223u;
            // The low bits of this generator repeat quickly, the lowest with period 2, so each
            // byte is taken from the top eight.
            byte = static_cast<uint8_t>(state >> 24);
        }
        return bytes;
    }

    void Finish(benchmark::State& state, size_t size)
    {
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    }

    void BM_Crc32Orvix(benchmark::State& state)
    {
        const size_t size = static_cast<size_t>(state.range(0));
        const std::vector<uint8_t> input = MakeInput(size);
        if (Crc32(input.data(), size) != crc32(0L, input.data(), static_cast<uInt>(size)))
        {
            state.SkipWithError("CRC-32 differs from zlib");
            return;
        }
        for (auto _ : state)
            benchmark::DoNotOptimize(Crc32(input.data(), size));
        Finish(state, size);
    }

    void BM_Crc32Zlib(benchmark::State& state)
    {
        const size_t size = static_cast<size_t>(state.range(0));
        const std::vector<uint8_t> input = MakeInput(size);
        for (auto _ : state)
            benchmark::DoNotOptimize(crc32(0L, input.data(), static_cast<uInt>(size)));
        Finish(state, size);
    }

    struct Registration
    {
        Registration()
        {
            for (int64_t size : kSizes)
            {
                // Registering the pair together for each size puts the two results side by side in
                // the report.
                benchmark::RegisterBenchmark("BM_Crc32/Orvix", BM_Crc32Orvix)->Arg(size);
                benchmark::RegisterBenchmark("BM_Crc32/Zlib", BM_Crc32Zlib)->Arg(size);
            }
        }
    };

    const Registration s_Registration;
}
