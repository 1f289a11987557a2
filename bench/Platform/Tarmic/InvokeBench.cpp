// Invoke by method handle beside a direct call of the same body and a virtual C++ call whose class
// the compiler cannot see.
#include <benchmark/benchmark.h>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "bench/Platform/Tarmic/BenchRuntime.h"
#include "bench/Support/VirtualCallPeer.h"

namespace
{
    using TarmicBench::Calculator;

    Calculator* NewCalculator()
    {
        TarmicBench::EnsureRuntime();
        return static_cast<Calculator*>(Tarmic::ObjectNew(Calculator::Class()));
    }

    // Each invoke benchmark starts a cache line, so where the linker puts unrelated code cannot move
    // its loop across a line boundary and shift one side of a ratio of a few nanoseconds.
    [[gnu::aligned(64)]] void BM_Invoke_TarmicByHandle(benchmark::State& state)
    {
        Calculator* calculator = NewCalculator();
        const TarmicMethod* add = Tarmic::ClassGetMethodFromName(Calculator::Class(), "Add", 2);
        int32_t a = 1, b = 2, result = 0;
        void* args[] = {&a, &b};
        TarmicObject* exception = nullptr;
        for (auto _ : state)
        {
            Tarmic::RuntimeInvokeRaw(add, calculator, args, &result, &exception);
            benchmark::DoNotOptimize(result);
            ++a;
        }
    }
    BENCHMARK(BM_Invoke_TarmicByHandle)->Name("BM_Invoke/TarmicByHandle");

    [[gnu::aligned(64)]] void BM_Invoke_TarmicBoxedResult(benchmark::State& state)
    {
        Calculator* calculator = NewCalculator();
        const TarmicMethod* add = Tarmic::ClassGetMethodFromName(Calculator::Class(), "Add", 2);
        int32_t a = 1, b = 2;
        void* args[] = {&a, &b};
        TarmicObject* exception = nullptr;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(Tarmic::RuntimeInvoke(add, calculator, args, &exception));
            ++a;
        }
    }
    BENCHMARK(BM_Invoke_TarmicBoxedResult)->Name("BM_Invoke/TarmicBoxedResult");

    [[gnu::aligned(64)]] void BM_Invoke_TarmicTypedCall(benchmark::State& state)
    {
        Calculator* calculator = NewCalculator();
        const TarmicMethod* add = Tarmic::ClassGetMethodFromName(Calculator::Class(), "Add", 2);
        int32_t a = 1;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(Tarmic::CallMethod<int32_t, int32_t, int32_t>(add, calculator, a, 2));
            ++a;
        }
    }
    BENCHMARK(BM_Invoke_TarmicTypedCall)->Name("BM_Invoke/TarmicTypedCall");

    [[gnu::aligned(64)]] void BM_Invoke_DirectCall(benchmark::State& state)
    {
        Calculator* calculator = NewCalculator();
        int32_t a = 1;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(calculator->Add(a, 2));
            ++a;
        }
    }
    BENCHMARK(BM_Invoke_DirectCall)->Name("BM_Invoke/DirectCall");

    [[gnu::aligned(64)]] void BM_Invoke_VirtualCall(benchmark::State& state)
    {
        const std::vector<std::unique_ptr<VirtualCallPeer>> peers = MakeVirtualCallPeers(1);
        VirtualCallPeer* calculator = peers[0].get();
        int32_t a = 1;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(calculator->Add(a, 2));
            ++a;
        }
    }
    BENCHMARK(BM_Invoke_VirtualCall)->Name("BM_Invoke/VirtualCall");
}
