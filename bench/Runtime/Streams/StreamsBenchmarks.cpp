// Decoding a 16 MB archive through the compressed memory stream beside one plain decoder call over
// the same bytes, and indexing a download cache beside a directory walk over the same tree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "LzmaDec.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Streams/CacheFolder.h"
#include "Runtime/Streams/CompressedFileStream.h"
#include "Runtime/Streams/DownloadCache.h"
#include "tools/DataWriter/WebArchiveWriter.h"

namespace
{
    // Size of the uncompressed contents, split evenly over four files of 4 MB each.
    const size_t kArchiveSize = 16 * 1024 * 1024;
    // Largest piece handed to the stream in one Feed call.
    const size_t kFeedSize = 128 * 1024;

    struct Archive
    {
        // Kept after compression because the expected checksum is computed from the file contents.
        std::vector<WebArchiveFile> files;
        std::vector<uint8_t> stream;
        // Uncompressed size of the data area. It sizes the plain decoder's output buffer and is
        // the byte count behind both throughput figures.
        size_t dataAreaSize = 0;
    };

    // Builds the archive on the first call, with an empty stream meaning not built yet. Later
    // calls return the same object, so both decoders read identical bytes.
    const Archive& GetArchive()
    {
        static Archive archive;
        if (archive.stream.empty())
        {
            // Four files of text-like bytes: repeated words with varying numbers.
            for (int f = 0; f < 4; ++f)
            {
                WebArchiveFile file;
                file.name = "file" + std::to_string(f);
                std::string text;
                // The unsigned product wraps at 32 bits, which scatters the object numbers in a
                // repeatable way: i = 1 gives "object 35761 position 1" and i = 2 gives "object
                // 4226 position 2".
                for (uint32_t i = 0; text.size() < kArchiveSize / 4; ++i)
                    text += "object " + std::to_string(i * 2654435761u % 100000) + " position " + std::to_string(i % 977) + "\n";
                // The loop stops at or just past the target, so this trims each file to exactly
                // 4,194,304 bytes, possibly in the middle of a line.
                text.resize(kArchiveSize / 4);
                file.contents.assign(text.begin(), text.end());
                archive.files.push_back(std::move(file));
            }
            const std::vector<uint8_t> area = BuildArchiveDataArea(archive.files);
            archive.dataAreaSize = area.size();
            // The fast encoder level: what is timed is decoding, and the data needs making only once.
            CompressArchiveDataArea(area, archive.stream, 1);
            if (GetFileSystem() == nullptr)
                CreateFileSystem();
        }
        return archive;
    }

