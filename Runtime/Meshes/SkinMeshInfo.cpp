// Skin jobs in one aligned block: header, bone matrices, blend-shape weights.
#include "Runtime/Meshes/SkinMeshInfo.h"

#include <cstring>
#include <new>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Meshes/Mesh.h"

namespace
{
    constexpr size_t kSkinMeshInfoAlignment = 64;
    // The matrices start on a 64-byte boundary after the header.
    constexpr size_t kHeaderSize = (sizeof(SkinMeshInfo) + kSkinMeshInfoAlignment - 1) & ~(kSkinMeshInfoAlignment - 1);
    // Far beyond any skeleton or blend-shape count; keeps the block size from overflowing.
    constexpr int32_t kMaxCount = 1 << 20;
}

SkinMeshInfo* AllocSkinMeshInfo(int32_t boneCount, int32_t blendShapeCount)
{
    if (boneCount < 0 || blendShapeCount < 0 || boneCount > kMaxCount || blendShapeCount > kMaxCount)
    {
        ErrorString(Format("A skin job of %d bones and %d blend shapes cannot be allocated", int(boneCount), int(blendShapeCount)));
        return nullptr;
    }
    const size_t matrices = boneCount == 0 && blendShapeCount == 0 ? 1 : size_t(boneCount);
    const size_t size = kHeaderSize + matrices * sizeof(Matrix4x4f) + size_t(blendShapeCount) * sizeof(float);
    uint8_t* block = static_cast<uint8_t*>(ORVIX_MALLOC_ALIGNED(kMemSkinning, size, kSkinMeshInfoAlignment));
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, kHeaderSize);
    SkinMeshInfo* info = new (block) SkinMeshInfo{};
    info->boneMatrices = boneCount > 0 ? reinterpret_cast<Matrix4x4f*>(block + kHeaderSize) : nullptr;
    info->blendShapeWeights = reinterpret_cast<float*>(block + kHeaderSize + matrices * sizeof(Matrix4x4f));
    info->boneCount = boneCount;
    info->blendShapeCount = blendShapeCount;
    return info;
}

// The matrix reserved when both counts are 0 (a cloth's root rotation and scale).
Matrix4x4f* GetReservedSkinMatrix(SkinMeshInfo* info)
{
    return reinterpret_cast<Matrix4x4f*>(reinterpret_cast<uint8_t*>(info) + kHeaderSize);
}

void FreeSkinMeshInfo(SkinMeshInfo* info)
{
    if (info == nullptr)
        return;
    if (!info->boneFence.IsEmpty())
        SyncFence(info->boneFence);
    if (info->sharedMeshData != nullptr)
        info->sharedMeshData->Release(kMemVertexData);
    ORVIX_FREE(kMemSkinning, info);
}
