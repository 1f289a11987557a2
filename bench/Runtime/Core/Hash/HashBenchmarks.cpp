// Hash throughput beside memcpy bandwidth and zlib's crc32 over the same buffers, in one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>
#include <zlib.h>

#include "Runtime/Core/Hash/FNV1aHash.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Hash/SpookyHash.h"

namespace
{
    // 4..64 bytes is what most engine calls hash; 191/192 straddle SpookyHash's switch to the long form.
    const int64_t kSizes[] = {4, 16, 64, 191, 192, 1024, 64 * 1024, 1024 * 1024};

    // Fills the buffer from a small generator with a fixed start value, so each benchmark of a
    // given size hashes identical bytes on every run. The vector is one byte longer than asked:
    // the extra byte is the terminator that FNV1aHash stops at, and the other benchmarks leave it
    // out by passing size.
    std::vector<uint8_t> MakeInput(size_t size)
    {
        std::vector<uint8_t> bytes(size + 1);
        uint32_t state = 0x12345678;
        for (size_t i = 0; i < size; ++i)
        {
            // Unsigned arithmetic wraps modulo 2^32 by definition, so the overflow here is
            // intended. The top byte is the one used, because the low bits of such a generator
            // repeat after short periods.
            state = state * 1664525u + 1013904223u;
            // Never 0, so the FNV1a run sees the whole buffer as one string.
            bytes[i] = static_cast<uint8_t>((state >> 24) | 1);
        }
        bytes[size] = 0;
        return bytes;
    }

    // Widens both factors to 64 bits before multiplying, so many iterations over the 1 MiB buffer
    // do not overflow.
    void Finish(benchmark::State& state, size_t size)
    {
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
    }

    void BM_Spooky(benchmark::State& state)
    {
        const size_t size = static_cast<size_t>(state.range(0));
        const std::vector<uint8_t> input = MakeInput(size);
        for (auto _ : state)
        {
            // Both words start at 0 in each iteration, so no result feeds into the next one and
            // all iterations do the same work.
            uint64_t h1 = 0, h2 = 0;
            SpookyHash128(input.data(), size, &h1, &h2);
            benchmark::DoNotOptimize(h1);
            benchmark::DoNotOptimize(h2);
        }
        Finish(state, size);
    }

    void BM_Murmur2A(benchmark::State& state)
    {
        const size_t size = static_cast<size_t>(state.range(0));
        const std::vector<uint8_t> input = MakeInput(size);
        for (auto _ : state)
            benchmark::DoNotOptimize(MurmurHash2A(input.data(), size, kShaderPropertyHashSeed));
        Finish(state, size);
    }

    void BM_Murmur64A(benchmark::State& state)
    {
        const size_t size = static_cast<size_t>(state.range(0));
        const std::vector<uint8_t> input = MakeInput(size);
        for (auto _ : state)
            benchmark::DoNotOptimize(MurmurHash64A(input.data(), size, kPlaneCacheSeedLow, kPlaneCacheSeedHigh));
        Finish(state, size);
    }

    void BM_FNV1a(benchmark::State& state)
    {
        const size_t size = static_cast<size_t>(state.range(0));
        const std::vector<uint8_t> input = MakeInput(size);
        const char* text = reinterpret_cast<const char*>(input.data());
        // No length is passed: the hash runs to the terminator. Since MakeInput puts no zero
        // before index size, it covers exactly the size bytes that Finish reports.
        for (auto _ : state)
            benchmark::DoNotOptimize(FNV1aHash(text));
        Finish(state, size);
    }

    void BM_Memcpy(benchmark::State& state)
    {
        const size_t size = static_cast<size_t>(state.range(0));
        const std::vector<uint8_t> input = MakeInput(size);
        std::vector<uint8_t> output(size);
        for (auto _ : state)
        {
            // Gives the bandwidth of simply reading and writing the buffer, a yardstick for the
            // hash rates. The clobber below keeps the copy from being dropped as unread.
            std::memcpy(output.data(), input.data(), size);
            benchmark::DoNotOptimize(output.data());
            benchmark::ClobberMemory();
        }
        Finish(state, size);
    }

    void BM_Crc32(benchmark::State& state)
    {
        const size_t size = static_cast<size_t>(state.range(0));
        const std::vector<uint8_t> input = MakeInput(size);
        for (auto _ : state)
            benchmark::DoNotOptimize(crc32(0L, input.data(), static_cast<uInt>(size)));
        Finish(state, size);
    }

    // The constructor does the registration while static objects are initialised, before main runs
    // the benchmarks. It crosses six functions with eight sizes, which makes 48 runs, and each
    // size arrives in the function as state.range(0).
    struct Registration
    {
        Registration()
        {
            const struct
            {
                const char* name;
                void (*function)(benchmark::State&);
            } entries[] = {
                {"BM_Hash/Spooky", BM_Spooky},
                {"BM_Hash/Murmur2A", BM_Murmur2A},
                {"BM_Hash/Murmur64A", BM_Murmur64A},
                {"BM_Hash/FNV1a", BM_FNV1a},
                {"BM_Hash/Memcpy", BM_Memcpy},
                {"BM_Hash/Crc32", BM_Crc32},
            };
            for (const auto& entry : entries)
            {
                // The variable may share the namespace's name, because lookup of a name before ::
                // ignores variables.
                benchmark::internal::Benchmark* benchmark = benchmark::RegisterBenchmark(entry.name, entry.function);
                for (int64_t size : kSizes)
                    benchmark->Arg(size);
            }
        }
    };

    const Registration s_Registration;
}
