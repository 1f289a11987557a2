// CPU skinning of position/normal vertices by 1, 2 and 4 bones: the engine's kernels beside a naive loop and glm.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/SkinVertices.h"

namespace
{
// Skins 16,384 vertices with 1, 2 or 4 bones each, through the engine's kernel, a scalar loop and
// glm. The three share one constant set of bones, vertices and influences, built by Inputs on its
// first use, and each writes to an output buffer of its own. The engine reads the influence
// records directly, while the other two fetch them vertex by vertex through Influence. RegisterAll
// registers the nine combinations during static initialisation.
const uint32_t kBoneCount = 64;
const size_t kVertexCount = 16384;
const int kVertexFloats = 6; // position and normal

struct SkinInputs
{
    std::vector<Matrix4x4f> bones;
    std::vector<glm::mat4> glmBones;
    std::vector<float> in, out;
    std::vector<int32_t> single;
    std::vector<BoneInfluence2> two;
    std::vector<BoneInfluence4> four;

    // out takes its size from in, so in must stay declared before it. The size is 16,384 * 6 =
    // 98,304 floats.
    SkinInputs() : bones(kBoneCount), glmBones(kBoneCount), in(kVertexCount * kVertexFloats), out(in.size())
    {
        std::mt19937 engine(3);
        std::uniform_real_distribution<float> range(-1.0f, 1.0f);
        std::uniform_int_distribution<int32_t> bone(0, kBoneCount - 1);
        for (uint32_t i = 0; i < kBoneCount; ++i)
        {
            for (float& f : bones[i].m_Data)
                f = range(engine);
            // The same 16 floats in glm's type. make_mat4 reads them column by column, which
            // matches how SkinNaive indexes m_Data.
            glmBones[i] = glm::make_mat4(bones[i].m_Data);
        }
        for (float& f : in)
            f = range(engine) * 5.0f;
        for (size_t v = 0; v < kVertexCount; ++v)
        {
            single.push_back(bone(engine));
            // Maps a draw from -1..1 to a weight from 0..1: -0.5 gives 0.25, and the second bone
            // gets the remaining 0.75. The weights of a vertex thus add up to 1, as the four fixed
            // ones below do. The bones are drawn independently, so a vertex may name the same bone
            // twice.
            float w = 0.5f + 0.5f * range(engine);
            two.push_back(BoneInfluence2{{w, 1.0f - w}, {bone(engine), bone(engine)}});
            four.push_back(BoneInfluence4{{0.4f, 0.3f, 0.2f, 0.1f}, {bone(engine), bone(engine), bone(engine), bone(engine)}});
        }
    }

    // Gives one vertex's influences in a common form, whatever record type holds them. The
    // caller's arrays need room for bones entries, and bones must be 1, 2 or 4: any value other
    // than 1 or 2 reads the four-bone records.
    void Influence(size_t v, int bones, int32_t* index, float* weight) const
    {
        if (bones == 1)
        {
            index[0] = single[v];
            weight[0] = 1.0f;
            return;
        }
        for (int k = 0; k < bones; ++k)
        {
            index[k] = bones == 2 ? two[v].boneIndex[k] : four[v].boneIndex[k];
            weight[k] = bones == 2 ? two[v].weight[k] : four[v].weight[k];
        }
    }
};

// The first call builds the data and later calls return the same object. Callers fetch it before
// their timed loop, so that cost is not measured.
const SkinInputs& Inputs()
{
    static SkinInputs inputs;
    return inputs;
}

void FinishSkinning(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertexCount));
    state.counters["vertices/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kVertexCount), benchmark::Counter::kIsRate);
}

