// Sequential read throughput of one file through the cached reader (file cacher, two 7168-byte
// blocks with read-ahead on the read manager's thread), beside plain fread and pread of the same
// file in the same run. Chunks of 16 bytes are what a transfer reads per field; 4096 a large array.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Core/Transfer/CachedReader.h"
#include "Runtime/Serialize/FileCacherRead.h"

#include "bench/Support/BenchmarkFile.h"

namespace
{
    const size_t kFileSize = size_t(32) << 20;
    const size_t kCacheBlockSize = 7168;

    enum ReadPath
    {
        kThroughCachedReader,
        kThroughFread,
        kThroughPread,
    };

    const std::string& SharedPath()
    {
        static BenchmarkFile file("serialized.bin", kFileSize);
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        if (GetAsyncReadManager() == nullptr)
            CreateAsyncReadManager();
        return file.Path();
    }

    void BM_SequentialRead(benchmark::State& state, ReadPath path)
    {
        const std::string& fileName = SharedPath();
        const size_t chunk = size_t(state.range(0));
        std::vector<unsigned char> buffer(chunk);
        uint64_t total = 0;
        for (auto _ : state)
        {
            // Each pass opens the file afresh, as loading a serialized file does.
            if (path == kThroughCachedReader)
            {
                FileCacherRead cacher(fileName.c_str(), kCacheBlockSize);
                CachedReader reader;
                reader.InitRead(cacher, 0, kFileSize);
                for (size_t offset = 0; offset + chunk <= kFileSize; offset += chunk)
                    reader.Read(buffer.data(), chunk);
                if (reader.IsOutOfBounds() || reader.End() != kFileSize / chunk * chunk)
                {
                    state.SkipWithError("cached read failed");
                    break;
                }
                total += kFileSize / chunk * chunk;
            }
            else if (path == kThroughFread)
            {
                FILE* stream = std::fopen(fileName.c_str(), "rb");
                if (stream == nullptr)
                {
                    state.SkipWithError("fopen failed");
                    break;
                }
                size_t got = 0;
                for (size_t offset = 0; offset + chunk <= kFileSize; offset += chunk)
                    got += std::fread(buffer.data(), 1, chunk, stream);
                std::fclose(stream);
                total += got;
            }
            else
            {
                const int descriptor = ::open(fileName.c_str(), O_RDONLY);
                if (descriptor < 0)
                {
                    state.SkipWithError("open failed");
                    break;
                }
                size_t got = 0;
                for (size_t offset = 0; offset + chunk <= kFileSize; offset += chunk)
                    got += size_t(::pread(descriptor, buffer.data(), chunk, off_t(offset)));
                ::close(descriptor);
                total += got;
            }
            benchmark::DoNotOptimize(buffer.data());
        }
        state.SetBytesProcessed(int64_t(total));
    }
}

// Wall time, because the cacher's block reads run on the read manager's thread.
BENCHMARK_CAPTURE(BM_SequentialRead, CachedReader, kThroughCachedReader)->Arg(16)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SequentialRead, Fread, kThroughFread)->Arg(16)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SequentialRead, Pread, kThroughPread)->Arg(16)->Arg(4096)->UseRealTime()->Unit(benchmark::kMillisecond);
