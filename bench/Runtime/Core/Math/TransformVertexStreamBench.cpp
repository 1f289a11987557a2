// Transform of an interleaved position/normal/uv stream: the engine's kernel beside a naive loop and glm.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/TransformVertexStream.h"

namespace
{
// Source vertex: position, normal, uv (32 bytes); output packs the same.
const size_t kStride = 32;
// Bytes that follow position and normal in a vertex: 12 + 12 + 8 = 32, which is kStride. They hold
// the two uv floats, copied unchanged.
const size_t kExtraBytes = 8;

// Input, output and matrix for one run. The seed is fixed, so the three benchmarks work on
// identical data for the same count.
struct Stream
{
    std::vector<float> in;
    std::vector<float> out;
    Matrix4x4f matrix;

    // Sizes are in floats, not bytes: 32 / 4 = 8 floats a vertex, so 1024 vertices give 8192
    // floats in each vector.
    explicit Stream(size_t count) : in(count * kStride / 4), out(count * kStride / 4)
    {
        std::mt19937 engine(2);
        std::uniform_real_distribution<float> range(-10.0f, 10.0f);
        for (float& f : in)
            f = range(engine);
        // Drawn from the same engine after the vertices, so the matrix depends on the count too.
        // Its elements lie within -1 to 1.
        for (float& f : matrix.m_Data)
            f = range(engine) * 0.1f;
    }
    // Undoes the constructor's sizing: 8192 floats * 4 / 32 = 1024 vertices.
    size_t Count() const { return in.size() * 4 / kStride; }
};

void FinishStream(benchmark::State& state, size_t count)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
    state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate);
}

void StreamOrvix(benchmark::State& state)
{
    Stream s(static_cast<size_t>(state.range(0)));
    TransformVertexStreamFunc func = GetTransformVertexStreamFunc(true, false, kExtraBytes);
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(s.in.data());
    for (auto _ : state)
    {
        // The range ends one past the last vertex, and begin + 24 is the uv of the first vertex,
        // behind its six position and normal floats.
        func(begin, begin + s.Count() * kStride, begin + 24, s.matrix, s.out.data(), kStride, nullptr);
        benchmark::DoNotOptimize(s.out.data());
        benchmark::ClobberMemory();
    }
    FinishStream(state, s.Count());
}

void StreamNaive(benchmark::State& state)
{
    Stream s(static_cast<size_t>(state.range(0)));
    const float* m = s.matrix.m_Data;
    for (auto _ : state)
    {
        const float* __restrict in = s.in.data();
        float* __restrict out = s.out.data();
        for (size_t i = 0; i < s.Count(); ++i, in += 8, out += 8)
        {
            // Column-major: row r reads elements r, r + 4 and r + 8, and r + 12 is the
            // translation. Only the position adds it; normals are neither translated nor
            // renormalized.
            for (int r = 0; r < 3; ++r)
            {
                out[r] = m[r] * in[0] + m[r + 4] * in[1] + m[r + 8] * in[2] + m[r + 12];
                out[3 + r] = m[r] * in[3] + m[r + 4] * in[4] + m[r + 8] * in[5];
            }
            out[6] = in[6];
            out[7] = in[7];
        }
        benchmark::DoNotOptimize(s.out.data());
        benchmark::ClobberMemory();
    }
    FinishStream(state, s.Count());
}

void StreamGlm(benchmark::State& state)
{
    Stream s(static_cast<size_t>(state.range(0)));
    const glm::mat4 m = glm::make_mat4(s.matrix.m_Data);
    // The plain upper-left 3x3, not its inverse transpose, so normals get the same arithmetic as
    // in the naive loop.
    const glm::mat3 normalMatrix(m);
    for (auto _ : state)
    {
        const float* __restrict in = s.in.data();
        float* __restrict out = s.out.data();
        for (size_t i = 0; i < s.Count(); ++i, in += 8, out += 8)
        {
            // The w of 1 brings in the translation; the fourth component of the product is
            // dropped.
            glm::vec3 p = glm::vec3(m * glm::vec4(in[0], in[1], in[2], 1.0f));
            glm::vec3 n = normalMatrix * glm::vec3(in[3], in[4], in[5]);
            std::memcpy(out, &p, 12);
            std::memcpy(out + 3, &n, 12);
            std::memcpy(out + 6, in + 6, 8);
        }
        benchmark::DoNotOptimize(s.out.data());
        benchmark::ClobberMemory();
    }
    FinishStream(state, s.Count());
}

BENCHMARK(StreamOrvix)->Name("BM_TransformVertexStream/Orvix")->Arg(1024)->Arg(65536);
BENCHMARK(StreamNaive)->Name("BM_TransformVertexStream/Naive")->Arg(1024)->Arg(65536);
BENCHMARK(StreamGlm)->Name("BM_TransformVertexStream/Glm")->Arg(1024)->Arg(65536);
}
