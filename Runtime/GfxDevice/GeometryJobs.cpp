// Geometry jobs: buffers mapped on the device thread, filled on job threads, unmapped when each
// job's fence is ended.
#include "Runtime/GfxDevice/GeometryJobs.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Containers/HandleAllocator.h"
#include "Runtime/Core/Jobs/JobBatchDispatcher.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
    // What a job thread runs: the caller's function on the caller's data and output.
    struct GeometryJobCall
    {
        GeometryJobFunc function;
        void* jobData;
        // Points at the instruction's own output struct rather than a copy, so that struct and the
        // job data must stay alive until the job's fence has been waited for.
        GeometryJobOutput* output;
    };

    void RunGeometryJob(void* userData)
    {
        const GeometryJobCall& call = *static_cast<const GeometryJobCall*>(userData);
        call.function(call.jobData, *call.output);
    }

    // One slot per fence index. EndGeometryJobEntry tells the kinds of work apart by the fields: a
    // non-null buffer means mapped buffer writes, a non-zero dynamic count means a dynamic chunk,
    // neither means there is nothing to unmap.
    struct GeometryJobEntry
    {
        VertexBuffer* vertexBuffer = nullptr;
        IndexBuffer* indexBuffer = nullptr;
        int32_t vertexBytes = 0;
        int32_t indexBytes = 0;
        JobFence fence;
        // Totals for a whole dynamic batch, kept on the entry of the batch's first fence and
        // passed to ReleaseChunk when it ends.
        int32_t dynamicVertices = 0;
        int32_t dynamicIndices = 0;
        // The job records the job threads read; freed once the fence was waited for.
        GeometryJobCall* calls = nullptr;
    };

    enum { kInitialJobTableSize = 128, kScratchStackBytes = 2000 };
}

struct GfxDevice::GeometryJobTable
{
    GeometryJobTable() : fences(kMemGfxDevice) { entries.resize(kInitialJobTableSize); }

    HandleAllocator fences;
    std::vector<GeometryJobEntry, LabelAllocator<GeometryJobEntry, kMemGfxDevice>> entries;
    // The caller's own handle, not a copy: it has to outlive the batch. There is a single slot, so
    // a dynamic batch has to be ended before the next one is scheduled.
    DynamicVBOChunkHandle* pendingChunk = nullptr;
    bool hasPendingChunk = false;

    // Drops the generation bits, so fence 0x02000005 lands in slot 5. Growing the vector moves the
    // entries, which invalidates references returned earlier.
    GeometryJobEntry& EntryFor(GeometryJobFence fence)
    {
        const uint32_t index = fence & HandleAllocator::kIndexMask;
        if (index >= entries.size())
            entries.resize(index + 1);
        return entries[index];
    }
};

GfxDevice::GeometryJobTable& GfxDevice::GetGeometryJobTable()
{
    if (m_GeometryJobs == nullptr)
        m_GeometryJobs = ORVIX_NEW(GeometryJobTable, kMemGfxDevice)();
    return *m_GeometryJobs;
}

// Waits before freeing because running jobs still read their records. Nothing is unmapped here;
// that is the work of EndGeometryJobFrame, which needs a live API device.
void GfxDevice::DestroyGeometryJobTable()
{
    if (m_GeometryJobs == nullptr)
        return;
    for (GeometryJobEntry& entry : m_GeometryJobs->entries)
    {
        SyncFence(entry.fence);
        ORVIX_FREE(kMemGfxDevice, entry.calls);
    }
    ORVIX_DELETE(m_GeometryJobs, kMemGfxDevice);
    m_GeometryJobs = nullptr;
}

// Reserves an index and generation only. The table entry is reached, and the table grown if need
// be, when work is scheduled on the fence.
GeometryJobFence GfxDevice::CreateGeometryJobFence()
{
    return GetGeometryJobTable().fences.Allocate();
}

