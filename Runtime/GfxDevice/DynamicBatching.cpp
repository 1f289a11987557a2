// Dynamic batching: many small parts that share a material drawn as one chunk of the dynamic VBO,
// their vertices transformed on the CPU and their indices rebased.
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Time/TimeSinceStartup.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Vertex/BatchingKernels.h"

// One open batch per device.
struct GfxDevice::DynamicBatchState
{
    // True only between a BeginDynamicBatching that got its chunk and the matching
    // EndDynamicBatching; the append methods do nothing while it is false.
    bool open = false;
    double startTime = 0.0;
    VertexChannelBindings channels;
    uint32_t channelMask = 0;
    VertexDeclaration* declaration = nullptr;
    int32_t stride = 0;
    int32_t maxVertices = 0;
    // Counted in indices as written, so for quads it is already the triangle figure.
    int32_t maxIndices = 0;
    int32_t topology = kPrimitiveTriangles;
    DynamicVBOChunkHandle chunk;
    // Where the next vertex goes. It moves in bytes, by the stride for each vertex, and must stay
    // in step with vertexCount.
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    // Source parts merged so far, passed to the draw statistics at the end.
    int32_t partCount = 0;

    // Whether vertices and indices more fit in what GetChunk reserved.
    bool HasRoom(uint32_t vertices, uint32_t indices) const
    {
        // The sums are made in 64 bits, so a very large part cannot wrap round and seem to fit.
        return int64_t(vertexCount) + vertices <= maxVertices && int64_t(indexCount) + indices <= maxIndices;
    }
};

void GfxDevice::DestroyDynamicBatchState()
{
    ORVIX_DELETE(m_Batch, kMemGfxDevice);
    // Null makes IsDynamicBatchOpen false and lets a later BeginDynamicBatching create the state
    // anew.
    m_Batch = nullptr;
}

bool GfxDevice::IsDynamicBatchOpen() const
{
    return m_Batch != nullptr && m_Batch->open;
}

// Reserves a chunk for the stated maxima, which the parts then fill. False means that no new batch
// was opened; if one was already open, it stays open and unchanged.
bool GfxDevice::BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, int32_t stride,
    VertexDeclaration* declaration, int32_t maxVertices, int32_t maxIndices, int32_t topology)
{
    // The state is kept from batch to batch and allocated only once per device.
    if (m_Batch == nullptr)
        m_Batch = ORVIX_NEW(DynamicBatchState, kMemGfxDevice)();
    DynamicBatchState& batch = *m_Batch;
    if (batch.open)
    {
        ErrorString("BeginDynamicBatching called while a dynamic batch is open");
        return false;
    }
    if (stride <= 0 || maxVertices < 0 || maxIndices < 0)
    {
        ErrorString(Format("BeginDynamicBatching: invalid batch (stride %d, %d vertices, %d indices)", stride, maxVertices, maxIndices));
        return false;
    }
    // Taken before the chunk is requested, so the time spent mapping buffers counts as batching
    // time.
    batch.startTime = GetTimeSinceStartup();
    batch.channels = channels;
    batch.channelMask = channelMask;
    batch.declaration = declaration;
    batch.stride = stride;
    batch.topology = topology;
    batch.maxVertices = maxVertices;
    // Four quad indices become six triangle indices: 400 reserve room for 600. An incomplete quad
    // is dropped, so 10 give 10 / 4 * 6 = 12.
    batch.maxIndices = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    batch.vertexCount = batch.indexCount = batch.partCount = 0;
    // The buffer is told triangles, as the indices arrive already split; asking for quads could
    // start its own quad emulation on top.
    const int32_t chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    batch.open = GetDynamicVBO().GetChunk(uint32_t(stride), uint32_t(maxVertices), uint32_t(batch.maxIndices), chunkTopology, batch.chunk);
    batch.vertexWrite = static_cast<uint8_t*>(batch.chunk.vertexData);
    batch.indexWrite = static_cast<uint16_t*>(batch.chunk.indexData);
    return batch.open;
}

// Appends one part: its indices are rebased to where its vertices land, then the vertices are
// transformed by the part's matrix. A part that does not fit is skipped whole, and the batch stays
// usable.
void GfxDevice::DynamicBatchMeshPart(const ::DynamicBatchMeshPart& part)
{
    if (!IsDynamicBatchOpen() || part.layout == nullptr || part.matrix == nullptr)
        return;
    DynamicBatchState& batch = *m_Batch;
    // The bound comes from MaxBatchIndicesForPart, as the number of indices written can differ
    // from the part's own count.
    if (!batch.HasRoom(part.vertexCount, MaxBatchIndicesForPart(batch.topology, part.indexCount)))
    {
        ErrorString("A mesh part does not fit into the dynamic batch; it is skipped");
        return;
    }
    uint16_t* indexStart = static_cast<uint16_t*>(batch.chunk.indexData);
    // The offset moves the part's indices to its place in the batch. With 40 vertices already
    // there and a first vertex of 100 it is 40 - 100 = -60, so index 105 becomes 45.
    const uint32_t written = AppendBatchIndices(batch.topology, part.indices, part.indexCount,
        batch.vertexCount - part.firstVertex, indexStart, uint32_t(batch.indexCount));
    TransformBatchVertices(*part.matrix, *part.layout, batch.channelMask, part.vertices, batch.vertexWrite, part.vertexCount,
        uint32_t(batch.stride));
    // The cursors and counts move only after both writes, because the rebasing above needs the
    // count from before this part.
    batch.vertexWrite += size_t(part.vertexCount) * batch.stride;
    batch.indexWrite += written;
    batch.vertexCount += int32_t(part.vertexCount);
    batch.indexCount += int32_t(written);
    ++batch.partCount;
}

