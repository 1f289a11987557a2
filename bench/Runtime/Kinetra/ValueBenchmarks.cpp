// A mixer's accumulate-and-finish of 4 inputs × 200 values (floats, then quaternions) beside a
// plain scalar loop doing the same weighted sums, and the global pose of a 60-node skeleton beside
// glm matrix products over the same hierarchy (local matrices built once, and built every time).
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/Memory/ChainedAllocator.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/SkeletonPoseSpace.h"
#include "Runtime/Kinetra/ValueArrayBlend.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Kinetra/ValueArrays.h"

using namespace kinetra;

namespace
{
    // Times the weighted mixing of animation values and the computing of global transforms, each
    // beside a simple version of the same calculation. MixerFixture holds the buffers for one
    // value type, and its Mix method does a whole blend from a cleared mask to the finished
    // output. The scalar loops generate their inputs with the same formulas. The pose benchmarks
    // share ParentOf and LocalOf, so all of them work on one hierarchy in which a parent comes
    // before its children.
    const uint32_t kInputs = 4;
    const uint32_t kValues = 200;
    // The sum is 0.75, below 1 on purpose of the calculation: the remaining 0.25 makes every value
    // go through the step that fills up from the defaults.
    const float kWeights[kInputs] = { 0.1f, 0.2f, 0.3f, 0.15f };

    // 200 values of one type, four inputs, the output with its weights and masks, and defaults.
    struct MixerFixture
    {
        // Supplies the memory for everything below, so the pointers last exactly as long as the
        // fixture.
        memory::ChainedAllocator allocator{ 64 * 1024 };
        ValueArrayConstant* constant = nullptr;
        ValueArray* inputs[kInputs] = {};
        ValueArrayMask* inputMask = nullptr;
        ValueArray* output = nullptr;
        ValueArray* defaults = nullptr;
        ValueArrayMask* outputMask = nullptr;
        ValueArrayWeight* weights = nullptr;

        // Any type other than kValueTypeFloat is filled as quaternions, so the fixture suits only
        // those two types.
        explicit MixerFixture(uint32_t type)
        {
            constant = CreateValueArrayConstant(type, kValues, allocator);
            for (uint32_t k = 0; k < kInputs; ++k)
            {
                inputs[k] = CreateValueArray(*constant, allocator);
                for (uint32_t i = 0; i < kValues; ++i)
                {
                    // Each input is the same wave shifted by 37 steps: value 0 of input 2 uses the
                    // angle 0.74, which input 0 reaches at value 74.
                    const float a = 0.01f * static_cast<float>(i + 37 * k);
                    if (type == kValueTypeFloat)
                        inputs[k]->m_FloatValues[i] = std::sin(a);
                    else
                        inputs[k]->m_QuaternionValues[i] = math::QuatNormalize(float4(std::sin(a), 0.3f, std::cos(a), (k & 1) != 0 ? -1.0f : 1.0f));
                }
            }
            inputMask = CreateValueArrayMask(*constant, allocator);
            // Marks every input value as present, so no value is left out of the blend.
            SetValueArrayMask(*inputMask, 1);
            output = CreateValueArray(*constant, allocator);
            defaults = CreateValueArray(*constant, allocator);
            outputMask = CreateValueArrayMask(*constant, allocator);
            weights = CreateValueArrayWeight(*constant, allocator);
        }

        void Mix()
        {
            // The mask is the only thing reset between mixes; the output and the weights still
            // hold the last result when the first input is accumulated.
            ClearValueArrayMask(*outputMask);
            for (uint32_t k = 0; k < kInputs; ++k)
                AccumulateValueArray(*output, *weights, *outputMask, *inputs[k], *inputMask, kWeights[k]);
            // Comes after the last input, because the share left for the defaults is known only
            // once all weights have been added.
            FinishValueArrayBlend(*output, *outputMask, *weights, defaults);
        }
    };

    void BM_MixFloats_Kinetra(benchmark::State& state)
    {
        MixerFixture mixer(kValueTypeFloat);
        for (auto _ : state)
        {
            mixer.Mix();
            benchmark::DoNotOptimize(mixer.output->m_FloatValues[kValues - 1]);
        }
        // One item is one value of one input, so a mix counts as 800 items, as it does in the
        // scalar loops.
        state.SetItemsProcessed(state.iterations() * kInputs * kValues);
    }

