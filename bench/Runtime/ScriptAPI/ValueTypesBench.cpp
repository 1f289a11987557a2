// The script value types' Quaternion * Vector3, Matrix4x4 product and Matrix4x4 inverse (an
// internal call) beside glm on the same data.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <random>
#include <vector>

#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Scripts/Engine/ValueTypes.h"

namespace
{
    using namespace OrvixEngine;

    // Length of each input and output array, and the number of items Finish credits to one
    // iteration.
    const size_t kCount = 1024;

    // Holds each input twice, once in the script types and once in glm's. Every benchmark builds
    // its own copy before timing starts, and the fixed seed makes them all work on the same
    // values.
    struct Data
    {
        std::vector<Quaternion> rotations;
        std::vector<Vector3> points;
        // Elements 0, 5, 10 and 15 form the diagonal and lie between 3 and 5. The other three
        // elements of a row add up to at most 3 in magnitude, which is what keeps the inverse well
        // defined.
        std::vector<Matrix4x4> matrices;
        std::vector<glm::quat> glmRotations;
        std::vector<glm::vec3> glmPoints;
        std::vector<glm::mat4> glmMatrices;

        Data() : rotations(kCount), points(kCount), matrices(kCount), glmRotations(kCount), glmPoints(kCount), glmMatrices(kCount)
        {
            std::mt19937 engine(5);
            std::uniform_real_distribution<float> range(-1.0f, 1.0f);
            for (size_t i = 0; i < kCount; ++i)
            {
                // The random numbers are drawn once, for the script value, and the glm value is
                // copied from the result. Drawing again for glm would give the two libraries
                // different inputs.
                Quaternion q = Quaternion::Make(range(engine), range(engine), range(engine), range(engine));
                const float length = std::sqrt(Quaternion::Dot(q, q));
                // A rotation needs a unit quaternion. For example, (0.3, 0, 0, 0.4) has length 0.5
                // and becomes (0.6, 0, 0, 0.8).
                q = Quaternion::Make(q.x / length, q.y / length, q.z / length, q.w / length);
                rotations[i] = q;
                // glm's constructor takes w first, while Make takes it last, so the components are
                // passed in a different order here.
                glmRotations[i] = glm::quat(q.w, q.x, q.y, q.z);
                points[i] = Vector3::Make(range(engine), range(engine), range(engine));
                glmPoints[i] = glm::vec3(points[i].x, points[i].y, points[i].z);
                // Diagonally dominant, so every matrix inverts.
                for (int k = 0; k < 16; ++k)
                    matrices[i].Elements()[k] = range(engine) + (k % 5 == 0 ? 4.0f : 0.0f);
                // glm indexes by column and then row, while Get takes row and then column. The
                // element at row 1, column 2 goes to [2][1], so both sides hold the same matrix
                // whatever the storage order of the script type.
                for (int column = 0; column < 4; ++column)
                    for (int row = 0; row < 4; ++row)
                        glmMatrices[i][column][row] = matrices[i].Get(row, column);
            }
        }
    };

    // Reports throughput as elements per second, so that the two variants of an operation can be
    // compared directly.
    void Finish(benchmark::State& state)
    {
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kCount));
    }

    // One iteration rotates the whole array, which makes the cost of the loop machinery small
    // beside the work being measured.
    void RotateOrvix(benchmark::State& state)
    {
        Data data;
        std::vector<Vector3> out(kCount);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kCount; ++i)
                out[i] = data.rotations[i] * data.points[i];
            // Exposing the output pointer and then clobbering memory forces the results to be
            // written. Without the pair, the compiler could remove the loop because nothing reads
            // the output.
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        Finish(state);
    }

    // Runs the same loop as RotateOrvix over the glm copies, so no conversion between the two
    // types is timed.
    void RotateGlm(benchmark::State& state)
    {
        Data data;
        std::vector<glm::vec3> out(kCount);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kCount; ++i)
                out[i] = data.glmRotations[i] * data.glmPoints[i];
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        Finish(state);
    }

    void ProductOrvix(benchmark::State& state)
    {
        Data data;
        std::vector<Matrix4x4> out(kCount);
        for (auto _ : state)
        {
            // Each matrix is multiplied by its neighbour, so the loop stops at index 1022, the
            // last one that has a successor. The final output slot keeps its initial value.
            for (size_t i = 0; i + 1 < kCount; ++i)
                out[i] = data.matrices[i] * data.matrices[i + 1];
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        Finish(state);
    }

    void ProductGlm(benchmark::State& state)
    {
        Data data;
        std::vector<glm::mat4> out(kCount);
        for (auto _ : state)
        {
            // The bound and the operand order match ProductOrvix, so both sides do the same 1,023
            // products per iteration.
            for (size_t i = 0; i + 1 < kCount; ++i)
                out[i] = data.glmMatrices[i] * data.glmMatrices[i + 1];
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        Finish(state);
    }

    void InverseOrvix(benchmark::State& state)
    {
        // Matrix4x4::Inverse is an internal call, so its native side has to be registered before
        // the first use. This is done outside the timed loop.
        RegisterScriptAPIInternalCalls();
        Data data;
        std::vector<Matrix4x4> out(kCount);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kCount; ++i)
                out[i] = Matrix4x4::Inverse(data.matrices[i]);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        Finish(state);
    }

    // glm computes the inverse in ordinary C++ with no internal call, so the gap to InverseOrvix
    // includes the cost of making that call.
    void InverseGlm(benchmark::State& state)
    {
        Data data;
        std::vector<glm::mat4> out(kCount);
        for (auto _ : state)
        {
            for (size_t i = 0; i < kCount; ++i)
                out[i] = glm::inverse(data.glmMatrices[i]);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        Finish(state);
    }
}

BENCHMARK(RotateOrvix)->Name("BM_QuaternionRotate/Orvix");
BENCHMARK(RotateGlm)->Name("BM_QuaternionRotate/Glm");
BENCHMARK(ProductOrvix)->Name("BM_Matrix4x4Product/Orvix");
BENCHMARK(ProductGlm)->Name("BM_Matrix4x4Product/Glm");
BENCHMARK(InverseOrvix)->Name("BM_Matrix4x4Inverse/Orvix");
BENCHMARK(InverseGlm)->Name("BM_Matrix4x4Inverse/Glm");