// Reads the table pointer directly, so asking about a fence never creates the table. Zero is
// rejected as the "no fence" value.
bool GfxDevice::IsGeometryJobFenceValid(GeometryJobFence fence) const
{
    return m_GeometryJobs != nullptr && fence != 0 && m_GeometryJobs->fences.IsValid(fence);
}

void GfxDevice::ScheduleGeometryJobs(GeometryJobFunc function, const GeometryJobInstruction* instructions, int32_t count)
{
    if (function == nullptr || instructions == nullptr || count <= 0)
        return;
    GeometryJobTable& table = GetGeometryJobTable();
    // Grown for every fence first: the entries must not move once a job's fence is stored.
    for (int32_t i = 0; i < count; ++i)
        table.EntryFor(instructions[i].fence);

    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kBatchSizeManual);
    for (int32_t i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        GeometryJobEntry& entry = table.EntryFor(instruction.fence);
        GeometryJobOutput& output = *instruction.output;
        // Cleared first so that an absent buffer or a failed mapping leaves null pointers for the
        // job to see.
        output = GeometryJobOutput();
        if (instruction.vertexBuffer != nullptr)
        {
            void* p = BeginVertexBufferWrite(instruction.vertexBuffer, instruction.vertexOffset, instruction.vertexBytes);
            if (p != nullptr)
            {
                // Recorded only after a successful mapping, since EndGeometryJobEntry unmaps
                // exactly the buffers recorded here.
                entry.vertexBuffer = instruction.vertexBuffer;
                entry.vertexBytes = instruction.vertexBytes;
            }
            output.vertexData = p;
            // The size is set even when the mapping returned null, so a job must test the pointer
            // and not the size.
            output.vertexSize = uint32_t(instruction.vertexBytes);
        }
        if (instruction.indexBuffer != nullptr)
        {
            void* p = BeginIndexBufferWrite(instruction.indexBuffer, instruction.indexOffset, instruction.indexBytes);
            if (p != nullptr)
            {
                entry.indexBuffer = instruction.indexBuffer;
                entry.indexBytes = instruction.indexBytes;
            }
            output.indexData = p;
            output.indexSize = uint32_t(instruction.indexBytes);
        }
        ORVIX_FREE(kMemGfxDevice, entry.calls);
        // The record is on the heap because the job can run after this function has returned. The
        // entry owns it until the fence has been waited for.
        entry.calls = static_cast<GeometryJobCall*>(AllocateLabeled(sizeof(GeometryJobCall), 16, kMemGfxDevice, kAllocateOptionNone, __FILE__, __LINE__));
        *entry.calls = GeometryJobCall{ function, instruction.jobData, instruction.output };
        dispatcher.ScheduleJob(entry.fence, &RunGeometryJob, entry.calls);
    }
    dispatcher.KickJobs();
}