    void BM_MixFloats_ScalarLoop(benchmark::State& state)
    {
        std::vector<float> inputs[kInputs];
        for (uint32_t k = 0; k < kInputs; ++k)
            for (uint32_t i = 0; i < kValues; ++i)
                inputs[k].push_back(std::sin(0.01f * static_cast<float>(i + 37 * k)));
        std::vector<float> out(kValues), weight(kValues), defaults(kValues, 0.0f);
        for (auto _ : state)
        {
            for (uint32_t i = 0; i < kValues; ++i)
            {
                // The sums start from zero on each iteration; otherwise the weights would grow
                // past 1 and the defaults would no longer be added.
                out[i] = 0.0f;
                weight[i] = 0.0f;
            }
            for (uint32_t k = 0; k < kInputs; ++k)
                for (uint32_t i = 0; i < kValues; ++i)
                {
                    weight[i] += kWeights[k];
                    out[i] += kWeights[k] * inputs[k][i];
                }
            for (uint32_t i = 0; i < kValues; ++i)
                if (weight[i] < 1.0f)
                    out[i] += (1.0f - weight[i]) * defaults[i];
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(state.iterations() * kInputs * kValues);
    }

    void BM_MixQuaternions_Kinetra(benchmark::State& state)
    {
        MixerFixture mixer(kValueTypeQuaternion);
        for (auto _ : state)
        {
            mixer.Mix();
            benchmark::DoNotOptimize(mixer.output->m_QuaternionValues[kValues - 1]);
        }
        state.SetItemsProcessed(state.iterations() * kInputs * kValues);
    }

    // The same weighted sums on plain arrays: align, add, complete with the identity, normalise.
    void BM_MixQuaternions_ScalarLoop(benchmark::State& state)
    {
        std::vector<float4> inputs[kInputs];
        for (uint32_t k = 0; k < kInputs; ++k)
            for (uint32_t i = 0; i < kValues; ++i)
            {
                const float a = 0.01f * static_cast<float>(i + 37 * k);
                inputs[k].push_back(math::QuatNormalize(float4(std::sin(a), 0.3f, std::cos(a), (k & 1) != 0 ? -1.0f : 1.0f)));
            }
        std::vector<float4> out(kValues);
        std::vector<float> weight(kValues);
        for (auto _ : state)
        {
            for (uint32_t i = 0; i < kValues; ++i)
            {
                // Each sum starts empty, so the first input meets a dot product of zero and is
                // added with its own sign.
                out[i] = float4();
                weight[i] = 0.0f;
            }
            for (uint32_t k = 0; k < kInputs; ++k)
                for (uint32_t i = 0; i < kValues; ++i)
                {
                    const float w = kWeights[k];
                    const float4& q = inputs[k][i];
                    float4& o = out[i];
                    // A quaternion and its negative are the same rotation, so one that points away
                    // from the sum so far is added negated; otherwise the two would partly cancel.
                    const float sign = o.x * q.x + o.y * q.y + o.z * q.z + o.w * q.w < 0.0f ? -w : w;
                    weight[i] += w;
                    o.x += sign * q.x;
                    o.y += sign * q.y;
                    o.z += sign * q.z;
                    o.w += sign * q.w;
                }
            for (uint32_t i = 0; i < kValues; ++i)
            {
                float4& o = out[i];
                // The missing weight goes to the identity, whose only non-zero part is w. Taking
                // the sign that w already has makes the 0.25 add to the sum instead of cancelling
                // it.
                if (weight[i] < 1.0f)
                    o.w += (1.0f - weight[i]) * (o.w < 0.0f ? -1.0f : 1.0f);
                // The length cannot be zero here, as the step above leaves w at least about 0.25
                // away from zero.
                const float inverse = 1.0f / std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z + o.w * o.w);
                o.x *= inverse;
                o.y *= inverse;
                o.z *= inverse;
                o.w *= inverse;
            }
            benchmark::DoNotOptimize(out.data());
        }
        state.SetItemsProcessed(state.iterations() * kInputs * kValues);
    }

    const uint32_t kNodes = 60;

    // Builds a branching tree from the index alone: 8 hangs on 2, 5 on 4, and 9 on 7 because
    // multiples of 3 skip one node. The result is always smaller than i, which the glm loops need,
    // as they read a parent's world matrix before writing the child's. The root returns -1.
    int32_t ParentOf(uint32_t i)
    {
        if (i == 0)
            return -1;
        return i % 4 == 0 ? static_cast<int32_t>(i / 4) : static_cast<int32_t>(i - 1 - (i % 3 == 0 ? 1 : 0));
    }

