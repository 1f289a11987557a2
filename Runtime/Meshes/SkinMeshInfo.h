// One skin job: the vertices of a mesh's first stream, the bone matrices and blend-shape weights to
// deform them by, and where the result goes. The header, the matrices and the weights share one
// 64-byte-aligned allocation.
#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

struct BlendShapeData;
struct Matrix4x4f;
class SharedMeshData;
class VertexBuffer;

struct SkinMeshInfo
{
    // Written by the device when it maps the destination; a mapped address replaces outVertices.
    void* mappedVertices;
    void* mappedIndices;
    int32_t mappedVertexBytes;
    int32_t mappedIndexBytes;

    // 1, 2 or 4; influences are 4 bytes (a bone index), 16 bytes (two weights, two indices) or 32
    // bytes (four weights, four indices) a vertex.
    int32_t bonesPerVertex;
    const void* influences;
    int32_t boneCount;
    const void* inVertices;
    void* outVertices;
    int32_t inStride;
    int32_t outStride;
    int32_t normalOffset;
    int32_t tangentOffset;
    uint8_t hasNormals;
    uint8_t hasTangents;
    int32_t vertexCount;
    // Column-major 4x4 matrices after the header, null without bones. Without bones and blend shapes
    // a single matrix here transforms the copied positions (a cloth's root rotation and scale).
    Matrix4x4f* boneMatrices;
    float* blendShapeWeights;
    int32_t blendShapeCount;
    const BlendShapeData* blendShapes;
    // Waited for before the bone matrices are read.
    JobFence boneFence;
    uint8_t gpuSkinning;
    VertexBuffer* gpuSkinBuffer;
    // A counted reference that keeps the vertex data alive while the job reads it; released when the
    // info is freed.
    SharedMeshData* sharedMeshData;
};

// A zeroed header (counts and pointers set) followed by room for boneCount matrices (one when both counts are 0) and the
// weights, with boneMatrices and blendShapeWeights pointing there. Null when the counts are negative
// or too large to allocate.
SkinMeshInfo* AllocSkinMeshInfo(int32_t boneCount, int32_t blendShapeCount);
// The room reserved after the header for one matrix when both counts were 0; boneMatrices stays null
// until the caller points it there.
Matrix4x4f* GetReservedSkinMatrix(SkinMeshInfo* info);
// Waits for the bone fence, releases the shared-data reference and frees the block; null is ignored.
void FreeSkinMeshInfo(SkinMeshInfo* info);
