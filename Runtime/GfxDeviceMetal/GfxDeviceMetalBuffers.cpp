// GfxDeviceMetal's vertex and index buffers, with the three-buffer ring for rewritten data, and
// its vertex declarations.
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

namespace
{
    // Metal side of an engine vertex or index buffer. Nonzero usage makes it dynamic, with three
    // Metal buffers of equal length of which draws read buffers[current]; usage 0 fills slot 0
    // only and keeps current at 0. UpdateBuffer sets length and contents, and BeginBufferWrite
    // moves current on through StepRing.
    struct BufferMetalStorage
    {
        ~BufferMetalStorage()
        {
            for (mtl::Buffer*& b : buffers)
            {
                mtl::Release(b);
                b = nullptr;
            }
        }
        // 0 is static; 1 and 2 are dynamic kinds whose slots a later update may reuse; other
        // values are dynamic but get new Metal buffers at each update.
        int32_t usage = 0;
        int32_t mode = 0;
        int32_t size = 0;
        mtl::Buffer* buffers[3] = {};
        bool dynamic = false;
        int32_t current = 0;
        // While this equals the current frame, further writes may continue in the same slot.
        int32_t lastWriteFrame = 0;
        // How far this frame's writes into the current ring buffer reached.
        int32_t writtenEnd = 0;
        // The frame each ring buffer was last written in: until the GPU has completed that frame,
        // draws it recorded may still read the buffer.
        int32_t stamps[3] = {};
    };

    // A slot is busy while its stamp is newer than the last completed frame: stamp 7 is busy at
    // completedFrame 6 and free at 7. The completion thread advances that counter, hence the
    // atomic load.
    bool InFlight(const BufferMetalStorage& b, int32_t slot)
    {
        return GetMetalState().completedFrame.load() < b.stamps[slot];
    }

    // Moves a dynamic buffer to its next ring buffer. One the GPU may still read is replaced by a
    // new buffer instead of being written. With carry, the next buffer starts as a copy of the one
    // left, so the chunks this frame wrote before stay where its later draws look for them.
    void StepRing(BufferMetalStorage& b, int32_t frame, bool carry)
    {
        mtl::Buffer* from = b.buffers[b.current];
        b.current = (b.current + 1) % 3;
        mtl::Buffer*& next = b.buffers[b.current];
        if (next == nullptr || InFlight(b, b.current))
        {
            // A fresh buffer holds what the replaced one held, as the reused one would have.
            mtl::Buffer* replaced = next;
            // Without carry, an existing slot supplies its own old bytes and an empty one is
            // filled from the buffer just left. The replaced buffer can therefore be released only
            // after the new one has copied it.
            mtl::Buffer* source = carry || replaced == nullptr ? from : replaced;
            next = CreateBufferMetal(source != nullptr ? source->GetContents() : nullptr, size_t(b.size));
            mtl::Release(replaced);
        }
        else if (carry && from != nullptr)
            std::memcpy(next->GetContents(), from->GetContents(), size_t(b.size));
        b.stamps[b.current] = frame;
        b.writtenEnd = 0;
    }

    // Joins the engine class and the Metal storage in one object. The storage is a second base
    // unrelated to GfxBuffer, so it is reached by a dynamic_cast across the object or a
    // static_cast down to this class.
    template<class Base>
    class BufferMetalImpl : public Base, public BufferMetalStorage
    {
    };
    typedef BufferMetalImpl<IndexBuffer> IndexBufferMetal;
    typedef BufferMetalImpl<VertexBuffer> VertexBufferMetal;

    struct VertexDeclarationMetal : VertexDeclaration
    {
    };

    // Takes over the caller's reference: the result is the same object overwritten in place, or a
    // new one with the old released. Reuse needs the exact length, so going from 256 to 128 bytes
    // also allocates. Null data leaves a reused buffer's bytes alone, and outLength is 0 when
    // creation fails.
    mtl::Buffer* ReuseOrCreateBufferMetal(mtl::Buffer* buffer, bool forceNew, const void* data, int32_t length, int32_t& outLength)
    {
        if (buffer == nullptr || forceNew || buffer->GetLength() != size_t(length))
        {
            mtl::Release(buffer);
            buffer = CreateBufferMetal(data, size_t(length));
        }
        else if (data != nullptr)
            std::memcpy(buffer->GetContents(), data, size_t(length));
        outLength = buffer != nullptr ? int32_t(buffer->GetLength()) : 0;
        return buffer;
    }

    // There is no type check: the buffer must come from this device's create call for the same
    // kind.
    template<class T> T* AsImpl(GfxBuffer* buffer)
    {
        return static_cast<T*>(buffer);
    }
}

