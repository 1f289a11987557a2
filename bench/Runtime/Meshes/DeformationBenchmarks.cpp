// Deformation and its periphery, each beside its peer: skin jobs through the general and the packed
// kernels beside a plain glm loop, blend shapes with skinning beside skinning alone, gradient noise
// beside stb_perlin, and billboard instance geometry beside a memcpy of the same output.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <glm/glm.hpp>

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Meshes/BlendShapes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/PerlinNoise.h"
#include "Runtime/Meshes/SkinMeshInfo.h"
#include "Runtime/Meshes/SkinningKernels.h"
#include "Runtime/Vertex/BillboardInstances.h"

namespace
{
    // Builds synthetic geometry once per benchmark run, then times one deformation or fill call,
    // or its plain counterpart, over that same data. SkinFixture owns the vertices, influences,
    // bones and blend shapes; Info turns them into the job that the skinning kernels take, while
    // the glm loop walks the same arrays directly, so the record and stride layouts must agree in
    // both places. The two noise cases share their sample positions and count, and the two
    // billboard cases share BillboardFixture. Results are reported as items per second, so the
    // cases compared must count the same number of items per iteration.
    const int32_t kSkinVertices = 10000;
    // Ten floats: three for position, three for normal, four for tangent. The offsets 12 and 24 in
    // Info, the factor 10 that sizes the input and the steps of 10 in the glm loop all follow from
    // this value and must change with it.
    const int32_t kStride = 40; // position, normal, tangent
    const int32_t kBones = 32;

    // Owns the arrays that a SkinMeshInfo points into. It must outlive each job made from it, and
    // its vectors must not be resized while such a job is in use.
    struct SkinFixture
    {
        std::vector<float> in;
        std::vector<float> out;
        std::vector<uint8_t> influences;
        std::vector<Matrix4x4f> bones;
        BlendShapeData shapes;
        std::vector<float> weights;

        // Takes at least 1, since the count divides the weights below. The size of out is read
        // from in, which works because in is declared first and is therefore constructed first.
        explicit SkinFixture(int bonesPerVertex)
            : in(size_t(kSkinVertices) * 10)
            , out(in.size())
            , bones(kBones)
        {
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = std::sin(float(i) * 0.37f);
            for (int b = 0; b < kBones; ++b)
            {
                const float a = 0.1f * float(b);
                // Column by column: a rotation of 0.1 * b radians about z, then the translation
                // (b, 0, 1) in elements 12 to 14. Bone 0 thus has no rotation but still moves a
                // vertex by 1 along z.
                const float m[16] = { std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1, 0, float(b), 0, 1, 1 };
                std::memcpy(bones[size_t(b)].m_Data, m, sizeof(m));
            }
            for (int32_t v = 0; v < kSkinVertices; ++v)
            {
                // Appends the four raw bytes of a float or an int32_t, so that weights and indices
                // can share one byte stream.
                auto put = [&](const void* p) {
                    influences.insert(influences.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + 4);
                };
                // With one bone the record is just a 4-byte index and carries no weight. With more
                // bones it holds all the weights first and then all the indices, so two bones take
                // 16 bytes and four take 32.
                if (bonesPerVertex == 1)
                {
                    const int32_t index = v % kBones;
                    put(&index);
                    continue;
                }
                // Equal shares, 0.5 or 0.25 for the counts used here, so the weights of a vertex
                // sum to exactly 1.
                const float weight = 1.0f / float(bonesPerVertex);
                for (int k = 0; k < bonesPerVertex; ++k)
                    put(&weight);
                for (int k = 0; k < bonesPerVertex; ++k)
                {
                    // The step of 5 gives a vertex distinct bones, and the modulo keeps them in
                    // range: vertex 30 with four bones gets 30, 3, 8 and 13.
                    const int32_t index = (v + 5 * k) % kBones;
                    put(&index);
                }
            }
            // Two channels of one frame each, moving every fifth vertex.
            for (int c = 0; c < 2; ++c)
            {
                MeshBlendShapeChannel channel;
                channel.frameIndex = c;
                channel.frameCount = 1;
                shapes.channels.push_back(channel);
                MeshBlendShape frame;
                // The deltas of both frames share one array, so a frame is a range in it. The
                // start has to be taken before the loop appends: 0 for the first frame, 2000 for
                // the second.
                frame.firstVertex = uint32_t(shapes.vertices.size());
                frame.hasNormals = frame.hasTangents = true;
                // Starting at c keeps the two channels apart: one moves vertices 0, 5, 10 and so
                // on, the other 1, 6, 11. Together they touch 4,000 of the 10,000 vertices, with
                // indices ascending within a frame.
                for (int32_t v = c; v < kSkinVertices; v += 5)
                {
                    BlendShapeVertex delta;
                    delta.vertex = Vector3f(0.1f, 0.2f, 0.3f);
                    delta.normal = Vector3f(0.01f, 0, 0);
                    delta.tangent = Vector3f(0, 0.01f, 0);
                    delta.index = uint32_t(v);
                    shapes.vertices.push_back(delta);
                }
                // The growth of the array since firstVertex was taken, which is 2000 for either
                // frame.
                frame.vertexCount = uint32_t(shapes.vertices.size()) - frame.firstVertex;
                shapes.shapes.push_back(frame);
                shapes.fullWeights.push_back(100.0f);
            }
            // One weight per channel, on the same scale as the full weight of 100 set for each
            // frame, so both channels are partly applied.
            weights = { 40.0f, 70.0f };
        }