// Packs the output of every instruction into one chunk and runs all the jobs under the first
// instruction's fence. Vertices and indices are laid out in the sorted job order, not the caller's
// order.
void GfxDevice::ScheduleDynamicVBOGeometryJobs(GeometryJobFunc function, const GeometryJobInstruction* instructions, int32_t count,
    int32_t topology, DynamicVBOChunkHandle* chunk)
{
    if (function == nullptr || instructions == nullptr || count <= 0 || chunk == nullptr)
        return;
    // The job list: on the stack while small, else from the temporary allocator.
    JobEntry stackJobs[kScratchStackBytes / sizeof(JobEntry)];
    // The 15 spare bytes make the test slightly stricter than the array size. If a JobEntry takes
    // 16 bytes, the array has 125 slots and lists of up to 124 jobs stay on the stack.
    const bool onStack = size_t(count) * sizeof(JobEntry) + 15 < kScratchStackBytes;
    JobEntry* jobs = onStack ? stackJobs
                             : static_cast<JobEntry*>(AllocateLabeled(size_t(count) * sizeof(JobEntry), 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));

    GeometryJobTable& table = GetGeometryJobTable();
    DynamicVBO& vbo = GetDynamicVBO();
    if (chunk->chunk == nullptr)
        chunk->chunk = vbo.AllocateChunkHandle();

    // Largest first while the list is short, so the big jobs start early.
    std::vector<int32_t, LabelAllocator<int32_t, kMemTempAlloc>> order(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        order[size_t(i)] = i;
    if (count < 128)
    {
        // Sorts indices, leaving the caller's instructions alone. Vertex counts 10, 300, 300 give
        // the order 1, 2, 0; the stable sort keeps equal jobs in the caller's order.
        std::stable_sort(order.begin(), order.end(),
            [instructions](int32_t a, int32_t b) { return instructions[a].vertexCount > instructions[b].vertexCount; });
    }

    // Each job's vertices start at a multiple of its own stride.
    std::vector<int64_t, LabelAllocator<int64_t, kMemTempAlloc>> vertexOffsets(static_cast<size_t>(count));
    // Counted in indices, whereas the vertex offsets are in bytes.
    std::vector<int64_t, LabelAllocator<int64_t, kMemTempAlloc>> indexOffsets(static_cast<size_t>(count));
    int64_t vertexBytes = 0;
    int64_t indexTotal = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        const GeometryJobInstruction& instruction = instructions[order[size_t(k)]];
        // A stride of zero or less counts as 1 here, which keeps the division below valid.
        const int64_t stride = instruction.stride > 0 ? instruction.stride : 1;
        // Rounds up to the next multiple of the stride: with 100 bytes used and a stride of 24,
        // (100 + 23) / 24 * 24 puts this job at byte 120.
        vertexBytes = (vertexBytes + stride - 1) / stride * stride;
        vertexOffsets[size_t(k)] = vertexBytes;
        vertexBytes += int64_t(instruction.vertexCount) * instruction.stride;
        indexOffsets[size_t(k)] = indexTotal;
        indexTotal += instruction.indexCount;
    }
    const GeometryJobInstruction& first = instructions[order[0]];
    const int64_t firstStride = first.stride > 0 ? first.stride : 1;
    // The chunk is requested with a single stride, so the byte total is turned into vertices of
    // the first sorted job, rounded up: 360 bytes at stride 32 become 12 vertices.
    const int64_t totalVertices = (vertexBytes + firstStride - 1) / firstStride;

    bool mapped = true;
    // When no job writes anything, no chunk is requested and mapped stays true, so the jobs still
    // run with null data pointers.
    if (totalVertices != 0 || indexTotal != 0)
    {
        // The totals are summed in 64 bits; this limit keeps the narrowing casts to uint32_t and
        // int32_t below from losing bits.
        if (totalVertices > 0x7FFFFFFF || indexTotal > 0x7FFFFFFF)
        {
            ErrorString("Dynamic geometry jobs ask for more vertices than a chunk can hold");
            mapped = false;
        }
        else
        {
            mapped = vbo.GetChunk(uint32_t(firstStride), uint32_t(totalVertices), uint32_t(indexTotal), topology, *chunk);
        }
    }

    table.pendingChunk = chunk;
    table.hasPendingChunk = mapped;
    // This is the first instruction in the caller's order, not the sorted one. Its fence alone
    // covers the whole batch.
    GeometryJobEntry& entry = table.EntryFor(instructions[0].fence);
    entry.dynamicVertices = mapped ? int32_t(totalVertices) : 0;
    entry.dynamicIndices = mapped ? int32_t(indexTotal) : 0;

    ORVIX_FREE(kMemGfxDevice, entry.calls);
    // One array holds the records of the whole batch. The jobs keep pointers into it, so it is
    // freed as a whole after the fence.
    entry.calls = static_cast<GeometryJobCall*>(AllocateLabeled(size_t(count) * sizeof(GeometryJobCall), 16, kMemGfxDevice, kAllocateOptionNone, __FILE__, __LINE__));
    for (int32_t k = 0; k < count; ++k)
    {
        const GeometryJobInstruction& instruction = instructions[order[size_t(k)]];
        GeometryJobOutput& output = *instruction.output;
        output = GeometryJobOutput();
        if (mapped && instruction.vertexCount > 0)
            output.vertexData = static_cast<uint8_t*>(chunk->vertexData) + vertexOffsets[size_t(k)];
        // Indices are 16 bits wide, so the typed pointer scales the index offset; the vertex
        // offset is added to a byte pointer instead.
        if (mapped && instruction.indexCount > 0)
            output.indexData = static_cast<uint16_t*>(chunk->indexData) + indexOffsets[size_t(k)];
        output.vertexSize = uint32_t(instruction.vertexCount);
        output.indexSize = uint32_t(instruction.indexCount);
        entry.calls[k] = GeometryJobCall{ function, instruction.jobData, instruction.output };
        // The job list is scratch memory for this call, while the records it points at belong to
        // the entry and live on.
        jobs[k] = JobEntry{ &RunGeometryJob, &entry.calls[k] };
    }
    // Jobs whose storage could not be mapped do not run: they would write through null.
    if (mapped)
        ScheduleDifferentJobs(entry.fence, jobs, count);
    if (!onStack)
        FreeLabeled(jobs, kMemTempAlloc);
}

