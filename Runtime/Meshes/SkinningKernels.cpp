// The skin job and the general skinning kernels, operation by operation as written (see
// CMakeLists.txt), in the same order as the packed kernels so that both give the same floats.
#include "Runtime/Meshes/SkinningKernels.h"

#include <cstring>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/SimdFloat4.h"
#include "Runtime/Core/Math/Simd/SkinVertices.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Meshes/BlendShapes.h"
#include "Runtime/Meshes/SkinMeshInfo.h"

namespace
{
    // The channel sets a kernel is compiled for. The values double as column numbers of the table
    // in SkinGeneric, so a change of order here must be made there too.
    enum Channels
    {
        kPositions = 0,
        kPositionsNormals = 1,
        kPositionsNormalsTangents = 2,
    };

    constexpr uintptr_t kPrefetchDistance = 256;
    // The last vertex's buffers: a whole vertex, plus one vector so that a 16-byte read of a channel
    // that ends the vertex stays inside.
    constexpr size_t kLastVertexBufferSize = kMaxSkinVertexStride + 16;

    // Reads one vertex's influence record: kSize is the step to the next record, and Index and
    // Weight fetch influence k. The weights come first and the indices after them. Fields go
    // through memcpy, so a record needs no particular alignment.
    template<int kBones>
    struct Influence;

    // The record is the bone index alone. Its weight is implied, and the blend functions copy the
    // matrix without multiplying.
    template<>
    struct Influence<1>
    {
        static constexpr size_t kSize = 4;
        static int32_t Index(const uint8_t* r, int) { int32_t i; std::memcpy(&i, r, 4); return i; }
        static float Weight(const uint8_t*, int) { return 1.0f; }
    };

    // Weights at bytes 0 and 4, indices at bytes 8 and 12.
    template<>
    struct Influence<2>
    {
        static constexpr size_t kSize = 16;
        static int32_t Index(const uint8_t* r, int k) { int32_t i; std::memcpy(&i, r + 8 + 4 * k, 4); return i; }
        static float Weight(const uint8_t* r, int k) { float w; std::memcpy(&w, r + 4 * k, 4); return w; }
    };

    // Weights at bytes 0 to 15, indices at bytes 16 to 31: influence 2 has its weight at byte 8
    // and its index at byte 24.
    template<>
    struct Influence<4>
    {
        static constexpr size_t kSize = 32;
        static int32_t Index(const uint8_t* r, int k) { int32_t i; std::memcpy(&i, r + 16 + 4 * k, 4); return i; }
        static float Weight(const uint8_t* r, int k) { float w; std::memcpy(&w, r + 4 * k, 4); return w; }
    };

#if ORVIX_KERNELS_SSE
    // M = w0 B[i0] (+ w1 B[i1] ...), column by column, summed left to right; one bone is B[i0] itself.
    template<int kBones>
    inline void BlendColumns(const Matrix4x4f* bones, const uint8_t* record, __m128 c[4])
    {
        typedef Influence<kBones> I;
        // The index is used unchecked, so CheckBoneIndices must have passed over the records
        // first. b0 + 4 * k is column k of the matrix, and column 3 holds the translation.
        const float* b0 = bones[I::Index(record, 0)].m_Data;
        if constexpr (kBones == 1)
        {
            for (int k = 0; k < 4; ++k)
                c[k] = _mm_loadu_ps(b0 + 4 * k);
        }
        else
        {
            const float* b1 = bones[I::Index(record, 1)].m_Data;
            // Weights are used as stored, without normalising. With weights 0.75 and 0.25 and x
            // translations 4 and 8, the blended translation is 3 + 2 = 5.
            const __m128 w0 = _mm_set1_ps(I::Weight(record, 0));
            const __m128 w1 = _mm_set1_ps(I::Weight(record, 1));
            if constexpr (kBones == 2)
            {
                for (int k = 0; k < 4; ++k)
                    c[k] = _mm_add_ps(_mm_mul_ps(w0, _mm_loadu_ps(b0 + 4 * k)), _mm_mul_ps(w1, _mm_loadu_ps(b1 + 4 * k)));
            }
            else
            {
                const float* b2 = bones[I::Index(record, 2)].m_Data;
                const float* b3 = bones[I::Index(record, 3)].m_Data;
                const __m128 w2 = _mm_set1_ps(I::Weight(record, 2));
                const __m128 w3 = _mm_set1_ps(I::Weight(record, 3));
                // The sum runs ((0 + 1) + 2) + 3. Float addition is not associative, so another
                // grouping could change the last bits and break the match with the other kernels.
                for (int k = 0; k < 4; ++k)
                {
                    __m128 r = _mm_add_ps(_mm_mul_ps(w0, _mm_loadu_ps(b0 + 4 * k)), _mm_mul_ps(w1, _mm_loadu_ps(b1 + 4 * k)));
                    r = _mm_add_ps(r, _mm_mul_ps(w2, _mm_loadu_ps(b2 + 4 * k)));
                    c[k] = _mm_add_ps(r, _mm_mul_ps(w3, _mm_loadu_ps(b3 + 4 * k)));
                }
            }
        }
    }

