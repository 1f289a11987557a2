// The null device's dynamic vertex buffer: chunks in system memory that nothing reads.
#include "Runtime/GfxDevice/Null/NullDynamicVBO.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Lends out one chunk at a time from a vertex and an index buffer that grow to the largest request
// and are reused. GetChunk locks the chunk, ReleaseChunk unlocks it and adds the bytes used to the
// statistics, and EndFrame drops one left locked. Pointers from GetChunk are therefore good only
// until the next chunk.
NullDynamicVBO::NullDynamicVBO(GfxDeviceStats& stats)
    : m_Stats(stats)
{
}

NullDynamicVBO::~NullDynamicVBO()
{
    ORVIX_FREE(kMemDynamicGeometry, m_Vertices);
    ORVIX_FREE(kMemDynamicGeometry, m_Indices);
}

bool NullDynamicVBO::Reserve(void*& buffer, size_t& capacity, size_t size)
{
    // A size of zero always passes, so chunks without indices allocate nothing.
    if (size <= capacity)
        return true;
    ORVIX_FREE(kMemDynamicGeometry, buffer);
    // Zeroed before the allocation, so that after a failure the null buffer has capacity 0 and a
    // later request tries again.
    capacity = 0;
    buffer = AllocateLabeled(size, 16, kMemDynamicGeometry, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (buffer == nullptr)
        return false;
    capacity = size;
    return true;
}

bool NullDynamicVBO::GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, int topology,
    void** outVertices, uint16_t** outIndices)
{
    // Comes first because the outputs are cleared next; a call that fails further down then leaves
    // null pointers. outIndices may be null when no indices are asked for.
    if (outVertices == nullptr || (indexCount > 0 && outIndices == nullptr))
    {
        ErrorString("DynamicVBO::GetChunk needs an output pointer for each part it is asked for");
        return false;
    }
    *outVertices = nullptr;
    if (outIndices != nullptr)
        *outIndices = nullptr;

    // A second chunk would share the first one's memory, or free it while growing.
    if (m_Locked)
    {
        ErrorString("DynamicVBO::GetChunk called while a chunk is still locked");
        return false;
    }
    if (stride == 0 || vertexCount == 0 || topology < 0 || topology >= kPrimitiveTypeCount)
    {
        ErrorString(Format("DynamicVBO::GetChunk: invalid chunk (stride %u, %u vertices, topology %d)", stride, vertexCount, topology));
        return false;
    }

    // Both factors are 32-bit, so the products cannot overflow a 64-bit size.
    static_assert(sizeof(size_t) >= 8, "chunk sizes are computed in 64 bits");
    const size_t vertexBytes = size_t(stride) * vertexCount;
    const size_t indexBytes = size_t(indexCount) * sizeof(uint16_t);
    if (!Reserve(m_Vertices, m_VertexCapacity, vertexBytes) || !Reserve(m_Indices, m_IndexCapacity, indexBytes))
    {
        ErrorString(Format("DynamicVBO::GetChunk: out of memory for %zu vertex and %zu index bytes", vertexBytes, indexBytes));
        return false;
    }

    // Locked only once both reservations have succeeded. The stride and counts are kept for the
    // limits and byte count in ReleaseChunk.
    m_Locked = true;
    m_LockedStride = stride;
    m_LockedVertexCount = vertexCount;
    m_LockedIndexCount = indexCount;
    *outVertices = m_Vertices;
    if (indexCount > 0)
        *outIndices = static_cast<uint16_t*>(m_Indices);
    return true;
}

void NullDynamicVBO::ReleaseChunk(uint32_t verticesUsed, uint32_t indicesUsed)
{
    if (!m_Locked)
    {
        ErrorString("DynamicVBO::ReleaseChunk called without a locked chunk");
        return;
    }
    if (verticesUsed > m_LockedVertexCount || indicesUsed > m_LockedIndexCount)
    {
        // More than was reserved has been written past the chunk; count only what it held.
        ErrorString(Format("DynamicVBO::ReleaseChunk: %u vertices and %u indices used of %u and %u locked",
            verticesUsed, indicesUsed, m_LockedVertexCount, m_LockedIndexCount));
        if (verticesUsed > m_LockedVertexCount)
            verticesUsed = m_LockedVertexCount;
        if (indicesUsed > m_LockedIndexCount)
            indicesUsed = m_LockedIndexCount;
    }
    // Widened before multiplying, so large chunks do not wrap. For example, 100 vertices of 88
    // bytes and 150 indices add 8800 + 300 = 9100.
    m_Stats.dynamicVBOBytes += uint64_t(verticesUsed) * m_LockedStride + uint64_t(indicesUsed) * sizeof(uint16_t);
    m_Locked = false;
}

bool NullDynamicVBO::IsChunkLocked() const
{
    return m_Locked;
}

void NullDynamicVBO::EndFrame()
{
    if (m_Locked)
    {
        ErrorString("A dynamic vertex buffer chunk was still locked at the end of the frame; it is dropped");
        // The dropped chunk adds nothing to the statistics; its buffers stay for the next one.
        m_Locked = false;
    }
}
