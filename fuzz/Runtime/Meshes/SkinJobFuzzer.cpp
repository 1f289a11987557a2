// Fuzz target: a skin job over vertex layouts, influences, bone matrices and blend shapes read from
// arbitrary bytes, as a mesh file could give them. Every array is allocated to its exact size, so a
// kernel that reads or writes past one is caught. Layout: stride, normal offset, tangent offset,
// channel flags (bit 0 normals, bit 1 tangents), bones per vertex, vertex count, bone count, channel
// count, frame count, delta count (one byte each); then the vertex bytes, the influences, the bone
// matrices, the channels (frame index, frame count, weight), the frames (first delta, delta count,
// normal and tangent flags, full weight) and the deltas (target index and nine floats).
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinMeshInfo.h"
#include "Runtime/Meshes/SkinningKernels.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    // Decodes one input into the arrays of a skin job and deforms the same mesh twice, first by a
    // direct call and then through a separately allocated job. Reader hands out the bytes in order
    // and gives zeros once they run out, so a short input still makes a complete job. The order of
    // the reads in the entry point is the input format, and Seed writes that same order by hand,
    // so the two must change together. The arrays are locals of one run, and both deforms borrow
    // them by pointer.
    class Reader
    {
    public:
        Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
        uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
        // Bytes past the input read as zero.
        void Bytes(void* out, size_t count)
        {
            uint8_t* o = static_cast<uint8_t*>(out);
            for (size_t i = 0; i < count; ++i)
                o[i] = Byte();
        }
        // Copies raw bytes over the value, so T must be trivially copyable. A float can come out
        // as any bit pattern, including infinity and not a number.
        template<class T>
        T Value()
        {
            T v;
            Bytes(&v, sizeof(v));
            return v;
        }

    private:
        const uint8_t* m_Data;
        size_t m_Size;
        size_t m_At = 0;
    };

    // Gives the bytes per vertex: one bone is a lone 4-byte index, two are two weights and two
    // indices (8 + 8 = 16), four are 16 + 16 = 32. Counts of 0 and 3 also take the 32-byte form.
    size_t InfluenceSize(int bones)
    {
        return bones == 1 ? 4 : (bones == 2 ? 16 : 32);
    }

    void AppendFloat(std::vector<uint8_t>& out, float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        AppendU32(out, bits);
    }

    // Expects a whole number of floats in stride times vertices, and 1, 2 or 4 bones, for which
    // the influences written match InfluenceSize. The counts must stay below the entry point's
    // modulos to be read back unchanged.
    std::vector<uint8_t> Seed(uint8_t stride, uint8_t normalOffset, uint8_t tangentOffset, uint8_t flags, uint8_t bones, uint8_t vertices,
        uint8_t boneCount, bool shapes)
    {
        std::vector<uint8_t> out = { stride, normalOffset, tangentOffset, flags, bones, vertices, boneCount, uint8_t(shapes ? 1 : 0),
            uint8_t(shapes ? 1 : 0), uint8_t(shapes ? 2 : 0) };
        for (size_t i = 0; i < size_t(stride) * vertices / 4; ++i)
            AppendFloat(out, 0.25f * float(i % 13));
        for (uint8_t v = 0; v < vertices; ++v)
        {
            if (bones == 1)
            {
                // With no bones the divisor becomes 1, which avoids a division by zero and makes
                // every index 0.
                AppendU32(out, v % (boneCount ? boneCount : 1));
                continue;
            }
            // The weights of a vertex come first and its indices after them, not in pairs. With 4
            // bones each weight is 0.25, and vertex 2 of a 3-bone seed gets the indices 2, 0, 1,
            // 2.
            for (int k = 0; k < bones; ++k)
                AppendFloat(out, 1.0f / float(bones));
            for (int k = 0; k < bones; ++k)
                AppendU32(out, uint32_t((v + k) % (boneCount ? boneCount : 1)));
        }
        // Elements 0, 5, 10 and 15 form the diagonal of ones, and element 12 holds the bone's
        // number, so the bones of a seed differ from one another.
        for (uint8_t b = 0; b < boneCount; ++b)
            for (int e = 0; e < 16; ++e)
                AppendFloat(out, e % 5 == 0 ? 1.0f : (e == 12 ? float(b) : 0.0f));
        // One channel of one frame with two deltas: the channel starts at frame 0, spans 1 frame
        // and has weight 60 against the frame's full weight of 100. The deltas target vertices 0
        // and 1, so a seed with shapes needs at least two vertices. This adds 12 + 14 + 2 * 40 =
        // 106 bytes.
        if (shapes)
        {
            AppendU32(out, 0);
            AppendU32(out, 1);
            AppendFloat(out, 60.0f);
            AppendU32(out, 0);
            AppendU32(out, 2);
            out.push_back(1);
            out.push_back(1);
            AppendFloat(out, 100.0f);
            for (uint32_t d = 0; d < 2; ++d)
            {
                AppendU32(out, d);
                for (int k = 0; k < 9; ++k)
                    AppendFloat(out, 0.1f * float(k + 1));
            }
        }
        return out;
    }

    void WriteSkinJobSeeds(FuzzSeedWriter& writer)
    {
        // Position, normal and tangent fill the stride without a gap: 12 + 12 + 16 = 40. The next
        // seed leaves 4 bytes between position and normal, and the last leaves 4 between normal
        // and tangent and has no bones.
        writer.Add("packed-full", Seed(40, 12, 24, 3, 4, 5, 3, false));
        writer.Add("general-normals", Seed(28, 16, 0, 1, 2, 3, 2, true));
        writer.Add("positions-one-vertex", Seed(12, 0, 0, 0, 1, 1, 1, false));
        writer.Add("blend-only", Seed(44, 12, 28, 3, 1, 4, 0, true));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    CurrentThread::SetMainThread();
    MemoryManager::InitializeMainThread();
    SilenceConsole();
    WriteFuzzSeedsIfAsked(argc, argv, WriteSkinJobSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    const int32_t stride = in.Byte();
    const int32_t normalOffset = in.Byte();
    const int32_t tangentOffset = in.Byte();
    const uint8_t flags = in.Byte();
    // The modulos bound the work of a run: up to 4 bones per vertex, 64 vertices, 16 bones, 4
    // channels, 8 frames and 32 deltas. The stride and the offsets keep their full byte range, so
    // an offset may lie beyond the stride.
    const int32_t bones = in.Byte() % 5;
    const int32_t vertexCount = in.Byte() % 65;
    const int32_t boneCount = in.Byte() % 17;
    const size_t channelCount = in.Byte() % 5;
    const size_t frameCount = in.Byte() % 9;
    const size_t deltaCount = in.Byte() % 33;

    std::vector<uint8_t> vertices(size_t(stride) * size_t(vertexCount));
    in.Bytes(vertices.data(), vertices.size());
    std::vector<uint8_t> influences(InfluenceSize(bones) * size_t(vertexCount));
    in.Bytes(influences.data(), influences.size());
    std::vector<Matrix4x4f> matrices(static_cast<size_t>(boneCount));
    for (Matrix4x4f& m : matrices)
        in.Bytes(m.m_Data, sizeof(m.m_Data));

    BlendShapeData shapes;
    std::vector<float> weights;
    // Frame indices and counts are taken as read, so they may be negative or reach past the frames
    // that follow. Each channel adds one weight, which keeps the two arrays the same length.
    for (size_t c = 0; c < channelCount; ++c)
    {
        MeshBlendShapeChannel channel;
        channel.frameIndex = in.Value<int32_t>();
        channel.frameCount = in.Value<int32_t>();
        shapes.channels.push_back(channel);
        weights.push_back(in.Value<float>());
    }
    // Frames and full weights are parallel arrays, so each pass must add to both. The delta range
    // is not fitted to the deltas actually read.
    for (size_t f = 0; f < frameCount; ++f)
    {
        MeshBlendShape frame;
        frame.firstVertex = in.Value<uint32_t>();
        frame.vertexCount = in.Value<uint32_t>();
        frame.hasNormals = in.Byte() & 1;
        frame.hasTangents = in.Byte() & 1;
        shapes.shapes.push_back(frame);
        shapes.fullWeights.push_back(in.Value<float>());
    }
    for (size_t d = 0; d < deltaCount; ++d)
    {
        BlendShapeVertex delta;
        delta.index = in.Value<uint32_t>();
        in.Bytes(&delta.vertex, sizeof(Vector3f));
        in.Bytes(&delta.normal, sizeof(Vector3f));
        in.Bytes(&delta.tangent, sizeof(Vector3f));
        shapes.vertices.push_back(delta);
    }

    std::vector<uint8_t> out(vertices.size());
    SkinMeshInfo info{};
    info.bonesPerVertex = bones;
    // An empty array is passed as null, because data() of an empty vector may or may not be null.
    info.influences = influences.empty() ? nullptr : influences.data();
    info.boneCount = boneCount;
    info.inVertices = vertices.empty() ? nullptr : vertices.data();
    info.outVertices = out.empty() ? nullptr : out.data();
    info.inStride = info.outStride = stride;
    info.normalOffset = normalOffset;
    info.tangentOffset = tangentOffset;
    info.hasNormals = flags & 1;
    info.hasTangents = (flags >> 1) & 1;
    info.vertexCount = vertexCount;
    info.boneMatrices = matrices.empty() ? nullptr : matrices.data();
    info.blendShapeCount = int32_t(weights.size());
    info.blendShapeWeights = weights.empty() ? nullptr : weights.data();
    info.blendShapes = &shapes;
    DeformSkinnedMesh(info);

    // The same job from its own block through the job function, which frees it.
    if (SkinMeshInfo* job = AllocSkinMeshInfo(boneCount, int32_t(weights.size())))
    {
        // The allocation carries its own room for matrices and weights. Both pointers must be
        // saved here, since the assignment of info overwrites them with the pointers to this
        // function's vectors.
        Matrix4x4f* room = job->boneMatrices;
        float* weightRoom = job->blendShapeWeights;
        *job = info;
        job->boneMatrices = boneCount > 0 ? room : nullptr;
        if (boneCount > 0)
            std::memcpy(room, matrices.data(), matrices.size() * sizeof(Matrix4x4f));
        job->blendShapeWeights = weightRoom;
        if (!weights.empty())
            std::memcpy(weightRoom, weights.data(), weights.size() * sizeof(float));
        // The job owns copies of the matrices and weights only; its vertices, influences, output
        // and shapes still belong to this function, so it has to finish before the return. The job
        // must not be touched after this call.
        DeformSkinnedMeshJob(job);
    }
    return 0;
}