// Takes vertices that are already final: they are copied byte for byte, so they must have the
// batch's stride and layout.
void GfxDevice::DynamicBatchBillboards(const DynamicBatchBillboardInstances& billboards)
{
    if (!IsDynamicBatchOpen())
        return;
    DynamicBatchState& batch = *m_Batch;
    if (!batch.HasRoom(billboards.vertexCount, billboards.indexCount))
    {
        ErrorString("Billboards do not fit into the dynamic batch; they are skipped");
        return;
    }
    std::memcpy(batch.vertexWrite, billboards.vertices, size_t(billboards.vertexCount) * batch.stride);
    // Billboard indices count from the billboards' own first vertex; adding the vertices already
    // in the batch rebases them. The sum must fit 16 bits.
    for (uint32_t i = 0; i < billboards.indexCount; ++i)
        batch.indexWrite[i] = uint16_t(billboards.indices[i] + batch.vertexCount);
    batch.vertexWrite += size_t(billboards.vertexCount) * batch.stride;
    batch.indexWrite += billboards.indexCount;
    batch.vertexCount += int32_t(billboards.vertexCount);
    batch.indexCount += int32_t(billboards.indexCount);
    // One call may bring many billboards, and each counts as a part.
    batch.partCount += billboards.billboardCount;
}

// Returns the number of parts in the batch after the call, or 0 when none is open. A skipped
// sprite leaves the number unchanged.
int32_t GfxDevice::DynamicBatchSpritePart(const DynamicBatchSprite& sprite)
{
    if (!IsDynamicBatchOpen())
        return 0;
    DynamicBatchState& batch = *m_Batch;
    // TransformSpriteVertices is not given the stride and works from the channel mask, so the
    // batch's stride has to match the one for that mask.
    if (sprite.matrix == nullptr || uint32_t(batch.stride) != GetSpriteVertexStride(batch.channelMask) ||
        !batch.HasRoom(sprite.vertexCount, sprite.indexCount))
    {
        ErrorString("A sprite does not fit into the dynamic batch; it is skipped");
        return batch.partCount;
    }
    TransformSpriteVertices(batch.vertexWrite, batch.indexWrite, batch.channelMask, *sprite.matrix, sprite.vertices, sprite.vertexCount,
        sprite.indices, sprite.indexCount, sprite.color, uint32_t(batch.vertexCount));
    batch.vertexWrite += size_t(sprite.vertexCount) * batch.stride;
    batch.indexWrite += sprite.indexCount;
    batch.vertexCount += int32_t(sprite.vertexCount);
    batch.indexCount += int32_t(sprite.indexCount);
    return ++batch.partCount;
}

// Closes the batch and draws it in one call, with the vertices and indices really written instead
// of the reserved maxima.
void GfxDevice::EndDynamicBatching(uint32_t transformType)
{
    if (!IsDynamicBatchOpen())
        return;
    DynamicBatchState& batch = *m_Batch;
    DynamicVBO& vbo = GetDynamicVBO();
    // Must come before the draw: it ends the buffer writes and sets the counts and offsets that
    // DrawChunk reads.
    vbo.ReleaseChunk(batch.chunk, uint32_t(batch.vertexCount), uint32_t(batch.indexCount));
    // The vertices were already placed by the CPU, so the world matrix must be the identity or
    // they would be transformed twice.
    const Matrix4x4f identity;
    SetWorldMatrixAndType(identity.m_Data, transformType);
    // The zeros for stride and counts select the chunk's own values.
    vbo.DrawChunk(batch.chunk, batch.channels, batch.declaration, 0, 0, 0, 0, 0);
    // Lets go of the record, so the next batch takes a new one; the buffer's RecycleFrame reclaims
    // the old one.
    batch.chunk = DynamicVBOChunkHandle();

    // Quads were written as triangles.
    const int32_t drawnTopology = batch.topology == kPrimitiveQuads ? kPrimitiveTriangles : batch.topology;
    // Seconds times 1e9 gives nanoseconds. The span runs from Begin to End, so it includes what
    // the caller did in between.
    m_Stats.counters.dynamicBatchingTicks += uint64_t((GetTimeSinceStartup() - batch.startTime) * 1e9);
    m_Stats.AddDrawCall(GetPrimitiveCount(drawnTopology, batch.indexCount), batch.vertexCount, batch.partCount);
    batch.open = false;
}
