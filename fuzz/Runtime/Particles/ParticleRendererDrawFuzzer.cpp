// Fuzz target: arbitrary bytes read as a particle renderer (native, byte-swapped and converting reads,
// laid out as ObjectReadFuzzing.h says) whose first two mesh slots are given hostile meshes shaped by
// the input's tail (indices that may name vertices the mesh does not have, strips, damaged indices),
// the other two left as read. The mesh cache is rebuilt and a system of particles taken from the
// input is drawn: the quad modes into memory, mesh mode through the null device's dynamic buffer. The
// draw must write one quad per particle, and the cache must hold only meshes whose index copies stay
// within their vertices.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemGeometry.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Vertex/ChannelLayout.h"
#include "fuzz/Runtime/Particles/ParticleFuzzMesh.h"
#include "fuzz/Support/FuzzStartup.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    ObjectReadFuzzing<ParticleSystemRenderer>* s_Fuzzing = nullptr;
    const uint8_t* s_Input = nullptr;
    size_t s_InputSize = 0;

    void Require(bool condition)
    {
        if (!condition)
            __builtin_trap();
    }

    float FloatAt(size_t index)
    {
        float value = 0.0f;
        if (s_InputSize >= sizeof(value))
            std::memcpy(&value, s_Input + (index * 7) % (s_InputSize - sizeof(value) + 1), sizeof(value));
        return value;
    }

    // Up to 64 particles, every value read from the input (NaN and infinities included).
    void FillParticles(ParticleSystem& system)
    {
        ParticleSystemParticles& ps = system.GetParticles();
        const size_t count = std::min<size_t>(s_InputSize / 8, 64);
        ps.SetParticleCount(count);
        for (size_t i = 0; i < count; ++i)
        {
            ps.position[i] = Vector3f(FloatAt(i * 11), FloatAt(i * 11 + 1), FloatAt(i * 11 + 2));
            ps.velocity[i] = Vector3f(FloatAt(i * 11 + 3), FloatAt(i * 11 + 4), 0.0f);
            ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, FloatAt(i * 11 + 5));
            ps.rotation[i] = FloatAt(i * 11 + 6);
            ps.size[i] = FloatAt(i * 11 + 7);
            ps.age[i] = FloatAt(i * 11 + 8);
            ps.inverseStartLifetime[i] = 1.0f;
            ps.randomSeed[i] = uint32_t(i * 2654435761u) ^ s_Input[i % s_InputSize];
            ps.color[i] = ColorRGBA32(s_Input[i % s_InputSize], 128, 64, 255);
        }
        UVModule& uv = system.GetUVModule();
        uv.SetEnabled((s_Input[0] & 4) != 0);
        uv.tilesX = 1 + s_Input[s_InputSize / 2] % 8;
        uv.tilesY = 1 + s_Input[s_InputSize / 3] % 8;
        uv.animationType = s_Input[s_InputSize / 4] & 1;
        uv.frameOverTime.SetScalar(std::fabs(FloatAt(3)) <= 1.0f ? std::fabs(FloatAt(3)) : 0.5f);
        uv.frameOverTime.BuildCurves();
    }

    void Draw(ParticleSystemRenderer& renderer, uint32_t)
    {
        Mesh* meshes[2] = {};
        for (int slot = 0; slot < 2; ++slot)
        {
            meshes[slot] = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
            ShapeParticleFuzzMesh(*meshes[slot], s_Input, s_InputSize - size_t(slot) * std::min<size_t>(s_InputSize, 5));
            renderer.m_Mesh[slot] = PPtr<Mesh>(meshes[slot]);
        }
        renderer.RebuildMeshCache();
        for (int slot = 0; slot < ParticleSystemRenderer::kMeshCount; ++slot)
        {
            const Mesh* mesh = renderer.GetCachedMesh(slot);
            if (mesh == nullptr)
                continue;
            for (uint16_t index : renderer.GetCachedMeshIndices(slot))
                Require(index < mesh->GetVertexCount());
        }

        ParticleSystem system(kMemBaseObject);
        FillParticles(system);
        const size_t count = system.GetParticleCount();
        ParticleCameraView camera;
        camera.view.SetIdentity();
        camera.orthographic = (s_Input[0] & 8) != 0;
        camera.nearClip = FloatAt(5);
        camera.viewportWidth = FloatAt(6);
        camera.velocity = Vector3f(FloatAt(7), 0.0f, 0.0f);
        std::vector<ParticleVertex> vertices(count * 4);
        VertexChannelBindings channels;
        channels.sourceMask = (s_Input[0] & 16) != 0 ? 0xFFu : kParticleQuadChannels;
        const size_t written = RenderParticles(system, renderer, camera, &channels, vertices.data());
        if (renderer.m_RenderMode >= kParticleRenderBillboard && renderer.m_RenderMode <= kParticleRenderVerticalBillboard)
            Require(written == count);
        else
            Require(written <= count);
        for (Mesh* mesh : meshes)
            DestroySingleObject(mesh);
    }

    void WriteParticleRendererDrawSeeds(FuzzSeedWriter& writer)
    {
        ParticleSystemRenderer renderer(kMemBaseObject);
        for (int32_t mode = kParticleRenderBillboard; mode <= kParticleRenderMesh; ++mode)
        {
            renderer.m_RenderMode = mode;
            renderer.m_SortMode = mode % 4;
            std::vector<uint8_t> bytes = { uint8_t(mode * 5) };
            const std::vector<uint8_t> stream = WriteObjectStream(renderer, false);
            bytes.insert(bytes.end(), stream.begin(), stream.end());
            // A tail that shapes a mesh of a few triangles.
            for (int i = 0; i < 96; ++i)
                bytes.push_back(uint8_t(i * 37 + mode));
            writer.Add("mode-" + std::to_string(mode), bytes);
        }
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The meshes the renderers draw are made as objects: their class is registered.
    StartClassFuzzing(&RegisterMeshClasses);
    SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    static ObjectReadFuzzing<ParticleSystemRenderer> fuzzing;
    s_Fuzzing = &fuzzing;
    WriteFuzzSeedsIfAsked(argc, argv, WriteParticleRendererDrawSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16)
        return 0;
    s_Input = data;
    s_InputSize = size;
    s_Fuzzing->Read(data, size, &Draw);
    return 0;
}