    // Linux reports ru_maxrss in kilobytes, so 51,200 becomes 50. It is the high-water mark of the
    // whole process and does not fall when memory is freed.
    double PeakResidentMegabytes()
    {
        rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_maxrss) / 1024.0;
    }

    void BM_DecodeArchive_Orvix(benchmark::State& state)
    {
        const Archive& archive = GetArchive();
        // Computed before the loop so that only the stream's own work is timed.
        const uint32_t crc = ArchiveContentCrc(archive.files);
        for (auto _ : state)
        {
            // A new stream each pass makes every decode start from the first byte.
            CompressedFileStreamMemory stream;
            stream.SetExpectedCrc(crc);
            // The last piece may be shorter: a stream of 300,000 bytes goes in as 131,072, 131,072
            // and 37,856.
            for (size_t offset = 0; offset < archive.stream.size(); offset += kFeedSize)
                stream.Feed(archive.stream.data() + offset, std::min(kFeedSize, archive.stream.size() - offset));
            stream.Finish();
            if (!stream.GetError().empty())
                state.SkipWithError(stream.GetError().c_str());
        }
        // Counts decoded bytes, not compressed input, as the plain decoder's benchmark does too.
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(archive.dataAreaSize));
        state.counters["PeakMB"] = PeakResidentMegabytes();
    }

    void* Allocate(void*, size_t size)
    {
        return std::malloc(size);
    }

    void Free(void*, void* address)
    {
        std::free(address);
    }

    // Decodes the whole stream in one call into a buffer allocated before the loop. The decoder's
    // own state is allocated and freed in each pass, so that cost is part of the time.
    void BM_DecodeArchive_LzmaOneShot(benchmark::State& state)
    {
        const Archive& archive = GetArchive();
        ISzAlloc allocator = { &Allocate, &Free };
        std::vector<uint8_t> output(archive.dataAreaSize);
        for (auto _ : state)
        {
            CLzmaDec decoder;
            // Clears the decoder's pointers, which LzmaDec_Allocate would otherwise examine
            // uninitialised.
            LzmaDec_Construct(&decoder);
            // The coding properties are the first LZMA_PROPS_SIZE bytes of the stream. Compressed
            // data starts only after the full header, hence the offset in the decode call.
            if (LzmaDec_Allocate(&decoder, archive.stream.data(), LZMA_PROPS_SIZE, &allocator) != SZ_OK)
            {
                state.SkipWithError("decoder");
                break;
            }
            LzmaDec_Init(&decoder);
            // Both sizes go in as capacities and come back as the bytes written and consumed, so
            // they must be set again for each pass.
            SizeT outputSize = output.size();
            SizeT inputSize = archive.stream.size() - kLzmaHeaderSize;
            ELzmaStatus status;
            const SRes result = LzmaDec_DecodeToBuf(&decoder, output.data(), &outputSize, archive.stream.data() + kLzmaHeaderSize,
                &inputSize, LZMA_FINISH_END, &status);
            // Freed before the result is examined, so a failed decode releases its memory too.
            LzmaDec_Free(&decoder, &allocator);
            // The decoder can return SZ_OK after stopping short for lack of input, so the output
            // size is compared as well.
            if (result != SZ_OK || outputSize != output.size())
                state.SkipWithError("decode");
            benchmark::DoNotOptimize(output.data());
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(archive.dataAreaSize));
        state.counters["PeakMB"] = PeakResidentMegabytes();
    }

    // Removes the benchmark's caches folder at exit.
    struct TreeRemover
    {
        std::string path;
        ~TreeRemover()
        {
            if (!path.empty())
                std::filesystem::remove_all(path);
        }
    };

    // A caches folder with `count` entries of one small file and an information file each.
    std::string CacheTree(int count)
    {
        static std::string base;
        // Holds at most one number, the entry count of the tree now on disk.
        static std::vector<int> made;
        if (base.empty())
        {
            // A writable array, because mkdtemp replaces the trailing X characters in place.
            char pattern[] = "/tmp/orvix-cache-bench-XXXXXX";
            base = mkdtemp(pattern) != nullptr ? pattern : "";
            // Being static, it is destroyed at normal program exit, which removes the folder after
            // the last benchmark.
            static TreeRemover remover;
            remover.path = base;
            // Directs the per-user cache location into the temporary folder, replacing any value
            // already set, so the user's real cache is not what gets measured.
            setenv("XDG_CACHE_HOME", base.c_str(), 1);
            if (GetFileSystem() == nullptr)
                CreateFileSystem();
        }
        const std::string shared = base + "/OrvixCache/Shared";
        // The library may call a benchmark several times while settling its iteration count. Those
        // calls ask for the same count and reuse the tree; going from 1,000 to 10,000 entries
        // rebuilds it.
        if (std::find(made.begin(), made.end(), count) == made.end())
        {
            std::filesystem::remove_all(shared);
            const std::string now = std::to_string(int64_t(std::time(nullptr)));
            for (int i = 0; i < count; ++i)
            {
                const std::string entry = shared + "/" + std::to_string(100000 + i);
                std::filesystem::create_directories(entry);
                // Data files are 100 to 149 bytes long: entry 57 gets 107. The temporary streams
                // close at the end of each statement, so the files are complete before anything is
                // timed.
                std::ofstream(entry + "/CAB-" + std::to_string(i)) << std::string(size_t(100 + i % 50), 'x');
                // The last line names the data file lying beside this one, so the two names must
                // change together.
                std::ofstream(entry + "/__info") << "-1\n" << now << "\n1\nCAB-" << i << "\n";
            }
            made.assign(1, count);
        }
        return shared;
    }

    void BM_CacheIndex_Orvix(benchmark::State& state)
    {
        // Called for its effects, the tree and the environment variable; the returned path is not
        // needed here.
        CacheTree(int(state.range(0)));
        for (auto _ : state)
        {
            CleanupDownloadCache();
            // Fetched again in each pass because the cleanup comes before it; a folder pointer
            // should not be carried over from an earlier pass.
            CacheFolder* folder = DownloadCache::Instance().GetActiveFolder();
            folder->WaitForIndex();
            benchmark::DoNotOptimize(folder->GetUsedBytes());
        }
        // Ends the last pass's cache before another benchmark can rebuild the tree beneath it.
        CleanupDownloadCache();
    }

    // Sums the sizes of regular files only. A fresh tree of 1,000 entries has 2,000 of them, a
    // data file and an information file each, and 1,000 directories that add nothing.
    void BM_CacheIndex_DirectoryWalk(benchmark::State& state)
    {
        const std::string shared = CacheTree(int(state.range(0)));
        for (auto _ : state)
        {
            uint64_t total = 0;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(shared))
            {
                if (entry.is_regular_file())
                    total += entry.file_size();
            }
            benchmark::DoNotOptimize(total);
        }
    }
}

BENCHMARK(BM_DecodeArchive_Orvix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeArchive_LzmaOneShot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheIndex_Orvix)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheIndex_DirectoryWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
