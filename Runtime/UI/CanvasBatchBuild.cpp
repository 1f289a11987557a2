// The four jobs of a canvas's batch build and their scheduling.
#include "Runtime/UI/CanvasBatchBuild.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/UI/CanvasBatchSorting.h"
#include "Runtime/UI/CanvasGeometry.h"

namespace UI
{
namespace
{
    // Turns a canvas's instruction entries into sorted draw commands on worker threads.
    // ScheduleBatchBuild resets the batch data, sizes its buffers and allocates a BatchBuildState
    // that the steps share: preparation expands entries into per-draw slots, a combine step packs
    // them, a sort produces an index order, and the command step writes commands and geometry
    // records. Each step frees what later ones no longer need, so the steps must run in that
    // order. With one preparation range they run inside a single job, otherwise as jobs chained by
    // fences. The state ends with the geometry job if there is one, else with the command job.
    thread_local int32_t s_LastPrepareJobCount = 0;

    // Input of the preparation jobs, one index per range. Each job writes its own element of
    // visible and its own stretch of the state's entries, so they need no locking.
    // CombinePreparedBatchEntries deletes it.
    struct PrepareJobData
    {
        BatchBuildState* state;
        const InstructionEntry* entries;
        BlockRange ranges[kMaxBlockRangeJobs];
        int32_t visible[kMaxBlockRangeJobs];
        int32_t rangeCount;
    };

    struct CommandJobData
    {
        BatchBuildState* state;
        CanvasBatchData* batchData;
        float tint[4];
        // Whether a geometry job takes the state over; without one the command job frees it.
        bool geometryJobOwnsState;
    };

    // Returns raw, 16-byte aligned memory in which no constructor has run, so elements must be
    // written before they are read. A count of zero or less gives null.
    template<class T>
    T* AllocateJobArray(int32_t count)
    {
        if (count <= 0)
            return nullptr;
        return static_cast<T*>(ORVIX_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(T) * size_t(count), 16));
    }

    void PrepareBatchEntriesJob(void* userData, uint32_t index)
    {
        PrepareJobData& data = *static_cast<PrepareJobData*>(userData);
        const BlockRange& range = data.ranges[index];
        // Every entry has room for kMaxInstructionDraws slots, so a range's output position
        // follows from its start index alone. This holds only while no entry's drawCount exceeds
        // that constant.
        BatchEntry* out = data.state->entries + size_t(range.startIndex) * kMaxInstructionDraws;
        int32_t v = 0;
        for (int32_t i = 0; i < range.rangeSize; ++i)
        {
            const InstructionEntry& e = data.entries[range.startIndex + i];
            // An entry without draws still gets one pass. A nested canvas needs this to obtain its
            // slot; any other entry comes out invisible.
            const int32_t draws = std::max(e.drawCount, 1);
            for (int32_t k = 0; k < draws; ++k)
            {
                // The preparation sets every field of the slot but its sequence: the slot is
                // written once.
                BatchEntry& slot = out[v];
                PrepareBatchEntry(e, k, slot);
                slot.sequence = v;
                // An invisible slot is overwritten by the next draw, so visible slots end up
                // contiguous. Nothing leaks, since an invisible slot holds no mesh reference.
                if (slot.visible)
                    ++v;
            }
        }
        data.visible[index] = v;
    }

    // Closes the gaps between the ranges' outputs. If two ranges left 3 and 2 visible slots, the
    // second pair moves to positions 3 and 4 and the count becomes 5.
    void CombinePreparedBatchEntries(void* userData)
    {
        PrepareJobData* data = static_cast<PrepareJobData*>(userData);
        BatchBuildState& state = *data->state;
        int32_t count = 0;
        for (int32_t r = 0; r < data->rangeCount; ++r)
        {
            BatchEntry* from = state.entries + size_t(data->ranges[r].startIndex) * kMaxInstructionDraws;
            // Source and destination can overlap, hence memmove. The bytes move together with the
            // mesh references they hold, so no reference count changes.
            if (from != state.entries + count)
                std::memmove(static_cast<void*>(state.entries + count), from, sizeof(BatchEntry) * size_t(data->visible[r]));
            count += data->visible[r];
        }
        // Sequences were numbered from 0 within each range; renumbering makes them unique across
        // the whole canvas, as 0, 1, 2, 0, 1 becomes 0 to 4.
        for (int32_t i = 0; i < count; ++i)
            state.entries[i].sequence = i;
        state.count = count;
        ORVIX_DELETE(data, kMemTempJobAlloc);
    }

    void SortBatchEntriesJob(void* userData)
    {
        BatchBuildState& state = *static_cast<BatchBuildState*>(userData);
        // The entries stay where they are: the commands read them through the order.
        state.order = AllocateJobArray<int32_t>(state.count);
        SortBatchEntryOrder(state.entries, state.count, state.order);
    }

