// Instruction entries and their refs, and the batch data's waits and release.
#include "Runtime/UI/CanvasRenderData.h"

#include <algorithm>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

namespace UI
{
namespace
{
    // The label the mesh's shared data was made with.
    const MemLabelId kMeshDataLabel = kMemVertexData;

    // Render data whose jobsReading is null returns at once. Adding, detaching and clearing call
    // this first, because a job may still be walking the arrays they change.
    void WaitForReaders(CanvasRenderData& data)
    {
        if (data.jobsReading != nullptr)
            WaitForBatchJobs(*data.jobsReading);
    }
}

void SetEntryMeshData(InstructionEntry& entry, SharedMeshData* meshData)
{
    // The new reference is taken before the old one is dropped: if both are the same mesh data
    // with a count of 1, the count goes 1, 2, 1 and never touches 0.
    if (meshData != nullptr)
        meshData->AddRef();
    if (entry.meshData != nullptr)
        entry.meshData->Release(kMeshDataLabel);
    entry.meshData = meshData;
}

void UpdateEntryWorldBounds(InstructionEntry& entry)
{
    Vector3f minimum = kEmptyBoundsMin;
    Vector3f maximum = kEmptyBoundsMax;
    const Vector3f& lo = entry.localBoundsMin;
    const Vector3f& hi = entry.localBoundsMax;
    // Empty local bounds stay empty: their corners would be infinities of both signs.
    if (lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)
    {
        // Bits 0, 1 and 2 of the counter pick the high x, y and z, so corner 5 is (hi.x, lo.y,
        // hi.z). All eight are transformed because a rotation can make any of them an extreme.
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
            const Vector3f w = entry.matrix.MultiplyPoint3(p);
            for (int i = 0; i < 3; ++i)
            {
                minimum[i] = std::min(minimum[i], w[i]);
                maximum[i] = std::max(maximum[i], w[i]);
            }
        }
    }
    entry.worldBoundsMin = minimum;
    entry.worldBoundsMax = maximum;
    // The negated halves let one componentwise test, a.rectA <= b.rectB, decide whether two boxes
    // overlap in x and y. Minimum (1, 2) and maximum (10, 5) give A (1, 2, -10, -5) and B (10, 5,
    // -1, -2).
    entry.rectA = Vector4f(minimum.x, minimum.y, -maximum.x, -maximum.y);
    entry.rectB = Vector4f(maximum.x, maximum.y, -minimum.x, -minimum.y);
    entry.flat = std::fabs(minimum.z) <= 0.001f && std::fabs(maximum.z) <= 0.001f;
}

void AddInstructionEntry(InstructionRef& ref, CanvasRenderData& data)
{
    WaitForReaders(data);
    ref.renderData = &data;
    ref.entryIndex = int32_t(data.entries.size());
    ref.listIndex = int32_t(data.instructions.size());
    data.entries.emplace_back();
    data.entries.back().ownIndex = ref.entryIndex;
    data.instructions.push_back(&ref);
    data.flags |= kRenderDataRebatch | kRenderDataRebuildEntries;
}

void DetachInstruction(InstructionRef& ref, CanvasRenderData& data)
{
    if (ref.renderData != nullptr)
    {
        CanvasRenderData& owner = *ref.renderData;
        WaitForReaders(owner);
        if (ref.entryIndex >= 0 && size_t(ref.entryIndex) < owner.entries.size())
            SetEntryMeshData(owner.entries[size_t(ref.entryIndex)], nullptr);
        // The slot is nulled, not erased, so that the listIndex of the other refs stays right;
        // walkers of the list must therefore expect null slots.
        if (ref.listIndex >= 0 && size_t(ref.listIndex) < owner.instructions.size())
            owner.instructions[size_t(ref.listIndex)] = nullptr;
        ref.Reset();
    }
    // These flags go to the data passed in, which may differ from the ref's owner, and are set
    // even when the ref was already detached.
    data.flags |= kRenderDataRebatch | kRenderDataRebuildEntries;
}

void ClearRenderData(CanvasRenderData& data)
{
    WaitForReaders(data);
    // A ref that has since been attached to other render data keeps its new handle.
    for (InstructionRef* ref : data.instructions)
        if (ref != nullptr && ref->renderData == &data)
            ref->Reset();
    data.instructions.clear();
    for (InstructionEntry& entry : data.entries)
        SetEntryMeshData(entry, nullptr);
    data.entries.clear();
    data.vertexCount = 0;
    data.indexCount = 0;
}

void DestroyRenderData(CanvasRenderData& data)
{
    ClearRenderData(data);
    // Swapping with an empty temporary gives the capacity back, which clear() alone would keep.
    InstructionEntryArray().swap(data.entries);
    decltype(data.instructions)().swap(data.instructions);
}

void WaitForBatchJobs(CanvasBatchData& data)
{
    if (!data.jobFence.IsEmpty())
        SyncFence(data.jobFence);
    if (data.geometryJob != 0)
    {
        if (GfxDevice* device = GetGfxDevicePtr())
            device->EndGeometryJob(data.geometryJob);
        // Zeroed even without a device, so that a later call does not end the same job again.
        data.geometryJob = 0;
    }
}

void ReleaseBatchData(CanvasBatchData& data)
{
    // Must come first: the jobs may still be writing the batches and buffers freed below.
    WaitForBatchJobs(data);
    for (CanvasBatch& batch : data.batches)
        ORVIX_DELETE(batch.properties, kMemRenderer);
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
    {
        if (data.vertexBuffer != nullptr)
            device->DeleteVertexBuffer(data.vertexBuffer);
        if (data.indexBuffer != nullptr)
            device->DeleteIndexBuffer(data.indexBuffer);
    }
    decltype(data.commands)().swap(data.commands);
    decltype(data.batches)().swap(data.batches);
    data.usedBatches = 0;
    data.vertexBuffer = nullptr;
    data.indexBuffer = nullptr;
    data.vertexFormat = nullptr;
    data.geometryJob = 0;
    data.boundsMin = kEmptyBoundsMin;
    data.boundsMax = kEmptyBoundsMax;
}
} // namespace UI