        // Fills a job with borrowed pointers into this fixture. bonesPerVertex must equal the
        // value given to the constructor, because it decides how the influence bytes are divided
        // into records.
        SkinMeshInfo Info(int bonesPerVertex, bool withShapes)
        {
            SkinMeshInfo info{};
            info.bonesPerVertex = bonesPerVertex;
            info.influences = influences.data();
            info.boneCount = kBones;
            info.inVertices = in.data();
            info.outVertices = out.data();
            info.inStride = info.outStride = kStride;
            info.normalOffset = 12;
            info.tangentOffset = 24;
            info.hasNormals = info.hasTangents = 1;
            info.vertexCount = kSkinVertices;
            info.boneMatrices = bones.data();
            // Without shapes these fields stay as the value initialization above left them, so the
            // same fixture serves both the plain and the blended job.
            if (withShapes)
            {
                info.blendShapeCount = 2;
                info.blendShapeWeights = weights.data();
                info.blendShapes = &shapes;
            }
            return info;
        }
    };

    // Calls SkinGeneric directly, while the packed case below goes through DeformSkinnedMesh. Both
    // get an identical job, so the difference in time comes from the path taken.
    void BM_SkinGeneralKernels(benchmark::State& state)
    {
        const int bonesPerVertex = int(state.range(0));
        SkinFixture fixture(bonesPerVertex);
        const SkinMeshInfo info = fixture.Info(bonesPerVertex, false);
        for (auto _ : state)
        {
            SkinGeneric(info);
            benchmark::DoNotOptimize(fixture.out.data());
        }
        state.SetItemsProcessed(state.iterations() * kSkinVertices);
    }
    BENCHMARK(BM_SkinGeneralKernels)->Arg(1)->Arg(2)->Arg(4);

    void BM_SkinPackedKernels(benchmark::State& state)
    {
        const int bonesPerVertex = int(state.range(0));
        SkinFixture fixture(bonesPerVertex);
        SkinMeshInfo info = fixture.Info(bonesPerVertex, false);
        for (auto _ : state)
        {
            DeformSkinnedMesh(info);
            benchmark::DoNotOptimize(fixture.out.data());
        }
        state.SetItemsProcessed(state.iterations() * kSkinVertices);
    }
    BENCHMARK(BM_SkinPackedKernels)->Arg(1)->Arg(2)->Arg(4);