    // Lanes x, y, z of the upper 3x3 times v (plus the translation for a point); lane 3 kept from v.
    template<bool kPoint>
    inline void TransformVector(const __m128 c[4], const uint8_t* in, uint8_t* out)
    {
        // Loads 16 bytes even for a 12-byte position or normal, so lane 3 may belong to the next
        // channel or the next vertex. SkinWrapped keeps this from running past the array.
        const __m128 v = _mm_loadu_ps(reinterpret_cast<const float*>(in));
        __m128 r = _mm_mul_ps(c[0], _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0)));
        r = _mm_add_ps(r, _mm_mul_ps(c[1], _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))));
        r = _mm_add_ps(r, _mm_mul_ps(c[2], _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2))));
        // Only points move with the translation; normals and tangents are directions and take the
        // 3x3 part alone.
        if constexpr (kPoint)
            r = _mm_add_ps(r, c[3]);
        // _mm_set_epi32 takes the highest lane first, so the all-ones mask lands in lane 3.
        const __m128 lane3 = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
        // Keeping lane 3 preserves a tangent's fourth component. After a 12-byte channel the store
        // also puts the input's next four bytes into the output; where a channel or the next
        // vertex starts there, its own later store replaces them.
        _mm_storeu_ps(reinterpret_cast<float*>(out), _mm_or_ps(_mm_and_ps(lane3, v), _mm_andnot_ps(lane3, r)));
    }

    // Skins count vertices, blending the matrix once per vertex and using it for every channel.
    // Vertices must go upwards, because a 16-byte store can spill four bytes into the vertex that
    // follows. The offsets apply to input and output alike, while the strides may differ.
    template<int kBones, int kChannels>
    void SkinRange(const void* inVertices, int32_t count, int32_t normalOffset, int32_t tangentOffset, int32_t inStride,
        void* outVertices, int32_t outStride, const Matrix4x4f* bones, const void* influences)
    {
        const uint8_t* in = static_cast<const uint8_t*>(inVertices);
        uint8_t* out = static_cast<uint8_t*>(outVertices);
        const uint8_t* record = static_cast<const uint8_t*>(influences);
        for (int32_t v = 0; v < count; ++v)
        {
            SimdFloat4::PrefetchAhead(in, kPrefetchDistance);
            __m128 c[4];
            BlendColumns<kBones>(bones, record, c);
            TransformVector<true>(c, in, out);
            if constexpr (kChannels != kPositions)
                TransformVector<false>(c, in + normalOffset, out + normalOffset);
            if constexpr (kChannels == kPositionsNormalsTangents)
                TransformVector<false>(c, in + tangentOffset, out + tangentOffset);
            in += inStride;
            out += outStride;
            record += Influence<kBones>::kSize;
        }
    }
