// Benchmark main shared by every benchmark binary: the core services come up as in the player.
#include <benchmark/benchmark.h>

#include "bench/Support/BenchLogCheck.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"

int main(int argc, char** argv)
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    InitCleanupRegistry::RunInitializers();
    BenchMarkLoggedErrors();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    InitCleanupRegistry::RunCleanups();
    return 0;
}
