// Per-frame geometry in chunks of shared buffers, and the process-wide pool of chunk records.
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <atomic>
#include <type_traits>

#include "Runtime/Core/Allocator/AllocationSize.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // True only for quads on a device that cannot draw them itself; other topologies pass through
    // unchanged.
    bool NeedsQuadEmulation(int32_t topology)
    {
        return topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads;
    }

    // A counter in front of a semaphore: uncontended locks never touch the semaphore.
    class ChunkPoolLock
    {
    public:
        // The counter holds the owner plus those waiting. The first caller raises it from 0 to 1
        // and enters; a second makes it 2 and waits for a signal.
        void Lock()
        {
            if (m_Count.fetch_add(1, std::memory_order_acquire) + 1 != 1)
                Semaphore().WaitForSignal();
        }
        void Unlock()
        {
            // Anything left after the decrement is a waiter, and one signal wakes one of them.
            // Going from 2 to 1 signals; going from 1 to 0 does not.
            if (m_Count.fetch_sub(1, std::memory_order_release) - 1 != 0)
                Semaphore().Signal();
        }

    private:
        ::Semaphore& Semaphore()
        {
            // Created before any thread can contend: the first lock of the process creates it.
            static ::Semaphore* semaphore = CreateSemaphore();
            return *semaphore;
        }
        // Runs as the initialiser of a function-local static, which C++ executes once even when
        // threads race, so Create is called a single time.
        static ::Semaphore* CreateSemaphore()
        {
            static ::Semaphore storage;
            storage.Create();
            return &storage;
        }

        std::atomic<int32_t> m_Count{ 0 };
    };

    // Holds the lock for a scope, so early returns release it too. Copying is disabled because a
    // copy would unlock a second time.
    class LockScope
    {
    public:
        explicit LockScope(ChunkPoolLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~LockScope() { m_Lock.Unlock(); }
        LockScope(const LockScope&) = delete;
        LockScope& operator=(const LockScope&) = delete;

    private:
        ChunkPoolLock& m_Lock;
    };

    // With 255 records the indices 0 to 254 fit in a byte, 255 is left over as the end of the free
    // list, and a full freeCount still fits.
    enum { kRecordsPerPage = 255 };

    // A block of records with its own free list. The list needs no extra memory: a free record
    // stores the index of the next free one in hasIndices.
    struct ChunkPage
    {
        DynamicVBOChunk records[kRecordsPerPage];
        ChunkPage* next;
        // Index of the first free record; meaningful only while freeCount is above zero.
        uint8_t firstFree;
        uint8_t freeCount;
    };

    // Guarded by s_Lock: the pages, the list of records in use and the page of the last release.
    ChunkPoolLock s_Lock;
    // Head of the page list. New pages go to its end, and pages are freed only together, in
    // FreePoolLocked.
    ChunkPage* s_Pages = nullptr;
    // The page that served the last allocation, tried first to avoid walking the list.
    ChunkPage* s_CurrentPage = nullptr;
    ChunkPage* s_LastReleasePage = nullptr;
    // Records handed out, linked through their next field. RecycleFrame walks this list to find
    // those to take back.
    DynamicVBOChunk* s_InUse = nullptr;
    int32_t s_InUseCount = 0;
    // Live GenericDynamicVBO objects in the process; the pool is freed when it drops to zero.
    int32_t s_GenericVBOCount = 0;
    // Shared by the generic VBOs of the process. It is atomic because it is read and written
    // outside s_Lock.
    std::atomic<int32_t> s_FrameNumber{ 0 };

    ChunkPage* NewPage()
    {
        ChunkPage* page = ORVIX_NEW(ChunkPage, kMemDynamicGeometry)();
        // Chains the free list: record 0 points to 1, and so on up to record 254, which holds the
        // end value 255.
        for (int32_t i = 0; i < kRecordsPerPage; ++i)
            page->records[i].hasIndices = uint8_t(i + 1);
        page->next = nullptr;
        page->firstFree = 0;
        page->freeCount = kRecordsPerPage;
        return page;
    }

    bool PageContains(const ChunkPage* page, const DynamicVBOChunk* record)
    {
        return record >= page->records && record < page->records + kRecordsPerPage;
    }

    // Requires s_Lock. Looks in the current page, then in the others from the front, and adds a
    // page only when all are full.
    DynamicVBOChunk* TakeRecordLocked()
    {
        ChunkPage* page = (s_CurrentPage != nullptr && s_CurrentPage->freeCount > 0) ? s_CurrentPage : nullptr;
        ChunkPage* last = nullptr;
        for (ChunkPage* p = s_Pages; page == nullptr && p != nullptr; p = p->next)
        {
            if (p->freeCount > 0)
                page = p;
            // Matters only if no page has room: it is then the tail to which the new page is
            // linked.
            last = p;
        }
        if (page == nullptr)
        {
            page = NewPage();
            if (last == nullptr)
                s_Pages = page;
            else
                last->next = page;
        }
        s_CurrentPage = page;
        DynamicVBOChunk* record = &page->records[page->firstFree];
        // Pops the free list, and must happen before hasIndices is cleared below. If record 3 is
        // first and holds 7, then 7 becomes the new head.
        page->firstFree = record->hasIndices;
        --page->freeCount;

        record->hasIndices = 0;
        record->stride = 0;
        record->vertexCount = 0;
        record->indexCount = 0;
        record->topology = -1;
        record->vertexBuffer = nullptr;
        record->indexBuffer = nullptr;
        // Not stamped yet; GenericDynamicVBO::GetChunk sets the real frame once the chunk is
        // mapped.
        record->frame = -1;
        record->vertexByteOffset = 0;
        record->indexByteOffset = 0;
        record->next = s_InUse;
        s_InUse = record;
        ++s_InUseCount;
        return record;
    }

    // Requires s_Lock. It only puts the record back on its page's free list; taking it off the
    // in-use list is left to the caller.
    void ReturnRecordLocked(DynamicVBOChunk* record)
    {
        ChunkPage* page = (s_LastReleasePage != nullptr && PageContains(s_LastReleasePage, record)) ? s_LastReleasePage : nullptr;
        for (ChunkPage* p = s_Pages; page == nullptr && p != nullptr; p = p->next)
        {
            if (PageContains(p, record))
                page = p;
        }
        // A record that belongs to no page is ignored, and the counts stay as they are.
        if (page == nullptr)
            return;
        // Pushes the record at the head of the free list. Freeing record 3 while 7 is first stores
        // 7 in it and makes 3 the head, so the next allocation reuses it.
        record->hasIndices = page->firstFree;
        page->firstFree = uint8_t(record - page->records);
        ++page->freeCount;
        --s_InUseCount;
        s_LastReleasePage = page;
    }

    // Requires s_Lock. Records still in use go too, so no handle may be used after this.
    void FreePoolLocked()
    {
        for (DynamicVBOChunk* record = s_InUse; record != nullptr;)
        {
            DynamicVBOChunk* next = record->next;
            ReturnRecordLocked(record);
            record = next;
        }
        s_InUse = nullptr;
        s_InUseCount = 0;
        for (ChunkPage* page = s_Pages; page != nullptr;)
        {
            // Read before the page is deleted, as the link lives inside the page.
            ChunkPage* next = page->next;
            ORVIX_DELETE(page, kMemDynamicGeometry);
            page = next;
        }
        // All three point into deleted pages. With null in place, a later allocation starts a new
        // pool.
        s_Pages = s_CurrentPage = s_LastReleasePage = nullptr;
    }
}