// The caller owns the result. Metal copies the bytes during the call, so data need not outlive it.
// Options of zero mean CPU-visible shared storage, on which the writes through GetContents depend.
mtl::Buffer* CreateBufferMetal(const void* data, size_t length)
{
    mtl::Device* device = GetMetalState().device;
    if (data != nullptr)
        return mtl::Send(device, &mtl::Device::NewBufferWithBytes, data, length, 0u);
    return mtl::Send(device, &mtl::Device::NewBufferWithLength, length, 0u);
}

mtl::Buffer* GfxDeviceMetal::GetCurrentMetalBuffer(const GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    const BufferMetalStorage* b = dynamic_cast<const BufferMetalStorage*>(buffer);
    return b != nullptr ? b->buffers[b->current] : nullptr;
}

mtl::Buffer* GfxDeviceMetal::GetCurrentMetalBuffer(const VertexBuffer* buffer)
{
    const VertexBufferMetal* b = static_cast<const VertexBufferMetal*>(buffer);
    return b != nullptr ? b->buffers[b->current] : nullptr;
}

mtl::Buffer* GfxDeviceMetal::GetCurrentMetalBuffer(const IndexBuffer* buffer)
{
    const IndexBufferMetal* b = static_cast<const IndexBufferMetal*>(buffer);
    return b != nullptr ? b->buffers[b->current] : nullptr;
}

// Slots 1 and 2 are null for a static buffer, and a slot outside 0 to 2 gives null as well.
mtl::Buffer* GfxDeviceMetal::GetRingMetalBuffer(const GfxBuffer* buffer, int32_t slot)
{
    const BufferMetalStorage* b = buffer != nullptr ? dynamic_cast<const BufferMetalStorage*>(buffer) : nullptr;
    return b != nullptr && slot >= 0 && slot < 3 ? b->buffers[slot] : nullptr;
}

// Puts the data into all three slots of a dynamic buffer, because a frame's first write moves to
// another slot and the bytes that write leaves alone must be there too.
template<class Buffer>
void GfxDeviceMetal::UpdateBuffer(Buffer* b, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data)
{
    // Refusing before any field changes leaves the earlier contents drawable.
    if (sizeBytes <= 0)
    {
        ErrorString(Format("Metal: a buffer update of %d bytes was refused", sizeBytes));
        return;
    }
    b->dynamic = usage != 0;
    // Has to be worked out before usage is overwritten below. It is true for usage 0, so a static
    // buffer is replaced rather than rewritten.
    const bool forceNew = usage != b->usage || (usage != 1 && usage != 2);
    const int32_t n = b->dynamic ? 3 : 1;
    for (int32_t i = 0; i < n; ++i)
    {
        // Copying into a buffer a frame on the GPU still reads would change what that frame draws.
        b->buffers[i] = ReuseOrCreateBufferMetal(b->buffers[i], forceNew || InFlight(*b, i), data, sizeBytes, b->size);
        if (data != nullptr)
            b->stamps[i] = GetMetalState().frameIndex.load();
    }
    for (int32_t i = n; i < 3; ++i)
    {
        mtl::Release(b->buffers[i]);
        b->buffers[i] = nullptr;
    }
    // Draws read buffers[current]; a buffer turned static with current at 2 would name a slot just
    // released.
    if (!b->dynamic)
        b->current = 0;
    b->usage = usage;
    b->mode = mode;
    b->writtenEnd = 0;
    b->SetBufferSize(b->size);
}

// Returns a pointer straight into the Metal buffer, or null when the range is refused or
// allocation fails. For a dynamic buffer, a frame's first write of [0, 100) steps the ring, [100,
// 150) continues in that slot, and [50, 60) starts below writtenEnd 150 and steps again with a
// carry.
template<class Buffer>
void* GfxDeviceMetal::BeginBufferWrite(Buffer* b, int32_t offsetBytes, int32_t sizeBytes)
{
    // The sum is taken in 64 bits, so a large offset plus size cannot wrap and pass the test.
    if (b->buffers[b->current] == nullptr || offsetBytes < 0 || sizeBytes < 0 || int64_t(offsetBytes) + sizeBytes > b->size)
    {
        ErrorString(Format("Metal: a buffer write of %d bytes at %d runs past its %d bytes", sizeBytes, offsetBytes, b->size));
        return nullptr;
    }
    const int32_t frame = GetMetalState().frameIndex.load();
    if (b->dynamic && b->lastWriteFrame != frame)
    {
        b->lastWriteFrame = frame;
        StepRing(*b, frame, false);
    }
    else if (b->dynamic && offsetBytes < b->writtenEnd)
    {
        // A second write over bytes this frame already handed out would change them under the
        // draws that read them: it steps to the next ring buffer instead.
        StepRing(*b, frame, true);
    }
    // StepRing may have failed to allocate the slot it moved to.
    if (b->buffers[b->current] == nullptr)
        return nullptr;
    b->writtenEnd = std::max(b->writtenEnd, offsetBytes + sizeBytes);
    return static_cast<uint8_t*>(b->buffers[b->current]->GetContents()) + offsetBytes;
}