    // The peer: the same linear blend skinning written as a plain glm loop.
    void BM_SkinPlainGlmLoop(benchmark::State& state)
    {
        const int bonesPerVertex = int(state.range(0));
        SkinFixture fixture(bonesPerVertex);
        std::vector<glm::mat4> bones(kBones);
        for (int b = 0; b < kBones; ++b)
            std::memcpy(&bones[size_t(b)], fixture.bones[size_t(b)].m_Data, sizeof(glm::mat4));
        // Must match what the fixture wrote: 4 bytes for one bone, otherwise a 4-byte weight and a
        // 4-byte index per bone, such as 32 bytes for four.
        const size_t recordSize = bonesPerVertex == 1 ? 4 : size_t(bonesPerVertex) * 8;
        for (auto _ : state)
        {
            const float* in = fixture.in.data();
            float* out = fixture.out.data();
            const uint8_t* record = fixture.influences.data();
            for (int32_t v = 0; v < kSkinVertices; ++v, in += 10, out += 10, record += recordSize)
            {
                // Starts from zero because the weighted bone matrices are summed into it. The
                // one-bone case replaces it outright.
                glm::mat4 m(0.0f);
                if (bonesPerVertex == 1)
                {
                    int32_t index;
                    std::memcpy(&index, record, 4);
                    m = bones[size_t(index)];
                }
                else
                    for (int k = 0; k < bonesPerVertex; ++k)
                    {
                        float weight;
                        int32_t index;
                        // The weights fill the first 4 * bonesPerVertex bytes and the indices
                        // follow. With four bones, the weight of k = 2 is at byte 8 and its index
                        // at byte 24. The copies avoid reading a byte array through a float or int
                        // pointer.
                        std::memcpy(&weight, record + 4 * k, 4);
                        std::memcpy(&index, record + 4 * bonesPerVertex + 4 * k, 4);
                        m += bones[size_t(index)] * weight;
                    }
                const glm::vec4 p = m * glm::vec4(in[0], in[1], in[2], 1.0f);
                // The upper 3x3 drops the translation, which must move positions but not
                // directions. The results are not normalized again after blending.
                const glm::mat3 r(m);
                const glm::vec3 n = r * glm::vec3(in[3], in[4], in[5]);
                const glm::vec3 t = r * glm::vec3(in[6], in[7], in[8]);
                out[0] = p.x; out[1] = p.y; out[2] = p.z;
                out[3] = n.x; out[4] = n.y; out[5] = n.z;
                // The fourth tangent component is carried over unchanged, as it is not part of the
                // direction.
                out[6] = t.x; out[7] = t.y; out[8] = t.z; out[9] = in[9];
            }
            benchmark::DoNotOptimize(fixture.out.data());
        }
        state.SetItemsProcessed(state.iterations() * kSkinVertices);
    }
    BENCHMARK(BM_SkinPlainGlmLoop)->Arg(1)->Arg(2)->Arg(4);

    // Blend shapes and skinning beside skinning alone (arg 0): the cost of the temporary copy and the
    // frame deltas.
    void BM_SkinJobWithBlendShapes(benchmark::State& state)
    {
        // Both arguments use four bones and the same fixture, so the blend shapes are the one
        // difference between the two jobs.
        const bool withShapes = state.range(0) != 0;
        SkinFixture fixture(4);
        SkinMeshInfo info = fixture.Info(4, withShapes);
        for (auto _ : state)
        {
            DeformSkinnedMesh(info);
            benchmark::DoNotOptimize(fixture.out.data());
        }
        state.SetItemsProcessed(state.iterations() * kSkinVertices);
    }
    BENCHMARK(BM_SkinJobWithBlendShapes)->Arg(0)->Arg(1);

    const int kNoiseSamples = 4096;