DynamicVBO::DynamicVBO() = default;

DynamicVBO::~DynamicVBO() = default;

// Reserves room for the given maxima and hands out write pointers; ReleaseChunk must follow with
// the real counts before the chunk is drawn. On failure both pointers are null and no write is
// left open.
bool DynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, DynamicVBOChunkHandle& handle)
{
    // A handle that already has a record keeps it, and the record is overwritten. The base class
    // has no records to give, so a class derived from it must supply them.
    if (handle.chunk == nullptr)
        handle.chunk = AllocateChunkHandle();
    if (handle.chunk == nullptr)
    {
        handle.vertexData = handle.indexData = nullptr;
        return false;
    }
    DynamicVBOChunk& chunk = *handle.chunk;
    chunk.stride = int32_t(stride);
    chunk.topology = topology;
    chunk.hasIndices = maxIndices != 0;
    chunk.vertexCount = int32_t(maxVertices);
    chunk.indexCount = int32_t(maxIndices);
    // A handle used again must not end the writes of buffers its last chunk mapped.
    chunk.vertexBuffer = nullptr;
    chunk.indexBuffer = nullptr;
    // Indices are 16-bit, two bytes each.
    uint32_t indexBytes = maxIndices * 2;

    bool ok = true;
    handle.vertexData = handle.indexData = nullptr;
    if (NeedsQuadEmulation(topology))
    {
        // The caller writes its quad indices into this CPU array. Index storage is mapped only in
        // ReleaseChunk, when the number of quads is known, and zero bytes here skip the mapping
        // below.
        m_QuadIndices.resize(maxIndices);
        handle.indexData = maxIndices != 0 ? m_QuadIndices.data() : nullptr;
        indexBytes = 0;
    }
    // 64-bit: a stride and count from outside must not wrap into a small request.
    const uint64_t vertexBytes = uint64_t(stride) * maxVertices;
    // Sizes are passed on as int32_t, so anything above 0x7FFFFFFF is refused.
    if (vertexBytes > 0x7FFFFFFFu || indexBytes > 0x7FFFFFFFu)
    {
        ErrorString(Format("Dynamic vertex buffer chunk of %llu vertex bytes is too large", (unsigned long long)vertexBytes));
        ok = false;
    }
    // A chunk without vertices maps nothing and still succeeds, with a null vertex pointer.
    if (ok && vertexBytes != 0)
    {
        handle.vertexData = MapVertexStorage(uint32_t(vertexBytes), handle);
        ok = handle.vertexData != nullptr;
    }
    if (ok && indexBytes != 0)
    {
        handle.indexData = MapIndexStorage(indexBytes, handle);
        ok = handle.indexData != nullptr;
    }
    if (ok)
    {
        m_ChunkInProgress = true;
        return true;
    }
    // Ends whichever write had begun, for example the vertex write when mapping the indices
    // failed. Zero counts keep the cursors from moving.
    UnmapChunk(handle, 0, 0);
    handle.vertexData = handle.indexData = nullptr;
    m_ChunkInProgress = false;
    return false;
}

