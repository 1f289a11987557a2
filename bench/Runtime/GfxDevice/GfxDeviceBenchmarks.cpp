// Per-frame geometry on the null device: dynamic-VBO chunks got, filled and released, and
// immediate-mode vertices, each in bytes per second beside a memcpy of the same bytes; dynamic
// batching of 1,000 small mesh parts beside a plain glm loop transforming the same vertices.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"

namespace
{
    enum
    {
        kChunkStride = 32,
        kChunkVertices = 2048,
        kChunkIndices = 3072,
        // Indices take two bytes each: 32 * 2048 + 3072 * 2 = 65,536 + 6,144 = 71,680 bytes per
        // chunk.
        kChunkBytes = kChunkStride * kChunkVertices + kChunkIndices * 2,
    };

    void BM_DynamicVBOChunk_Orvix(benchmark::State& state)
    {
        ResetGraphicsCaps();
        NullGfxDevice device;
        DynamicVBO& vbo = device.GetDynamicVBO();
        std::vector<uint8_t> source(kChunkBytes, 0x5A);
        for (auto _ : state)
        {
            DynamicVBOChunkHandle chunk;
            // The handle's pointers are used only when this call succeeds. After SkipWithError the
            // loop has to be left explicitly, hence the break.
            if (!vbo.GetChunk(kChunkStride, kChunkVertices, kChunkIndices, kPrimitiveTriangles, chunk))
            {
                state.SkipWithError("no chunk");
                break;
            }
            std::memcpy(chunk.vertexData, source.data(), kChunkStride * kChunkVertices);
            // The index copy reads from the start of the same filler as the vertices. As 16-bit
            // indices the bytes give 0x5A5A = 23,130, beyond the 2,048 vertices, which has no
            // effect here because the chunk is released without being drawn.
            std::memcpy(chunk.indexData, source.data(), kChunkIndices * 2);
            // The counts handed back equal the counts requested, so the whole chunk is reported as
            // used.
            vbo.ReleaseChunk(chunk, kChunkVertices, kChunkIndices);
            benchmark::DoNotOptimize(chunk.chunk);
            // Each iteration plays one frame: get, fill, release, recycle. Recycling inside the
            // loop keeps chunks from accumulating over the run, and its cost is part of the
            // result.
            vbo.RecycleFrame();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * kChunkBytes);
    }
    BENCHMARK(BM_DynamicVBOChunk_Orvix);

    void BM_DynamicVBOChunk_Memcpy(benchmark::State& state)
    {
        std::vector<uint8_t> source(kChunkBytes, 0x5A);
        std::vector<uint8_t> destination(kChunkBytes);
        for (auto _ : state)
        {
            // One copy moves the same 71,680 bytes that the chunk benchmark writes in two copies.
            std::memcpy(destination.data(), source.data(), kChunkBytes);
            benchmark::DoNotOptimize(destination.data());
            // Together with the line above, this makes the compiler treat the copied bytes as
            // observed, so the copy is carried out in every iteration.
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * kChunkBytes);
    }
    BENCHMARK(BM_DynamicVBOChunk_Memcpy);

    // 768 * 4 = 3,072 vertices form 1,024 whole triangles. At 88 bytes each, one iteration counts
    // as 270,336 bytes.
    enum { kImmediateVertices = 768 * 4, kImmediateStride = 88 };

    void BM_ImmediateVertices_Orvix(benchmark::State& state)
    {
        ResetGraphicsCaps();
        NullGfxDevice device;
        for (auto _ : state)
        {
            device.ImmediateBegin(kPrimitiveTriangles, nullptr);
            for (int32_t i = 0; i < kImmediateVertices; ++i)
            {
                // The colour is passed again before each vertex, although it does not change, so
                // the per-call cost of both functions is measured.
                device.ImmediateColor(1.0f, 0.5f, 0.25f, 1.0f);
                device.ImmediateVertex(float(i), 1.0f, 2.0f);
            }
            device.ImmediateEnd();
        }
        // The loop passes seven floats, or 28 bytes, per vertex, but the rate counts the full
        // 88-byte stride. The memcpy variant moves that same total, so the two rates compare.
        state.SetBytesProcessed(int64_t(state.iterations()) * kImmediateVertices * kImmediateStride);
    }
    BENCHMARK(BM_ImmediateVertices_Orvix);