#else
    // Vertex data sits at any byte offset: vectors move through memcpy.
    inline void Load4(const uint8_t* at, float v[4]) { std::memcpy(v, at, 4 * sizeof(float)); }
    // Writes all four floats, so it has the same four-byte spill after a 12-byte channel as the
    // vector store.
    inline void Store4(uint8_t* at, const float v[4]) { std::memcpy(at, v, 4 * sizeof(float)); }

    // M = w0 B[i0] (+ w1 B[i1] ...), column by column, summed left to right; one bone is B[i0] itself.
    template<int kBones>
    inline void BlendMatrix(const Matrix4x4f* bones, const uint8_t* record, float m[16])
    {
        typedef Influence<kBones> I;
        const float* b0 = bones[I::Index(record, 0)].m_Data;
        if constexpr (kBones == 1)
            std::memcpy(m, b0, 16 * sizeof(float));
        else
        {
            const float w0 = I::Weight(record, 0);
            const float w1 = I::Weight(record, 1);
            const float* b1 = bones[I::Index(record, 1)].m_Data;
            if constexpr (kBones == 2)
            {
                for (int e = 0; e < 16; ++e)
                    m[e] = w0 * b0[e] + w1 * b1[e];
            }
            else
            {
                const float w2 = I::Weight(record, 2);
                const float w3 = I::Weight(record, 3);
                const float* b2 = bones[I::Index(record, 2)].m_Data;
                const float* b3 = bones[I::Index(record, 3)].m_Data;
                // The named steps r and s fix the same summation order as the vector version.
                for (int e = 0; e < 16; ++e)
                {
                    const float r = w0 * b0[e] + w1 * b1[e];
                    const float s = r + w2 * b2[e];
                    m[e] = s + w3 * b3[e];
                }
            }
        }
    }

    // Lanes x, y, z of the upper 3x3 times v (plus the translation for a point); lane 3 keeps v's.
    template<bool kPoint>
    inline void Transform(const float m[16], float v[4])
    {
        // Results are gathered apart from v, because each row still needs the original x, y and z.
        float r[3];
        for (int j = 0; j < 3; ++j)
        {
            // Column-major storage puts row j at elements j, 4 + j, 8 + j and 12 + j; for y these
            // are 1, 5, 9 and 13.
            const float a = m[j] * v[0] + m[4 + j] * v[1];
            const float b = a + m[8 + j] * v[2];
            r[j] = kPoint ? b + m[12 + j] : b;
        }
        v[0] = r[0];
        v[1] = r[1];
        v[2] = r[2];
    }

    // The same contract as the vector version, including the 16-byte accesses, so SkinWrapped can
    // sit on top of either.
    template<int kBones, int kChannels>
    void SkinRange(const void* inVertices, int32_t count, int32_t normalOffset, int32_t tangentOffset, int32_t inStride,
        void* outVertices, int32_t outStride, const Matrix4x4f* bones, const void* influences)
    {
        const uint8_t* in = static_cast<const uint8_t*>(inVertices);
        uint8_t* out = static_cast<uint8_t*>(outVertices);
        const uint8_t* record = static_cast<const uint8_t*>(influences);
        for (int32_t v = 0; v < count; ++v)
        {
            SimdFloat4::PrefetchAhead(in, kPrefetchDistance);
            float m[16];
            BlendMatrix<kBones>(bones, record, m);
            float vector[4];
            Load4(in, vector);
            Transform<true>(m, vector);
            Store4(out, vector);
            if constexpr (kChannels != kPositions)
            {
                Load4(in + normalOffset, vector);
                Transform<false>(m, vector);
                Store4(out + normalOffset, vector);
            }
            if constexpr (kChannels == kPositionsNormalsTangents)
            {
                Load4(in + tangentOffset, vector);
                Transform<false>(m, vector);
                Store4(out + tangentOffset, vector);
            }
            in += inStride;
            out += outStride;
            record += Influence<kBones>::kSize;
        }
    }
