// A whole mesh of 4,096 vertices (position, colour, one texture coordinate) drawn through the
// dynamic-buffer path of the immediate mesh draw on the null device, beside a memcpy of the same
// vertex and index bytes into a preallocated buffer (the copy the path cannot avoid).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Vertex/ChannelLayout.h"

namespace
{
    // 4096 vertices form a grid of 64 by 64, the width the loops in MakeGridMesh use as a literal.
    // The two have to change together.
    constexpr uint32_t kVertices = 4096;
    constexpr uint32_t kMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    // 24 bytes per vertex: 12 for the position, 4 for the colour and 8 for the two texture
    // coordinate floats. A channel added to kMask changes this figure too.
    constexpr size_t kVertexBytes = kVertices * 24;

    // A renderer id without mesh buffers of its own: the draw takes the dynamic-buffer path.
    class ChunkDrawDevice : public NullGfxDevice
    {
    public:
        ChunkDrawDevice() { SetRenderer(0); }
    };

    // A grid of quads over the mesh's vertices, two triangles each.
    Mesh* MakeGridMesh(std::vector<uint16_t>& indices)
    {
        // Both benchmarks come through here, and the registration and device setup must happen
        // once per process. It has to precede Object::Produce below, which needs the Mesh class to
        // be registered.
        static bool s_Registered = false;
        if (!s_Registered)
        {
            s_Registered = true;
            ClassRegistry& registry = ClassRegistry::Get();
            RegisterMeshClasses(registry);
            registry.BuildClassTables();
            registry.CallClassPostRegistration();
            SetGfxDevice(ORVIX_NEW(ChunkDrawDevice, kMemGfxDevice)());
        }
        std::vector<Vector3f> positions(kVertices);
        std::vector<ColorRGBA32> colors(kVertices);
        std::vector<float> uvs(kVertices * 2);
        // The column is v % 64 and the row v / 64, so vertex 130 sits at (2, 2) with texture
        // coordinates 2/63. Dividing by 63 makes the last column and row land exactly on 1.
        for (uint32_t v = 0; v < kVertices; ++v)
        {
            positions[v] = Vector3f(float(v % 64), float(v / 64), 0.0f);
            colors[v] = ColorRGBA32(uint8_t(v), uint8_t(v >> 8), 128, 255);
            uvs[v * 2] = float(v % 64) / 63.0f;
            uvs[v * 2 + 1] = float(v / 64) / 63.0f;
        }
        indices.clear();
        // The last row and column start no quad, which leaves 63 * 63 = 3969 quads and 23814
        // indices. The highest index is 4095, so 16 bits are enough.
        for (uint32_t y = 0; y + 1 < 64; ++y)
            for (uint32_t x = 0; x + 1 < 64; ++x)
            {
                // The corners of the first quad are a = 0, b = 1, c = 64 and d = 65, giving
                // triangles 0,1,64 and 1,65,64. They share the edge b-c and have the same winding.
                const uint16_t a = uint16_t(y * 64 + x), b = uint16_t(a + 1), c = uint16_t(a + 64), d = uint16_t(c + 1);
                indices.insert(indices.end(), { a, b, c, b, d, c });
            }
        // The caller owns the mesh and releases it with DestroySingleObject. The index list goes
        // back through the parameter because both benchmarks need its size.
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
        mesh->SetVertices(positions.data(), kVertices);
        mesh->SetColors32(colors.data(), kVertices);
        mesh->SetUV(0, uvs.data(), 2, kVertices);
        mesh->SetSubMeshCount(1, false);
        mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kMeshTriangles, Mesh::kIndicesAre16Bit);
        return mesh;
    }

    void BM_DrawMeshImmediate_Orvix(benchmark::State& state)
    {
        std::vector<uint16_t> indices;
        Mesh* mesh = MakeGridMesh(indices);
        GfxDevice& device = GetGfxDevice();
        VertexChannelBindings channels;
        // The three bound channels are the same three that kMask names, and they have to stay in
        // step.
        channels.Bind(kShaderChannelVertex, 0);
        channels.Bind(kShaderChannelColor, 1);
        channels.Bind(kShaderChannelTexCoord0, 2);
        for (auto _ : state)
        {
            DrawMeshImmediate(GetGfxDevice(), channels, *mesh, kMask);
            // The recycle runs once per draw and is timed with it.
            device.RecycleDynamicVBO();
        }
        // One iteration counts 98304 vertex bytes plus 23814 * 2 = 47628 index bytes, 145932 in
        // total. The memcpy side reports the same sum, so the two throughputs compare directly.
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kVertexBytes + indices.size() * 2));
        DestroySingleObject(mesh);
    }

    void BM_DrawMeshImmediate_Memcpy(benchmark::State& state)
    {
        std::vector<uint16_t> indices;
        // Needed just for the index list it fills. The vertex bytes are a constant pattern, since
        // the cost of a memcpy does not depend on the values.
        Mesh* mesh = MakeGridMesh(indices);
        std::vector<uint8_t> vertexSource(kVertexBytes, 7), vertexTarget(kVertexBytes);
        std::vector<uint16_t> indexTarget(indices.size());
        for (auto _ : state)
        {
            std::memcpy(vertexTarget.data(), vertexSource.data(), kVertexBytes);
            std::memcpy(indexTarget.data(), indices.data(), indices.size() * 2);
            // Makes the compiler treat memory as observed, so that the copies are not dropped as
            // unused.
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kVertexBytes + indices.size() * 2));
        DestroySingleObject(mesh);
    }
}

BENCHMARK(BM_DrawMeshImmediate_Orvix);
BENCHMARK(BM_DrawMeshImmediate_Memcpy);