void SkinOrvix(benchmark::State& state, int bones)
{
    const SkinInputs& in = Inputs();
    std::vector<float> out(in.in.size());
    // The record type depends on the bone count, so the array is passed untyped. The pointer and
    // bones must always be chosen together, or the records would be read with the wrong layout.
    const void* records = bones == 1 ? static_cast<const void*>(in.single.data())
        : (bones == 2 ? static_cast<const void*>(in.two.data()) : static_cast<const void*>(in.four.data()));
    for (auto _ : state)
    {
        bool ok = SkinVertices(bones, true, false, in.bones.data(), kBoneCount, in.in.data(), in.in.data() + in.in.size(), records, out.data());
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    FinishSkinning(state);
}

void SkinNaive(benchmark::State& state, int bones)
{
    const SkinInputs& in = Inputs();
    std::vector<float> out(in.in.size());
    for (auto _ : state)
    {
        for (size_t v = 0; v < kVertexCount; ++v)
        {
            int32_t index[4];
            float weight[4];
            in.Influence(v, bones, index, weight);
            // Starts from zero for each vertex, then sums the bones' matrices scaled by their
            // weights, so each vertex is transformed once by the blend.
            float b[16] = {};
            for (int k = 0; k < bones; ++k)
                for (int e = 0; e < 16; ++e)
                    b[e] += weight[k] * in.bones[index[k]].m_Data[e];
            const float* __restrict p = &in.in[v * kVertexFloats];
            float* __restrict o = &out[v * kVertexFloats];
            // The position adds the translation in b[12] to b[14]; the normal is a direction and
            // leaves it out. Neither this loop nor the glm one rescales the normal to unit length.
            for (int r = 0; r < 3; ++r)
            {
                o[r] = b[r] * p[0] + b[r + 4] * p[1] + b[r + 8] * p[2] + b[r + 12];
                o[3 + r] = b[r] * p[3] + b[r + 4] * p[4] + b[r + 8] * p[5];
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    FinishSkinning(state);
}

void SkinGlm(benchmark::State& state, int bones)
{
    const SkinInputs& in = Inputs();
    std::vector<float> out(in.in.size());
    for (auto _ : state)
    {
        for (size_t v = 0; v < kVertexCount; ++v)
        {
            int32_t index[4];
            float weight[4];
            in.Influence(v, bones, index, weight);
            // Starting from the first bone saves adding to a zero matrix, and with one bone the
            // loop below does not run.
            glm::mat4 b = in.glmBones[index[0]] * weight[0];
            for (int k = 1; k < bones; ++k)
                b += in.glmBones[index[k]] * weight[k];
            const float* p = &in.in[v * kVertexFloats];
            glm::vec3 position = glm::vec3(b * glm::vec4(p[0], p[1], p[2], 1.0f));
            // mat3 keeps the upper-left 3x3 part, which drops the translation for the normal.
            glm::vec3 normal = glm::mat3(b) * glm::vec3(p[3], p[4], p[5]);
            // Twelve bytes are three floats: the position fills floats 0 to 2 of the vertex, the
            // normal 3 to 5.
            std::memcpy(&out[v * kVertexFloats], &position, 12);
            std::memcpy(&out[v * kVertexFloats + 3], &normal, 12);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    FinishSkinning(state);
}

int RegisterAll()
{
    for (int bones : {1, 2, 4})
    {
        std::string prefix = "BM_Skin" + std::to_string(bones) + (bones == 1 ? "Bone/" : "Bones/");
        // bones is captured by value because the lambda runs long after this loop has ended.
        benchmark::RegisterBenchmark((prefix + "Orvix").c_str(), [bones](benchmark::State& s) { SkinOrvix(s, bones); });
        benchmark::RegisterBenchmark((prefix + "Naive").c_str(), [bones](benchmark::State& s) { SkinNaive(s, bones); });
        benchmark::RegisterBenchmark((prefix + "Glm").c_str(), [bones](benchmark::State& s) { SkinGlm(s, bones); });
    }
    return 0;
}

// The value is of no interest; initialising it is what makes RegisterAll run before main.
const int s_Registered = RegisterAll();
}