#endif

    // Every vertex but the last in place; the last through buffers so no access passes either array.
    template<int kBones, int kChannels>
    void SkinWrapped(const void* inVertices, int32_t count, int32_t normalOffset, int32_t tangentOffset, int32_t inStride,
        void* outVertices, int32_t outStride, const Matrix4x4f* bones, const void* influences)
    {
        // Needed before count - 1 is used as a vertex count and as an index.
        if (count <= 0)
            return;
        // Spills here land inside the last vertex, which is written afterwards. With stride 24, a
        // normal at 12 and 100 vertices, vertex 98's normal store ends at byte 2380 of 2400,
        // whereas vertex 99's would end at 2404. A count of 1 makes this call do nothing.
        SkinRange<kBones, kChannels>(inVertices, count - 1, normalOffset, tangentOffset, inStride, outVertices, outStride, bones,
            influences);
        // Zero-filled, so a read past the vertex's own bytes finds zeros. The copies below rely on
        // both strides being at most kMaxSkinVertexStride, which DeformSkinnedMesh checks before
        // skinning.
        alignas(16) uint8_t lastIn[kLastVertexBufferSize] = {};
        alignas(16) uint8_t lastOut[kLastVertexBufferSize] = {};
        const size_t last = size_t(count - 1);
        uint8_t* lastVertex = static_cast<uint8_t*>(outVertices) + last * size_t(outStride);
        std::memcpy(lastIn, static_cast<const uint8_t*>(inVertices) + last * size_t(inStride), size_t(inStride));
        // Bytes outside the channels keep what the destination held, as for every other vertex.
        std::memcpy(lastOut, lastVertex, size_t(outStride));
        // The buffers hold just this vertex, so only the influences have to be advanced to the
        // last record.
        SkinRange<kBones, kChannels>(lastIn, 1, normalOffset, tangentOffset, inStride, lastOut, outStride, bones,
            static_cast<const uint8_t*>(influences) + last * Influence<kBones>::kSize);
        // Copies back one vertex only; whatever the store spilled beyond the stride stays in the
        // buffer.
        std::memcpy(lastVertex, lastOut, size_t(outStride));
    }

    // Checks every record before a kernel runs, so a bad index leaves the destination wholly
    // unwritten rather than half skinned.
    template<int kBones>
    bool CheckBoneIndices(const void* influences, int32_t count, int32_t boneCount)
    {
        const uint8_t* record = static_cast<const uint8_t*>(influences);
        for (int32_t v = 0; v < count; ++v, record += Influence<kBones>::kSize)
            for (int k = 0; k < kBones; ++k)
            {
                const int32_t index = Influence<kBones>::Index(record, k);
                // An influence of weight 0 is checked too, since the kernels load its matrix
                // whatever the weight.
                if (index < 0 || index >= boneCount)
                {
                    ErrorString(Format("Skinning skipped: bone index %d of vertex %d is out of range (%d bones)", int(index), int(v),
                        int(boneCount)));
                    return false;
                }
            }
        return true;
    }

    // True when the stream is exactly position, position and normal, or position, normal and
    // tangent, in that order without gaps and with equal strides. Anything else, such as a stream
    // that also carries colours, goes to the general kernels.
    bool IsPackedLayout(const SkinMeshInfo& info)
    {
        if (info.inStride != info.outStride)
            return false;
        if (!info.hasNormals)
            return info.inStride == kSkinVertexSizePosition;
        if (info.normalOffset != kSkinVertexSizePosition)
            return false;
        if (!info.hasTangents)
            return info.inStride == kSkinVertexSizePositionNormal;
        return info.inStride == kSkinVertexSizePositionNormalTangent && info.tangentOffset == kSkinVertexSizePositionNormal;
    }

    // The channels a stream's layout lets the kernels read and write: each inside a vertex of both
    // strides. Stride limits for skinning are checked by the caller.
    bool LayoutFits(const SkinMeshInfo& info)
    {
        // The same offsets serve both sides, so the smaller stride sets the limit.
        const int32_t stride = info.inStride < info.outStride ? info.inStride : info.outStride;
        if (stride < kSkinVertexSizePosition)
            return false;
        // A normal takes 12 bytes: with a stride of 40 it may start at 28 at the latest.
        if (info.hasNormals && (info.normalOffset < 0 || info.normalOffset > stride - 12))
            return false;
        // A tangent takes 16 bytes, so with a stride of 40 its last valid start is 24. Without
        // normals the kernels do not touch tangents, and the offset is not tested.
        if (info.hasNormals && info.hasTangents && (info.tangentOffset < 0 || info.tangentOffset > stride - 16))
            return false;
        return true;
    }

    void LogUnreadableLayoutOnce(const SkinMeshInfo& info)
    {
        LogMessageOnce(Format("Skinning skipped: a vertex stream of stride %d (normal at %d, tangent at %d) is not one the skinning "
            "kernels read (strides up to %d bytes, every channel inside the vertex)", int(info.inStride), int(info.normalOffset),
            int(info.tangentOffset), int(kMaxSkinVertexStride)), kError, 0);
    }
}

