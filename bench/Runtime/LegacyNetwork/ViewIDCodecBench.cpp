// The compact write and read of 10,000 mixed view IDs, beside the same IDs as plain 32-bit fields
// in the same bit stream.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Runtime/LegacyNetwork/NetworkViewID.h"

namespace
{
    // Sends the same list of view IDs through a bit stream in two ways: NetworkViewID's own Write
    // and Read, and plain integer writes and reads. Each iteration makes a new stream, writes the
    // whole list and reads it back in order, so the growth of the stream is part of both timings.
    // The values read are summed to give them a use.
    constexpr int kIDs = 10000;

    // Scene IDs of both lengths and allocated IDs of both lengths, in a fixed mix.
    const std::vector<NetworkViewID>& MixedIDs()
    {
        static const std::vector<NetworkViewID> s_IDs = [] {
            std::vector<NetworkViewID> ids;
            // The fixed seed makes the list the same on every run of a build, so results can be
            // compared between runs.
            std::mt19937 random(7);
            for (int i = 0; i < kIDs; ++i)
            {
                switch (random() % 4)
                {
                    case 0: ids.push_back(NetworkViewID::Scene(random() % 1024, random() % 16)); break;
                    // Both values differ in range from the case above: the first goes up to 16383
                    // instead of 1023, and the second runs from 16 to 1015 instead of 0 to 15.
                    case 1: ids.push_back(NetworkViewID::Scene(random() % 16384, 16 + random() % 1000)); break;
                    case 2: ids.push_back(NetworkViewID::Allocated(random() % 16384)); break;
                    // Starts where the case above ends, covering 16384 to 1016383.
                    default: ids.push_back(NetworkViewID::Allocated(16384 + random() % 1000000)); break;
                }
            }
            return ids;
        }();
        return s_IDs;
    }

    void BM_ViewIDCodec_Orvix(benchmark::State& state)
    {
        const std::vector<NetworkViewID>& ids = MixedIDs();
        for (auto _ : state)
        {
            NetKit::BitStream stream;
            for (const NetworkViewID& id : ids)
                NetworkViewID::Write(id, stream);
            NetworkViewID back;
            // Unsigned, so a sum that outgrows 32 bits simply wraps.
            uint32_t sum = 0;
            for (int i = 0; i < kIDs; ++i)
            {
                NetworkViewID::Read(stream, back);
                sum += back.m_ID;
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kIDs);
    }
    BENCHMARK(BM_ViewIDCodec_Orvix);

    void BM_ViewIDCodec_Plain32(benchmark::State& state)
    {
        const std::vector<NetworkViewID>& ids = MixedIDs();
        for (auto _ : state)
        {
            NetKit::BitStream stream;
            for (const NetworkViewID& id : ids)
                stream.Write(id.m_ID);
            uint32_t value = 0;
            uint32_t sum = 0;
            for (int i = 0; i < kIDs; ++i)
            {
                stream.Read(value);
                sum += value;
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kIDs);
    }
    BENCHMARK(BM_ViewIDCodec_Plain32);
}
