// A full collection of a 100 MB heap of script objects beside GC_gcollect over a bare libgc heap
// of the same shape: chains of small two-reference objects hanging off one root array.
#include <gc/gc.h>

#include <benchmark/benchmark.h>

#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "bench/Platform/Tarmic/BenchRuntime.h"

namespace
{
    using TarmicBench::Node;

    const size_t kHeapBytes = 100u * 1024u * 1024u;
    const size_t kChainLength = 64;

    struct BareNode
    {
        void* header[2];
        BareNode* next;
        void* payload;
        int32_t value;
    };

    void BM_FullCollection_Tarmic(benchmark::State& state)
    {
        TarmicBench::EnsureRuntime();
        const size_t nodes = kHeapBytes / Node::Class()->m_InstanceSize;
        const uint32_t chains = static_cast<uint32_t>(nodes / kChainLength);
        Tarmic::Array<Node*>* roots = Tarmic::Array<Node*>::New(chains);
        const uint32_t handle = Tarmic::GCHandleNew(roots, Tarmic::kGCHandleStrong);
        for (uint32_t c = 0; c < chains; ++c)
            for (size_t i = 0; i < kChainLength; ++i)
            {
                Node* node = static_cast<Node*>(Tarmic::ObjectNew(Node::Class()));
                node->m_Next = roots->Data()[c];
                node->m_Value = static_cast<int32_t>(i);
                roots->Data()[c] = node;
            }
        roots = nullptr;
        for (auto _ : state)
            Tarmic::Collect();
        state.counters["heap_MB"] = static_cast<double>(Tarmic::HeapSize()) / (1024.0 * 1024.0);
        Tarmic::GCHandleFree(handle);
        Tarmic::Collect();
    }
    BENCHMARK(BM_FullCollection_Tarmic)->Name("BM_FullCollection/Tarmic")->Unit(benchmark::kMillisecond);

    void BM_FullCollection_BareLibgc(benchmark::State& state)
    {
        TarmicBench::EnsureRuntime();
        const size_t nodeSize = Node::Class()->m_InstanceSize;
        const size_t nodes = kHeapBytes / nodeSize;
        const size_t chains = nodes / kChainLength;
        BareNode** roots = static_cast<BareNode**>(GC_MALLOC_UNCOLLECTABLE(chains * sizeof(BareNode*)));
        for (size_t c = 0; c < chains; ++c)
            for (size_t i = 0; i < kChainLength; ++i)
            {
                BareNode* node = static_cast<BareNode*>(GC_MALLOC(nodeSize));
                node->next = roots[c];
                node->value = static_cast<int32_t>(i);
                roots[c] = node;
            }
        for (auto _ : state)
            GC_gcollect();
        state.counters["heap_MB"] = static_cast<double>(GC_get_heap_size()) / (1024.0 * 1024.0);
        GC_FREE(roots);
        GC_gcollect();
    }
    BENCHMARK(BM_FullCollection_BareLibgc)->Name("BM_FullCollection/BareLibgc")->Unit(benchmark::kMillisecond);
}
