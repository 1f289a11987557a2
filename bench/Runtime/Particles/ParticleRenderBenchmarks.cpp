// The particle renderer, each beside its peer in one run: writing a chunk of 5,333 billboard,
// stretched and mesh particles beside a memcpy of their 208 bytes each (the bandwidth floor); the
// batched draw of 100 renderers of 50 particles beside 100 single draws; and the sort of 1,000,
// 10,000 and 50,000 particles by distance beside an index sort followed by a gathering copy of
// every array.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemGeometry.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "tests/Runtime/Particles/ParticleTestWorld.h"

namespace
{
    // Fills particle buffers with repeatable values and times three stages of rendering: writing
    // vertices, drawing many small systems and sorting. Fill puts the particles at z from -5 down
    // to about -35, in front of the identity view that Camera returns. WriteQuads writes into a
    // plain vector, whereas the mesh and draw cases go through a null device, which DeviceScope
    // must install before Camera is called. Those cases recycle the dynamic buffer once per
    // iteration, within the timed part.
    void Fill(ParticleSystemParticles& ps, size_t count)
    {
        ps.SetParticleCount(count);
        for (size_t i = 0; i < count; ++i)
        {
            const float f = float(i);
            ps.position[i] = Vector3f(std::fmod(f * 0.37f, 20.0f) - 10.0f, std::fmod(f * 0.11f, 8.0f), -5.0f - std::fmod(f * 0.23f, 30.0f));
            ps.velocity[i] = Vector3f(1.0f, std::fmod(f, 3.0f), 0.5f);
            ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            ps.rotation[i] = f * 0.01f;
            ps.size[i] = 0.5f;
            ps.color[i] = ColorRGBA32(255, 128, 64, 255);
            ps.randomSeed[i] = uint32_t(i * 2654435761u);
            ps.age[i] = std::fmod(f, 100.0f);
            ps.inverseStartLifetime[i] = 1.0f;
        }
    }

    // Reads the current device at the time of the call, so a case that draws through the device
    // needs a live DeviceScope first. The timed loops call this afresh, which makes its small cost
    // part of the result.
    ParticleCameraView Camera()
    {
        ParticleCameraView camera;
        camera.device = GetGfxDevicePtr();
        camera.view.SetIdentity();
        camera.nearClip = 0.3f;
        camera.viewportWidth = 0.35f;
        return camera;
    }

