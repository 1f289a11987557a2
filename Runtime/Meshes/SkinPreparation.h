// Preparing a skin job from a mesh on the main thread: the active blend shapes, the bone matrices
// from the bones' world matrices and the bind poses, and the job's view of the mesh's first stream.
// A skinned renderer supplies what it resolved (bone and root matrices, weights, quality); the job
// then runs DeformSkinnedMeshJob.
#pragma once

#include <cstdint>

class Mesh;
struct Matrix4x4f;
struct SkinMeshInfo;

// The blend shapes a job must apply: over the first min(blendShapeCount, weightCount) weights, the
// count up to and including the last weight above 0.0001; 0 when none is.
int32_t CountActiveBlendShapes(const float* weights, int32_t weightCount, int32_t blendShapeCount);

// Matrix i = rootWorldToLocalNoScale * boneLocalToWorld[i] * bindPoses[i], through the core's matrix
// kernel; a null bone (one that does not resolve) counts as the identity. False when no bone resolves.
bool ComputeSkinningMatrices(const Matrix4x4f& rootWorldToLocalNoScale, const Matrix4x4f* const* boneLocalToWorld,
    const Matrix4x4f* bindPoses, int32_t count, Matrix4x4f* out);

struct SkinJobRequest
{
    // 1, 2 or 4 (the renderer's quality, or the quality level's when it has none).
    int32_t bonesPerVertex = 4;
    // World matrices of the renderer's bones, one per bind pose, null where a bone does not resolve;
    // none at all when the renderer has no bone transforms.
    const Matrix4x4f* const* boneLocalToWorld = nullptr;
    int32_t boneTransformCount = 0;
    Matrix4x4f const* rootWorldToLocalNoScale = nullptr;
    const float* blendShapeWeights = nullptr;
    int32_t blendShapeWeightCount = 0;
    int32_t blendShapeCount = 0;
    // A cloth without bones or blend shapes gets its positions turned by this rotation and scale.
    const Matrix4x4f* clothRootRotationAndScale = nullptr;
    // The bone matrices come from an animator's skeleton pose, written into the job's matrices by a
    // job that runs before the skinning reads them (its fence is the job's bone fence): no bone
    // transforms are read here.
    bool matricesFromSkeleton = false;
    // Where the skinned vertices go (a mapped buffer may replace it later); stride * vertex count bytes.
    void* outVertices = nullptr;
};

// The skin job for mesh, or null when the renderer is skipped this frame: no mesh or no sub-meshes,
// a bone index not below the bind-pose count (logged as "Bone influences do not match bones." with
// instanceID), influences that do not cover the vertices, or no bone that resolves. Without bone
// transforms the skeleton path (matricesFromSkeleton) supplies the matrices; without it such a mesh
// is deformed by its blend shapes only. The job holds a reference to the mesh's shared data.
SkinMeshInfo* PrepareSkinJob(Mesh* mesh, const SkinJobRequest& request, int32_t instanceID);