    void BM_ImmediateVertices_Memcpy(benchmark::State& state)
    {
        std::vector<uint8_t> source(size_t(kImmediateVertices) * kImmediateStride, 0x3C);
        std::vector<uint8_t> destination(source.size());
        for (auto _ : state)
        {
            std::memcpy(destination.data(), source.data(), source.size());
            benchmark::DoNotOptimize(destination.data());
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
    }
    BENCHMARK(BM_ImmediateVertices_Memcpy);

    // A small mesh part: 24 vertices of position, normal and texture coordinate, 36 indices.
    struct PartVertex
    {
        // The layout in BM_DynamicBatching_Orvix depends on this field order: position at byte 0,
        // normal at 12, texture coordinate at 24, 32 bytes in all. A change here has to be
        // repeated there.
        float position[3];
        float normal[3];
        float uv[2];
    };
    // One batch holds 24,000 vertices and 36,000 indices. The vertex total has to stay within
    // 65,536, because the glm loop writes rebased indices as 16-bit values.
    enum { kParts = 1000, kPartVertices = 24, kPartIndices = 36 };

    // Input shared by both batching benchmarks, so they transform the same vertices by the same
    // matrices. All parts use one mesh and differ only in their matrix.
    struct BatchScene
    {
        std::vector<PartVertex> vertices;
        std::vector<uint16_t> indices;
        std::vector<Matrix4x4f> matrices;

        BatchScene() : vertices(kPartVertices), indices(kPartIndices), matrices(kParts)
        {
            for (int32_t v = 0; v < kPartVertices; ++v)
                vertices[size_t(v)] = PartVertex{ { float(v), 1.0f, 2.0f }, { 0.0f, 1.0f, 0.0f }, { 0.5f, 0.5f } };
            // The indices run from 0 to 23 and then from 0 to 11, so each stays inside the part's
            // 24 vertices.
            for (int32_t i = 0; i < kPartIndices; ++i)
                indices[size_t(i)] = uint16_t(i % kPartVertices);
            // The parts differ by translation only; part 3 is moved by (3, 0, 1.5).
            for (int32_t p = 0; p < kParts; ++p)
                matrices[size_t(p)].SetTranslate(Vector3f(float(p), 0.0f, float(p) * 0.5f));
        }
    };

    void BM_DynamicBatching_Orvix(benchmark::State& state)
    {
        ResetGraphicsCaps();
        NullGfxDevice device;
        BatchScene scene;
        VertexChannelsLayout layout = {};
        // The second number is the byte offset inside PartVertex and the last is the number of
        // floats. Channels not set here keep the zeros from the initialiser.
        layout.channels[kShaderChannelVertex] = ChannelInfo{ 0, 0, kChannelFormatFloat, 3 };
        layout.channels[kShaderChannelNormal] = ChannelInfo{ 0, 12, kChannelFormatFloat, 3 };
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{ 0, 24, kChannelFormatFloat, 2 };
        const uint32_t mask = GetChannelMask(layout);
        const VertexChannelBindings channels;
        for (auto _ : state)
        {
            // The limits cover all thousand parts together and are given before the first part is
            // added, so a larger scene needs larger limits here too.
            if (!device.BeginDynamicBatching(channels, mask, sizeof(PartVertex), nullptr, kParts * kPartVertices,
                    kParts * kPartIndices, kPrimitiveTriangles))
            {
                state.SkipWithError("no batch");
                break;
            }
            // Matrix, layout, vertices and indices are passed by address, so the scene and the
            // layout must outlive the call.
            for (const Matrix4x4f& matrix : scene.matrices)
                device.DynamicBatchMeshPart(DynamicBatchMeshPart{ &matrix, &layout, scene.vertices.data(), kPartVertices,
                    scene.indices.data(), kPartIndices, 0 });
            device.EndDynamicBatching(0);
            // Recycles the dynamic buffer after each batch, so one iteration stands for one frame
            // here too.
            device.RecycleDynamicVBO();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kParts * kPartVertices);
    }
    BENCHMARK(BM_DynamicBatching_Orvix);

    void BM_DynamicBatching_GlmLoop(benchmark::State& state)
    {
        BatchScene scene;
        std::vector<glm::mat4> matrices(kParts);
        // glm reads sixteen floats in column order, so the loop below multiplies by the same
        // translations that the device receives.
        for (int32_t p = 0; p < kParts; ++p)
            matrices[size_t(p)] = glm::make_mat4(scene.matrices[size_t(p)].m_Data);
        // The output is allocated once and overwritten in each iteration, so allocation is not
        // timed.
        std::vector<PartVertex> out(size_t(kParts) * kPartVertices);
        std::vector<uint16_t> outIndices(size_t(kParts) * kPartIndices);
        for (auto _ : state)
        {
            PartVertex* write = out.data();
            uint16_t* indexWrite = outIndices.data();
            for (int32_t p = 0; p < kParts; ++p)
            {
                const glm::mat4& m = matrices[size_t(p)];
                for (const PartVertex& v : scene.vertices)
                {
                    // With w = 1 the translation applies: vertex 5 of part 3 goes from (5, 1, 2)
                    // to (8, 1, 3.5).
                    const glm::vec4 position = m * glm::vec4(v.position[0], v.position[1], v.position[2], 1.0f);
                    // With w = 0 the translation drops out, so a normal of (0, 1, 0) stays as it
                    // is.
                    const glm::vec4 normal = m * glm::vec4(v.normal[0], v.normal[1], v.normal[2], 0.0f);
                    *write++ = PartVertex{ { position.x, position.y, position.z }, { normal.x, normal.y, normal.z }, { v.uv[0], v.uv[1] } };
                }
                // Indices are rebased to the part's first vertex in the merged output: index 5 of
                // part 2 becomes 5 + 2 * 24 = 53. The largest is 23 + 999 * 24 = 23,999, which
                // fits in 16 bits.
                for (uint16_t index : scene.indices)
                    *indexWrite++ = uint16_t(index + p * kPartVertices);
            }
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * kParts * kPartVertices);
    }
    BENCHMARK(BM_DynamicBatching_GlmLoop);
}