    // Ties the global device to a scope. Declare it before the objects that use the device:
    // destruction runs in reverse order, so the device then goes last.
    struct DeviceScope
    {
        DeviceScope() { SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)()); }
        ~DeviceScope() { DestroyGfxDevice(); }
    };

    // Shared by the billboard and stretched cases, which differ in the render mode alone. Null
    // channel bindings together with a vertex pointer send the output to the local buffer, so no
    // DeviceScope is created here.
    void WriteQuads(benchmark::State& state, int32_t mode)
    {
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("bench");
        ParticleSystemRenderer& renderer = *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
        renderer.m_RenderMode = mode;
        Fill(system.GetParticles(), kMaxParticlesPerChunk);
        // Four vertices per particle for a full chunk, the largest count these cases write.
        std::vector<ParticleVertex> vertices(kMaxParticlesPerChunk * 4);
        for (auto _ : state)
        {
            RenderParticles(system, renderer, Camera(), nullptr, vertices.data());
            benchmark::DoNotOptimize(vertices.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kMaxParticlesPerChunk));
        // Counts the vertex bytes written, so the byte rate can be set against that of the memcpy
        // case.
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kMaxParticlesPerChunk * sizeof(ParticleVertex) * 4));
    }

    void BM_Write5333_Billboards(benchmark::State& state)
    {
        WriteQuads(state, kParticleRenderBillboard);
    }
    BENCHMARK(BM_Write5333_Billboards)->Unit(benchmark::kMicrosecond);

    void BM_Write5333_Stretched(benchmark::State& state)
    {
        WriteQuads(state, kParticleRenderStretched);
    }
    BENCHMARK(BM_Write5333_Stretched)->Unit(benchmark::kMicrosecond);

    // Four-vertex quads as meshes, through the device's indexed chunks.
    void BM_Write5333_MeshParticles(benchmark::State& state)
    {
        DeviceScope device;
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("bench");
        ParticleSystemRenderer& renderer = *system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
        // Produced by hand rather than by the test world, so this function also destroys it, after
        // the last draw.
        Mesh* quad = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
        BuildSampleMesh(*quad, kMeshSampleQuad);
        renderer.m_Mesh[0] = PPtr<Mesh>(quad);
        renderer.m_RenderMode = kParticleRenderMesh;
        // Called once the mesh and the render mode are set, so that the cache is built from this
        // quad.
        renderer.RebuildMeshCache();
        Fill(system.GetParticles(), kMaxParticlesPerChunk);
        VertexChannelBindings channels;
        channels.sourceMask = kParticleQuadChannels;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize(RenderParticles(system, renderer, Camera(), &channels, nullptr));
            // Releases the dynamic buffer space used by the draw, so that iterations do not pile
            // up in it.
            GetGfxDevice().RecycleDynamicVBO();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kMaxParticlesPerChunk));
        DestroySingleObject(quad);
    }
    BENCHMARK(BM_Write5333_MeshParticles)->Unit(benchmark::kMicrosecond);

    void BM_Write5333_MemcpyFloor(benchmark::State& state)
    {
        // 208 bytes per particle is four vertices of 52 bytes. The figure is written out here, so
        // it has to follow any change in the size of ParticleVertex.
        const size_t bytes = kMaxParticlesPerChunk * 208;
        std::vector<uint8_t> source(bytes, 7), destination(bytes);
        for (auto _ : state)
        {
            std::memcpy(destination.data(), source.data(), bytes);
            benchmark::DoNotOptimize(destination.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kMaxParticlesPerChunk));
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    }
    BENCHMARK(BM_Write5333_MemcpyFloor)->Unit(benchmark::kMicrosecond);

    // One hundred systems of 50 particles with a render node for each. The device is the first
    // member and is thus destroyed after the world whose systems were drawn with it. The nodes
    // borrow renderers that belong to the world's objects.
    struct Renderers
    {
        DeviceScope device;
        ParticleTestWorld world;
        std::vector<BatchedRenderNode> nodes;
        VertexChannelBindings channels;

        Renderers()
        {
            channels.sourceMask = kParticleQuadChannels;
            for (int i = 0; i < 100; ++i)
            {
                ParticleSystem& system = world.MakeSystem("bench");
                Fill(system.GetParticles(), 50);
                BatchedRenderNode node;
                // Identity transforms and equal subset and flag values leave the nodes alike apart
                // from their renderer.
                node.worldMatrix.SetIdentity();
                node.renderer = system.GetGameObject().QueryComponent<ParticleSystemRenderer>();
                node.subsetIndex = 0;
                node.transformFlags = 0;
                nodes.push_back(node);
            }
        }
    };

    void BM_Draw100x50_Batched(benchmark::State& state)
    {
        Renderers renderers;
        for (auto _ : state)
        {
            // Passes the 100 nodes in one call, whereas the single case makes one RenderParticles
            // call per node.
            ParticleSystemRenderer::RenderMultiple(renderers.nodes.data(), int32_t(renderers.nodes.size()), renderers.channels, Camera());
            GetGfxDevice().RecycleDynamicVBO();
        }
        // 100 renderers times 50 particles; the single case uses the same figure.
        state.SetItemsProcessed(int64_t(state.iterations()) * 5000);
    }
    BENCHMARK(BM_Draw100x50_Batched)->Unit(benchmark::kMicrosecond);

    void BM_Draw100x50_Single(benchmark::State& state)
    {
        Renderers renderers;
        for (auto _ : state)
        {
            for (const BatchedRenderNode& node : renderers.nodes)
            {
                // The downcast is unchecked. It holds because the constructor of Renderers stores
                // nothing but ParticleSystemRenderer components in the nodes.
                ParticleSystemRenderer& renderer = static_cast<ParticleSystemRenderer&>(static_cast<Renderer&>(*node.renderer));
                RenderParticles(*renderer.GetGameObject().QueryComponent<ParticleSystem>(), renderer, Camera(), &renderers.channels, nullptr);
            }
            // Recycled once after the 100 draws, not after each, so both draw cases pay for it
            // equally often.
            GetGfxDevice().RecycleDynamicVBO();
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * 5000);
    }
    BENCHMARK(BM_Draw100x50_Single)->Unit(benchmark::kMicrosecond);

    // Sorting reorders the buffer, so each iteration starts from the same unsorted copy.
    void BM_Sort_ByDistance(benchmark::State& state)
    {
        const size_t count = size_t(state.range(0));
        ParticleSystemParticles ps;
        Matrix4x4f identity;
        identity.SetIdentity();
        for (auto _ : state)
        {
            // Keeps the refill out of the measurement. Pausing and resuming has a cost of its own,
            // which weighs most on the smallest count.
            state.PauseTiming();
            Fill(ps, count);
            state.ResumeTiming();
            SortParticles(identity, identity, ps, 1, nullptr);
            benchmark::DoNotOptimize(ps.position.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    }
    BENCHMARK(BM_Sort_ByDistance)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

    // The peer: sort an index array by the same keys, then gather every array into a second buffer.
    void BM_Sort_IndexSortAndGather(benchmark::State& state)
    {
        // The source buffer is only read and the result goes to gathered, so one Fill before the
        // loop is enough and the timer need not be paused.
        const size_t count = size_t(state.range(0));
        ParticleSystemParticles ps, gathered;
        Fill(ps, count);
        gathered.SetParticleCount(count);
        std::vector<uint32_t> order(count);
        std::vector<float> keys(count);
        for (auto _ : state)
        {
            for (size_t i = 0; i < count; ++i)
                keys[i] = std::min(ps.position[i].z, -1.1920929e-7f);
            // Resets the order in each iteration; otherwise the sort would start from the sorted
            // result of the previous one.
            std::iota(order.begin(), order.end(), 0u);
            // Ascending keys put the most negative z first, so a particle at -30 comes before one
            // at -5, which is back to front for the identity view. Equal keys may end up in either
            // order.
            std::sort(order.begin(), order.end(), [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
            // Writes element order[k] of the source to place k. The two arrays must be different,
            // as gathering in place would overwrite elements still to be read.
            auto gather = [&order, count](auto& to, const auto& from) {
                for (size_t k = 0; k < count; ++k)
                    to[k] = from[order[k]];
            };
            // Covers the same nine arrays that Fill writes. An array added to Fill needs a line
            // here too, or the peer would move less data per particle.
            gather(gathered.position, ps.position);
            gather(gathered.velocity, ps.velocity);
            gather(gathered.animatedVelocity, ps.animatedVelocity);
            gather(gathered.rotation, ps.rotation);
            gather(gathered.size, ps.size);
            gather(gathered.color, ps.color);
            gather(gathered.randomSeed, ps.randomSeed);
            gather(gathered.age, ps.age);
            gather(gathered.inverseStartLifetime, ps.inverseStartLifetime);
            benchmark::DoNotOptimize(gathered.position.data());
        }
        state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
    }
    BENCHMARK(BM_Sort_IndexSortAndGather)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
}
