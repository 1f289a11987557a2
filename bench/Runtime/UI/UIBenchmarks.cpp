// The canvas batch build on the null device for 100, 1000 and 5000 quads: the main thread's share
// (scheduling only) and the whole build on 0 and 3 workers (fewer where the process may use fewer
// processors), beside one std::sort of the same keys
// plus a hand loop reading the same mesh and writing the same vertices; and the geometry job's vertex writing beside memcpy
// of its output bytes. The build runs over a canvas's render-data entries as Canvas::UpdateBatches
// hands them over after its sync.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/Support/BenchWorkers.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/UI/CanvasBatchBuild.h"
#include "Runtime/UI/CanvasGeometry.h"
#include "Runtime/UI/CanvasRenderData.h"

namespace
{
    struct Quads
    {
        SharedMeshData* meshData = nullptr;
        std::vector<UI::InstructionEntry> entries;
        int32_t vertices = 0;
        int32_t indices = 0;
    };

    void EnsureEnvironment()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterMeshClasses(registry);
        registry.BuildClassTables();
        registry.CallClassPostRegistration();
        SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    }

    SharedMeshData* QuadMesh()
    {
        static SharedMeshData* s_Mesh = nullptr;
        if (s_Mesh != nullptr)
            return s_Mesh;
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
        const Vector3f positions[4] = { Vector3f(0, 0, 0), Vector3f(0, 10, 0), Vector3f(10, 10, 0), Vector3f(10, 0, 0) };
        const uint16_t indices[6] = { 0, 1, 2, 2, 3, 0 };
        mesh->SetVertices(positions, 4);
        mesh->SetTriangles(indices, 6, 0, kMeshTriangles, Mesh::kIndicesAre16Bit);
        s_Mesh = mesh->AcquireSharedData();
        return s_Mesh;
    }

    // n quads on a grid, 12 units apart, in four materials: overlapping neighbours none, so the
    // sort merges by material.
    Quads MakeQuads(int32_t n)
    {
        EnsureEnvironment();
        Quads q;
        q.meshData = QuadMesh();
        q.entries.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i)
        {
            UI::InstructionEntry& e = q.entries[size_t(i)];
            const float x = float(i % 100) * 12.0f, y = float(i / 100) * 12.0f;
            e.ownIndex = i;
            e.drawCount = 1;
            e.materials[0] = 1 + i % 4;
            e.liveMaterials = 1;
            e.subMeshes[0].indexCount = 6;
            e.subMeshes[0].vertexCount = 4;
            e.meshData = q.meshData;
            e.matrix.SetPosition(Vector3f(x, y, 0));
            e.worldBoundsMin = Vector3f(x, y, 0);
            e.worldBoundsMax = Vector3f(x + 10, y + 10, 0);
            e.rectA = Vector4f(x, y, 0, 0);
            e.rectB = Vector4f(x + 10, y + 10, 0, 0);
        }
        q.vertices = 4 * n;
        q.indices = 6 * n;
        return q;
    }

    void UseWorkers(int32_t workers)
    {
        static int32_t s_Workers = -1;
        if (s_Workers == workers)
            return;
        if (JobSchedulerExists())
            DestroyJobScheduler();
        CreateJobScheduler(workers);
        s_Workers = workers;
    }

    // The main thread's share: scheduling the four jobs; the wait is outside the timing.
    void BM_CanvasBatchBuild_Schedule(benchmark::State& state)
    {
        const Quads q = MakeQuads(int32_t(state.range(0)));
        UseWorkers(int32_t(state.range(1)));
        UI::CanvasBatchData batchData;
        for (auto _ : state)
        {
            UI::ScheduleBatchBuild(batchData, int32_t(q.entries.size()), q.entries.data(), 1.0f, q.vertices, q.indices);
            state.PauseTiming();
            UI::WaitForBatchJobs(batchData);
            state.ResumeTiming();
        }
        UI::ReleaseBatchData(batchData);
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }

    // The whole build, scheduling to the geometry written.
    void BM_CanvasBatchBuild_Whole(benchmark::State& state)
    {
        const Quads q = MakeQuads(int32_t(state.range(0)));
        UseWorkers(int32_t(state.range(1)));
        UI::CanvasBatchData batchData;
        for (auto _ : state)
        {
            UI::ScheduleBatchBuild(batchData, int32_t(q.entries.size()), q.entries.data(), 1.0f, q.vertices, q.indices);
            UI::WaitForBatchJobs(batchData);
        }
        state.counters["commands"] = double(batchData.commands.size());
        UI::ReleaseBatchData(batchData);
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }

    // The UI vertex the build writes: position, normal, colour bytes, two uv sets, tangent.
    struct PeerVertex
    {
        float position[3];
        float normal[3];
        uint8_t color[4];
        float uv0[2];
        float uv1[2];
        float tangent[4];
    };
    static_assert(sizeof(PeerVertex) == UI::kUIVertexStride, "the peer writes the build's vertex");

    // The peer: one std::sort of the same (material, position) keys and a hand loop doing the
    // geometry's work on the same data: it reads each quad's mesh positions and indices, moves the
    // positions by the entry's matrix, turns the default normal and tangent by the matrix's
    // rotation (its columns over the first column's length), writes the white colour and empty uvs
    // of a mesh without those channels, and the indices shifted to the quad's place.
    void BM_CanvasBatchBuild_SortAndLoopPeer(benchmark::State& state)
    {
        const Quads q = MakeQuads(int32_t(state.range(0)));
        std::vector<uint64_t> keys(q.entries.size());
        std::vector<PeerVertex> vertices(size_t(q.vertices));
        std::vector<uint16_t> indices(size_t(q.indices));
        for (auto _ : state)
        {
            for (size_t i = 0; i < q.entries.size(); ++i)
                keys[i] = (uint64_t(uint32_t(q.entries[i].materials[0])) << 32) | uint32_t(i);
            std::sort(keys.begin(), keys.end());
            PeerVertex* out = vertices.data();
            uint16_t* index = indices.data();
            uint32_t firstVertex = 0;
            for (size_t k = 0; k < keys.size(); ++k)
            {
                const UI::InstructionEntry& e = q.entries[size_t(keys[k] & 0xFFFFFFFFu)];
                const VertexData& data = e.meshData->m_VertexData;
                uint32_t stride = 0;
                const uint8_t* positions = data.GetChannelIteratorIfFormat(kShaderChannelVertex, kChannelFormatFloat, 3, stride);
                const Matrix4x4f& m = e.matrix;
                const float length = std::sqrt(m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0));
                const float scale = length > 1e-6f ? length : 1.0f;
                for (uint32_t v = 0; v < e.subMeshes[0].vertexCount; ++v, ++out)
                {
                    const Vector3f p = m.MultiplyPoint3(Vector3f(reinterpret_cast<const float*>(positions + size_t(stride) * v)));
                    out->position[0] = p.x;
                    out->position[1] = p.y;
                    out->position[2] = p.z;
                    for (int row = 0; row < 3; ++row)
                    {
                        out->normal[row] = -m.Get(row, 2) / scale;
                        out->tangent[row] = m.Get(row, 0) / scale;
                    }
                    out->tangent[3] = -1.0f;
                    std::memset(out->color, 0xFF, sizeof(out->color));
                    out->uv0[0] = out->uv0[1] = out->uv1[0] = out->uv1[1] = 0.0f;
                }
                const uint16_t* source = reinterpret_cast<const uint16_t*>(e.meshData->m_IndexBuffer.data());
                for (uint32_t i = 0; i < e.subMeshes[0].indexCount; ++i)
                    *index++ = uint16_t(source[i] + firstVertex);
                firstVertex += e.subMeshes[0].vertexCount;
            }
            benchmark::DoNotOptimize(vertices.data());
            benchmark::DoNotOptimize(indices.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }

    std::vector<UI::GeometryRecord> MakeRecords(const Quads& q)
    {
        std::vector<UI::GeometryRecord> records(q.entries.size());
        for (size_t i = 0; i < records.size(); ++i)
        {
            UI::GeometryRecord& r = records[i];
            r.meshData = q.meshData;
            r.vertexCount = 4;
            r.indexCount = 6;
            r.matrix = q.entries[i].matrix;
            r.color = ColorRGBAf(1, 1, 1, 1);
            r.batchFirstVertex = 0;
            r.emit = 1;
        }
        return records;
    }

    // The geometry job's writing of the vertices and indices of n quads, in vertices a second.
    void BM_CanvasGeometryWrite(benchmark::State& state)
    {
        const Quads q = MakeQuads(int32_t(state.range(0)));
        const std::vector<UI::GeometryRecord> records = MakeRecords(q);
        std::vector<uint8_t> vertices(size_t(q.vertices) * UI::kUIVertexStride);
        std::vector<uint8_t> indices(size_t(q.indices) * 2);
        for (auto _ : state)
        {
            UI::WriteGeometryRecords(records.data(), int32_t(records.size()), false, vertices.data(), vertices.size(), indices.data(),
                indices.size());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * q.vertices);
        state.SetBytesProcessed(state.iterations() * int64_t(vertices.size() + indices.size()));
    }

    // The peer: memcpy of the same output bytes.
    void BM_CanvasGeometryWrite_MemcpyPeer(benchmark::State& state)
    {
        const Quads q = MakeQuads(int32_t(state.range(0)));
        std::vector<uint8_t> source(size_t(q.vertices) * UI::kUIVertexStride + size_t(q.indices) * 2, 1);
        std::vector<uint8_t> target(source.size());
        for (auto _ : state)
        {
            std::memcpy(target.data(), source.data(), source.size());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * q.vertices);
        state.SetBytesProcessed(state.iterations() * int64_t(source.size()));
    }
}

BENCHMARK(BM_CanvasBatchBuild_Schedule)->ArgsProduct({ { 100, 1000, 5000 }, BenchWorkerCounts({ 0, 3 }) })->UseRealTime();
BENCHMARK(BM_CanvasBatchBuild_Whole)->ArgsProduct({ { 100, 1000, 5000 }, BenchWorkerCounts({ 0, 3 }) })->UseRealTime();
BENCHMARK(BM_CanvasBatchBuild_SortAndLoopPeer)->Arg(100)->Arg(1000)->Arg(5000);
BENCHMARK(BM_CanvasGeometryWrite)->Arg(1000)->Arg(5000);
BENCHMARK(BM_CanvasGeometryWrite_MemcpyPeer)->Arg(1000)->Arg(5000);
