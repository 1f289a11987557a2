// Sequential read throughput of one file through File and the asynchronous read manager, beside
// plain fread and pread of the same file in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileSystem.h"

#include "bench/Support/BenchmarkFile.h"

namespace
{
    // Reads a 32 MB file from front to back in fixed-size pieces through one of four read paths
    // and reports the throughput. One body serves them all: the ReadPath bound at registration
    // decides which handle is opened and which call runs in the loop, while the other handles keep
    // their empty values. Every run shares one file, and each piece overwrites the same buffer.
    // The asynchronous path waits for each request before making the next, so it measures round
    // trips, not queued reads.
    const size_t kFileSize = size_t(32) << 20;

    enum ReadPath
    {
        kThroughFile,
        kThroughAsyncReadManager,
        kThroughFread,
        kThroughPread,
    };

    const std::string& SharedPath()
    {
        // Static, so the file is made on the first call and reused by every later run.
        static BenchmarkFile file("read.bin", kFileSize);
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        return file.Path();
    }

    void BM_SequentialRead(benchmark::State& state, ReadPath path)
    {
        const std::string& fileName = SharedPath();
        const size_t chunk = size_t(state.range(0));
        std::vector<unsigned char> buffer(chunk);
        AsyncReadManager* manager = path == kThroughAsyncReadManager ? new AsyncReadManager() : nullptr;
        File file;
        FILE* stream = nullptr;
        int descriptor = -1;
        if (path == kThroughFile && !file.Open(fileName.c_str(), FileOpenMode::Read))
            state.SkipWithError("File::Open failed");
        // The path test comes first, so only the chosen handle is opened. After a failed open
        // SkipWithError keeps the timed loop from running, and the null stream is never read.
        if (path == kThroughFread && (stream = std::fopen(fileName.c_str(), "rb")) == nullptr)
            state.SkipWithError("fopen failed");
        if (path == kThroughPread && (descriptor = ::open(fileName.c_str(), O_RDONLY)) < 0)
            state.SkipWithError("open failed");

        // One command serves all requests: path, buffer and size stay fixed and only the offset
        // moves, which is why each request is waited for before the next.
        AsyncReadCommand command;
        command.path = fileName;
        command.buffer = buffer.data();
        command.size = chunk;
        uint64_t total = 0;
        for (auto _ : state)
        {
            // Reads whole pieces only. At 65536 bytes 512 pieces cover the file; at 7168 there are
            // 4681, and the last 1024 bytes are left unread.
            for (size_t offset = 0; offset + chunk <= kFileSize; offset += chunk)
            {
                size_t got = 0;
                switch (path)
                {
                    case kThroughFile:
                        got = size_t(file.ReadAt(offset, buffer.data(), chunk));
                        break;
                    case kThroughAsyncReadManager:
                        command.offset = offset;
                        manager->Request(command);
                        manager->WaitForRequest(command);
                        // Turns the status into a byte count, so the check below works for all
                        // four paths.
                        got = command.GetStatus() == AsyncReadStatus::Completed ? chunk : 0;
                        break;
                    case kThroughFread:
                        ::fseeko(stream, off_t(offset), SEEK_SET);
                        // With an element size of 1, fread returns bytes, which can be compared
                        // with chunk.
                        got = std::fread(buffer.data(), 1, chunk, stream);
                        break;
                    case kThroughPread:
                        // A result of -1 becomes the largest size_t, which never equals chunk and
                        // so counts as a short read.
                        got = size_t(::pread(descriptor, buffer.data(), chunk, off_t(offset)));
                        break;
                }
                if (got != chunk)
                {
                    state.SkipWithError("short read");
                    break;
                }
                total += got;
            }
            benchmark::DoNotOptimize(buffer.data());
        }
        // Uses the bytes really read, so the unread tail at 7168 does not inflate the rate.
        state.SetBytesProcessed(int64_t(total));

        if (stream != nullptr)
            std::fclose(stream);
        if (descriptor >= 0)
            ::close(descriptor);
        delete manager;
    }
}

// 7168 bytes is the block size serialized files are read with; 65536 a large streaming read. Wall
// time, because the asynchronous reads spend theirs on another thread.
BENCHMARK_CAPTURE(BM_SequentialRead, File, kThroughFile)->Arg(7168)->Arg(65536)->UseRealTime();
BENCHMARK_CAPTURE(BM_SequentialRead, AsyncReadManager, kThroughAsyncReadManager)->Arg(7168)->Arg(65536)->UseRealTime();
BENCHMARK_CAPTURE(BM_SequentialRead, Fread, kThroughFread)->Arg(7168)->Arg(65536)->UseRealTime();
BENCHMARK_CAPTURE(BM_SequentialRead, Pread, kThroughPread)->Arg(7168)->Arg(65536)->UseRealTime();