// Gives each template instance a plain function with the signature SkinGenericKernel needs; the
// digit in the name is the number of bones per vertex.
#define ORVIX_GENERIC_KERNEL(Name, Bones, Channels)                                                                         \
    void Name(const void* in, int32_t count, int32_t normalOffset, int32_t tangentOffset, int32_t inStride, void* out,     \
        int32_t outStride, const Matrix4x4f* bones, const void* influences)                                                  \
    {                                                                                                                        \
        SkinWrapped<Bones, Channels>(in, count, normalOffset, tangentOffset, inStride, out, outStride, bones, influences);  \
    }
ORVIX_GENERIC_KERNEL(SkinPositions1, 1, kPositions)
ORVIX_GENERIC_KERNEL(SkinPositions2, 2, kPositions)
ORVIX_GENERIC_KERNEL(SkinPositions4, 4, kPositions)
ORVIX_GENERIC_KERNEL(SkinPositionsNormals1, 1, kPositionsNormals)
ORVIX_GENERIC_KERNEL(SkinPositionsNormals2, 2, kPositionsNormals)
ORVIX_GENERIC_KERNEL(SkinPositionsNormals4, 4, kPositionsNormals)
ORVIX_GENERIC_KERNEL(SkinPositionsNormalsTangents1, 1, kPositionsNormalsTangents)
ORVIX_GENERIC_KERNEL(SkinPositionsNormalsTangents2, 2, kPositionsNormalsTangents)
ORVIX_GENERIC_KERNEL(SkinPositionsNormalsTangents4, 4, kPositionsNormalsTangents)
#undef ORVIX_GENERIC_KERNEL

bool SkinNEON(const SkinMeshInfo& info)
{
    // The result tells whether the job has been dealt with: false hands it on to SkinGeneric.
    // Tangents without normals are no packed layout, and this must be tested here because
    // IsPackedLayout ignores tangents in that case.
    if (info.hasTangents && !info.hasNormals)
        return false;
    if (!IsPackedLayout(info))
        return false;
    const int32_t bones = info.bonesPerVertex;
    // Counts as dealt with, so no other kernel is tried and the destination stays as it was.
    if (bones != 1 && bones != 2 && bones != 4)
        return true;
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    // The kernel logs and writes nothing when a bone index is out of range; the job is done either way.
    SkinVertices(bones, info.hasNormals != 0, info.hasTangents != 0, info.boneMatrices, uint32_t(info.boneCount), in,
        in + size_t(info.inStride) * size_t(info.vertexCount), info.influences, info.outVertices);
    return true;
}

bool SkinGeneric(const SkinMeshInfo& info)
{
    // Rows stand for 1, 2 and 4 bones, columns follow Channels: two bones with normals but no
    // tangents is row 1, column 1.
    static const SkinGenericKernel kKernels[3][3] = {
        { SkinPositions1, SkinPositionsNormals1, SkinPositionsNormalsTangents1 },
        { SkinPositions2, SkinPositionsNormals2, SkinPositionsNormalsTangents2 },
        { SkinPositions4, SkinPositionsNormals4, SkinPositionsNormalsTangents4 },
    };
    int row;
    bool indicesFit;
    switch (info.bonesPerVertex)
    {
        case 1: row = 0; indicesFit = CheckBoneIndices<1>(info.influences, info.vertexCount, info.boneCount); break;
        case 2: row = 1; indicesFit = CheckBoneIndices<2>(info.influences, info.vertexCount, info.boneCount); break;
        case 4: row = 2; indicesFit = CheckBoneIndices<4>(info.influences, info.vertexCount, info.boneCount); break;
        default: return true;
    }
    if (!indicesFit)
        return false;
    // Tangents are skinned only together with normals; on their own they fall back to positions.
    const int column = !info.hasNormals ? kPositions : (info.hasTangents ? kPositionsNormalsTangents : kPositionsNormals);
    kKernels[row][column](info.inVertices, info.vertexCount, info.normalOffset, info.tangentOffset, info.inStride, info.outVertices,
        info.outStride, info.boneMatrices, info.influences);
    return true;
}

