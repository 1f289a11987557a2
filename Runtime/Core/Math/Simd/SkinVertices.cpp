// Skinning kernels: one template over influence count and vertex channels.
#include "Runtime/Core/Math/Simd/SkinVertices.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/SimdFloat4.h"

namespace
{
// Deforms packed vertices on the CPU by weighted bone matrices. SkinVertices asks
// GetSkinVerticesFunc for one of nine entry points, and each of those is a single instantiation of
// Skin. Skin checks the byte range, then the bone indices, and only then walks the vertices,
// blending one matrix per vertex and applying it to the channels present. InfluenceRecord and the
// blend overloads hold what differs between influence counts. The enum values rise with the
// channels present, so Skin can compare them, and they also index the columns of the function
// table.
enum SkinChannels
{
    kChannelsPosition = 0,
    kChannelsPositionNormal = 1,
    kChannelsPositionNormalTangent = 2,
};

// In bytes: about 21 position-only vertices ahead, or 6 with normals and tangents. It affects
// speed only, never results.
constexpr uintptr_t kPrefetchDistance = 256;

// Maps an influence count to its record type and index accessor. The primary template has no
// definition, so a count other than 1, 2 or 4 fails to compile.
template<int kBones>
struct InfluenceRecord;
template<>
struct InfluenceRecord<1>
{
    typedef int32_t Type;
    // The slot number is ignored because the record is the index itself; taking it anyway lets
    // CheckBoneIndices use one loop for every count.
    static int32_t Index(const Type& r, int) { return r; }
};
template<>
struct InfluenceRecord<2>
{
    typedef BoneInfluence2 Type;
    static int32_t Index(const Type& r, int i) { return r.boneIndex[i]; }
};
template<>
struct InfluenceRecord<4>
{
    typedef BoneInfluence4 Type;
    static int32_t Index(const Type& r, int i) { return r.boneIndex[i]; }
};

// Every index is checked before anything is written, so the hot loop can trust them.
template<int kBones>
bool CheckBoneIndices(const typename InfluenceRecord<kBones>::Type* records, size_t count, uint32_t boneCount)
{
    // Weights are not consulted, so a slot with weight 0 still needs an index below boneCount; the
    // blend reads that matrix regardless.
    for (size_t v = 0; v < count; ++v)
        for (int i = 0; i < kBones; ++i)
        {
            int32_t index = InfluenceRecord<kBones>::Index(records[v], i);
            // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295 and
            // fails like any index that is too large. With boneCount 0 every index fails.
            if (static_cast<uint32_t>(index) >= boneCount)
            {
                ErrorString(Format("Skinning skipped: bone index %d of vertex %zu is out of range (%u bones)",
                    static_cast<int>(index), v, static_cast<unsigned>(boneCount)));
                return false;
            }
        }
    return true;
}

#if ORVIX_KERNELS_SSE
// Matrices are column-major, so column k starts at float k * 4. The loads are unaligned and ask no
// 16-byte alignment of the matrices.
inline void LoadColumns(const Matrix4x4f& m, __m128 c[4])
{
    for (int k = 0; k < 4; ++k)
        c[k] = _mm_loadu_ps(m.m_Data + k * 4);
}

// Skin picks the overload by record type. A single influence has no weight, so its matrix is
// loaded unscaled.
inline void BlendColumns(const Matrix4x4f* bones, const int32_t& record, __m128 c[4])
{
    LoadColumns(bones[record], c);
}

// Weights are not divided by their sum. Translations of 4 and 8 with weights 0.75 and 0.25 blend
// to 3 + 2 = 5, while weights summing to 0.5 would halve the whole matrix, translation included.
inline void BlendColumns(const Matrix4x4f* bones, const BoneInfluence2& record, __m128 c[4])
{
    const float* b0 = bones[record.boneIndex[0]].m_Data;
    const float* b1 = bones[record.boneIndex[1]].m_Data;
    __m128 w0 = _mm_set1_ps(record.weight[0]);
    __m128 w1 = _mm_set1_ps(record.weight[1]);
    for (int k = 0; k < 4; ++k)
        c[k] = _mm_add_ps(_mm_mul_ps(w0, _mm_loadu_ps(b0 + k * 4)), _mm_mul_ps(w1, _mm_loadu_ps(b1 + k * 4)));
}

inline void BlendColumns(const Matrix4x4f* bones, const BoneInfluence4& record, __m128 c[4])
{
    const float* b0 = bones[record.boneIndex[0]].m_Data;
    const float* b1 = bones[record.boneIndex[1]].m_Data;
    const float* b2 = bones[record.boneIndex[2]].m_Data;
    const float* b3 = bones[record.boneIndex[3]].m_Data;
    __m128 w0 = _mm_set1_ps(record.weight[0]);
    __m128 w1 = _mm_set1_ps(record.weight[1]);
    __m128 w2 = _mm_set1_ps(record.weight[2]);
    __m128 w3 = _mm_set1_ps(record.weight[3]);
    for (int k = 0; k < 4; ++k)
    {
        // The terms are added as ((0 + 1) + 2) + 3, the order of the scalar BlendMatrix. Pairing
        // them differently would change the rounding, and the two builds would no longer agree bit
        // for bit.
        __m128 r = _mm_add_ps(_mm_mul_ps(w0, _mm_loadu_ps(b0 + k * 4)), _mm_mul_ps(w1, _mm_loadu_ps(b1 + k * 4)));
        r = _mm_add_ps(r, _mm_mul_ps(w2, _mm_loadu_ps(b2 + k * 4)));
        c[k] = _mm_add_ps(r, _mm_mul_ps(w3, _mm_loadu_ps(b3 + k * 4)));
    }
}
#else
// Scalar counterpart of BlendColumns: b receives 16 floats in the same column-major order.
inline void BlendMatrix(const Matrix4x4f* bones, const int32_t& record, float* b)
{
    std::memcpy(b, bones[record].m_Data, 16 * sizeof(float));
}

inline void BlendMatrix(const Matrix4x4f* bones, const BoneInfluence2& record, float* b)
{
    const float* b0 = bones[record.boneIndex[0]].m_Data;
    const float* b1 = bones[record.boneIndex[1]].m_Data;
    for (int e = 0; e < 16; ++e)
        b[e] = record.weight[0] * b0[e] + record.weight[1] * b1[e];
}

inline void BlendMatrix(const Matrix4x4f* bones, const BoneInfluence4& record, float* b)
{
    const float* b0 = bones[record.boneIndex[0]].m_Data;
    const float* b1 = bones[record.boneIndex[1]].m_Data;
    const float* b2 = bones[record.boneIndex[2]].m_Data;
    const float* b3 = bones[record.boneIndex[3]].m_Data;
    for (int e = 0; e < 16; ++e)
        b[e] = record.weight[0] * b0[e] + record.weight[1] * b1[e] + record.weight[2] * b2[e] + record.weight[3] * b3[e];
}
#endif

// The channel tests inside depend only on template arguments, so they are constant in each
// instantiation. dst needs as many bytes as the source range. It may equal src, but a dst starting
// one vertex later would overwrite input not yet read.
template<int kBones, int kChannels>
bool Skin(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst)
{
    typedef typename InfluenceRecord<kBones>::Type Record;
    constexpr size_t kVertexSize = kChannels == kChannelsPosition ? kSkinVertexSizePosition
        : (kChannels == kChannelsPositionNormal ? kSkinVertexSizePositionNormal : kSkinVertexSizePositionNormalTangent);
    // Stride in floats, since in and out are float pointers: 3, 6 or 10.
    constexpr size_t kVertexFloats = kVertexSize / sizeof(float);

    const float* in = static_cast<const float*>(src);
    const float* inEnd = static_cast<const float*>(srcEnd);
    // Equal pointers, both null included, succeed here before the influences or bones are looked
    // at.
    if (inEnd == in)
        return true;
    // The remainder is taken in bytes because a difference in floats would lose an odd tail. A
    // 100-byte range of 24-byte vertices leaves 4 and is refused. The order test comes first, as
    // the unsigned subtraction would wrap for a reversed range.
    if (inEnd < in || (reinterpret_cast<uintptr_t>(inEnd) - reinterpret_cast<uintptr_t>(in)) % kVertexSize != 0)
    {
        ErrorString(Format("Skinning skipped: the vertex range is not a whole number of %zu-byte vertices", kVertexSize));
        return false;
    }
    // For example, 120 bytes of 40-byte vertices are 30 floats, and 30 / 10 gives 3 vertices.
    const size_t count = static_cast<size_t>(inEnd - in) / kVertexFloats;
    const Record* records = static_cast<const Record*>(influences);
    if (!CheckBoneIndices<kBones>(records, count, boneCount))
        return false;

    float* out = static_cast<float*>(dst);
    for (size_t v = 0; v < count; ++v, in += kVertexFloats, out += kVertexFloats)
    {
        // The next vertex's first bone and the source data a few vertices ahead; the clamp keeps the
        // influence read inside the array on the last vertex.
        size_t next = v + 1 < count ? v + 1 : v;
        // Only the matrix of the first influence is prefetched; matrices of further influences are
        // left to the blend's own loads.
        SimdFloat4::PrefetchAhead(&bones[InfluenceRecord<kBones>::Index(records[next], 0)], 0);
        SimdFloat4::PrefetchAhead(in, kPrefetchDistance);

#if ORVIX_KERNELS_SSE
        __m128 c[4];
        BlendColumns(bones, records[v], c);
        // Inputs are fully loaded before each store, so in-place skinning (dst == src) works.
        __m128 position = SimdFloat4::TransformPoint(c[0], c[1], c[2], c[3], in);
        // Without this test, in + 3 would already be the next vertex in the position-only layout.
        if (kChannels >= kChannelsPositionNormal)
        {
            // Transform3 leaves out c[3], so the bone translation moves positions but not
            // directions.
            __m128 normal = SimdFloat4::Transform3(c[0], c[1], c[2], in + 3);
            if (kChannels == kChannelsPositionNormalTangent)
            {
                __m128 tangent = SimdFloat4::Transform3(c[0], c[1], c[2], in + 6);
                float w;
                // Tangent w is read before any store and copied as raw bytes, so no arithmetic
                // touches it.
                std::memcpy(&w, in + 9, sizeof(w));
                SimdFloat4::Store3(out + 6, tangent);
                std::memcpy(out + 9, &w, sizeof(w));
            }
            SimdFloat4::Store3(out + 3, normal);
        }
        // Store3 writes exactly 12 bytes. A full 4-float store would overwrite the float after the
        // position: the normal just stored, or the next vertex's x.
        SimdFloat4::Store3(out, position);
#else
        float b[16];
        BlendMatrix(bones, records[v], b);
        // The whole vertex is copied out first, which keeps in-place skinning working here too.
        // Ten floats fit the largest layout; smaller ones use the front.
        float vertex[10];
        std::memcpy(vertex, in, kVertexSize);
        float result[10];
        // Row r of the column-major matrix is b[r], b[r + 4], b[r + 8], b[r + 12]; the last is the
        // translation, added unscaled because a position has an implied w of 1.
        for (int r = 0; r < 3; ++r)
            result[r] = b[r] * vertex[0] + b[r + 4] * vertex[1] + b[r + 8] * vertex[2] + b[r + 12];
        if (kChannels >= kChannelsPositionNormal)
            for (int r = 0; r < 3; ++r)
                result[3 + r] = b[r] * vertex[3] + b[r + 4] * vertex[4] + b[r + 8] * vertex[5];
        if (kChannels == kChannelsPositionNormalTangent)
        {
            for (int r = 0; r < 3; ++r)
                result[6 + r] = b[r] * vertex[6] + b[r + 4] * vertex[7] + b[r + 8] * vertex[8];
            result[9] = vertex[9];
        }
        // Copies just the layout's size, so the unset tail of result is never read.
        std::memcpy(out, result, kVertexSize);
#endif
    }
    return true;
}
}

