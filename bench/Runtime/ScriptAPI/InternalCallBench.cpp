// One resolved internal call (slot read plus indirect call) beside a direct and a virtual C++ call
// of the same body.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Scripts/Engine/InternalCallBinding.h"

namespace BenchCalls
{
    // Kept out of line so that each benchmark pays for a real call instead of inlined arithmetic.
    // Starting from 1, the first results are 4 and 13.
    [[gnu::noinline]] int32_t Step(int32_t value)
    {
        return value * 3 + 1;
    }

    // Declares the row type that both the registration and CallInternal take as template argument,
    // tying the binding to a static function with the signature of Step.
    ORVIX_INTERNAL_CALL_ROW_TYPE(Bench_Step, Static, "Bench.Calls", "Step", Step, int32_t, int32_t)

    struct Stepper
    {
        virtual ~Stepper() = default;
        virtual int32_t Run(int32_t value) const = 0;
    };
    // Repeats the arithmetic of Step, so the virtual benchmark differs only in how the call is
    // dispatched.
    struct ThreeStepper : Stepper
    {
        [[gnu::noinline]] int32_t Run(int32_t value) const override { return value * 3 + 1; }
    };

    void InternalCallResolved(benchmark::State& state)
    {
        RegisterInternalCallStub<Bench_Step, &Step>();
        int32_t value = 1;
        OrvixEngine::CallInternal<Bench_Step>(value); // the first call resolves
        for (auto _ : state)
        {
            // Feeding each result into the next call chains the calls, so they cannot overlap and
            // the loop measures the latency of one. The other two benchmarks do the same.
            value = OrvixEngine::CallInternal<Bench_Step>(value);
            benchmark::DoNotOptimize(value);
        }
    }

    void InternalCallDirect(benchmark::State& state)
    {
        int32_t value = 1;
        for (auto _ : state)
        {
            value = Step(value);
            benchmark::DoNotOptimize(value);
        }
    }

    void InternalCallVirtual(benchmark::State& state)
    {
        ThreeStepper concrete;
        const Stepper* stepper = &concrete;
        // Hides from the compiler that the pointer refers to a ThreeStepper. Otherwise it could
        // turn the virtual call into a direct one.
        benchmark::DoNotOptimize(stepper);
        int32_t value = 1;
        for (auto _ : state)
        {
            value = stepper->Run(value);
            benchmark::DoNotOptimize(value);
        }
    }
}

BENCHMARK(BenchCalls::InternalCallResolved)->Name("BM_InternalCall/Resolved");
BENCHMARK(BenchCalls::InternalCallDirect)->Name("BM_InternalCall/Direct");
BENCHMARK(BenchCalls::InternalCallVirtual)->Name("BM_InternalCall/Virtual");