    void BuildDrawCommandsJob(void* userData)
    {
        CommandJobData* data = static_cast<CommandJobData*>(userData);
        BatchBuildState* state = data->state;
        // The commands write one record per sorted entry, in order; any they did not reach is
        // made empty after them, so the records are written once.
        state->records = AllocateJobArray<GeometryRecord>(state->count);
        state->recordCount = state->count;
        int32_t firstSkipped = -1;
        data->batchData->skippedEntries = 0;
        const int32_t written = BuildDrawCommands(*data->batchData, state->entries, state->order, state->records, state->count, data->tint,
            firstSkipped);
        for (int32_t i = std::max(written, 0); i < state->count; ++i)
            new (&state->records[i]) GeometryRecord();
        data->batchData->firstSkippedEntry = firstSkipped;
        ORVIX_FREE(kMemTempJobAlloc, state->entries);
        // Cleared so that FreeBatchBuildState, called below or by a later owner of the state, does
        // not free the same array again.
        state->entries = nullptr;
        ORVIX_FREE(kMemTempJobAlloc, state->order);
        state->order = nullptr;
        // With no geometry job to consume the records, the mesh references they hold are released
        // here along with the state.
        if (!data->geometryJobOwnsState)
            FreeBatchBuildState(state, true);
        ORVIX_DELETE(data, kMemTempJobAlloc);
    }

    // Carries both step inputs into the single job. Each is deleted by its own step, so only this
    // wrapper is left to delete at the end.
    struct WholeBuildJobData
    {
        PrepareJobData* prepare;
        CommandJobData* command;
    };

    // The three steps one after another, for entries that make one preparation range: as three
    // groups each step waited for the last and woke a worker of its own, most often one that
    // arrived after another thread had run the step.
    void BuildBatchInOneJob(void* userData)
    {
        WholeBuildJobData* data = static_cast<WholeBuildJobData*>(userData);
        // Read first, because the combine step deletes the prepare data.
        BatchBuildState* state = data->prepare->state;
        PrepareBatchEntriesJob(data->prepare, 0);
        CombinePreparedBatchEntries(data->prepare);
        SortBatchEntriesJob(state);
        BuildDrawCommandsJob(data->command);
        ORVIX_DELETE(data, kMemTempJobAlloc);
    }
}

// Rounds to the nearest byte and clamps: 0.5 gives 127.5 + 0.5 = 128, and 2.0 gives 255. A NaN
// also gives 255, since fmin returns its other argument.
uint8_t CanvasAlphaByte(float alpha)
{
    float v = alpha * 255.0f + 0.5f;
    if (v < 0.0f)
        v += -0.99999994f;
    v = std::fmax(0.0f, std::fmin(v, 255.0f));
    return uint8_t(int32_t(v));
}

// Fills one slot for draw k of an entry. A visible slot with a mesh leaves here holding one
// reference to it; the slot of a nested canvas or an invisible draw has a null mesh.
void PrepareBatchEntry(const InstructionEntry& e, int32_t k, BatchEntry& out)
{
    out.nestedCanvas = e.nestedCanvas;
    const bool drawn = k < e.drawCount;
    out.material = drawn ? e.materials[k] : 0;
    out.subMesh = drawn ? e.subMeshes[k] : SubMesh();
    out.textureID = e.textureID;
    out.meshData = e.meshData;
    out.entryIndex = e.ownIndex;
    out.matrix = e.matrix;
    out.rectA = e.rectA;
    out.rectB = e.rectB;
    out.worldBoundsMin = e.worldBoundsMin;
    out.worldBoundsMax = e.worldBoundsMax;
    out.color = e.color;
    out.inheritedAlpha = e.inheritedAlpha;
    out.clipRect = e.clipRect;
    out.textureFlag = e.textureFlag;
    out.clippingEnabled = e.clippingEnabled;
    out.flat = e.flat;
    out.cull = e.cull;
    // A nested canvas is kept whatever its bounds, alpha or cull flag, because its slot marks a
    // place in the order and draws no mesh itself.
    if (e.nestedCanvas)
    {
        out.visible = true;
        out.meshData = nullptr;
        return;
    }
    // Empty only if no component of rectB exceeds its partner in rectA; an extent in a single
    // component is enough to keep the entry.
    const bool empty = e.rectA.x >= e.rectB.x && e.rectA.y >= e.rectB.y && e.rectA.z >= e.rectB.z && e.rectA.w >= e.rectB.w;
    // Bit k of liveMaterials belongs to draw k, so draw 2 tests mask 4. One dead material drops
    // its own draw and leaves the entry's others.
    out.visible = !empty && e.meshData != nullptr && out.subMesh.vertexCount != 0 && out.subMesh.indexCount != 0 && !e.cull
        && e.inheritedAlpha > 0.0f && e.color.a > 0.0f && drawn && (e.liveMaterials & (1u << k)) != 0 && e.rangesValid;
    // The reference keeps the mesh data alive while the jobs run, independent of the instruction
    // entry.
    if (out.visible)
        out.meshData->AddRef();
    else
        out.meshData = nullptr;
}