// Can be repeated for the same index: what was unmapped or released is cleared from the entry, so
// a second pass finds only a fence to wait for.
void GfxDevice::EndGeometryJobEntry(uint32_t index)
{
    if (m_GeometryJobs == nullptr || index >= m_GeometryJobs->entries.size())
        return;
    GeometryJobTable& table = *m_GeometryJobs;
    GeometryJobEntry& entry = table.entries[index];
    if (entry.vertexBuffer != nullptr || entry.indexBuffer != nullptr)
    {
        // Unmapped only once the job that writes the memory is done.
        SyncFence(entry.fence);
        if (entry.vertexBuffer != nullptr)
            EndVertexBufferWrite(entry.vertexBuffer, entry.vertexBytes);
        if (entry.indexBuffer != nullptr)
            EndIndexBufferWrite(entry.indexBuffer, entry.indexBytes);
        ORVIX_FREE(kMemGfxDevice, entry.calls);
        // Clears the buffer pointers too, otherwise the sweep in EndGeometryJobFrame would unmap
        // the same buffers again.
        entry = GeometryJobEntry();
    }
    else if (entry.dynamicVertices != 0 || entry.dynamicIndices != 0)
    {
        SyncFence(entry.fence);
        if (table.hasPendingChunk && table.pendingChunk != nullptr)
        {
            GetDynamicVBO().ReleaseChunk(*table.pendingChunk, uint32_t(entry.dynamicVertices), uint32_t(entry.dynamicIndices));
            // The flag makes sure the chunk is released once, even though the pointer to the
            // caller's handle stays in the table.
            table.hasPendingChunk = false;
        }
        entry.dynamicVertices = entry.dynamicIndices = 0;
        ORVIX_FREE(kMemGfxDevice, entry.calls);
        entry.calls = nullptr;
    }
    else
    {
        // A job without mapped storage may still run (a null output); wait before its record goes.
        SyncFence(entry.fence);
        ORVIX_FREE(kMemGfxDevice, entry.calls);
        entry.calls = nullptr;
    }
}

void GfxDevice::EndGeometryJob(GeometryJobFence fence)
{
    // Makes ending a zero or already ended fence a no-op, and guarantees that the table exists for
    // the lines below.
    if (!IsGeometryJobFenceValid(fence))
        return;
    m_GeometryJobs->fences.Free(fence);
    EndGeometryJobEntry(fence & HandleAllocator::kIndexMask);
}

// Ends whatever callers left open by walking the whole table. The fences are freed last, so no
// index is handed out again while its entry still holds mapped memory.
void GfxDevice::EndGeometryJobFrame()
{
    if (m_GeometryJobs == nullptr)
        return;
    for (uint32_t i = 0; i < m_GeometryJobs->entries.size(); ++i)
        EndGeometryJobEntry(i);
    m_GeometryJobs->fences.FreeAll();
}
