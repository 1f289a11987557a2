// Preference lookups in the engine's stores beside std::unordered_map of the same keys, in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "Runtime/Preferences/FilePlayerPrefsStore.h"
#include "Runtime/Preferences/MemoryPlayerPrefsStore.h"

namespace
{
    // Key shapes like the game's progress keys.
    std::vector<std::string> MakeKeys(size_t count)
    {
        std::vector<std::string> keys;
        keys.reserve(count);
        // Index 12 gives "Level12_BestDistance". Keys share their first five characters and their
        // ending and differ only in the digits, so a comparison cannot tell two of them apart at
        // the first character.
        for (size_t i = 0; i < count; ++i)
            keys.push_back("Level" + std::to_string(i) + "_BestDistance");
        return keys;
    }

    // The store and its peer hold exactly the same keys.
    void FillInts(PlayerPrefsStore& store, const std::vector<std::string>& keys)
    {
        // The stored value is the key's index, so it is never negative and cannot be mistaken for
        // the -1 that the lookups pass as fallback.
        for (size_t i = 0; i < keys.size(); ++i)
            store.SetInt(keys[i], static_cast<int32_t>(i));
    }

    void FillStrings(PlayerPrefsStore& store, const std::vector<std::string>& keys)
    {
        for (const std::string& key : keys)
            store.SetString(key, key);
    }

    // Takes the lookup as a template parameter, so the compiler can inline the lambda and no
    // indirect call is added to such a short operation. The keys must not be empty, because the
    // first pass reads keys[0] unchecked.
    template<class Lookup>
    void RunLookups(benchmark::State& state, const std::vector<std::string>& keys, Lookup lookup)
    {
        size_t next = 0;
        for (auto _ : state)
        {
            lookup(keys[next]);
            // Walks the keys in order and wraps with a comparison instead of a division: with 16
            // keys, index 15 is followed by 0.
            next = next + 1 == keys.size() ? 0 : next + 1;
        }
        // One lookup per iteration, so the reported item rate is lookups per second.
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    }

    // The process ID keeps two benchmark processes running at once on different paths.
    std::string BenchFilePath()
    {
        return "/tmp/orvix-prefs-bench-" + std::to_string(static_cast<int>(::getpid())) + ".dat";
    }

    void BM_PrefsGetInt_FileStore(benchmark::State& state)
    {
        const std::vector<std::string> keys = MakeKeys(static_cast<size_t>(state.range(0)));
        // Never synced, so the file is never written.
        FilePlayerPrefsStore store(BenchFilePath());
        FillInts(store, keys);
        // These are all hits, since the store was filled from the same list; the fallback is there
        // to satisfy the call.
        RunLookups(state, keys, [&store](const std::string& key) { benchmark::DoNotOptimize(store.GetInt(key, -1)); });
    }

    void BM_PrefsGetInt_MemoryStore(benchmark::State& state)
    {
        const std::vector<std::string> keys = MakeKeys(static_cast<size_t>(state.range(0)));
        MemoryPlayerPrefsStore store;
        FillInts(store, keys);
        RunLookups(state, keys, [&store](const std::string& key) { benchmark::DoNotOptimize(store.GetInt(key, -1)); });
    }

    void BM_PrefsGetInt_UnorderedMap(benchmark::State& state)
    {
        const std::vector<std::string> keys = MakeKeys(static_cast<size_t>(state.range(0)));
        std::unordered_map<std::string, int32_t> map;
        for (size_t i = 0; i < keys.size(); ++i)
            map[keys[i]] = static_cast<int32_t>(i);
        RunLookups(state, keys, [&map](const std::string& key) {
            const auto found = map.find(key);
            // Tests for a missing key as the stores must, although none is missing here, so that
            // the peer does not win by leaving the check out.
            benchmark::DoNotOptimize(found != map.end() ? found->second : -1);
        });
    }

    void BM_PrefsGetString_FileStore(benchmark::State& state)
    {
        const std::vector<std::string> keys = MakeKeys(static_cast<size_t>(state.range(0)));
        FilePlayerPrefsStore store(BenchFilePath());
        FillStrings(store, keys);
        // The stored string equals its key, so the length of the value grows with the key's and
        // not separately.
        RunLookups(state, keys, [&store](const std::string& key) { benchmark::DoNotOptimize(store.GetString(key, "")); });
    }

    void BM_PrefsGetString_UnorderedMap(benchmark::State& state)
    {
        const std::vector<std::string> keys = MakeKeys(static_cast<size_t>(state.range(0)));
        std::unordered_map<std::string, std::string> map;
        for (const std::string& key : keys)
            map[key] = key;
        // The store hands out a copy, so the peer copies too.
        RunLookups(state, keys, [&map](const std::string& key) {
            const auto found = map.find(key);
            benchmark::DoNotOptimize(found != map.end() ? std::string(found->second) : std::string());
        });
    }
}

// Both sizes are given to all five benchmarks, so rows with the same argument compare the same
// number of keys.
BENCHMARK(BM_PrefsGetInt_FileStore)->Arg(16)->Arg(1024);
BENCHMARK(BM_PrefsGetInt_MemoryStore)->Arg(16)->Arg(1024);
BENCHMARK(BM_PrefsGetInt_UnorderedMap)->Arg(16)->Arg(1024);
BENCHMARK(BM_PrefsGetString_FileStore)->Arg(16)->Arg(1024);
BENCHMARK(BM_PrefsGetString_UnorderedMap)->Arg(16)->Arg(1024);
