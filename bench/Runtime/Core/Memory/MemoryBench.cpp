// Labelled allocation and the global operator new beside glibc malloc and mimalloc on the same sizes
// and patterns.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // mimalloc's shared library defines malloc itself; loading it locally keeps the "Malloc" rows
    // on glibc and reaches mimalloc only through mi_malloc/mi_free.
    struct Mimalloc
    {
        typedef void* (*MallocFunction)(size_t);
        typedef void (*FreeFunction)(void*);
        // The pointer that MimallocHeap::Available tests: null means mimalloc can't be used,
        // whatever free holds.
        MallocFunction malloc = nullptr;
        FreeFunction free = nullptr;

        // Runs once, for the static in GetMimalloc. If neither library name loads, both pointers
        // keep their null initial values. The library is never closed, so the pointers stay valid
        // until the process ends.
        Mimalloc()
        {
            // The versioned name is tried first; the plain one is the fallback for systems that
            // have only that link.
            void* library = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr)
                library = dlopen("libmimalloc.so", RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr)
                return;
            malloc = reinterpret_cast<MallocFunction>(dlsym(library, "mi_malloc"));
            free = reinterpret_cast<FreeFunction>(dlsym(library, "mi_free"));
            // One function without the other is no use, so a missing symbol clears malloc and the
            // heap reports itself unavailable.
            if (malloc == nullptr || free == nullptr)
                malloc = nullptr;
        }
    };

    // The static is built on the first call, and the language makes that initialization
    // thread-safe. This matters because the eight threads of the JobTemp row can arrive here
    // together.
    const Mimalloc& GetMimalloc()
    {
        static Mimalloc mimalloc;
        return mimalloc;
    }

    // The label is a constant, as at the engine's labelled calls, so the inline entry points
    // route it once at compile time rather than testing it on every call.
    template<MemLabelId Label>
    struct OrvixHeap
    {
        void* Allocate(size_t size) const { return AllocateLabeled(size, 16, Label, kAllocateOptionNone, __FILE__, __LINE__); }
        // The block goes back under the same label it was allocated with, since Label is fixed by
        // the type.
        void Free(void* ptr) const { FreeLabeled(ptr, Label); }
        bool Available() const { return true; }
    };

    // The engine's replaced global operators, as every `new` of engine and library code reaches them.
    struct OperatorNewHeap
    {
        void* Allocate(size_t size) const { return ::operator new(size); }
        void Free(void* ptr) const { ::operator delete(ptr); }
        bool Available() const { return true; }
    };

    // These calls find the global malloc and free: the members of the same name belong to Mimalloc
    // and aren't in scope here.
    struct MallocHeap
    {
        void* Allocate(size_t size) const { return malloc(size); }
        void Free(void* ptr) const { free(ptr); }
        bool Available() const { return true; }
    };

    // Check Available before the first Allocate: without the library the call would go through a
    // null pointer. The benchmark templates do so before their loops.
    struct MimallocHeap
    {
        void* Allocate(size_t size) const { return GetMimalloc().malloc(size); }
        void Free(void* ptr) const { GetMimalloc().free(ptr); }
        bool Available() const { return GetMimalloc().malloc != nullptr; }
    };

    // Blocks alive at once in SmallBatch. It sizes the pointer array, bounds both loops and scales
    // the item count, so the three stay in step.
    const int kBatch = 64;

    // A batch of small blocks allocated, touched and freed first-in first-out.
    template<class Heap>
    void SmallBatch(benchmark::State& state, Heap heap)
    {
        // Only MimallocHeap can report false, hence the fixed message. SkipWithError doesn't leave
        // the function, so the return is needed to keep the code below from running.
        if (!heap.Available())
        {
            state.SkipWithError("mimalloc is not installed");
            return;
        }
        const size_t size = size_t(state.range(0));
        void* blocks[kBatch];
        for (auto _ : state)
        {
            for (int i = 0; i < kBatch; ++i)
            {
                blocks[i] = heap.Allocate(size);
                // Writing the first byte makes the block really used, so the cost of touching
                // fresh memory is part of the measurement. An i up to 63 fits in a char.
                static_cast<char*>(blocks[i])[0] = char(i);
                benchmark::DoNotOptimize(blocks[i]);
            }
            // Makes the compiler treat the written bytes as observed before the blocks are freed;
            // otherwise it could drop the stores as dead.
            benchmark::ClobberMemory();
            for (int i = 0; i < kBatch; ++i)
                heap.Free(blocks[i]);
        }
        // An item is one allocate and free pair, so 1000 iterations count as 64,000 items.
        state.SetItemsProcessed(state.iterations() * kBatch);
    }

    // The temporary-memory pattern: a few blocks of mixed sizes released in reverse order.
    template<class Heap>
    void TempScope(benchmark::State& state, Heap heap)
    {
        if (!heap.Available())
        {
            state.SkipWithError("mimalloc is not installed");
            return;
        }
        // Small and large sizes alternate, and the eight together come to 6040 bytes alive at the
        // peak. The literal 8 in the array, the loops and the item count must follow the length of
        // this list.
        const size_t sizes[] = { 32, 200, 64, 1024, 16, 512, 96, 4096 };
        void* blocks[8];
        for (auto _ : state)
        {
            for (int i = 0; i < 8; ++i)
            {
                blocks[i] = heap.Allocate(sizes[i]);
                static_cast<char*>(blocks[i])[0] = char(i);
                benchmark::DoNotOptimize(blocks[i]);
            }
            benchmark::ClobberMemory();
            // Last allocated, first freed, the order in which nested scopes end and a stack-like
            // allocator can simply step back.
            for (int i = 7; i >= 0; --i)
                heap.Free(blocks[i]);
        }
        state.SetItemsProcessed(state.iterations() * 8);
    }

    // Job memory from several threads at once.
    template<class Heap>
    void JobBatch(benchmark::State& state, Heap heap)
    {
        if (!heap.Available())
        {
            state.SkipWithError("mimalloc is not installed");
            return;
        }
        // Local to the call, so each benchmark thread has its own array and frees just the blocks
        // it allocated; the threads share nothing but the heap.
        void* blocks[32];
        for (auto _ : state)
        {
            for (int i = 0; i < 32; ++i)
            {
                // Spreads the sizes without a random generator: i = 0 gives 32, i = 10 gives 32 +
                // 970 = 1002, and i = 11 wraps to 32 + 67 = 99. Each thread and run repeats the
                // same sequence.
                blocks[i] = heap.Allocate(size_t(32 + (i * 97) % 1000));
                static_cast<char*>(blocks[i])[0] = char(i);
                benchmark::DoNotOptimize(blocks[i]);
            }
            benchmark::ClobberMemory();
            for (int i = 0; i < 32; ++i)
                heap.Free(blocks[i]);
        }
        state.SetItemsProcessed(state.iterations() * 32);
    }

    // The lambda captures heap by value because it runs long after this function has returned. The
    // heap types are empty, so the copy costs nothing. The four arguments are block sizes in
    // bytes.
    template<class Heap>
    void RegisterSmall(const std::string& name, Heap heap)
    {
        benchmark::RegisterBenchmark(("BM_SmallAlloc/" + name).c_str(), [heap](benchmark::State& state) { SmallBatch(state, heap); })
            ->Arg(16)->Arg(64)->Arg(256)->Arg(1024);
    }

    // Registers by hand rather than with the BENCHMARK macro, as the rows are template instances
    // with names of their own. The returned 0 carries no meaning; it lets a variable's initializer
    // make the call.
    int RegisterAll()
    {
        RegisterSmall("Orvix_Default", OrvixHeap<kMemDefault>{});
        RegisterSmall("Orvix_NewDelete", OrvixHeap<kMemNewDelete>{});
        RegisterSmall("Orvix_BaseObject", OrvixHeap<kMemBaseObject>{});
        RegisterSmall("Orvix_Texture", OrvixHeap<kMemTexture>{});
        RegisterSmall("Orvix_TempAlloc", OrvixHeap<kMemTempAlloc>{});
        RegisterSmall("Orvix_TempJobAlloc", OrvixHeap<kMemTempJobAlloc>{});
        RegisterSmall("Orvix_OperatorNew", OperatorNewHeap{});
        RegisterSmall("Malloc", MallocHeap{});
        RegisterSmall("Mimalloc", MimallocHeap{});

        benchmark::RegisterBenchmark("BM_TempScope/Orvix_TempAlloc", [](benchmark::State& s) { TempScope(s, OrvixHeap<kMemTempAlloc>{}); });
        benchmark::RegisterBenchmark("BM_TempScope/Malloc", [](benchmark::State& s) { TempScope(s, MallocHeap{}); });
        benchmark::RegisterBenchmark("BM_TempScope/Mimalloc", [](benchmark::State& s) { TempScope(s, MimallocHeap{}); });

        // Eight threads run JobBatch at once on the same heap. UseRealTime bases the rates on
        // wall-clock time, so time spent waiting on another thread counts as well.
        benchmark::RegisterBenchmark("BM_JobTemp/Orvix_TempJobAlloc", [](benchmark::State& s) { JobBatch(s, OrvixHeap<kMemTempJobAlloc>{}); })->Threads(8)->UseRealTime();
        benchmark::RegisterBenchmark("BM_JobTemp/Malloc", [](benchmark::State& s) { JobBatch(s, MallocHeap{}); })->Threads(8)->UseRealTime();
        benchmark::RegisterBenchmark("BM_JobTemp/Mimalloc", [](benchmark::State& s) { JobBatch(s, MimallocHeap{}); })->Threads(8)->UseRealTime();
        return 0;
    }

    // Its initializer runs during static initialization, which puts the rows in the library's list
    // before main starts.
    const int s_Registered = RegisterAll();
}
