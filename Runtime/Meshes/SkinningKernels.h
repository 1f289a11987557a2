// CPU skinning of one skin job: blend shapes first, then linear blend skinning by 1, 2 or 4 bones a
// vertex into the destination. The packed kernels of the core take the tight layouts; the general
// kernels here take any stride up to 48 bytes and any channel offsets.
#pragma once

#include <cstdint>

struct Matrix4x4f;
struct SkinMeshInfo;

// The largest vertex stride the general kernels take: their last vertex goes through buffers of this
// size, so that no 16-byte access reaches past either array.
const int32_t kMaxSkinVertexStride = 48;

// General kernels. Every vector is read and written as four floats, the fourth lane written back as
// read from the same place of the input, so a lane that spills into the next vertex is rewritten
// when that vertex is. The wrappers run every vertex but the last in place and the last one through
// the 48-byte buffers. Bone indices must be below the bone count (SkinGeneric checks).
typedef void (*SkinGenericKernel)(const void* inVertices, int32_t vertexCount, int32_t normalOffset, int32_t tangentOffset,
    int32_t inStride, void* outVertices, int32_t outStride, const Matrix4x4f* bones, const void* influences);

void SkinPositions1(const void* in, int32_t count, int32_t normalOffset, int32_t tangentOffset, int32_t inStride, void* out,
    int32_t outStride, const Matrix4x4f* bones, const void* influences);
void SkinPositions2(const void* in, int32_t count, int32_t normalOffset, int32_t tangentOffset, int32_t inStride, void* out,
    int32_t outStride, const Matrix4x4f* bones, const void* influences);
void SkinPositions4(const void* in, int32_t count, int32_t normalOffset, int32_t tangentOffset, int32_t inStride, void* out,
    int32_t outStride, const Matrix4x4f* bones, const void* influences);
void SkinPositionsNormals1(const void* in, int32_t count, int32_t normalOffset, int32_t tangentOffset, int32_t inStride, void* out,
    int32_t outStride, const Matrix4x4f* bones, const void* influences);
void SkinPositionsNormals2(const void* in, int32_t count, int32_t normalOffset, int32_t tangentOffset, int32_t inStride, void* out,
    int32_t outStride, const Matrix4x4f* bones, const void* influences);
void SkinPositionsNormals4(const void* in, int32_t count, int32_t normalOffset, int32_t tangentOffset, int32_t inStride, void* out,
    int32_t outStride, const Matrix4x4f* bones, const void* influences);
void SkinPositionsNormalsTangents1(const void* in, int32_t count, int32_t normalOffset, int32_t tangentOffset, int32_t inStride,
    void* out, int32_t outStride, const Matrix4x4f* bones, const void* influences);
void SkinPositionsNormalsTangents2(const void* in, int32_t count, int32_t normalOffset, int32_t tangentOffset, int32_t inStride,
    void* out, int32_t outStride, const Matrix4x4f* bones, const void* influences);
void SkinPositionsNormalsTangents4(const void* in, int32_t count, int32_t normalOffset, int32_t tangentOffset, int32_t inStride,
    void* out, int32_t outStride, const Matrix4x4f* bones, const void* influences);

// The packed-layout kernels of the core, when the stream has one of their layouts (tangents need
// normals): true when the job was theirs, even if they refused it (a bone index out of range, logged)
// or the influence count has no kernel (nothing written); false when the layout is not theirs.
bool SkinNEON(const SkinMeshInfo& info);
// The general kernel for the influence count and channels: without normals positions only (tangents
// are then not written), normals without tangents positions and normals. Other influence counts
// write nothing. False, writing nothing, when a bone index is not below the bone count.
bool SkinGeneric(const SkinMeshInfo& info);

// Waits for the bone fence, then: without bones and blend shapes copies the input (transforming the
// positions by the single matrix when one is given); with blend shapes applies them first into a
// temporary copy; with bones skins, through the packed kernels when they apply, else the general
// ones. A stream whose layout the kernels cannot read (a stride above 48 bytes, channels past the
// vertex) is left unwritten, logged once.
void DeformSkinnedMesh(SkinMeshInfo& info);

// The job function: a mapped destination replaces outVertices, then DeformSkinnedMesh, then the info
// is freed.
void DeformSkinnedMeshJob(void* info);
