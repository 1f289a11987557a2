// Small script-object allocation beside raw GC_malloc and malloc of the same size.
#include <gc/gc.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Platform/Tarmic/TarmicGC.h"
#include "bench/Platform/Tarmic/BenchRuntime.h"

namespace
{
    using TarmicBench::Node;

    void BM_Alloc_TarmicObject(benchmark::State& state)
    {
        TarmicBench::EnsureRuntime();
        TarmicClass* klass = Node::Class();
        for (auto _ : state)
            benchmark::DoNotOptimize(Tarmic::ObjectNew(klass));
        state.SetLabel(std::to_string(klass->m_InstanceSize) + " bytes");
    }
    BENCHMARK(BM_Alloc_TarmicObject)->Name("BM_Alloc/TarmicObject");

    void BM_Alloc_GCMalloc(benchmark::State& state)
    {
        TarmicBench::EnsureRuntime();
        const size_t size = Node::Class()->m_InstanceSize;
        for (auto _ : state)
            benchmark::DoNotOptimize(GC_MALLOC(size));
    }
    BENCHMARK(BM_Alloc_GCMalloc)->Name("BM_Alloc/GCMalloc");

    void BM_Alloc_Malloc(benchmark::State& state)
    {
        TarmicBench::EnsureRuntime();
        const size_t size = Node::Class()->m_InstanceSize;
        for (auto _ : state)
        {
            void* memory = std::malloc(size);
            benchmark::DoNotOptimize(memory);
            std::free(memory);
        }
    }
    BENCHMARK(BM_Alloc_Malloc)->Name("BM_Alloc/Malloc");
}
