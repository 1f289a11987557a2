// Looking up archive redirects, through the handler's table and through binding a whole entry, beside
// std::unordered_map<std::string, std::string> holding the same names.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Files/AssetBundleFileSystem.h"
#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"

namespace
{
    const int kNames = 4096;

    struct RedirectNames
    {
        std::vector<std::string> archivePaths;
        std::unordered_map<std::string, std::string> peer;

        RedirectNames()
        {
            if (GetFileSystem() == nullptr)
                CreateFileSystem();
            for (int i = 0; i < kNames; ++i)
            {
                const std::string name = "CAB-" + std::to_string(i * 7919) + "/CAB-" + std::to_string(i) + ".resS";
                const std::string target = "/var/cache/bundles/" + std::to_string(i) + "/data.resS";
                archivePaths.push_back("archive:/" + name);
                AssetBundleFileSystem::Get().AddRedirect(archivePaths.back().c_str(), target.c_str());
                peer[name] = target;
            }
        }
    };

    const RedirectNames& Names()
    {
        static RedirectNames names;
        return names;
    }

    void BM_RedirectLookup_Orvix(benchmark::State& state)
    {
        const RedirectNames& names = Names();
        AssetBundleFileSystem& redirects = AssetBundleFileSystem::Get();
        std::string target;
        size_t i = 0;
        for (auto _ : state)
        {
            redirects.FindRedirect(names.archivePaths[i].c_str(), target);
            benchmark::DoNotOptimize(target.data());
            i = (i + 1) % names.archivePaths.size();
        }
    }

    // The peer gets the key without the prefix, as the handler computes it, and copies the target out.
    void BM_RedirectLookup_UnorderedMap(benchmark::State& state)
    {
        const RedirectNames& names = Names();
        std::string target;
        size_t i = 0;
        for (auto _ : state)
        {
            const std::string key(names.archivePaths[i].c_str() + sizeof(kArchiveFileSystemPrefix) - 1);
            auto found = names.peer.find(key);
            if (found != names.peer.end())
                target = found->second;
            benchmark::DoNotOptimize(target.data());
            i = (i + 1) % names.archivePaths.size();
        }
    }

    // What opening a file by its archive name costs before any byte is read.
    void BM_RedirectLookup_BindEntry(benchmark::State& state)
    {
        const RedirectNames& names = Names();
        size_t i = 0;
        for (auto _ : state)
        {
            FileEntry entry(names.archivePaths[i].c_str());
            benchmark::DoNotOptimize(entry.handler);
            i = (i + 1) % names.archivePaths.size();
        }
    }
}

BENCHMARK(BM_RedirectLookup_Orvix);
BENCHMARK(BM_RedirectLookup_UnorderedMap);
BENCHMARK(BM_RedirectLookup_BindEntry);