// Ends the writing started by GetChunk. The real counts replace the maxima, emulated quads become
// triangles, and the buffer space that was not used goes back to the side's cursor.
void DynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices)
{
    if (handle.chunk == nullptr)
        return;
    DynamicVBOChunk& chunk = *handle.chunk;
    chunk.vertexCount = int32_t(actualVertices);
    chunk.indexCount = int32_t(actualIndices);
    if (NeedsQuadEmulation(chunk.topology))
    {
        // Quads are counted from the indices if there are any, otherwise from the vertices.
        const uint32_t n = chunk.hasIndices ? uint32_t(chunk.indexCount) : uint32_t(chunk.vertexCount);
        // Leftovers that do not make a full quad are dropped: 10 indices give 2 quads.
        const uint32_t quads = n / 4;
        if (quads != 0)
        {
            // Six indices of two bytes each make 12 bytes per quad.
            uint16_t* out = static_cast<uint16_t*>(MapIndexStorage(quads * 12, handle));
            if (out != nullptr)
            {
                for (uint32_t i = 0; i < quads; ++i, out += 6)
                {
                    uint16_t a, b, c, d;
                    if (chunk.hasIndices)
                    {
                        a = m_QuadIndices[i * 4];
                        b = m_QuadIndices[i * 4 + 1];
                        c = m_QuadIndices[i * 4 + 2];
                        d = m_QuadIndices[i * 4 + 3];
                    }
                    else
                    {
                        // Without indices, quads are runs of four vertices: quad 1 uses vertices 4
                        // to 7.
                        a = uint16_t(i * 4);
                        b = uint16_t(i * 4 + 1);
                        c = uint16_t(i * 4 + 2);
                        d = uint16_t(i * 4 + 3);
                    }
                    // Splits the quad along the a-c diagonal and keeps its winding: 4, 5, 6, 7
                    // becomes 4, 5, 6 and 4, 6, 7.
                    out[0] = a;
                    out[1] = b;
                    out[2] = c;
                    out[3] = a;
                    out[4] = c;
                    out[5] = d;
                }
                // From here on the chunk is an ordinary indexed triangle list, so drawing needs no
                // quad case, even if the caller gave no indices.
                chunk.indexCount = int32_t(quads * 6);
                chunk.topology = kPrimitiveTriangles;
                chunk.hasIndices = 1;
            }
        }
        m_QuadIndices.clear();
    }
    // Uses the chunk's counts, not the arguments, because the quad conversion may have changed the
    // index count.
    UnmapChunk(handle, uint32_t(chunk.vertexCount), uint32_t(chunk.indexCount));
    m_ChunkInProgress = false;
}

