// Runtime start for the benchmark binary and the benchmark classes' bodies.
#include "bench/Platform/Tarmic/BenchRuntime.h"

#include "Platform/Tarmic/TarmicRuntime.h"

namespace TarmicBench
{
    void EnsureRuntime()
    {
        static const bool s_Started = Tarmic::RuntimeStart(Tarmic::RuntimeConfig{"Tarmic Bench Domain", ""});
        (void)s_Started;
    }

    __attribute__((noinline)) int32_t Calculator::Add(int32_t a, int32_t b)
    {
        return a + b + m_Bias;
    }
}
