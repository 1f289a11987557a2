// Skin-job preparation from a mesh.
#include "Runtime/Meshes/SkinPreparation.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/MatrixKernels.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Meshes/BlendShapes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinMeshInfo.h"

// Turns a mesh and a renderer's request into a self-contained skin job. PrepareSkinJob first
// settles how many bones and blend shapes the job needs, because both counts fix the size of the
// block from AllocSkinMeshInfo, and then fills in influences, matrices, weights and the view of
// stream 0. CountActiveBlendShapes trims the weights, and ComputeSkinningMatrices writes straight
// into the job's own matrix room unless a skeleton pose will supply the matrices later. A null
// result means no job exists and nothing is left to free.
int32_t CountActiveBlendShapes(const float* weights, int32_t weightCount, int32_t blendShapeCount)
{
    const int32_t n = weightCount < blendShapeCount ? weightCount : blendShapeCount;
    int32_t active = 0;
    // Trailing weights are dropped, but an inactive one before the last active one still counts,
    // since weights are matched to shapes by index: 0, 0.5, 0, 0.2, 0 gives 4, not 2.
    for (int32_t i = 0; i < n; ++i)
        if (weights[i] > kBlendShapeWeightEpsilon)
            active = i + 1;
    return active;
}

bool ComputeSkinningMatrices(const Matrix4x4f& rootWorldToLocalNoScale, const Matrix4x4f* const* boneLocalToWorld,
    const Matrix4x4f* bindPoses, int32_t count, Matrix4x4f* out)
{
    if (count <= 0)
        return false;
    // The bones come as scattered pointers while the kernel takes a contiguous array, so they are
    // gathered here first.
    std::vector<Matrix4x4f, LabelAllocator<Matrix4x4f, kMemTempAlloc>> world(static_cast<size_t>(count));
    bool anyResolved = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const Matrix4x4f* bone = boneLocalToWorld[i];
        anyResolved = anyResolved || bone != nullptr;
        if (bone != nullptr)
            world[size_t(i)] = *bone;
        else
            world[size_t(i)].SetIdentity();
    }
    // Leaves out untouched; PrepareSkinJob then frees the job instead of drawing the mesh with
    // identity bones alone.
    if (!anyResolved)
        return false;
    MultiplyMatrixArrayWithBase4x4(&rootWorldToLocalNoScale, world.data(), bindPoses, out, size_t(count));
    return true;
}

SkinMeshInfo* PrepareSkinJob(Mesh* mesh, const SkinJobRequest& request, int32_t instanceID)
{
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return nullptr;
    const int32_t boneCount = static_cast<int32_t>(mesh->GetBindPose().size());
    const int32_t activeShapes = CountActiveBlendShapes(request.blendShapeWeights, request.blendShapeWeightCount, request.blendShapeCount);
    if (boneCount > 0 && !mesh->IsMaxBoneIndexBelow(boneCount))
    {
        ErrorStringObject("Bone influences do not match bones.", instanceID);
        return nullptr;
    }
    const bool fromSkeleton = request.matricesFromSkeleton && boneCount > 0 && !mesh->GetSkin().empty();
    const bool skinning = fromSkeleton || (boneCount > 0 && !mesh->GetSkin().empty() && request.boneTransformCount > 0
        && request.boneLocalToWorld != nullptr && request.rootWorldToLocalNoScale != nullptr);
    // With 0 bones here a mesh that has a bind pose can still be deformed by its blend shapes.
    const int32_t jobBones = skinning ? boneCount : 0;

    SkinMeshInfo* info = AllocSkinMeshInfo(jobBones, activeShapes);
    if (info == nullptr)
        return nullptr;
    const VertexData& vertexData = mesh->GetVertexData();
    info->vertexCount = static_cast<int32_t>(mesh->GetVertexCount());
    info->gpuSkinning = 0;

    if (skinning)
    {
        info->bonesPerVertex = request.bonesPerVertex;
        uint32_t influenceBytes = 0;
        info->influences = mesh->GetSkinData(request.bonesPerVertex, influenceBytes);
        const uint32_t recordSize = request.bonesPerVertex == 1 ? 4u : (request.bonesPerVertex == 2 ? 16u : 32u);
        const bool covered = info->influences != nullptr && uint64_t(influenceBytes) >= uint64_t(recordSize) * uint64_t(info->vertexCount);
        // The order of these tests matters: ComputeSkinningMatrices reads boneCount entries of
        // boneLocalToWorld, so a shorter array must be refused before the call.
        if (!covered || (!fromSkeleton && request.boneTransformCount < boneCount)
            || (!fromSkeleton && !ComputeSkinningMatrices(*request.rootWorldToLocalNoScale, request.boneLocalToWorld, mesh->GetBindPose().data(), boneCount,
                info->boneMatrices)))
        {
            // The shared data is acquired only at the very end, so this frees the block without
            // releasing a reference that was never taken.
            FreeSkinMeshInfo(info);
            return nullptr;
        }
    }
    else if (request.clothRootRotationAndScale != nullptr && activeShapes == 0)
    {
        // The matrix room exists only when both counts are 0, hence the activeShapes test.
        // boneCount stays 0, which is how DeformSkinnedMesh tells this single matrix from bone
        // matrices.
        info->boneMatrices = GetReservedSkinMatrix(info);
        *info->boneMatrices = *request.clothRootRotationAndScale;
    }

    if (activeShapes > 0)
    {
        std::memcpy(info->blendShapeWeights, request.blendShapeWeights, size_t(activeShapes) * sizeof(float));
        info->blendShapes = &mesh->GetBlendShapeData();
    }

    const VertexStreamInfo& stream = vertexData.GetStream(0);
    info->inVertices = vertexData.GetData() != nullptr ? vertexData.GetData() + stream.offset : nullptr;
    // Equal strides let the job qualify for the packed kernels, and make outVertices need stride *
    // vertexCount bytes.
    info->inStride = info->outStride = stream.stride;
    // Normals and tangents are skinned only where they sit in the first stream.
    const ChannelInfo& normal = vertexData.GetChannel(kShaderChannelNormal);
    const ChannelInfo& tangent = vertexData.GetChannel(kShaderChannelTangent);
    info->hasNormals = normal.IsValid() && normal.stream == 0;
    info->normalOffset = normal.offset;
    info->hasTangents = tangent.IsValid() && tangent.stream == 0;
    info->tangentOffset = tangent.offset;
    info->outVertices = request.outVertices;
    info->sharedMeshData = mesh->AcquireSharedData();
    return info;
}