// These wrappers give each instantiation a plain function with the SkinVerticesFunc signature.
// influences is untyped and must match the count in the name: here one int32_t per vertex.
bool SkinVertices1BonePosition(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst)
{
    return Skin<1, kChannelsPosition>(bones, boneCount, src, srcEnd, influences, dst);
}

bool SkinVertices1BonePositionNormal(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst)
{
    return Skin<1, kChannelsPositionNormal>(bones, boneCount, src, srcEnd, influences, dst);
}

bool SkinVertices1BonePositionNormalTangent(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst)
{
    return Skin<1, kChannelsPositionNormalTangent>(bones, boneCount, src, srcEnd, influences, dst);
}

// The two-bone variants read influences as an array of BoneInfluence2.
bool SkinVertices2BonesPosition(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst)
{
    return Skin<2, kChannelsPosition>(bones, boneCount, src, srcEnd, influences, dst);
}

bool SkinVertices2BonesPositionNormal(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst)
{
    return Skin<2, kChannelsPositionNormal>(bones, boneCount, src, srcEnd, influences, dst);
}

bool SkinVertices2BonesPositionNormalTangent(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst)
{
    return Skin<2, kChannelsPositionNormalTangent>(bones, boneCount, src, srcEnd, influences, dst);
}

// The four-bone variants read BoneInfluence4, which is declared with 16-byte alignment, so the
// array must have it too.
bool SkinVertices4BonesPosition(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst)
{
    return Skin<4, kChannelsPosition>(bones, boneCount, src, srcEnd, influences, dst);
}

