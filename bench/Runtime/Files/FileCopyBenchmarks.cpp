// Copying a 64 MB file through FileSystem::Copy, into memory (across handlers) and on the disk (the
// handler's own copy), beside std::filesystem::copy_file of the same file in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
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
        kFileSystemOnDisk,
        kStdFilesystem,
    };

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
        for (auto _ : state)
        {
            bool copied = false;
            if (path == kStdFilesystem)
            {
                std::error_code error;
                copied = std::filesystem::copy_file(source, destination, std::filesystem::copy_options::overwrite_existing, error);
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
        else
            ::unlink(destination.c_str());
    }
}

BENCHMARK_CAPTURE(BM_Copy64MB, FileSystemToMemory, kFileSystemToMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Copy64MB, FileSystemOnDisk, kFileSystemOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Copy64MB, StdFilesystemCopyFile, kStdFilesystem)->Unit(benchmark::kMillisecond)->UseRealTime();