// Draws a released chunk or a part of it. Zero for the stride or a count means the chunk's own
// value, so all zeros draw the whole chunk.
void DynamicVBO::DrawChunk(DynamicVBOChunkHandle& handle, const VertexChannelBindings& channels, VertexDeclaration* declaration,
    int32_t stride, int32_t firstVertex, int32_t vertexCount, int32_t firstIndexByte, int32_t indexCount)
{
    if (handle.chunk == nullptr)
        return;
    const DynamicVBOChunk& chunk = *handle.chunk;
    // Nothing was written, so there is nothing to draw; an indexed chunk needs both vertices and
    // indices.
    if (chunk.vertexCount == 0 || (chunk.hasIndices && chunk.indexCount == 0))
        return;
    DrawBuffersRange range;
    range.topology = chunk.topology;
    range.vertexCount = vertexCount != 0 ? vertexCount : chunk.vertexCount;
    if (chunk.hasIndices)
    {
        range.firstIndexByte = firstIndexByte;
        range.indexCount = indexCount != 0 ? indexCount : chunk.indexCount;
        // For indexed draws the first vertex acts as an offset added to each index, not as a start
        // position.
        range.baseVertex = firstVertex;
    }
    else
    {
        range.firstVertex = firstVertex;
    }
    DrawChunkBuffers(handle, channels, declaration, range, stride != 0 ? stride : chunk.stride);
}

// Empty here, as the base class holds neither records nor buffers to reuse.
void DynamicVBO::RecycleFrame()
{
}

DynamicVBOChunk* DynamicVBO::AllocateChunkHandle()
{
    return nullptr;
}

GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, int32_t bufferMode, int32_t minVertexBufferBytes, int32_t minIndexBufferBytes)
    : m_Device(device)
    , m_BufferMode(bufferMode)
{
    m_VertexSide.buffers.reserve(8);
    m_IndexSide.buffers.reserve(8);
    m_VertexSide.minBytes = minVertexBufferBytes;
    m_IndexSide.minBytes = minIndexBufferBytes;
    // The count belongs to the whole process, so it is changed under the same lock as the pool.
    LockScope lock(s_Lock);
    ++s_GenericVBOCount;
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    // The buffers belong to this object alone and are deleted through the device, which therefore
    // has to outlive it.
    for (VertexBuffer* buffer : m_VertexSide.buffers)
        m_Device.DeleteVertexBuffer(buffer);
    for (IndexBuffer* buffer : m_IndexSide.buffers)
        m_Device.DeleteIndexBuffer(buffer);
    LockScope lock(s_Lock);
    // Other generic VBOs of the process may still hold records; the pool goes with the last one.
    if (--s_GenericVBOCount == 0)
        FreePoolLocked();
}

bool GenericDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, DynamicVBOChunkHandle& handle)
{
    if (!DynamicVBO::GetChunk(stride, maxVertices, maxIndices, topology, handle))
        return false;
    // The stamp decides when RecycleFrame may take the record back. It is set only on success; a
    // failed chunk keeps the frame it had.
    handle.chunk->frame = s_FrameNumber.load(std::memory_order_relaxed);
    return true;
}

