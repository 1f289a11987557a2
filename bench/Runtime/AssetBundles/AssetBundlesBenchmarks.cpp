// A 16 MB compressed archive through a web stream (buffers, the decompression thread, back-pressure)
// beside the same data area fed straight to the compressed memory stream on the calling thread, and
// bare-name lookups in a large bundle beside the equal range of full keys in a multimap.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Network/WebStream.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Streams/CompressedFileStream.h"
#include "tools/DataWriter/WebArchiveWriter.h"

namespace
{
    const size_t kPieceSize = 128 * 1024;
    const size_t kFileCount = 8;
    // Shared out evenly: each of the eight files holds 2 MB of text.
    const size_t kDataSize = 16 * 1024 * 1024;
    const int kContainerSize = 10000;

    // The finished archive with the size of the data area built from its files. Both stream
    // benchmarks base their byte rate on that size, not on the length of the archive they feed.
    struct BenchArchive
    {
        WebArchive archive;
        size_t dataAreaSize = 0;
    };

    // Eight files of rink records: a compressible text, as serialized files with many similar
    // objects are.
    const BenchArchive& GetBenchArchive()
    {
        // Built on the first call and shared by both benchmarks, with the empty byte vector
        // marking that nothing has been made yet. Callers hold a reference to it, so it must not
        // be rebuilt later.
        static BenchArchive made;
        if (made.archive.bytes.empty())
        {
            std::vector<WebArchiveFile> files(kFileCount);
            for (size_t f = 0; f < kFileCount; ++f)
            {
                files[f].name = f == 0 ? "CAB-1234" : "level" + std::to_string(f);
                std::string text;
                // The numbers jump about but repeat from run to run. File 0 starts with "skater 0
                // lane 0;", "skater 40503 lane 1;" and "skater 15485 lane 2;", the last because
                // 81006 - 65521 = 15485. The file index shifts the skater number, so the files
                // differ.
                for (uint32_t i = 0; text.size() < kDataSize / kFileCount; ++i)
                    text += "skater " + std::to_string((i * 40503u + f) % 65521u) + " lane " + std::to_string(i % 13) + ";";
                // The loop stops after the record that reaches the limit, so the text can run over
                // by part of a record. Cutting it gives every file exactly the same size.
                text.resize(kDataSize / kFileCount);
                files[f].contents.assign(text.begin(), text.end());
                files[f].endsLevel = true;
            }
            made.dataAreaSize = BuildArchiveDataArea(files).size();
            WebArchiveOptions options;
            BuildWebArchive(files, options, made.archive);
            if (GetFileSystem() == nullptr)
                CreateFileSystem();
        }
        return made;
    }

    // Each iteration times a whole stream's life, from construction through the last piece to the
    // final Release.
    void BM_WebStream_Orvix(benchmark::State& state)
    {
        const BenchArchive& bench = GetBenchArchive();
        const std::vector<uint8_t>& bytes = bench.archive.bytes;
        for (auto _ : state)
        {
            WebStream* stream = ORVIX_NEW(WebStream, kMemFile)(nullptr, 0, 0, 0, 0, 0);
            stream->Retain();
            for (size_t offset = 0; offset < bytes.size(); offset += kPieceSize)
            {
                const size_t count = std::min(kPieceSize, bytes.size() - offset);
                // The last argument is true only for the piece that ends the archive, which may be
                // shorter than kPieceSize.
                stream->FeedData(bytes.data() + offset, count, offset + count == bytes.size());
            }
            // Decompression runs on another thread, so the result is checked only after this wait.
            stream->WaitForCompletion();
            // SkipWithError does not leave the loop body, so the Release below still runs. The
            // error text is read while the stream is still held.
            if (stream->HasError() || !stream->IsReady())
                state.SkipWithError(stream->HasError() ? stream->GetError().c_str() : "not ready");
            stream->Release();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bench.dataAreaSize));
    }

    void BM_WebStream_FileStreamDirect(benchmark::State& state)
    {
        const BenchArchive& bench = GetBenchArchive();
        const std::vector<uint8_t>& bytes = bench.archive.bytes;
        // The compressed memory stream gets the data area alone, so feeding starts behind the
        // archive's header.
        const size_t dataStart = bench.archive.headerSize;
        for (auto _ : state)
        {
            CompressedFileStreamMemory stream;
            for (size_t offset = dataStart; offset < bytes.size(); offset += kPieceSize)
                stream.Feed(bytes.data() + offset, std::min(kPieceSize, bytes.size() - offset));
            stream.Finish();
            if (stream.HasError())
                state.SkipWithError(stream.GetError().c_str());
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bench.dataAreaSize));
    }

    std::string ContainerKey(int i)
    {
        // The number is part of the name, which makes each key unique: 7919 gives
        // "assets/rink19/prop7919.prefab".
        return "assets/rink" + std::to_string(i % 100) + "/prop" + std::to_string(i) + ".prefab";
    }

    // Names looked up in both runs: spread over the container, so the bare-name walk meets both
    // early and late keys.
    std::vector<int> LookedUp()
    {
        std::vector<int> picks;
        // 7919 shares no factor with 10000, so the 64 picks are all different: 0, 7919, 5838 and
        // so on.
        for (int i = 0; i < 64; ++i)
            picks.push_back((i * 7919) % kContainerSize);
        return picks;
    }

    void BM_FindAssets_Orvix(benchmark::State& state)
    {
        // The library may call this function several times while it settles on an iteration count;
        // the static keeps the 10000 entries from being added again.
        static AssetBundle* bundle = nullptr;
        if (bundle == nullptr)
        {
            bundle = new AssetBundle(kMemBaseObject);
            for (int i = 0; i < kContainerSize; ++i)
                bundle->AddAsset(ContainerKey(i), AssetBundleAssetInfo());
        }
        std::vector<std::string> names;
        // Bare names, without the folder or the ".prefab" that the container's keys carry.
        for (int pick : LookedUp())
            names.push_back("prop" + std::to_string(pick));
        for (auto _ : state)
        {
            for (const std::string& name : names)
            {
                const AssetBundle::range found = bundle->FindAssets(name);
                benchmark::DoNotOptimize(found.first);
            }
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
    }

    void BM_FindAssets_MultimapRange(benchmark::State& state)
    {
        std::multimap<std::string, int> container;
        for (int i = 0; i < kContainerSize; ++i)
            container.insert(std::make_pair(ContainerKey(i), i));
        std::vector<std::string> keys;
        for (int pick : LookedUp())
            keys.push_back(ContainerKey(pick));
        for (auto _ : state)
        {
            for (const std::string& key : keys)
            {
                auto found = container.equal_range(key);
                benchmark::DoNotOptimize(found.first);
            }
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(keys.size()));
    }
}

// Wall time is used because the calling thread's CPU time would leave out the work of the
// decompression thread. The direct run uses it too, so the two can be compared.
BENCHMARK(BM_WebStream_Orvix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WebStream_FileStreamDirect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FindAssets_Orvix)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindAssets_MultimapRange)->Unit(benchmark::kMicrosecond);
