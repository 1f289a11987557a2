// Batched 4x4 matrix products: the engine's kernel beside a naive triple loop and glm. Both are built
// for the engine's baseline instruction set; the kernel takes its AVX path at run time where the
// processor has it, which glm can only do when the whole program is built for AVX.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include <random>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/MatrixKernels.h"

namespace
{
// Multiplies 1024 pairs of 4x4 matrices per iteration in three ways: the engine's batch kernel, a
// scalar triple loop and glm. All three draw their inputs from a generator with the same seed in
// the same order, so they work on the same numbers. Inputs are filled before the timed loop, and
// Finish reports each run's rate in matrices.
const size_t kMatrixCount = 1024;

struct Inputs
{
    std::vector<Matrix4x4f> a, b, out;
    Inputs() : a(kMatrixCount), b(kMatrixCount), out(kMatrixCount)
    {
        std::mt19937 engine(1);
        std::uniform_real_distribution<float> range(-2.0f, 2.0f);
        for (size_t i = 0; i < kMatrixCount; ++i)
            for (int k = 0; k < 16; ++k)
            {
                // Draws alternate between a and b, element by element. MatMulGlm repeats this
                // order, so a change here must be made there too.
                a[i].m_Data[k] = range(engine);
                b[i].m_Data[k] = range(engine);
            }
    }
};

void Finish(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kMatrixCount));
    // kIsRate makes the library divide the total by the elapsed time, so the raw product is
    // passed.
    state.counters["matrices/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kMatrixCount), benchmark::Counter::kIsRate);
}

void MatMulOrvix(benchmark::State& state)
{
    Inputs in;
    for (auto _ : state)
    {
        MultiplyMatrixArray4x4(in.a.data(), in.b.data(), in.out.data(), kMatrixCount);
        benchmark::DoNotOptimize(in.out.data());
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void MatMulNaive(benchmark::State& state)
{
    Inputs in;
    for (auto _ : state)
    {
        for (size_t i = 0; i < kMatrixCount; ++i)
        {
            // __restrict promises that the three arrays do not overlap, which lets the compiler
            // keep values in registers and vectorise.
            const float* __restrict a = in.a[i].m_Data;
            const float* __restrict b = in.b[i].m_Data;
            float* __restrict out = in.out[i].m_Data;
            // Matrices are stored by columns, so row r of column c is at r + c * 4. For r = 1 and
            // c = 2, out[9] becomes a[1]*b[8] + a[5]*b[9] + a[9]*b[10] + a[13]*b[11].
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                {
                    float sum = 0.0f;
                    for (int k = 0; k < 4; ++k)
                        sum += a[r + k * 4] * b[k + c * 4];
                    out[r + c * 4] = sum;
                }
        }
        benchmark::DoNotOptimize(in.out.data());
        benchmark::ClobberMemory();
    }
    Finish(state);
}

void MatMulGlm(benchmark::State& state)
{
    std::vector<glm::mat4> a(kMatrixCount), b(kMatrixCount), out(kMatrixCount);
    std::mt19937 engine(1);
    std::uniform_real_distribution<float> range(-2.0f, 2.0f);
    for (size_t i = 0; i < kMatrixCount; ++i)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
            {
                // glm indexes by column, then row, so with r innermost the draws land in the same
                // order as k = c * 4 + r in Inputs.
                a[i][c][r] = range(engine);
                b[i][c][r] = range(engine);
            }
    for (auto _ : state)
    {
        for (size_t i = 0; i < kMatrixCount; ++i)
            out[i] = a[i] * b[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Finish(state);
}

BENCHMARK(MatMulOrvix)->Name("BM_MatMul/Orvix");
BENCHMARK(MatMulNaive)->Name("BM_MatMul/Naive");
BENCHMARK(MatMulGlm)->Name("BM_MatMul/Glm");
}
