// Copying a 64 MB file through FileSystem::Copy, each beside a peer doing the same copy in the same
// run: into memory (across handlers) beside reading the file into a fresh buffer with read(2) in the
// same 64 KB pieces, and on the disk (the handler's own copy) beside std::filesystem::copy_file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Files/FileEntry.h"
#include "Runtime/Files/FileSystem.h"

#include "bench/Support/BenchmarkFile.h"

namespace
{
    const size_t kCopySize = size_t(64) << 20;

    enum CopyPath
    {
        kFileSystemToMemory,
        kPlainReadToMemory,
        kFileSystemOnDisk,
        kStdFilesystem,
    };

    // The memory peer: the old copy let go, a buffer of the file's size made and the file read into
    // it, 64 KB a read, as the streamed copy reads it.
    bool ReadIntoMemory(const std::string& path, std::unique_ptr<uint8_t[]>& buffer)
    {
        const size_t kPiece = 65536;
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        struct stat status;
        if (::fstat(fd, &status) != 0)
        {
            ::close(fd);
            return false;
        }
        const size_t size = size_t(status.st_size);
        buffer.reset();
        buffer.reset(new uint8_t[size]);
        size_t done = 0;
        while (done < size)
        {
            const ssize_t got = ::read(fd, buffer.get() + done, std::min(kPiece, size - done));
            if (got <= 0)
                break;
            done += size_t(got);
        }
        ::close(fd);
        return done == size;
    }

    const std::string& CopySource()
    {
        static BenchmarkFile file("copy.bin", kCopySize);
        if (GetFileSystem() == nullptr)
            CreateFileSystem();
        GetFileSystem()->MountMemoryFileSystem();
        return file.Path();
    }

    void BM_Copy64MB(benchmark::State& state, CopyPath path)
    {
        const std::string& source = CopySource();
        const std::string destination = path == kFileSystemToMemory ? std::string("mem:/bench/copy.bin") : source + ".copy";
        std::unique_ptr<uint8_t[]> memoryCopy;
        for (auto _ : state)
        {
            bool copied = false;
            if (path == kPlainReadToMemory)
            {
                copied = ReadIntoMemory(source, memoryCopy);
                benchmark::DoNotOptimize(memoryCopy.get());
            }
            else if (path == kStdFilesystem)
            {
                // The old copy removed first, as the replacing copy removes it: overwriting in place
                // truncates the old file instead, which costs the disk something else (three times
                // the time, most of it waiting).
                std::error_code error;
                std::filesystem::remove(destination, error);
                copied = std::filesystem::copy_file(source, destination, error);
            }
            else
            {
                FileEntry from(source.c_str());
                FileEntry to(destination.c_str());
                copied = GetFileSystem()->Copy(from, to, FileCopyOptions::Replace);
            }
            if (!copied)
            {
                state.SkipWithError("copy failed");
                break;
            }
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCopySize));
        if (path == kFileSystemToMemory)
            GetFileSystem()->Delete(destination.c_str());
        else if (path != kPlainReadToMemory)
            ::unlink(destination.c_str());
    }
}

BENCHMARK_CAPTURE(BM_Copy64MB, FileSystemToMemory, kFileSystemToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Copy64MB, PlainReadToMemory, kPlainReadToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Copy64MB, FileSystemOnDisk, kFileSystemOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Copy64MB, StdFilesystemCopyFile, kStdFilesystem)->Unit(benchmark::kMillisecond)->UseRealTime();