// The new object has no Metal buffer yet: UpdateIndexBuffer must size it before
// BeginIndexBufferWrite accepts a write.
IndexBuffer* GfxDeviceMetal::CreateIndexBuffer()
{
    IndexBufferMetal* b = ORVIX_NEW(IndexBufferMetal, kMemGfxDevice)();
    LinkIndexBuffer(b);
    return b;
}

void GfxDeviceMetal::UpdateIndexBuffer(IndexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    UpdateBuffer(AsImpl<IndexBufferMetal>(buffer), usage, mode, sizeBytes, data);
    if (data != nullptr)
    {
        m_Stats.counters.pipelineCounters[2] += 1;
        m_Stats.counters.pipelineCounters[3] += sizeBytes;
    }
}

void* GfxDeviceMetal::BeginIndexBufferWrite(IndexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
{
    if (buffer == nullptr)
        return nullptr;
    m_Stats.counters.pipelineCounters[2] += 1;
    m_Stats.counters.pipelineCounters[3] += AsImpl<IndexBufferMetal>(buffer)->size;
    return BeginBufferWrite(AsImpl<IndexBufferMetal>(buffer), offsetBytes, sizeBytes);
}

void GfxDeviceMetal::DeleteIndexBuffer(IndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer);
    // Deleting as the concrete type runs the storage's destructor, which releases the slots.
    ORVIX_DELETE(AsImpl<IndexBufferMetal>(buffer), kMemGfxDevice);
}

VertexBuffer* GfxDeviceMetal::CreateVertexBuffer()
{
    VertexBufferMetal* b = ORVIX_NEW(VertexBufferMetal, kMemGfxDevice)();
    LinkVertexBuffer(b);
    return b;
}

void GfxDeviceMetal::UpdateVertexBuffer(VertexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    UpdateBuffer(AsImpl<VertexBufferMetal>(buffer), usage, mode, sizeBytes, data);
    if (data != nullptr)
    {
        m_Stats.counters.pipelineCounters[0] += 1;
        m_Stats.counters.pipelineCounters[1] += sizeBytes;
    }
}

void* GfxDeviceMetal::BeginVertexBufferWrite(VertexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes)
{
    if (buffer == nullptr)
        return nullptr;
    m_Stats.counters.pipelineCounters[2] += 1;
    m_Stats.counters.pipelineCounters[3] += AsImpl<VertexBufferMetal>(buffer)->size;
    return BeginBufferWrite(AsImpl<VertexBufferMetal>(buffer), offsetBytes, sizeBytes);
}

void GfxDeviceMetal::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer);
    ORVIX_DELETE(AsImpl<VertexBufferMetal>(buffer), kMemGfxDevice);
}

void GfxDeviceMetal::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    // Only the slot current at the call is labelled. The cast to GfxBuffer selects the
    // type-checked overload.
    if (mtl::Buffer* b = GetCurrentMetalBuffer(static_cast<const GfxBuffer*>(buffer)); b != nullptr && name != nullptr)
        b->SetLabel(name);
}

void GfxDeviceMetal::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    if (mtl::Buffer* b = GetCurrentMetalBuffer(static_cast<const GfxBuffer*>(buffer)); b != nullptr && name != nullptr)
        b->SetLabel(name);
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_Declarations.GetVertexDeclaration(layout);
}

GfxDeviceMetal::DeclarationCache::~DeclarationCache()
{
    // Runs here while the object is still a DeclarationCache, so a virtual call to
    // DestroyVertexDeclaration reaches the override; from the base destructor it would not.
    Clear();
}

VertexDeclaration* GfxDeviceMetal::DeclarationCache::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    VertexDeclarationMetal* d = ORVIX_NEW(VertexDeclarationMetal, kMemGfxDevice)();
    d->layout = layout;
    return d;
}

void GfxDeviceMetal::DeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    ORVIX_DELETE(static_cast<VertexDeclarationMetal*>(declaration), kMemGfxDevice);
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    return ORVIX_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, 2, 4194304, 65536);
}