// Takes back the records stamped up to the current frame, rewinds both buffer sides and moves to
// the next frame. A handle kept past this call refers to a record that may already serve another
// chunk.
void GenericDynamicVBO::RecycleFrame()
{
    const int32_t frame = s_FrameNumber.load(std::memory_order_relaxed);
    {
        LockScope lock(s_Lock);
        // Points at the link that leads to the record, so the head and the middle of the list are
        // unlinked in the same way.
        DynamicVBOChunk** link = &s_InUse;
        while (*link != nullptr)
        {
            DynamicVBOChunk* record = *link;
            // A record stamped with a later frame than the current one stays in use.
            if (record->frame <= frame)
            {
                *link = record->next;
                ReturnRecordLocked(record);
            }
            else
            {
                link = &record->next;
            }
        }
    }
    // A side at -1 has not chosen a buffer yet and stays that way; otherwise existing buffers are
    // reused from the front.
    if (m_VertexSide.current != -1)
        m_VertexSide.current = 0;
    if (m_IndexSide.current != -1)
        m_IndexSide.current = 0;
    m_VertexSide.cursor = 0;
    m_IndexSide.cursor = 0;
    // -1 is never a frame number: it marks a record that was never stamped.
    s_FrameNumber.store(frame == -2 ? 0 : frame + 1, std::memory_order_relaxed);
}

DynamicVBOChunk* GenericDynamicVBO::AllocateChunkHandle()
{
    // The pool is shared by the generic VBOs, so taking a record needs the lock; the Locked
    // helpers rely on their caller for it.
    LockScope lock(s_Lock);
    return TakeRecordLocked();
}

template<class Buffer>
Buffer* GenericDynamicVBO::ChooseBuffer(Side<Buffer>& side, uint32_t bytes, int32_t stride)
{
    // Outside mode 2 each chunk moves on to another buffer and starts at its beginning. Mode 2
    // packs chunks one after another into the same buffer while they fit.
    if (m_BufferMode != 2)
    {
        ++side.current;
        side.cursor = 0;
    }
    else if (side.current < 0)
    {
        side.current = 0;
        side.cursor = 0;
    }
    else
    {
        // Rounds the cursor up to a whole element, because draws address the chunk by vertex
        // number: a cursor of 100 with stride 24 becomes 120, which is vertex 5.
        if (stride > 0)
            side.cursor = (side.cursor + stride - 1) / stride * stride;
        const Buffer* current = size_t(side.current) < side.buffers.size() ? side.buffers[side.current] : nullptr;
        const int64_t size = current != nullptr ? current->GetBufferSize() : 0;
        // A chunk that would end exactly at the buffer's end also moves on: 100 bytes at 900 in a
        // buffer of 1000 go to the next one.
        if (int64_t(bytes) + side.cursor >= size)
        {
            ++side.current;
            side.cursor = 0;
        }
    }
    if (size_t(side.current) >= side.buffers.size())
    {
        Buffer* created = nullptr;
        // Decided at compile time, as the template serves both buffer types and each branch
        // compiles only for its own.
        if constexpr (std::is_same<Buffer, VertexBuffer>::value)
            created = m_Device.CreateVertexBuffer();
        else
            created = m_Device.CreateIndexBuffer();
        if (created == nullptr)
        {
            // Undoes the step forward, so the next attempt tries the same position again.
            --side.current;
            return nullptr;
        }
        side.buffers.push_back(created);
    }
    Buffer* buffer = side.buffers[side.current];

    // Small chunks still ask for the side's minimum size, which saves resizing for slightly larger
    // ones later.
    const int32_t request = int32_t(bytes) > side.minBytes ? int32_t(bytes) : side.minBytes;
    const int32_t size = buffer->GetBufferSize();
    int32_t newSize = size;
    // Modes 1 and 4 size the buffer to exactly the request, smaller or larger. The others only
    // grow, to a power of two: a request of 40000 gives 65536.
    if (m_BufferMode == 1 || m_BufferMode == 4)
        newSize = request;
    else if (size < request)
        newSize = NextPowerOfTwo(request);
    if (newSize != size)
    {
        if constexpr (std::is_same<Buffer, VertexBuffer>::value)
            m_Device.UpdateVertexBuffer(buffer, m_BufferMode, 1, newSize, nullptr, 0);
        else
            m_Device.UpdateIndexBuffer(buffer, m_BufferMode, 1, newSize, nullptr, 0);
    }
    // The resize may not have worked. Null makes GetChunk fail, so that nobody writes past the end
    // of the buffer.
    if (buffer->GetBufferSize() < int32_t(bytes))
        return nullptr;
    return buffer;
}

