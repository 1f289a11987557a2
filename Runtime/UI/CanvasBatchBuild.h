// The batch build of a canvas: preparation of batch entries as a parallel loop with its combine
// step, the sort, the command build, and the device's geometry job, chained by fences so the main
// thread only schedules.
#pragma once

#include <cstdint>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/UI/CanvasRenderData.h"

namespace UI
{
// One drawn (entry, draw) pair; lives only inside one build.
struct BatchEntry
{
    int32_t material = 0;
    TextureID textureID = 0;
    SharedMeshData* meshData = nullptr;
    SubMesh subMesh;
    int32_t sequence = 0;
    // The instruction entry it came from, for messages about it.
    int32_t entryIndex = 0;
    Matrix4x4f matrix;
    Vector4f rectA;
    Vector4f rectB;
    Vector3f worldBoundsMin;
    Vector3f worldBoundsMax;
    ColorRGBAf color;
    float inheritedAlpha = 1.0f;
    Rectf clipRect;
    bool textureFlag = false;
    bool clippingEnabled = false;
    bool nestedCanvas = false;
    bool flat = true;
    bool cull = false;
    bool visible = false;
};

// What the geometry job writes for one sorted batch entry.
struct GeometryRecord
{
    SharedMeshData* meshData = nullptr;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    Matrix4x4f matrix;
    ColorRGBAf color;
    int32_t batchFirstVertex = 0;
    uint8_t emit = 0;
};

// Shared by the jobs of one build; the last job that uses it frees it.
struct BatchBuildState
{
    BatchEntry* entries = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    // The entries' sequences in drawing order.
    int32_t* order = nullptr;
    GeometryRecord* records = nullptr;
    int32_t recordCount = 0;
};

// The minimum number of entries one preparation job takes.
constexpr int32_t kMinEntriesPerPrepareJob = 1024;

// Starts a build over the first entryCount entries; nothing is drawn when the count is 0. The
// entries must stay unchanged until WaitForBatchJobs.
void ScheduleBatchBuild(CanvasBatchData& batchData, int32_t entryCount, const InstructionEntry* entries, float alpha,
    int32_t vertexCount, int32_t indexCount);

// How many preparation jobs the last ScheduleBatchBuild on this thread cut its entries into.
int32_t GetLastPrepareJobCount();

// One batch entry from draw k of an entry: every field of out but its sequence is set.
void PrepareBatchEntry(const InstructionEntry& entry, int32_t drawIndex, BatchEntry& out);

// The alpha byte of a canvas's inherited alpha, rounded half up.
uint8_t CanvasAlphaByte(float alpha);

// Frees a build state with the mesh references its records or entries still hold.
void FreeBatchBuildState(BatchBuildState* state, bool releaseRecords);
} // namespace UI
