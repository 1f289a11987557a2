// What a canvas keeps for drawing: the instruction entries its canvas renderers push their state
// into, the renderers' handles on them, and the result of the last batch build (commands, batches,
// bounds, device buffers and the fences of the jobs still writing it).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh.h"

class IndexBuffer;
class ShaderPropertyBlock;
class VertexBuffer;
class VertexFormat;

namespace UI
{
// The empty bounds pair: every extension by a point replaces it.
constexpr Vector3f kEmptyBoundsMin(INFINITY, INFINITY, INFINITY);
constexpr Vector3f kEmptyBoundsMax(-INFINITY, -INFINITY, -INFINITY);

// An instruction draws at most this many (material, sub-mesh) pairs.
constexpr int32_t kMaxInstructionDraws = 5;

// Flags of CanvasRenderData.
enum CanvasRenderDataFlags : uint16_t
{
    kRenderDataRebatch = 0x2,
    kRenderDataRebuildEntries = 0x4,
};

struct CanvasRenderData;
struct CanvasBatchData;

// A canvas renderer's handle on its entry; detached it is (null, -1, -1, -1).
struct InstructionRef
{
    CanvasRenderData* renderData = nullptr;
    int32_t entryIndex = -1;
    int32_t listIndex = -1;
    int32_t absoluteDepth = -1;

    void Reset() { *this = InstructionRef(); }
};

struct InstructionEntry
{
    int32_t materials[kMaxInstructionDraws] = {};
    SubMesh subMeshes[kMaxInstructionDraws];
    int32_t drawCount = 0;
    TextureID textureID = 0;
    // One counted reference while set.
    SharedMeshData* meshData = nullptr;
    int32_t ownIndex = 0;
    Matrix4x4f matrix = Matrix4x4f();
    Vector3f localBoundsMin = kEmptyBoundsMin;
    Vector3f localBoundsMax = kEmptyBoundsMax;
    Vector3f worldBoundsMin = kEmptyBoundsMin;
    Vector3f worldBoundsMax = kEmptyBoundsMax;
    Vector4f rectA;
    Vector4f rectB;
    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    float inheritedAlpha = 1.0f;
    Rectf clipRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    bool textureFlag = false;
    bool clippingEnabled = false;
    bool nestedCanvas = false;
    bool flat = true;
    bool cull = false;
    // Bit k: materials[k] named a live object when the build was scheduled. The jobs read this, never
    // the instance-ID map, which the main thread may change while they run.
    uint8_t liveMaterials = 0;
    // Cleared when the sync found sub-mesh ranges outside the mesh data: the entry is not drawn.
    bool rangesValid = true;
    uint16_t changeLevel = 0;
    // The element's game object, named by messages about the entry.
    int32_t ownerInstanceID = 0;
};

typedef std::vector<InstructionEntry, LabelAllocator<InstructionEntry, kMemRenderer>> InstructionEntryArray;

struct CanvasRenderData
{
    Matrix4x4f rootMatrix = Matrix4x4f();
    std::vector<InstructionRef*, LabelAllocator<InstructionRef*, kMemRenderer>> instructions;
    InstructionEntryArray entries;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    uint16_t flags = 0;
    // The batch data whose jobs read these entries: every change of the arrays waits for them first.
    CanvasBatchData* jobsReading = nullptr;
};

// One command: a nested canvas to draw in its place, or a run of batches of one material.
struct DrawCommand
{
    uint8_t nestedCanvas = 0;
    int32_t material = 0;
    int32_t firstBatch = 0;
    int32_t batchCount = 0;
};

struct CanvasBatch
{
    ShaderPropertyBlock* properties = nullptr;
    DrawBuffersRange range;
};

struct CanvasBatchData
{
    std::vector<DrawCommand, LabelAllocator<DrawCommand, kMemRenderer>> commands;
    std::vector<CanvasBatch, LabelAllocator<CanvasBatch, kMemRenderer>> batches;
    int32_t usedBatches = 0;
    Vector3f boundsMin = kEmptyBoundsMin;
    Vector3f boundsMax = kEmptyBoundsMax;
    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;
    int32_t vertexStride = 0;
    VertexFormat* vertexFormat = nullptr;
    JobFence jobFence;
    GeometryJobFence geometryJob = 0;
    // Entries dropped by the last build because they fit no batch (more vertices than 16-bit indices
    // reach); written by the command job, read after WaitForBatchJobs.
    int32_t skippedEntries = 0;
    int32_t firstSkippedEntry = -1;
    // The warning about skipped entries is logged once per build.
    bool skipReported = false;
};

// Appends a default entry for the ref; flags gain re-batch and rebuild.
void AddInstructionEntry(InstructionRef& ref, CanvasRenderData& data);
// Drops the entry's mesh reference, clears its list slot and resets the ref.
void DetachInstruction(InstructionRef& ref, CanvasRenderData& data);
// Resets every ref still listed, releases every entry's mesh data; totals 0.
void ClearRenderData(CanvasRenderData& data);
// As ClearRenderData, and frees the arrays.
void DestroyRenderData(CanvasRenderData& data);
// Waits for the build chain, then ends the geometry job on the device.
void WaitForBatchJobs(CanvasBatchData& data);
// Waits, destroys the property blocks, deletes the device buffers and frees the arrays.
void ReleaseBatchData(CanvasBatchData& data);
// Sets or drops an entry's mesh-data reference.
void SetEntryMeshData(InstructionEntry& entry, SharedMeshData* meshData);
// World bounds, rects A and B and the flat flag from the entry's local bounds and matrix.
void UpdateEntryWorldBounds(InstructionEntry& entry);
} // namespace UI