bool SkinVertices4BonesPositionNormal(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst)
{
    return Skin<4, kChannelsPositionNormal>(bones, boneCount, src, srcEnd, influences, dst);
}

bool SkinVertices4BonesPositionNormalTangent(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst)
{
    return Skin<4, kChannelsPositionNormalTangent>(bones, boneCount, src, srcEnd, influences, dst);
}

SkinVerticesFunc GetSkinVerticesFunc(int bonesPerVertex, bool hasNormals, bool hasTangents)
{
    // Rows are 1, 2 and 4 influences and columns follow SkinChannels; reordering either side alone
    // would select the wrong kernel.
    static const SkinVerticesFunc kFuncs[3][3] = {
        {SkinVertices1BonePosition, SkinVertices1BonePositionNormal, SkinVertices1BonePositionNormalTangent},
        {SkinVertices2BonesPosition, SkinVertices2BonesPositionNormal, SkinVertices2BonesPositionNormalTangent},
        {SkinVertices4BonesPosition, SkinVertices4BonesPositionNormal, SkinVertices4BonesPositionNormalTangent},
    };
    int row;
    switch (bonesPerVertex)
    {
        case 1: row = 0; break;
        case 2: row = 1; break;
        case 4: row = 2; break;
        default: return nullptr;
    }
    if (hasTangents && !hasNormals)
        return nullptr;
    // Four bones with normals and no tangents give row 2, column 1:
    // SkinVertices4BonesPositionNormal.
    int channels = hasTangents ? kChannelsPositionNormalTangent : (hasNormals ? kChannelsPositionNormal : kChannelsPosition);
    return kFuncs[row][channels];
}

bool SkinVertices(int bonesPerVertex, bool hasNormals, bool hasTangents, const Matrix4x4f* bones, uint32_t boneCount,
    const void* src, const void* srcEnd, const void* influences, void* dst)
{
    SkinVerticesFunc func = GetSkinVerticesFunc(bonesPerVertex, hasNormals, hasTangents);
    // An unsupported combination returns without logging, unlike the failures inside Skin.
    if (func == nullptr)
        return false;
    // The boneCount bound keeps &bones[i] inside the array when there are fewer than four bones.
    for (uint32_t i = 0; i < boneCount && i < 4; ++i)
        SimdFloat4::PrefetchAhead(&bones[i], 0);
    // The loop in Skin prefetches from 256 bytes ahead, so it never requests the first 256 bytes;
    // these four steps of 64 cover them.
    SimdFloat4::PrefetchAhead(src, 0);
    SimdFloat4::PrefetchAhead(src, 64);
    SimdFloat4::PrefetchAhead(src, 128);
    SimdFloat4::PrefetchAhead(src, 192);
    return func(bones, boneCount, src, srcEnd, influences, dst);
}
