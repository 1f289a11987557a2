// The skin-matrix hook slot and the job record's block.
#include "Runtime/Renderers/AnimatorSkinning.h"

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Meshes/Mesh.h"

// Builds and tears down the single block a skinning job travels in, and defines the hook slot that
// takes such a block.
AnimatorSkinMatricesFunction AnimatorSkinMatricesHook = nullptr;

SkinMatricesJobData* AllocateSkinMatricesJobData(int32_t boneCount)
{
    if (boneCount < 0)
        return nullptr;
    // Rounding up to 16 keeps the bone indices behind the record aligned: 40 bytes would become
    // 48.
    const size_t header = (sizeof(SkinMatricesJobData) + 15) & ~size_t(15);
    void* block = ORVIX_MALLOC_ALIGNED(kMemRenderer, header + size_t(boneCount) * sizeof(uint16_t), 16);
    if (block == nullptr)
        return nullptr;
    SkinMatricesJobData* data = static_cast<SkinMatricesJobData*>(block);
    data->animator = nullptr;
    // The indices are left unset for the caller to fill.
    data->boneIndices = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(block) + header);
    data->rootIndex = 0;
    data->boneCount = boneCount;
    data->bindPoses = nullptr;
    data->output = nullptr;
    return data;
}

void FreeSkinMatricesJobData(SkinMatricesJobData* data)
{
    if (data == nullptr)
        return;
    // The reference goes first, since its pointer lives in the block being freed; the output
    // matrices are not freed here.
    if (data->bindPoses != nullptr)
        data->bindPoses->Release(kMemVertexData);
    ORVIX_FREE(kMemRenderer, data);
}