    // Summing the samples and passing the sum to the barrier keeps the calls from being optimized
    // away. The steps 0.173 and 0.091 land at varying places within the noise cells.
    void BM_PerlinNoise(benchmark::State& state)
    {
        for (auto _ : state)
        {
            float sum = 0.0f;
            for (int i = 0; i < kNoiseSamples; ++i)
                sum += PerlinNoise(float(i) * 0.173f, float(i) * 0.091f);
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kNoiseSamples);
    }
    BENCHMARK(BM_PerlinNoise);

    // Samples the 3D noise on the plane z = 0 at the same x and y as the 2D case. Wrap arguments
    // of 0 request no shorter repeat than the library's own 256.
    void BM_StbPerlinAtZ0(benchmark::State& state)
    {
        for (auto _ : state)
        {
            float sum = 0.0f;
            for (int i = 0; i < kNoiseSamples; ++i)
                sum += stb_perlin_noise3(float(i) * 0.173f, float(i) * 0.091f, 0.0f, 0, 0, 0);
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kNoiseSamples);
    }
    BENCHMARK(BM_StbPerlinAtZ0);

    // Holds a four-corner, two-triangle billboard and the output buffers. data points at the
    // arrays inside this same object, so a copy would still refer to the original's corners and
    // indices.
    struct BillboardFixture
    {
        static const uint32_t kInstances = 1000;
        const float corners[8] = { -1, 0, 1, 0, 1, 1, -1, 1 };
        const uint16_t indices[6] = { 0, 1, 2, 0, 2, 3 };
        BillboardData data{};
        std::vector<BillboardInstance> instances;
        std::vector<BillboardVertex> vertexOut;
        // Three 32-bit words per instance give room for six 16-bit indices, 12 bytes either way.
        std::vector<uint32_t> indexOut;

        BillboardFixture()
            : instances(kInstances)
            , vertexOut(size_t(kInstances) * 4)
            , indexOut(size_t(kInstances) * 3)
        {
            data.vertices = corners;
            data.vertexCount = 4;
            data.indices = indices;
            data.indexCount = 6;
            for (uint32_t i = 0; i < kInstances; ++i)
            {
                instances[i].position[0] = float(i);
                // The mask keeps the low 24 bits; with 1,000 instances the value is simply i.
                instances[i].packed = i & 0xFFFFFF;
            }
        }
    };

    void BM_FillBillboardInstances(benchmark::State& state)
    {
        BillboardFixture fixture;
        for (auto _ : state)
        {
            FillBillboardInstances(fixture.vertexOut.data(), fixture.indexOut.data(), 0, &fixture.data, 1, fixture.instances.data(),
                BillboardFixture::kInstances * 8);
            benchmark::DoNotOptimize(fixture.vertexOut.data());
        }
        state.SetItemsProcessed(state.iterations() * BillboardFixture::kInstances);
    }
    BENCHMARK(BM_FillBillboardInstances);

    // The floor: copying as many bytes as the fill writes.
    void BM_MemcpyBillboardOutput(benchmark::State& state)
    {
        BillboardFixture fixture;
        // Separate sources of the same sizes as the outputs: 4,000 vertices and 3,000 index words.
        // Their contents do not matter to the copy.
        const std::vector<BillboardVertex> vertices(fixture.vertexOut.size());
        const std::vector<uint32_t> words(fixture.indexOut.size());
        for (auto _ : state)
        {
            std::memcpy(fixture.vertexOut.data(), vertices.data(), vertices.size() * sizeof(BillboardVertex));
            std::memcpy(fixture.indexOut.data(), words.data(), words.size() * sizeof(uint32_t));
            benchmark::DoNotOptimize(fixture.vertexOut.data());
        }
        state.SetItemsProcessed(state.iterations() * BillboardFixture::kInstances);
    }
    BENCHMARK(BM_MemcpyBillboardOutput);
}