// Runs one job in one of three ways: a plain copy, blend shapes alone, or bones with blend shapes
// applied first when there are any. It leaves the info allocated; DeformSkinnedMeshJob frees it.
void DeformSkinnedMesh(SkinMeshInfo& info)
{
    // The matrices may still be being written by the job behind this fence, so the wait precedes
    // every use of them.
    if (!info.boneFence.IsEmpty())
        SyncFence(info.boneFence);
    if (info.outVertices == nullptr || info.vertexCount <= 0 || info.inVertices == nullptr)
        return;
    const size_t count = size_t(info.vertexCount);
    // boneCount is tested as well as the pointer, because a cloth has a matrix with a count of 0
    // and must take the copy path.
    const bool skinning = info.boneCount > 0 && info.boneMatrices != nullptr && info.influences != nullptr;
    const bool blending = info.blendShapeCount > 0 && info.blendShapes != nullptr && info.blendShapeWeights != nullptr;

    if (!skinning && !blending)
    {
        if (info.inStride <= 0)
            return;
        // Copies whole vertices first, so that every other channel carries over, and then
        // overwrites just the positions when there is a matrix.
        std::memcpy(info.outVertices, info.inVertices, size_t(info.inStride) * count);
        if (info.boneMatrices != nullptr && info.inStride >= 12 && info.outStride >= 12)
            TransformPointArrayStrided(*info.boneMatrices, info.inVertices, size_t(info.inStride), info.outVertices,
                size_t(info.outStride), count);
        return;
    }
    // The stride limit applies to skinning alone, because it comes from the fixed last-vertex
    // buffers; blending by itself has no such limit.
    if (!LayoutFits(info) || (skinning && (info.inStride > kMaxSkinVertexStride || info.outStride > kMaxSkinVertexStride)))
    {
        LogUnreadableLayoutOnce(info);
        return;
    }

    void* blended = nullptr;
    // A shallow copy whose input can be redirected while info keeps the mesh's own pointer. It
    // shares the fence and the counted reference with info, so it must never be passed to
    // FreeSkinMeshInfo.
    SkinMeshInfo job = info;
    if (blending)
    {
        // Sized for whole vertices at the input stride, so the offsets in info hold for the
        // blended data too.
        blended = ORVIX_MALLOC_ALIGNED(kMemTempAlloc, size_t(info.inStride) * count, 16);
        BlendShapeInput input;
        input.vertices = info.inVertices;
        input.stride = uint32_t(info.inStride);
        input.vertexCount = uint32_t(info.vertexCount);
        input.normalOffset = uint32_t(info.normalOffset);
        input.tangentOffset = uint32_t(info.tangentOffset);
        input.hasNormals = info.hasNormals != 0;
        input.hasTangents = info.hasTangents != 0;
        input.weights = info.blendShapeWeights;
        input.weightCount = uint32_t(info.blendShapeCount);
        input.blendShapes = info.blendShapes;
        ApplyBlendShapes(input, blended);
        if (!skinning)
        {
            std::memcpy(info.outVertices, blended, size_t(info.inStride) * count);
            ORVIX_FREE(kMemTempAlloc, blended);
            return;
        }
        // Shapes are applied before the bones, so their offsets are turned along with the vertex
        // by its blended matrix.
        job.inVertices = blended;
    }
    if (!SkinNEON(job))
        SkinGeneric(job);
    if (blended != nullptr)
        ORVIX_FREE(kMemTempAlloc, blended);
}

// Takes ownership of userData, which must come from AllocSkinMeshInfo; the pointer is dead once
// the job has run.
void DeformSkinnedMeshJob(void* userData)
{
    SkinMeshInfo* info = static_cast<SkinMeshInfo*>(userData);
    // Looked up when the job runs rather than when it is prepared, so a destination mapped in
    // between is picked up.
    if (info->mappedVertices != nullptr)
        info->outVertices = info->mappedVertices;
    DeformSkinnedMesh(*info);
    // Has to come last: it drops the reference that keeps the vertex data alive and frees the
    // matrices and weights with the header. It is reached on every path, including when the
    // deformation was skipped.
    FreeSkinMeshInfo(info);
}
