// Mesh particles: the source records over each cached mesh's channels, the vertex layout of the
// pass's channels, the batches and the per-particle writers.
#include "Runtime/Particles/ParticleMeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemGeometry.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Vertex/VertexData.h"
#include "Runtime/Vertex/VertexFormat.h"

namespace
{
    constexpr uint32_t kMeshChoiceSalt = 0xBC524E5Fu;
    constexpr int kTexCoordSets = 4;

    const float kZeroFloats[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    const uint8_t kWhite[4] = { 255, 255, 255, 255 };

    // Bit flags: 1 is the normal and 2 the tangent. A tangent is never written without a normal,
    // so 2 alone has no name and ChooseWriter rejects it.
    enum NormalTangentChoice
    {
        kNeither = 0,
        kNormalOnly = 1,
        kNormalAndTangent = 3,
    };

    // A strided view of one vertex channel that owns nothing. A stride of 0 repeats the first
    // element for every vertex.
    struct ChannelSource
    {
        const uint8_t* data = nullptr;
        uint32_t stride = 0;

        const float* Floats(uint32_t v) const { return reinterpret_cast<const float*>(data + size_t(v) * stride); }
    };

    // Gathers one mesh's channels and indices as pointers into storage held elsewhere, so the mesh
    // and its index list must stay unchanged until the draw has finished.
    struct MeshSource
    {
        ChannelSource position;
        ChannelSource normal;
        ChannelSource tangent;
        ChannelSource color;
        ChannelSource uv[kTexCoordSets];
        int uvDimension[kTexCoordSets] = {};
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        const uint16_t* indices = nullptr;
    };

    ChannelSource Channel(const VertexData& data, int32_t channel, uint32_t format, int32_t dimension, const void* fallback)
    {
        ChannelSource source;
        uint32_t stride = 0;
        source.data = data.GetChannelIteratorIfFormat(channel, format, dimension, stride);
        source.stride = stride;
        // A channel that is missing or not in the requested form is replaced by the fallback, so
        // the writer can read it without a test per vertex.
        if (source.data == nullptr)
        {
            source.data = static_cast<const uint8_t*>(fallback);
            source.stride = 0;
        }
        return source;
    }

    MeshSource MakeSource(const Mesh& mesh, const std::vector<uint16_t>& indices, uint32_t askedChannels)
    {
        const VertexData& data = mesh.GetVertexData();
        MeshSource source;
        source.position = Channel(data, kShaderChannelVertex, kChannelFormatFloat, 3, kZeroFloats);
        source.normal = Channel(data, kShaderChannelNormal, kChannelFormatFloat, 3, kZeroFloats);
        source.tangent = Channel(data, kShaderChannelTangent, kChannelFormatFloat, 4, kZeroFloats);
        source.color = Channel(data, kShaderChannelColor, kChannelFormatColor, 4, kWhite);
        for (int set = 0; set < kTexCoordSets; ++set)
        {
            const int32_t channel = kShaderChannelTexCoord0 + set;
            if ((askedChannels & (1u << channel)) == 0)
                continue;
            uint32_t stride = 0;
            source.uv[set].data = data.GetChannelIteratorIfFormat(channel, kChannelFormatFloat, 1, stride);
            source.uv[set].stride = stride;
            // The actual component count is kept because the writer copies no more than the mesh
            // has. 0 marks a set with no data, whose null pointer must not be read.
            source.uvDimension[set] = source.uv[set].data != nullptr ? data.GetChannel(channel).dimension : 0;
        }
        source.vertexCount = mesh.GetVertexCount();
        source.indexCount = uint32_t(indices.size());
        source.indices = indices.data();
        return source;
    }

    struct MeshLayout
    {
        ChannelInfo channels[kShaderChannelCount];
        uint32_t mask = 0;
        uint32_t stride = 0;
    };

    struct SheetFrame
    {
        float row = 0.0f;
        float column = 0.0f;
        float blend = 0.0f;
    };

    // Splits a place in the sheet into tile and blend. With 4 by 2 tiles and params.tiles at 8,
    // place 0.7 gives f = 5.6: frame 5, row 1, column 1, blend 0.6. Place 1 gives f = 8, which is
    // held to the last frame, 7, with blend 1.
    SheetFrame FrameOf(const ParticleDrawParams& params, float place)
    {
        const uint32_t tileCount = uint32_t(params.tilesX) * uint32_t(params.tilesY);
        // Written so that a negative or NaN place fails the comparison and becomes 0; converting
        // such a value to an unsigned integer below would be undefined.
        const float f = place > 0.0f ? std::min(params.tiles * place, params.tiles) : 0.0f;
        const uint32_t frame = std::min(uint32_t(f), tileCount - 1);
        const uint32_t row = frame / uint32_t(params.tilesX);
        SheetFrame out;
        out.row = float(row);
        out.column = float(frame - row * uint32_t(params.tilesX));
        out.blend = std::min(f - float(frame), 1.0f);
        return out;
    }

    // One writer per sheet use and normal-tangent choice: the choice is fixed for the whole draw.
    template<bool kSheet, int kNormals>
    void WriteMeshParticleVertices(uint8_t* out, const MeshLayout& layout, const MeshSource& mesh, const Matrix4x4f& rotation, float size,
        ColorRGBA32 color, const ParticleDrawParams& params, float place)
    {
        SheetFrame frame;
        if constexpr (kSheet)
            frame = FrameOf(params, place);
        const ChannelInfo& positionInfo = layout.channels[kShaderChannelVertex];
        const ChannelInfo& normalInfo = layout.channels[kShaderChannelNormal];
        const ChannelInfo& colorInfo = layout.channels[kShaderChannelColor];
        const ChannelInfo& tangentInfo = layout.channels[kShaderChannelTangent];
        for (uint32_t v = 0; v < mesh.vertexCount; ++v, out += layout.stride)
        {
            const Vector3f position(mesh.position.Floats(v));
            // MultiplyVector3 leaves out the translation, so size scales the mesh about its own
            // origin and the particle's position is added afterwards unscaled.
            const Vector3f scaled = rotation.MultiplyVector3(position) * size + rotation.GetPosition();
            std::memcpy(out + positionInfo.offset, &scaled, sizeof(scaled));
            if constexpr (kNormals != kNeither)
            {
                // Turned but not scaled, so the normal keeps the mesh's length whatever the
                // particle's size.
                const Vector3f normal = rotation.MultiplyVector3(Vector3f(mesh.normal.Floats(v)));
                std::memcpy(out + normalInfo.offset, &normal, sizeof(normal));
            }
            const uint8_t* meshColor = mesh.color.data + size_t(v) * mesh.color.stride;
            const uint8_t particle[4] = { color.r, color.g, color.b, color.a };
            uint8_t tinted[4];
            // Adding 1 lets a shift replace division by 255 while white stays neutral: 255 gives
            // 256 * p >> 8 = p, 0 gives 0, and 127 with 200 gives 100.
            for (int c = 0; c < 4; ++c)
                tinted[c] = uint8_t(((uint32_t(meshColor[c]) + 1u) * particle[c]) >> 8);
            std::memcpy(out + colorInfo.offset, tinted, sizeof(tinted));
            for (int set = 0; set < kTexCoordSets; ++set)
            {
                const ChannelInfo& info = layout.channels[kShaderChannelTexCoord0 + set];
                // The layout was zeroed before it was built, so dimension 0 means this set has no
                // room in the vertex.
                if (info.dimension == 0)
                    continue;
                float uv[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
                // Meshes in one draw share a layout but may differ in their sets; components this
                // mesh lacks stay 0.
                const int have = std::min<int>(mesh.uvDimension[set], info.dimension);
                if (have > 0)
                    std::memcpy(uv, mesh.uv[set].Floats(v), sizeof(float) * size_t(have));
                if constexpr (kSheet)
                {
                    if (set == 0)
                    {
                        // Shrinks the coordinate to one tile and moves it to the column: with 4
                        // columns, u = 0.5 in column 1 becomes 0.125 + 0.25 = 0.375.
                        uv[0] = uv[0] * params.invTilesX + frame.column * params.invTilesX;
                        // Rows count from the top while v grows upwards, hence the reversal: with
                        // 2 rows, row 0 covers 0.5 to 1 and row 1 covers 0 to 0.5.
                        uv[1] = uv[1] * params.invTilesY + (1.0f - params.invTilesY - frame.row * params.invTilesY);
                        // The blend towards the next frame travels in the third component, when
                        // the layout has one.
                        if (info.dimension >= 3)
                            uv[2] = frame.blend;
                    }
                }
                std::memcpy(out + info.offset, uv, sizeof(float) * info.dimension);
            }
            if constexpr (kNormals == kNormalAndTangent)
            {
                const float* tangent = mesh.tangent.Floats(v);
                const Vector3f turned = rotation.MultiplyVector3(Vector3f(tangent));
                // The fourth component is the handedness sign of the bitangent, not a direction,
                // so it is copied unturned.
                const float values[4] = { turned.x, turned.y, turned.z, tangent[3] };
                std::memcpy(out + tangentInfo.offset, values, sizeof(values));
            }
        }
    }

    typedef void (*MeshWriter)(uint8_t*, const MeshLayout&, const MeshSource&, const Matrix4x4f&, float, ColorRGBA32, const ParticleDrawParams&,
        float);

    MeshWriter ChooseWriter(bool sheet, int normals)
    {
        switch (normals)
        {
            case kNeither:
                return sheet ? &WriteMeshParticleVertices<true, kNeither> : &WriteMeshParticleVertices<false, kNeither>;
            case kNormalOnly:
                return sheet ? &WriteMeshParticleVertices<true, kNormalOnly> : &WriteMeshParticleVertices<false, kNormalOnly>;
            case kNormalAndTangent:
                return sheet ? &WriteMeshParticleVertices<true, kNormalAndTangent> : &WriteMeshParticleVertices<false, kNormalAndTangent>;
            // The caller takes the null writer as a reason to draw nothing.
            default:
                ErrorString("Invalid normalTangentMask");
                return nullptr;
        }
    }

    // Holds rotation and position only; size is left to the writer so that normals and tangents
    // stay unscaled.
    Matrix4x4f ParticleRotation(const ParticleSystemParticles& ps, size_t i)
    {
        Vector3f axis = ps.GetUsesAxisOfRotation() ? ps.axisOfRotation[i] : Vector3f(0.0f, 1.0f, 0.0f);
        const float length = Magnitude(axis);
        // An axis too short to normalise falls back to up, which avoids dividing by zero.
        axis = length > 0.00001f ? axis / length : Vector3f(0.0f, 1.0f, 0.0f);
        Matrix4x4f matrix;
        matrix.SetTR(ps.position[i], AxisAngleToQuaternion(axis, ps.rotation[i]));
        return matrix;
    }
}

// Gives each mesh an equal share of the random range: with 4 meshes, r = 0.6 lies between 0.5 and
// 0.75 and picks index 2. A value on a border goes to the lower index, and one that matches no
// interval goes to the last mesh. meshCount must be at least 1, or the result is -1.
int ChooseParticleMesh(uint32_t randomSeed, int meshCount)
{
    const float r = RandomFromSeed(randomSeed, kMeshChoiceSalt);
    const float n = float(meshCount);
    for (int k = 0; k < meshCount; ++k)
        if (float(k) / n <= r && r <= float(k + 1) / n)
            return k;
    return meshCount - 1;
}

// Prepares the mesh sources and one shared layout, then fills and draws batches of whole
// particles. Returns the number of particles drawn, which is below the particle count if a batch
// could not be made.
size_t DrawMeshParticles(GfxDevice& device, const ParticleDrawParams& params, ParticleSystemRenderer& renderer, const ParticleSystemParticles& particles,
    const ParticleRenderData& data, const VertexChannelBindings& channels)
{
    MeshSource sources[ParticleSystemRenderer::kMeshCount];
    int meshCount = 0;
    for (int slot = 0; slot < ParticleSystemRenderer::kMeshCount; ++slot)
    {
        const Mesh* mesh = renderer.GetCachedMesh(slot);
        // The first empty slot ends the list, so a mesh in a later slot is not used and the
        // indices from ChooseParticleMesh map straight onto sources.
        if (mesh == nullptr)
            break;
        sources[meshCount++] = MakeSource(*mesh, renderer.GetCachedMeshIndices(slot), channels.sourceMask);
    }
    const size_t count = particles.GetParticleCount();
    if (meshCount == 0 || count == 0)
        return 0;

    const uint32_t asked = channels.sourceMask;
    const bool wantsTangent = (asked & (1u << kShaderChannelTangent)) != 0;
    // Asking for a tangent brings the normal with it, which keeps the flags to the three
    // combinations ChooseWriter accepts.
    const bool wantsNormal = wantsTangent || (asked & (1u << kShaderChannelNormal)) != 0;
    MeshLayout layout;
    // Position and colour are always in the layout, because every writer stores them without a
    // test.
    layout.mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    if (wantsNormal)
        layout.mask |= 1u << kShaderChannelNormal;
    if (wantsTangent)
        layout.mask |= 1u << kShaderChannelTangent;
    int highestSet = -1;
    for (int m = 0; m < meshCount; ++m)
        for (int set = 0; set < kTexCoordSets; ++set)
            if (sources[m].uvDimension[set] > 0)
                highestSet = std::max(highestSet, set);
    // Lower sets are included even if no mesh has them: when only set 2 is present, sets 0 and 1
    // are laid out too and filled with zeros.
    for (int set = 0; set <= highestSet; ++set)
        layout.mask |= 1u << (kShaderChannelTexCoord0 + set);
    std::memset(layout.channels, 0, sizeof(layout.channels));
    layout.stride = BuildDefaultChannelLayout(layout.mask, kDefaultChannelFormats, layout.channels);
    const int normals = (wantsNormal ? kNormalOnly : kNeither) | (wantsTangent ? 2 : 0);
    const MeshWriter writer = ChooseWriter(params.hasSheet, normals);
    if (writer == nullptr)
        return 0;
    VertexFormat* format = GetMeshVertexFormatManager().GetDefaultVertexFormat(layout.mask);
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(layout.mask, nullptr) : nullptr;

    device.SetWorldMatrix(params.system.GetPtr());
    DynamicVBO& vbo = device.GetDynamicVBO();
    size_t drawn = 0;
    size_t first = 0;
    while (first < count)
    {
        // First pass: counts the vertices and indices of as many particles as fit, because the
        // chunk must be requested at its full size.
        uint32_t vertices = 0, indices = 0;
        size_t end = first;
        while (end < count)
        {
            const MeshSource& mesh = sources[ChooseParticleMesh(particles.randomSeed[end], meshCount)];
            const bool fits = vertices + mesh.vertexCount <= kMaxMeshParticleBatchVertices && indices + mesh.indexCount <= kMaxMeshParticleBatchIndices;
            // The first particle is accepted whatever its mesh size, so each batch holds at least
            // one and the loop moves on.
            if (end > first && !fits)
                break;
            vertices += mesh.vertexCount;
            indices += mesh.indexCount;
            ++end;
        }
        if (vertices == 0 || indices == 0)
            break;
        DynamicVBOChunkHandle chunk;
        // Without a chunk the draw stops here; batches already drawn stay counted in the return
        // value.
        if (!vbo.GetChunk(layout.stride, vertices, indices, kPrimitiveTriangles, chunk))
        {
            renderer.WarnChunkUnavailable();
            break;
        }
        uint8_t* vertexOut = static_cast<uint8_t*>(chunk.vertexData);
        uint16_t* indexOut = static_cast<uint16_t*>(chunk.indexData);
        uint32_t written = 0;
        for (size_t i = first; i < end; ++i)
        {
            // Second pass: the choice depends only on seed and mesh count, so it repeats the first
            // pass exactly. A different mesh here could write past the chunk.
            const MeshSource& mesh = sources[ChooseParticleMesh(particles.randomSeed[i], meshCount)];
            // The sheet array is read only when a sheet is in use.
            const float place = params.hasSheet ? data.sheet[i] : 0.0f;
            writer(vertexOut, layout, mesh, ParticleRotation(particles, i), data.sizes[i], data.colors[i], params, place);
            vertexOut += size_t(mesh.vertexCount) * layout.stride;
            // Mesh indices start at 0, so they are shifted by the vertices already in the batch:
            // after a mesh of 24 vertices, index 3 becomes 27. The sum is stored in 16 bits, which
            // the batch vertex limit has to respect.
            for (uint32_t k = 0; k < mesh.indexCount; ++k)
                *indexOut++ = uint16_t(mesh.indices[k] + written);
            written += mesh.vertexCount;
        }
        // The chunk is released with the counts it was requested with, as both are filled
        // completely, and its pointers are not used after this.
        vbo.ReleaseChunk(chunk, vertices, indices);
        vbo.DrawChunk(chunk, channels, declaration, 0, 0, 0, 0, 0);
        drawn += end - first;
        first = end;
    }
    return drawn;
}