void* GenericDynamicVBO::MapVertexStorage(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    VertexBuffer* buffer = ChooseBuffer(m_VertexSide, bytes, handle.chunk->stride);
    if (buffer == nullptr)
        return nullptr;
    // Recorded in the chunk so that UnmapChunk knows which write to end and the draw knows which
    // buffer to use.
    handle.chunk->vertexBuffer = buffer;
    return m_Device.BeginVertexBufferWrite(buffer, m_VertexSide.cursor, int32_t(bytes));
}

void* GenericDynamicVBO::MapIndexStorage(uint32_t bytes, DynamicVBOChunkHandle& handle)
{
    IndexBuffer* buffer = ChooseBuffer(m_IndexSide, bytes, 2);
    // The stride of 2 keeps the cursor on a whole 16-bit index.
    if (buffer == nullptr)
        return nullptr;
    handle.chunk->indexBuffer = buffer;
    return m_Device.BeginIndexBufferWrite(buffer, m_IndexSide.cursor, int32_t(bytes));
}

// Notes where the chunk starts, then moves the cursors by what was used, not by what was reserved.
// With 100 vertices of 32 bytes reserved and 40 written, the next chunk may start 1280 bytes
// further on.
void GenericDynamicVBO::UnmapChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    DynamicVBOChunk* chunk = handle.chunk;
    if (chunk == nullptr)
        return;
    // Stored before the cursor moves on, because the draw needs the chunk's start.
    chunk->vertexByteOffset = m_VertexSide.cursor;
    m_VertexSide.cursor += int32_t(vertexCount) * chunk->stride;
    chunk->indexByteOffset = m_IndexSide.cursor;
    m_IndexSide.cursor += int32_t(indexCount) * 2;
    // Only buffers mapped for this chunk are set; GetChunk cleared both pointers beforehand.
    if (chunk->vertexBuffer != nullptr)
        m_Device.EndVertexBufferWrite(chunk->vertexBuffer, int32_t(vertexCount) * chunk->stride);
    if (chunk->indexBuffer != nullptr)
        m_Device.EndIndexBufferWrite(chunk->indexBuffer, int32_t(indexCount) * 2);
}

void GenericDynamicVBO::DrawChunkBuffers(DynamicVBOChunkHandle& handle, const VertexChannelBindings& channels,
    VertexDeclaration* declaration, DrawBuffersRange& range, int32_t stride)
{
    const DynamicVBOChunk& chunk = *handle.chunk;
    const VertexStreamSource stream = { chunk.vertexBuffer, uint32_t(stride) };
    if (chunk.indexBuffer != nullptr && chunk.hasIndices)
    {
        // The index position is in bytes, so the chunk's offset is simply added to the caller's.
        range.firstIndexByte += chunk.indexByteOffset;
        // The chunk's first whole vertex, then the caller's offset in vertices.
        range.baseVertex = (chunk.vertexByteOffset + stride - 1) / stride + range.baseVertex;
        m_Device.DrawBuffers(chunk.indexBuffer, &stream, 1, &range, 1, declaration, channels);
    }
    else
    {
        // The byte offset is turned into a vertex number, rounded up: 120 with stride 24 gives
        // (120 + 23) / 24 = 5. The caller's first vertex counts from there.
        range.firstVertex = (chunk.vertexByteOffset + stride - 1) / stride + range.firstVertex;
        m_Device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, channels);
    }
}

int32_t GenericDynamicVBO::GetFrameNumber()
{
    return s_FrameNumber.load(std::memory_order_relaxed);
}

// Changes the number for the generic VBOs of the whole process. Records already stamped keep their
// frame, so lowering it delays their recycling.
void GenericDynamicVBO::SetFrameNumber(int32_t frame)
{
    s_FrameNumber.store(frame, std::memory_order_relaxed);
}

// Counts records across the process, not just this object's, and takes the lock to read a
// consistent value.
int32_t GenericDynamicVBO::GetChunkRecordsInUse()
{
    LockScope lock(s_Lock);
    return s_InUseCount;
}