    xform LocalOf(uint32_t i)
    {
        const float a = 0.37f * static_cast<float>(i);
        xform x;
        x.t = float4(0.3f * std::sin(a), 0.2f, 0.15f * std::cos(a), 0.0f);
        // The large w keeps each rotation moderate once the quaternion is normalised.
        x.q = math::QuatNormalize(float4(std::sin(a), 0.5f * std::cos(a), 0.3f, 2.0f));
        // The scale runs from 0.9 to 1.06 and repeats every nine nodes. It is the same on all
        // three axes, so multiplying the matrices brings in no shear.
        const float s = 0.9f + 0.02f * static_cast<float>(i % 9);
        x.s = float4(s, s, s, 1.0f);
        return x;
    }

    // Multiplies translation, rotation and scale in that order, so a point is scaled first and
    // moved last.
    glm::mat4 GlmLocal(const xform& x)
    {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(x.t.x, x.t.y, x.t.z));
        m = m * glm::mat4_cast(glm::quat(x.q.w, x.q.x, x.q.y, x.q.z));
        return glm::scale(m, glm::vec3(x.s.x, x.s.y, x.s.z));
    }

    void BM_GlobalPose60_Kinetra(benchmark::State& state)
    {
        memory::ChainedAllocator allocator(16 * 1024);
        Skeleton* skeleton = CreateSkeleton(kNodes, 0, allocator);
        // The parents must be set before the timed call, which follows them to build the global
        // pose.
        for (uint32_t i = 0; i < kNodes; ++i)
            skeleton->m_Node[i].m_ParentId = ParentOf(i);
        SkeletonPose* local = CreateSkeletonPose(*skeleton, allocator);
        SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
        for (uint32_t i = 0; i < kNodes; ++i)
            local->m_X[i] = LocalOf(i);
        for (auto _ : state)
        {
            SkeletonPoseComputeGlobal(*skeleton, *local, *global);
            // Looks at the last node only, the one whose parents have all been handled by then.
            benchmark::DoNotOptimize(global->m_X[kNodes - 1]);
        }
        state.SetItemsProcessed(state.iterations() * kNodes);
    }

    void BM_GlobalPose60_GlmProducts(benchmark::State& state)
    {
        std::vector<glm::mat4> local(kNodes), world(kNodes);
        // The matrices are made before timing, so the loop measures the products alone.
        for (uint32_t i = 0; i < kNodes; ++i)
            local[i] = GlmLocal(LocalOf(i));
        for (auto _ : state)
        {
            world[0] = local[0];
            // Starts at 1 because the root's parent is -1, which would turn into a huge index in
            // the cast.
            for (uint32_t i = 1; i < kNodes; ++i)
                world[i] = world[static_cast<size_t>(ParentOf(i))] * local[i];
            benchmark::DoNotOptimize(world[kNodes - 1]);
        }
        state.SetItemsProcessed(state.iterations() * kNodes);
    }

    // The same with each local matrix made from its translation, rotation and scale, as the pose
    // conversion starts from those.
    void BM_GlobalPose60_GlmFromTRS(benchmark::State& state)
    {
        std::vector<xform> locals(kNodes);
        std::vector<glm::mat4> world(kNodes);
        for (uint32_t i = 0; i < kNodes; ++i)
            locals[i] = LocalOf(i);
        for (auto _ : state)
        {
            world[0] = GlmLocal(locals[0]);
            // The difference in time from BM_GlobalPose60_GlmProducts is the cost of building the
            // 60 local matrices.
            for (uint32_t i = 1; i < kNodes; ++i)
                world[i] = world[static_cast<size_t>(ParentOf(i))] * GlmLocal(locals[i]);
            benchmark::DoNotOptimize(world[kNodes - 1]);
        }
        state.SetItemsProcessed(state.iterations() * kNodes);
    }
}

// Results appear in the order of registration, so each engine benchmark is followed directly by
// its plain counterparts.
BENCHMARK(BM_MixFloats_Kinetra);
BENCHMARK(BM_MixFloats_ScalarLoop);
BENCHMARK(BM_MixQuaternions_Kinetra);
BENCHMARK(BM_MixQuaternions_ScalarLoop);
BENCHMARK(BM_GlobalPose60_Kinetra);
BENCHMARK(BM_GlobalPose60_GlmProducts);
BENCHMARK(BM_GlobalPose60_GlmFromTRS);