// Frees the state and its arrays; a null state is accepted. With releaseRecords set, each record
// that has a nonzero emit and a mesh gives up its reference first.
void FreeBatchBuildState(BatchBuildState* state, bool releaseRecords)
{
    if (state == nullptr)
        return;
    if (releaseRecords && state->records != nullptr)
        for (int32_t i = 0; i < state->recordCount; ++i)
            if (state->records[i].emit != 0 && state->records[i].meshData != nullptr)
                state->records[i].meshData->Release(kMemVertexData);
    ORVIX_FREE(kMemTempJobAlloc, state->entries);
    ORVIX_FREE(kMemTempJobAlloc, state->order);
    ORVIX_FREE(kMemTempJobAlloc, state->records);
    ORVIX_DELETE(state, kMemTempJobAlloc);
}

// Reports the range count of the calling thread's latest ScheduleBatchBuild, 0 if that call had no
// entries. The counter is thread-local, so other threads' builds don't show.
int32_t GetLastPrepareJobCount()
{
    return s_LastPrepareJobCount;
}

// Earlier jobs on this batch data must have finished, since the fields reset here are also written
// by the command job. The entries are kept by pointer and must stay valid and unchanged until
// preparation is done.
void ScheduleBatchBuild(CanvasBatchData& batchData, int32_t n, const InstructionEntry* entries, float alpha, int32_t vertices, int32_t indices)
{
    InitializeCanvasBatchPropertyNames();
    batchData.usedBatches = 0;
    batchData.commands.clear();
    batchData.boundsMin = kEmptyBoundsMin;
    batchData.boundsMax = kEmptyBoundsMax;
    batchData.skippedEntries = 0;
    batchData.firstSkippedEntry = -1;
    batchData.skipReported = false;
    // The byte sizes stay within 32 bits; the geometry job writes no more than the buffers hold.
    vertices = std::clamp(vertices, 0, std::numeric_limits<int32_t>::max() / kUIVertexStride);
    // Indices take two bytes each: the limit of 1073741823 gives 2147483646 bytes, which still
    // fits.
    indices = std::clamp(indices, 0, std::numeric_limits<int32_t>::max() / 2);
    EnsureBatchBuffers(batchData, vertices, indices);
    s_LastPrepareJobCount = 0;
    if (n <= 0)
        return;
    const uint8_t a = CanvasAlphaByte(alpha);

    BatchBuildState* state = ORVIX_NEW(BatchBuildState, kMemTempJobAlloc)();
    state->capacity = n * kMaxInstructionDraws;
    state->entries = AllocateJobArray<BatchEntry>(state->capacity);

    PrepareJobData* prepare = ORVIX_NEW(PrepareJobData, kMemTempJobAlloc)();
    prepare->state = state;
    prepare->entries = entries;
    prepare->rangeCount = ConfigureBlockRangesWithMinItems(prepare->ranges, n, kMinEntriesPerPrepareJob);
    s_LastPrepareJobCount = prepare->rangeCount;
    const int32_t rangeCount = prepare->rangeCount;

    const bool geometry = vertices != 0 && indices != 0 && batchData.vertexBuffer != nullptr && batchData.indexBuffer != nullptr;
    CommandJobData* command = ORVIX_NEW(CommandJobData, kMemTempJobAlloc)();
    command->state = state;
    command->batchData = &batchData;
    command->tint[0] = command->tint[1] = command->tint[2] = 1.0f;
    // The alpha passes through a byte, so the tint has 256 possible levels: 0.5 becomes 128 / 255,
    // about 0.502.
    command->tint[3] = float(a) / 255.0f;
    // Must be set before anything is scheduled, as the command job may run at once and decides
    // from it whether to free the state. It is the same condition that schedules the geometry job
    // below.
    command->geometryJobOwnsState = geometry;

    if (rangeCount == 1)
    {
        WholeBuildJobData* whole = ORVIX_NEW(WholeBuildJobData, kMemTempJobAlloc)();
        whole->prepare = prepare;
        whole->command = command;
        ScheduleJob(batchData.jobFence, &BuildBatchInOneJob, whole);
    }
    else
    {
        JobFence prepared, sortedFence;
        ScheduleJobParallelFor(prepared, &PrepareBatchEntriesJob, prepare, rangeCount, &CombinePreparedBatchEntries);
        ScheduleJobDepends(sortedFence, &SortBatchEntriesJob, state, prepared);
        // Only this last fence is stored in the batch data; waiting on it covers the earlier steps
        // through their dependencies.
        ScheduleJobDepends(batchData.jobFence, &BuildDrawCommandsJob, command, sortedFence);
        // Drops the local fences without blocking; the scheduled jobs keep their order.
        ClearFenceWithoutSync(prepared);
        ClearFenceWithoutSync(sortedFence);
    }
    if (geometry)
        batchData.geometryJob = ScheduleCanvasGeometryJob(batchData, state, vertices, indices);
}
} // namespace UI
