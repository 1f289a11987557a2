// CPU skinning kernels: vertices blended by 1, 2 or 4 bone influences, with or without normals and tangents.
#pragma once

#include <cstddef>
#include <cstdint>

struct Matrix4x4f;

// One record per vertex, in vertex order. One influence is a bare 32-bit bone index.
struct BoneInfluence2
{
    float weight[2];
    int32_t boneIndex[2];
};

struct alignas(16) BoneInfluence4
{
    float weight[4];
    int32_t boneIndex[4];
};

static_assert(sizeof(BoneInfluence2) == 16, "two influences are 16 bytes");
static_assert(sizeof(BoneInfluence4) == 32, "four influences are 32 bytes");

// Tightly packed vertex layouts, the same for input and output: position; position and normal;
// position, normal and tangent (x, y, z, w).
enum
{
    kSkinVertexSizePosition = 12,
    kSkinVertexSizePositionNormal = 24,
    kSkinVertexSizePositionNormalTangent = 40,
};

// Per vertex: B = sum of weight * bone matrix (a single influence uses the bone matrix itself, weights are
// used as given); position = B * (p, 1), normal = upper 3x3 of B * n, tangent xyz = upper 3x3 of B * t.xyz,
// tangent w copied; nothing renormalised. An empty range skins nothing and succeeds. Fails, writing
// nothing, when [src, srcEnd) is not a whole number of vertices or a bone index is not below boneCount.
typedef bool (*SkinVerticesFunc)(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd,
    const void* influences, void* dst);

bool SkinVertices1BonePosition(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst);
bool SkinVertices1BonePositionNormal(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst);
bool SkinVertices1BonePositionNormalTangent(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst);
bool SkinVertices2BonesPosition(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst);
bool SkinVertices2BonesPositionNormal(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst);
bool SkinVertices2BonesPositionNormalTangent(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst);
bool SkinVertices4BonesPosition(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst);
bool SkinVertices4BonesPositionNormal(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst);
bool SkinVertices4BonesPositionNormalTangent(const Matrix4x4f* bones, uint32_t boneCount, const void* src, const void* srcEnd, const void* influences, void* dst);

// The variant for an influence count and the vertex channels: tangents need normals; null for tangents
// without normals or an influence count other than 1, 2 or 4.
SkinVerticesFunc GetSkinVerticesFunc(int bonesPerVertex, bool hasNormals, bool hasTangents);

// Selects the variant, warms the cache with the start of the bones and vertices, and skins. False when no
// variant fits (nothing is skinned) or the kernel refuses its input.
bool SkinVertices(int bonesPerVertex, bool hasNormals, bool hasTangents, const Matrix4x4f* bones, uint32_t boneCount,
    const void* src, const void* srcEnd, const void* influences, void* dst);
