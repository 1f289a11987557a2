// Instance-ID lookup at 131,072 live objects: the engine's map beside a standard hash map and a
// sorted vector, over the same IDs and the same random probe order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/Containers/IntHashMap.h"
#include "bench/Support/MallocAllocator.h"

namespace
{
    // Must stay a power of two (2^17), because the probe loops wrap with & (kLiveObjects - 1)
    // instead of a division.
    const int kLiveObjects = 131072;

    // The standard peers on the C library's heap (see MallocAllocator.h).
    typedef std::unordered_map<int32_t, Object*, std::hash<int32_t>, std::equal_to<int32_t>, MallocAllocator<std::pair<const int32_t, Object*>>> PeerUnorderedMap;
    typedef std::vector<std::pair<int32_t, Object*>, MallocAllocator<std::pair<int32_t, Object*>>> PeerSortedVector;

    // Run-time IDs as the counter hands them out, and a shuffled probe order over them.
    struct LookupData
    {
        // Position i in ids belongs to position i in objects, and that pairing is what ObjectAt
        // relies on. The probes are the same IDs in another order.
        std::vector<int32_t> ids;
        std::vector<int32_t> probes;
        std::vector<char> objects; // stand-in addresses; never dereferenced

        LookupData()
            : objects(kLiveObjects)
        {
            // The IDs are even and negative, from -12 down to -262154, so none is repeated and
            // none equals the -1 or -2 that the integer hash map reserves.
            for (int i = 0; i < kLiveObjects; ++i)
                ids.push_back(-12 - 2 * i);
            probes = ids;
            // A random order keeps consecutive probes from touching neighbouring entries. The
            // fixed seed makes it repeatable from run to run.
            std::mt19937 random(12345);
            std::shuffle(probes.begin(), probes.end(), random);
        }

        Object* ObjectAt(int i) { return reinterpret_cast<Object*>(&objects[i]); }
    };

    // Built on the first call and then shared, so all four benchmarks look up the same IDs in the
    // same order, whichever of them runs first.
    LookupData& Data()
    {
        static LookupData data;
        return data;
    }

    void BM_InstanceIDLookup_Orvix(benchmark::State& state)
    {
        LookupData& data = Data();
        InstanceIDMap map;
        for (int i = 0; i < kLiveObjects; ++i)
            map.Insert(data.ids[i], data.ObjectAt(i));
        size_t next = 0;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(map.Find(data.probes[next]));
            // After index 131071 the mask gives 131072 & 131071 = 0 and the order starts again.
            // The probes are all stored IDs, so the misses are never measured.
            next = (next + 1) & (kLiveObjects - 1);
        }
        state.SetItemsProcessed(state.iterations());
    }

    // The engine's general integer hash map over the same IDs, with no concurrent readers to allow for.
    void BM_InstanceIDLookup_IntHashMapUnlocked(benchmark::State& state)
    {
        LookupData& data = Data();
        IntHashMap<Object*> map(InstanceIDMap::kExpectedObjectCount);
        // Both reserved keys are set before the first insertion, and neither may ever be used as
        // an ID, since the map uses them to mark empty and erased slots.
        map.set_empty_key(-1);
        map.set_deleted_key(-2);
        for (int i = 0; i < kLiveObjects; ++i)
            map[data.ids[i]] = data.ObjectAt(i);
        size_t next = 0;
        for (auto _ : state)
        {
            IntHashMap<Object*>::const_iterator found = map.find(data.probes[next]);
            benchmark::DoNotOptimize(found != map.end() ? found->second : nullptr);
            next = (next + 1) & (kLiveObjects - 1);
        }
        state.SetItemsProcessed(state.iterations());
    }

    void BM_InstanceIDLookup_UnorderedMap(benchmark::State& state)
    {
        LookupData& data = Data();
        PeerUnorderedMap map;
        // Room for all the entries up front avoids rehashing during the fill, which is not timed
        // in any case.
        map.reserve(kLiveObjects);
        for (int i = 0; i < kLiveObjects; ++i)
            map[data.ids[i]] = data.ObjectAt(i);
        size_t next = 0;
        for (auto _ : state)
        {
            PeerUnorderedMap::const_iterator found = map.find(data.probes[next]);
            benchmark::DoNotOptimize(found != map.end() ? found->second : nullptr);
            next = (next + 1) & (kLiveObjects - 1);
        }
        state.SetItemsProcessed(state.iterations());
    }

    void BM_InstanceIDLookup_SortedVector(benchmark::State& state)
    {
        LookupData& data = Data();
        PeerSortedVector table;
        for (int i = 0; i < kLiveObjects; ++i)
            table.push_back({ data.ids[i], data.ObjectAt(i) });
        // The IDs were appended in descending order, so lower_bound would fail without this sort.
        // Pairs compare by ID first, and as the IDs are unique the pointers never decide.
        std::sort(table.begin(), table.end());
        size_t next = 0;
        for (auto _ : state)
        {
            int32_t id = data.probes[next];
            // Halves the range about 17 times for 2^17 entries. It returns the first entry not
            // less than the ID, which for an absent ID is a neighbour or the end: -13 would land
            // on -12. Hence the end and equality checks on the next line.
            auto found = std::lower_bound(table.begin(), table.end(), id, [](const std::pair<int32_t, Object*>& entry, int32_t key) { return entry.first < key; });
            benchmark::DoNotOptimize(found != table.end() && found->first == id ? found->second : nullptr);
            next = (next + 1) & (kLiveObjects - 1);
        }
        state.SetItemsProcessed(state.iterations());
    }
}

BENCHMARK(BM_InstanceIDLookup_Orvix)->Name("BM_InstanceIDLookup/Orvix");
BENCHMARK(BM_InstanceIDLookup_IntHashMapUnlocked)->Name("BM_InstanceIDLookup/IntHashMapUnlocked");
BENCHMARK(BM_InstanceIDLookup_UnorderedMap)->Name("BM_InstanceIDLookup/UnorderedMap");
BENCHMARK(BM_InstanceIDLookup_SortedVector)->Name("BM_InstanceIDLookup/SortedVector");
