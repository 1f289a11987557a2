// The OpenGL ES device's compute side: compute buffers with their atomic counters, compute programs,
// their interface and uniforms, constant buffers, resource binding and dispatch, random-write
// targets of draws, indirect draws, and the memory-barrier bookkeeping they all share.
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDeviceGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/GLES/GLESEnumTables.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/FastPropertyName.h"

// Fetches a GL entry point from the device's table and casts it to the type of the function the GL
// headers declare under that name, so a call through it is type-checked like a direct one. It
// reads m_API, so it works only inside member functions of the device.
#define GLF(name) reinterpret_cast<decltype(&::name)>(m_API.GetFunction(kGLES_##name))

namespace
{
    // What a ComputeProgramHandle points to. CreateComputeProgram allocates it, the caller holds
    // it, and DestroyComputeProgram frees it together with the GL program.
    struct ComputeProgramGLES
    {
        uint32_t program;
    };

    // Compute buffers whose flags carry this bit supply indirect draw or dispatch arguments.
    const uint32_t kComputeBufferIndirectArguments = 0x100;
    // What a dispatch's flush may issue, and what an indirect draw's may.
    const uint32_t kDispatchBarrierMask = 0x382C;
    // The default mask plus 0x40, which is GL_COMMAND_BARRIER_BIT. A command barrier asked for
    // while buffers are bound therefore stays pending through dispatches and ordinary draws until
    // an indirect draw flushes it.
    const uint32_t kIndirectDrawBarrierMask = 0x3C6F;
    // FlushPendingBarriers goes back to this mask after each flush, so a caller that needs another
    // one has to set it just before its own flush.
    const uint32_t kDefaultBarrierMask = 0x3C2F;

    // A uniform's shape as the compute path sets it: base type 0 float, 1 int, 2 unsigned; rows x
    // columns as GL counts them (a matrix type names its columns first). Base type -1: not a value.
    struct ComputeUniformShape
    {
        int baseType = -1;
        int rows = 0;
        int columns = 0;
        // 0 means not a sampler; otherwise 2, 3 or 4 for 2D, 3D and cube. Samplers, images and
        // counters leave baseType at -1, so ResolveComputeProgramResources has to test for them
        // before it tests baseType.
        int samplerDimension = 0;
        bool image = false;
        bool counter = false;
    };

    ComputeUniformShape ShapeOf(GLenum type)
    {
        ComputeUniformShape s;
        switch (type)
        {
        // The braces give base type, rows and columns; the remaining fields keep their defaults. A
        // vector counts as one row, so a vec3 is {0, 1, 3}.
        case GL_FLOAT: s = {0, 1, 1}; break;
        case GL_FLOAT_VEC2: s = {0, 1, 2}; break;
        case GL_FLOAT_VEC3: s = {0, 1, 3}; break;
        case GL_FLOAT_VEC4: s = {0, 1, 4}; break;
        // Booleans share the integer shape, because GL accepts integer uniform calls for them.
        case GL_INT: case GL_BOOL: s = {1, 1, 1}; break;
        case GL_INT_VEC2: case GL_BOOL_VEC2: s = {1, 1, 2}; break;
        case GL_INT_VEC3: case GL_BOOL_VEC3: s = {1, 1, 3}; break;
        case GL_INT_VEC4: case GL_BOOL_VEC4: s = {1, 1, 4}; break;
        case GL_UNSIGNED_INT: s = {2, 1, 1}; break;
        case GL_UNSIGNED_INT_VEC2: s = {2, 1, 2}; break;
        case GL_UNSIGNED_INT_VEC3: s = {2, 1, 3}; break;
        case GL_UNSIGNED_INT_VEC4: s = {2, 1, 4}; break;
        case GL_FLOAT_MAT2: s = {0, 2, 2}; break;
        // GL names the columns first: mat2x3 has 2 columns of 3 rows, so rows is 3 and columns is
        // 2. SetComputeUniforms relies on this order when it picks the matrix call.
        case GL_FLOAT_MAT2x3: s = {0, 3, 2}; break;
        case GL_FLOAT_MAT2x4: s = {0, 4, 2}; break;
        case GL_FLOAT_MAT3x2: s = {0, 2, 3}; break;
        case GL_FLOAT_MAT3: s = {0, 3, 3}; break;
        case GL_FLOAT_MAT3x4: s = {0, 4, 3}; break;
        case GL_FLOAT_MAT4x2: s = {0, 2, 4}; break;
        case GL_FLOAT_MAT4x3: s = {0, 3, 4}; break;
        case GL_FLOAT_MAT4: s = {0, 4, 4}; break;
        case GL_SAMPLER_2D: case GL_SAMPLER_2D_SHADOW: s.samplerDimension = 2; break;
        case GL_SAMPLER_3D: s.samplerDimension = 3; break;
        case GL_SAMPLER_CUBE: case GL_SAMPLER_CUBE_SHADOW: s.samplerDimension = 4; break;
        case GL_IMAGE_2D: case GL_IMAGE_3D: case GL_IMAGE_CUBE: case GL_IMAGE_2D_ARRAY:
        case GL_INT_IMAGE_2D: case GL_INT_IMAGE_3D: case GL_INT_IMAGE_CUBE: case GL_INT_IMAGE_2D_ARRAY:
        case GL_UNSIGNED_INT_IMAGE_2D: case GL_UNSIGNED_INT_IMAGE_3D: case GL_UNSIGNED_INT_IMAGE_CUBE:
        case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
            s.image = true;
            break;
        case GL_UNSIGNED_INT_ATOMIC_COUNTER: s.counter = true; break;
        // A type not listed keeps base type -1, and ResolveComputeProgramResources leaves such a
        // uniform out of its lists.
        default: break;
        }
        return s;
    }

    // "name[0]" -> "name"; other names unchanged.
    std::string BaseUniformName(const std::string& name)
    {
        // GL reports an array under its first element, so "Weights[0]" becomes "Weights". The size
        // test keeps a bare "[0]" from turning into an empty name.
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0)
            return name.substr(0, name.size() - 3);
        return name;
    }

    // A linear search; the result points into the list and is valid only while the list is not
    // changed. Null when the name is absent.
    template <typename T>
    const T* FindByName(const std::vector<T>& list, int32_t nameID)
    {
        for (const T& entry : list)
            if (entry.nameID == nameID)
                return &entry;
        return nullptr;
    }

    // Keeps the entries of existing the program has, with the program's numbers.
    template <typename T, typename Take>
    void MergeByName(std::vector<T>& existing, const std::vector<T>& found, Take take)
    {
        // The result is an intersection in the order of existing: with A and B existing and B and
        // C found, only B remains, holding the found values. Names that only the program has are
        // not added.
        std::vector<T> kept;
        for (const T& entry : existing)
            if (const T* match = FindByName(found, entry.nameID))
            {
                T merged = entry;
                take(merged, *match);
                kept.push_back(merged);
            }
        existing.swap(kept);
    }

    // Adds to whatever the list already holds, without looking for duplicate names.
    template <typename T>
    void Append(std::vector<T>& to, const std::vector<T>& from)
    {
        to.insert(to.end(), from.begin(), from.end());
    }
}

// Turns a barrier bit into its index in m_LastBarrier: 0x20 gives slot 5 and 0x2000 gives slot 13.
// The argument must be exactly one bit between 0x1 and 0x2000, because anything else falls through
// to slot 0 and would share that kind's time.
int GfxDeviceGLES::BarrierSlot(uint32_t bit)
{
    for (int slot = 0; slot < 14; ++slot)
        if (bit == (1u << slot))
            return slot;
    return 0;
}

// Issues a barrier at once, for work that cannot wait for the next flush, such as a copy or a CPU
// read. The time is the resource's last write stamp. A stamp not later than the last barrier of
// this kind is already covered, which includes the 0 of a resource without a recorded write.
void GfxDeviceGLES::IssueBarrierIfNeeded(uint64_t time, uint32_t bit)
{
    uint64_t& last = m_LastBarrier[BarrierSlot(bit)];
    if (time <= last)
        return;
    GLF(glMemoryBarrier)(bit);
    // The barrier takes the current count and the counter moves past it. With a write stamped 6
    // and the counter at 6, the last barrier becomes 6 and the counter 7: asking again for stamp 6
    // does nothing, while a write stamped from here on is 7 or more and needs a new barrier.
    last = m_BarrierCounter++;
    // This kind has just been issued, so the next flush need not repeat it.
    m_PendingBarriers &= ~bit;
}

// Issues in one GL call the barriers that the bindings have asked for, and must run after all of
// them and directly before the draw or dispatch. Bits outside the issue mask stay pending for a
// later flush whose mask has them.
void GfxDeviceGLES::FlushPendingBarriers()
{
    const uint32_t bits = m_PendingBarriers & m_BarrierIssueMask;
    if (bits != 0)
    {
        GLF(glMemoryBarrier)(bits);
        // Every kind in the call gets the same time: bits 0x2020 set slots 5 and 13. Writes
        // already bound for the coming draw or dispatch carry the counter plus one, so they stay
        // later than this barrier and the next use of them asks for another.
        for (int slot = 0; slot < 14; ++slot)
            if (bits & (1u << slot))
                m_LastBarrier[slot] = m_BarrierCounter;
        m_PendingBarriers &= ~bits;
    }
    // Every flush precedes a draw or dispatch, which performs the writes stamped before it; the
    // counter moves on even without a barrier, so that a later barrier tells those writes (which it
    // covers) from the ones stamped for the next draw or dispatch (which it does not).
    ++m_BarrierCounter;
    m_BarrierIssueMask = kDefaultBarrierMask;
}

// ---- compute buffers ----

void GfxDeviceGLES::CreateComputeBuffer(ComputeBufferID id, int32_t count, int32_t stride, uint32_t flags)
{
    // The product is taken in 64 bits, because the size is an int below: 65536 elements of 65536
    // bytes would overflow 32 bits. An ID refused here has no record, and the other buffer methods
    // ignore it.
    if (!m_Caps->hasComputeShaders || count <= 0 || stride <= 0 || int64_t(count) * stride > INT32_MAX)
        return;
    // Creating an ID again replaces its buffer. This also empties the random-write slots that
    // named the ID, so a caller has to set those again afterwards.
    DestroyComputeBuffer(id);
    ComputeBufferGLES record;
    const int size = count * stride;
    record.buffer = BufferManagerGLES::Get().Acquire(size, 7);
    record.buffer->EnsureStorage(size);
    // The whole range is written, so its old contents can be discarded, and the shader starts from
    // zeros rather than undefined bytes.
    if (void* bytes = record.buffer->Map(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT))
    {
        std::memset(bytes, 0, size_t(size));
        record.buffer->Unmap();
    }
    record.count = count;
    record.stride = stride;
    record.flags = flags;
    // The barrier time is still 0 here, so the first use of the new buffer asks for no barrier,
    // and the counter binding is -1 until a binding names a counter.
    m_ComputeBuffers[id] = record;
}

void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID id)
{
    auto found = m_ComputeBuffers.find(id);
    if (found == m_ComputeBuffers.end())
        return;
    // A slot left with this ID would bind whatever buffer is created under the same ID later.
    for (int slot = 0; slot < kRandomWriteSlots; ++slot)
        if (m_RandomWrites[slot].buffer == id)
            m_RandomWrites[slot].buffer = 0;
    found->second.buffer->Release();
    m_ComputeBuffers.erase(found);
}

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID id, const void* data, int32_t size)
{
    auto found = m_ComputeBuffers.find(id);
    if (found == m_ComputeBuffers.end() || data == nullptr || size <= 0)
        return;
    ComputeBufferGLES& record = found->second;
    if (record.buffer->IsInUse() || record.buffer->GetSize() < size)
    {
        // A buffer the GPU may still read is replaced rather than written. The new one keeps the
        // buffer's size and, past the bytes written now, its contents: a shorter write must not
        // shrink the buffer or lose the rest.
        DataBufferGLES* previous = record.buffer;
        // Normally the created size; larger only when the caller writes more than that.
        const int capacity = std::max(size, record.count * record.stride);
        DataBufferGLES* fresh = BufferManagerGLES::Get().Acquire(capacity, 7);
        fresh->EnsureStorage(capacity);
        // The bytes behind the new data. For a 400-byte buffer and a 100-byte write, 300 bytes are
        // copied from offset 100 to offset 100. For a 600-byte write the capacity is 600 and the
        // result is -200, so nothing is copied.
        const int kept = std::min(capacity, previous->GetSize()) - size;
        if (kept > 0 && previous->IsCreated())
        {
            // The copy reads the old buffer on the GPU, so earlier shader writes to it must be
            // visible first.
            IssueBarrierIfNeeded(record.barrierTime, GL_BUFFER_UPDATE_BARRIER_BIT);
            fresh->CopyFrom(*previous, size, size, kept);
        }
        previous->Release();
        record.buffer = fresh;
    }
    else
        IssueBarrierIfNeeded(record.barrierTime, GL_BUFFER_UPDATE_BARRIER_BIT);
    record.buffer->Upload(0, size, data);
    // The write has taken place already, so it gets the current count, not the count plus one that
    // a shader write of the coming dispatch gets. With both at 7, a barrier in the next flush is
    // also stamped 7 and covers it.
    record.barrierTime = m_BarrierCounter;
    if (m_BarrierCounter > m_LastBarrier[BarrierSlot(GL_BUFFER_UPDATE_BARRIER_BIT)])
        m_PendingBarriers |= GL_BUFFER_UPDATE_BARRIER_BIT;
}

void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID id, void* destination, int32_t size)
{
    auto found = m_ComputeBuffers.find(id);
    if (found == m_ComputeBuffers.end() || destination == nullptr || size <= 0)
        return;
    ComputeBufferGLES& record = found->second;
    // Issued now and not left pending, because the map below reads the buffer before any flush.
    // When the request exceeds the buffer, the end of the destination stays as it was; when the
    // map fails, all of it does.
    IssueBarrierIfNeeded(record.barrierTime, GL_BUFFER_UPDATE_BARRIER_BIT);
    // Never more than the buffer holds: the caller's size may exceed it.
    const int readable = std::min(size, record.buffer->GetSize());
    if (const void* bytes = record.buffer->Map(0, readable, GL_MAP_READ_BIT))
    {
        std::memcpy(destination, bytes, size_t(readable));
        record.buffer->Unmap();
    }
}

// Copies the 4-byte counter of an append or consume buffer into another buffer. The counter does
// not live in the source buffer but in the counter buffer of the binding that the source was last
// bound with, so a source not yet bound with a counter has nothing to copy and the call returns
// silently.
void GfxDeviceGLES::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, int32_t destinationOffset)
{
    auto from = m_ComputeBuffers.find(source);
    auto to = m_ComputeBuffers.find(destination);
    if (from == m_ComputeBuffers.end() || to == m_ComputeBuffers.end())
        return;
    const ComputeBufferGLES& src = from->second;
    const ComputeBufferGLES& dst = to->second;
    if (src.counterBinding < 0 || src.counterBinding >= GLESEntryPoints::kMaxAtomicCounterBindings ||
        m_CounterScratch[src.counterBinding] == 0)
        return;
    // A counter or a destination outside its buffer would make GL copy nothing and raise an error.
    if (destinationOffset < 0 || int64_t(destinationOffset) + 4 > dst.buffer->GetSize() || src.counterOffset < 0 ||
        src.counterOffset + 4 > kCounterScratchBytes)
    {
        ErrorString("ComputeBuffer.CopyCount: the counter or the destination offset lies outside its buffer");
        return;
    }
    // Each kind keeps its own time, so the first call does not satisfy the second for the same
    // stamp. The destination's call issues a barrier only if its last write is later than the one
    // the first call may just have issued.
    IssueBarrierIfNeeded(src.barrierTime, GL_BUFFER_UPDATE_BARRIER_BIT);
    IssueBarrierIfNeeded(src.barrierTime, GL_ATOMIC_COUNTER_BARRIER_BIT);
    IssueBarrierIfNeeded(dst.barrierTime, GL_BUFFER_UPDATE_BARRIER_BIT);
    m_API.CopyBufferSubData(m_CounterScratch[src.counterBinding], dst.buffer->GetGLName(), size_t(src.counterOffset),
        size_t(destinationOffset), 4);
}

// Binds a storage buffer for the next draw or dispatch, with its atomic counter if it has one.
// Barriers are only noted as pending here; the flush before the draw or dispatch issues them.
void GfxDeviceGLES::BindComputeBuffer(ComputeBufferID id, int binding, int counterBinding, int counterOffset, bool resetCounter,
    bool recordRender, bool write)
{
    auto found = m_ComputeBuffers.find(id);
    if (found == m_ComputeBuffers.end() || binding < 0 || binding >= GLESEntryPoints::kMaxShaderStorageBindings)
        return;
    ComputeBufferGLES& record = found->second;
    m_API.BindShaderStorageBuffer(binding, record.buffer->GetGLName());
    if (recordRender)
        record.buffer->RecordRender();
    // This test has to come before the new stamp below. The other way round, a writable binding
    // would see its own future write and ask for a barrier at every bind.
    if (record.barrierTime > m_LastBarrier[BarrierSlot(GL_SHADER_STORAGE_BARRIER_BIT)])
        m_PendingBarriers |= GL_SHADER_STORAGE_BARRIER_BIT;
    if ((record.flags & kComputeBufferIndirectArguments) && record.barrierTime > m_LastBarrier[BarrierSlot(GL_COMMAND_BARRIER_BIT)])
        m_PendingBarriers |= GL_COMMAND_BARRIER_BIT;
    if (write)
    {
        // The write happens in the coming draw or dispatch, whose flush first raises the counter
        // by one. With the counter at 5 the stamp is 6: the barrier of that flush is stamped 5 and
        // does not cover it, one issued afterwards is stamped 6 and does.
        record.barrierTime = m_BarrierCounter + 1;
        record.buffer->RecordUpdate();
    }
    // Negative values mean a buffer without a counter; the storage binding above is already
    // complete.
    if (counterBinding < 0 || counterOffset < 0)
        return;
    // A counter takes 4 bytes, so 1020 is the last offset that fits in the 1024 bytes.
    if (counterBinding >= GLESEntryPoints::kMaxAtomicCounterBindings || counterOffset + 4 > kCounterScratchBytes)
    {
        ErrorString("ComputeBuffer: the atomic counter lies outside the counter buffers");
        return;
    }
    // Remembered so that CopyComputeBufferCount can find the counter again.
    record.counterBinding = counterBinding;
    record.counterOffset = counterOffset;
    uint32_t& scratch = m_CounterScratch[counterBinding];
    if (scratch == 0)
    {
        // A new counter buffer starts at zero, so the reset is needed only for one that exists
        // already. The reset clears just this counter's 4 bytes, since other offsets in the same
        // binding may belong to other buffers.
        const std::vector<uint8_t> zeros(kCounterScratchBytes, 0);
        scratch = m_API.CreateBuffer(kGLESBufferCopyWrite, zeros.size(), zeros.data(), GL_DYNAMIC_DRAW);
    }
    else if (resetCounter)
    {
        const uint32_t zero = 0;
        m_API.BufferSubData(scratch, kGLESBufferCopyWrite, size_t(counterOffset), 4, &zero);
    }
    m_API.BindAtomicCounterBuffer(counterBinding, scratch);
}

// Binds mip level 0 of a render texture, with all its layers, for shader reads and writes. Nothing
// is bound or stamped when the texture has no record, no GL name or no usable format.
void GfxDeviceGLES::BindImageForWrite(int unit, TextureID texture)
{
    TextureRecordGLES* record = FindTextureRecord(texture);
    if (record == nullptr || unit < 0)
        return;
    const int format = record->renderTextureFormat;
    // The table is indexed only after the range test. A format of -1, which marks a texture that
    // is not a render texture's colour surface, ends in the warning below.
    uint32_t imageFormat = format >= 0 && format < kGLESImageFormatCount ? m_API.GetTables().imageFormats[format] : kGLESUnsupported;
    // The table also names formats only desktop GL binds to image units; the capabilities say
    // which this context takes, and binding another would be a GL error.
    if (format >= kCapsRenderTextureFormatCount || (format >= 0 && !m_Caps->supportsRandomWriteFormat[format]))
        imageFormat = kGLESUnsupported;
    if (imageFormat == kGLESUnsupported || record->glName == 0)
    {
        WarningString("Bad render texture format for random writes: Not supported as GL image unit format.");
        return;
    }
    if (record->barrierTime > m_LastBarrier[BarrierSlot(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT)])
        m_PendingBarriers |= GL_SHADER_IMAGE_ACCESS_BARRIER_BIT;
    // As for buffers, the stamp belongs to the write of the coming draw or dispatch and is set
    // after the pending test.
    record->barrierTime = m_BarrierCounter + 1;
    GLF(glBindImageTexture)(GLuint(unit), record->glName, 0, GL_TRUE, 0, GL_READ_WRITE, imageFormat);
}

// ---- random-write targets of draws ----

void GfxDeviceGLES::SetRandomWriteTargetTexture(int32_t index, TextureID texture)
{
    if (index < 0 || index >= kRandomWriteSlots)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_RandomWrites[index].texture = texture;
    m_RandomWrites[index].buffer = 0;
    // Only ever raised here; ClearRandomWriteTargets puts it back to -1. It bounds the loops over
    // the slots: after setting slot 5 alone, slots 0 to 5 are visited and the empty ones skipped.
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, int(index));
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer)
{
    if (index < 0 || index >= kRandomWriteSlots)
    {
        WarningString("Random write target index out of bounds");
        return;
    }
    m_RandomWrites[index].buffer = buffer;
    m_RandomWrites[index].texture = 0;
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, int(index));
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    for (int slot = 0; slot <= m_RandomWriteHighest; ++slot)
        m_RandomWrites[slot] = RandomWriteSlot();
    m_RandomWriteHighest = -1;
}

// Binds each occupied slot to the image unit or storage binding of the same number. Counters come
// from the current program's parameters, so m_ProgramParams must already belong to the program
// that will draw.
void GfxDeviceGLES::BindRandomWriteTargets()
{
    const std::vector<GpuProgramParameters::BufferParameter>* buffers =
        m_ProgramParams != nullptr ? &m_ProgramParams->GetBufferParams() : nullptr;
    for (int slot = 0; slot <= m_RandomWriteHighest; ++slot)
    {
        const RandomWriteSlot& target = m_RandomWrites[slot];
        if (target.texture != 0)
            BindImageForWrite(slot, target.texture);
        else if (target.buffer != 0)
        {
            // The program's buffer list is indexed by binding on this device.
            int counterBinding = -1, counterOffset = -1;
            // The list can be shorter than the slot number and can have gaps, marked by the name
            // -1. Such a slot is still bound, but without a counter.
            if (buffers != nullptr && size_t(slot) < buffers->size() && (*buffers)[size_t(slot)].nameID != -1)
            {
                counterBinding = (*buffers)[size_t(slot)].counterBinding;
                counterOffset = (*buffers)[size_t(slot)].counterOffset;
            }
            // The reset flag is set, so the counter starts again from zero each time the targets
            // are bound.
            BindComputeBuffer(target.buffer, slot, counterBinding, counterOffset, true, false, true);
        }
    }
}

// ---- compute programs ----

ComputeProgramHandle GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, int32_t size)
{
    if (!m_Caps->hasComputeShaders || code == nullptr || size <= 0)
        return nullptr;
    // The code comes with a length, while the shader call takes a terminated string, hence the
    // copy.
    const std::string text(reinterpret_cast<const char*>(code), size_t(size));
    int32_t shader = int32_t(m_API.CreateShader(kGLESShaderCompute, text.c_str()));
    if (!m_API.CheckShader(shader))
        return nullptr;
    int32_t program = int32_t(m_API.CreateComputeProgram(uint32_t(shader)));
    // A linked program no longer needs its shader object, so this is released whether or not the
    // link succeeded.
    m_API.DeleteShader(shader);
    if (!m_API.CheckProgram(program))
    {
        ErrorString("ERROR: Unable to link compute shader!");
        if (program > 0)
            m_API.DeleteProgram(program);
        return nullptr;
    }
    ComputeProgramGLES* handle = ORVIX_NEW(ComputeProgramGLES, kMemGfxDevice)();
    handle->program = uint32_t(program);
    return handle;
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle& program)
{
    if (program == nullptr)
        return;
    ComputeProgramGLES* handle = static_cast<ComputeProgramGLES*>(program);
    // GL only marks a program for deletion while it is in use. Unbinding it first frees it now,
    // and keeps the cached current name from matching a later program that GL gives the same
    // number.
    if (m_API.GetCurrentProgram() == handle->program)
        m_API.UseProgram(0);
    int32_t name = int32_t(handle->program);
    m_API.DeleteProgram(name);
    ORVIX_DELETE(handle, kMemGfxDevice);
    program = nullptr;
}

// Asks the linked program for its interface and fills the kernel's resource lists with name IDs,
// bindings, units and offsets. The order matters: uniform blocks come first because block members
// are filed into them by index, and counters are gathered before the storage buffers that they are
// matched to.
void GfxDeviceGLES::ResolveComputeProgramResources(ComputeProgramHandle handle, ComputeKernelResources& resources)
{
    if (handle == nullptr || !m_Caps->hasComputeShaders)
        return;
    const GLuint program = static_cast<const ComputeProgramGLES*>(handle)->program;
    // The sampler units are set below with glUniform1i, which acts on the program in use.
    if (m_API.GetCurrentProgram() != program)
        m_API.UseProgram(program);
    // A graphics program bound later must be bound again.
    m_Program = nullptr;
    m_ProgramParams = nullptr;
    ComputeKernelResources found;
    char name[1024];

    GLint blocks = 0;
    GLF(glGetProgramiv)(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    for (GLint d = 0; d < blocks; ++d)
    {
        GLsizei length = 0;
        GLF(glGetActiveUniformBlockName)(program, GLuint(d), sizeof(name), &length, name);
        GLint size = 0;
        GLF(glGetActiveUniformBlockiv)(program, GLuint(d), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        ComputeKernelConstantBuffer buffer;
        buffer.nameID = MakePropertyName(name).index;
        buffer.size = size;
        // Each block is bound to the point equal to its index, and one entry is added per block,
        // so an entry's position in the list is also its block index. The block members below
        // depend on that.
        buffer.binding = d;
        found.constantBuffers.push_back(buffer);
        GLF(glUniformBlockBinding)(program, GLuint(d), GLuint(d));
    }

    // Atomic counters by their buffer's name: "<buffer>_counter".
    struct Counter
    {
        int32_t nameID;
        int32_t binding;
        int32_t offset;
    };
    std::vector<Counter> counters;
    GLint uniforms = 0;
    GLF(glGetProgramiv)(program, GL_ACTIVE_UNIFORMS, &uniforms);
    int textureUnit = 0;
    for (GLint u = 0; u < uniforms; ++u)
    {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        GLF(glGetActiveUniform)(program, GLuint(u), sizeof(name), &length, &size, &type, name);
        const std::string reported(name, size_t(length));
        // Built-in inputs such as gl_NumWorkGroups are listed as active uniforms too, but are not
        // set by the application.
        if (reported.compare(0, 3, "gl_") == 0)
            continue;
        const std::string base = BaseUniformName(reported);
        const ComputeUniformShape shape = ShapeOf(type);
        const GLint location = GLF(glGetUniformLocation)(program, reported.c_str());
        if (shape.counter)
        {
            static const char kSuffix[] = "_counter";
            const size_t suffix = sizeof(kSuffix) - 1;
            // "Particles_counter" belongs to the buffer "Particles". A counter without the suffix,
            // or with nothing in front of it, has no buffer to belong to and is left out.
            if (base.size() < suffix + 1 || base.compare(base.size() - suffix, suffix, kSuffix) != 0)
                continue;
            const GLenum props[2] = {GL_ATOMIC_COUNTER_BUFFER_INDEX, GL_OFFSET};
            GLint values[2] = {-1, 0};
            // The uniform gives only the index of its counter buffer and its byte offset; the
            // binding point has to be asked from that counter buffer in a second query.
            GLF(glGetProgramResourceiv)(program, GL_UNIFORM, GLuint(u), 2, props, 2, nullptr, values);
            GLint binding = -1;
            if (values[0] >= 0)
            {
                const GLenum bindingProp = GL_BUFFER_BINDING;
                GLF(glGetProgramResourceiv)(program, GL_ATOMIC_COUNTER_BUFFER, GLuint(values[0]), 1, &bindingProp, 1, nullptr, &binding);
            }
            counters.push_back(Counter{MakePropertyName(base.substr(0, base.size() - suffix).c_str()).index, binding, values[1]});
            continue;
        }
        if (shape.samplerDimension != 0)
        {
            // Samplers get units 0, 1, 2 and so on in the order GL lists them, and the same number
            // is stored for BindComputeResources to bind to.
            GLF(glUniform1i)(location, textureUnit);
            found.textures.push_back(ComputeKernelTexture{MakePropertyName(base.c_str()).index, textureUnit, shape.samplerDimension});
            ++textureUnit;
            continue;
        }
        if (shape.image)
        {
            GLint unit = 0;
            // Image units are read, not assigned, because OpenGL ES fixes them in the shader's
            // layout qualifier.
            GLF(glGetUniformiv)(program, location, &unit);
            found.images.push_back(ComputeKernelImage{MakePropertyName(base.c_str()).index, unit});
            continue;
        }
        if (shape.baseType < 0)
            continue;
        ComputeKernelValue value;
        value.nameID = MakePropertyName(base.c_str()).index;
        value.baseType = shape.baseType;
        value.rowCount = shape.rows;
        value.columnCount = shape.columns;
        value.arraySize = std::max(size, 1);
        // The location field has two meanings. A plain uniform has a GL location, which
        // SetComputeUniforms uses; a block member has none (-1), and its entry holds a byte offset
        // for filling the constant buffer.
        if (location != -1)
        {
            value.location = location;
            found.uniforms.push_back(value);
            continue;
        }
        // A block member: its byte offset inside its block.
        const GLuint index = GLuint(u);
        GLint offset = 0, block = -1;
        GLF(glGetActiveUniformsiv)(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
        GLF(glGetActiveUniformsiv)(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
        value.location = offset;
        if (block >= 0 && block < GLint(found.constantBuffers.size()))
            found.constantBuffers[size_t(block)].values.push_back(value);
    }

    GLint storageBlocks = 0;
    GLF(glGetProgramInterfaceiv)(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &storageBlocks);
    for (GLint b = 0; b < storageBlocks; ++b)
    {
        GLsizei length = 0;
        GLF(glGetProgramResourceName)(program, GL_SHADER_STORAGE_BLOCK, GLuint(b), sizeof(name), &length, name);
        const GLenum bindingProp = GL_BUFFER_BINDING;
        GLint binding = -1;
        GLF(glGetProgramResourceiv)(program, GL_SHADER_STORAGE_BLOCK, GLuint(b), 1, &bindingProp, 1, nullptr, &binding);
        ComputeKernelBuffer buffer;
        // Elements of a block array are reported with an index, so the first one is stored under
        // the plain name.
        buffer.nameID = MakePropertyName(BaseUniformName(std::string(name, size_t(length))).c_str()).index;
        buffer.binding = binding;
        for (const Counter& counter : counters)
            if (counter.nameID == buffer.nameID)
            {
                buffer.counterBinding = counter.binding;
                buffer.counterOffset = counter.offset;
            }
        found.buffers.push_back(buffer);
    }

    // Without merge, the program's resources are added to the lists. With merge, the lists already
    // there decide which names matter, and the program only supplies its own numbers for them.
    if (!resources.merge)
    {
        Append(resources.uniforms, found.uniforms);
        Append(resources.constantBuffers, found.constantBuffers);
        Append(resources.textures, found.textures);
        Append(resources.buffers, found.buffers);
        Append(resources.images, found.images);
        return;
    }
    MergeByName(resources.uniforms, found.uniforms, [](ComputeKernelValue& to, const ComputeKernelValue& from) { to = from; });
    MergeByName(resources.constantBuffers, found.constantBuffers,
        [](ComputeKernelConstantBuffer& to, const ComputeKernelConstantBuffer& from) {
            to.size = from.size;
            to.binding = from.binding;
            // Constant buffers are merged at two levels: a matching buffer keeps only the values
            // that the program's block also has, at the program's offsets.
            MergeByName(to.values, from.values, [](ComputeKernelValue& v, const ComputeKernelValue& f) { v = f; });
        });
    MergeByName(resources.textures, found.textures, [](ComputeKernelTexture& to, const ComputeKernelTexture& from) { to = from; });
    MergeByName(resources.buffers, found.buffers, [](ComputeKernelBuffer& to, const ComputeKernelBuffer& from) { to = from; });
    MergeByName(resources.images, found.images, [](ComputeKernelImage& to, const ComputeKernelImage& from) { to = from; });
}

void GfxDeviceGLES::SetComputeUniforms(ComputeProgramHandle handle, const ComputeUniformValues& values)
{
    if (handle == nullptr || values.data == nullptr || !m_Caps->hasComputeShaders)
        return;
    const GLuint program = static_cast<const ComputeProgramGLES*>(handle)->program;
    const ComputeKernelValue& p = values.param;
    // Rejects shapes that have no GL call: only floats come as matrices, and a matrix has at least
    // 2 columns. The switches below depend on this, as their default cases stand for 4 columns or
    // for a 4x4 matrix.
    if (p.rowCount < 1 || p.rowCount > 4 || p.columnCount < 1 || p.columnCount > 4 || p.arraySize < 1 ||
        (p.rowCount > 1 && (p.columnCount < 2 || p.baseType != 0)) || p.baseType < 0 || p.baseType > 2)
        return;
    // Each element takes 4 bytes. A vec3 array of 4 expects 3 * 1 * 4 = 12 elements, or 48 bytes.
    // Extra data is harmless because the count passed to GL is the array size; with too little, GL
    // would read past the end of the data, so nothing is set.
    const int given = std::max(values.byteSize, 0) / 4;
    const int expected = p.columnCount * p.rowCount * p.arraySize;
    if (given > expected)
        WarningString(Format("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. "
            "The excess data is being discarded.", given, expected));
    else if (given < expected)
    {
        ErrorString(Format("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set uniform.",
            given, expected));
        return;
    }
    // Must be a real GL location, so the value has to come from the uniforms list and not from a
    // constant buffer's values. The glProgramUniform calls name the program, so it need not be in
    // use.
    const GLint location = p.location;
    const GLsizei count = p.arraySize;
    const GLfloat* f = static_cast<const GLfloat*>(values.data);
    const GLint* i = static_cast<const GLint*>(values.data);
    const GLuint* u = static_cast<const GLuint*>(values.data);
    if (p.baseType == 1)
    {
        switch (p.columnCount)
        {
        case 1: GLF(glProgramUniform1iv)(program, location, count, i); break;
        case 2: GLF(glProgramUniform2iv)(program, location, count, i); break;
        case 3: GLF(glProgramUniform3iv)(program, location, count, i); break;
        default: GLF(glProgramUniform4iv)(program, location, count, i); break;
        }
        return;
    }
    if (p.baseType == 2)
    {
        switch (p.columnCount)
        {
        case 1: GLF(glProgramUniform1uiv)(program, location, count, u); break;
        case 2: GLF(glProgramUniform2uiv)(program, location, count, u); break;
        case 3: GLF(glProgramUniform3uiv)(program, location, count, u); break;
        default: GLF(glProgramUniform4uiv)(program, location, count, u); break;
        }
        return;
    }
    if (p.rowCount == 1)
    {
        switch (p.columnCount)
        {
        case 1: GLF(glProgramUniform1fv)(program, location, count, f); break;
        case 2: GLF(glProgramUniform2fv)(program, location, count, f); break;
        case 3: GLF(glProgramUniform3fv)(program, location, count, f); break;
        default: GLF(glProgramUniform4fv)(program, location, count, f); break;
        }
        return;
    }
    // Matrices by columns x rows, as GL names them; not transposed.
    switch (p.columnCount * 10 + p.rowCount)
    {
    case 22: GLF(glProgramUniformMatrix2fv)(program, location, count, GL_FALSE, f); break;
    case 23: GLF(glProgramUniformMatrix2x3fv)(program, location, count, GL_FALSE, f); break;
    case 24: GLF(glProgramUniformMatrix2x4fv)(program, location, count, GL_FALSE, f); break;
    case 32: GLF(glProgramUniformMatrix3x2fv)(program, location, count, GL_FALSE, f); break;
    case 33: GLF(glProgramUniformMatrix3fv)(program, location, count, GL_FALSE, f); break;
    case 34: GLF(glProgramUniformMatrix3x4fv)(program, location, count, GL_FALSE, f); break;
    case 42: GLF(glProgramUniformMatrix4x2fv)(program, location, count, GL_FALSE, f); break;
    case 43: GLF(glProgramUniformMatrix4x3fv)(program, location, count, GL_FALSE, f); break;
    default: GLF(glProgramUniformMatrix4fv)(program, location, count, GL_FALSE, f); break;
    }
}

// ---- compute constant buffers ----

void GfxDeviceGLES::CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, ConstantBufferHandle* out)
{
    if (out == nullptr || count <= 0)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        // Every output is set, to null when its buffer is not made, so the whole array can be
        // passed to the upload and destroy methods, which both accept null entries.
        out[i] = nullptr;
        if (!m_Caps->hasComputeShaders || sizes == nullptr || sizes[i] == 0 || sizes[i] > uint32_t(INT32_MAX))
            continue;
        DataBufferGLES* buffer = BufferManagerGLES::Get().Acquire(int(sizes[i]), 6);
        buffer->EnsureStorage(int(sizes[i]));
        out[i] = buffer;
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(int32_t count, ConstantBufferHandle* buffers)
{
    if (buffers == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        if (buffers[i] != nullptr)
            static_cast<DataBufferGLES*>(buffers[i])->Release();
        // Clearing the handle makes a second call with the same array harmless.
        buffers[i] = nullptr;
    }
}

void GfxDeviceGLES::UploadComputeConstantBuffers(int32_t count, ConstantBufferHandle* buffers, uint32_t dirtyMask,
    const uint8_t* data, const int32_t* sizes, const int32_t* offsets, const int32_t* bindPoints)
{
    if (buffers == nullptr || sizes == nullptr || offsets == nullptr || bindPoints == nullptr)
        return;
    // The dirty mask has one bit per buffer, so 32 is the limit; shifting by 32 or more would be
    // undefined.
    for (int32_t i = 0; i < count && i < 32; ++i)
    {
        DataBufferGLES* buffer = static_cast<DataBufferGLES*>(buffers[i]);
        const int binding = bindPoints[i];
        if (buffer == nullptr || binding < 0 || binding >= GLESEntryPoints::kMaxUniformBufferBindings)
            continue;
        if ((dirtyMask & (1u << i)) && data != nullptr && sizes[i] > 0 && offsets[i] >= 0)
        {
            // A buffer the GPU may still read keeps its contents; the new values go to another.
            const int size = std::min(sizes[i], buffer->GetSize());
            if (buffer->IsInUse())
            {
                const int capacity = buffer->GetSize();
                buffer->Release();
                buffer = BufferManagerGLES::Get().Acquire(capacity, 6);
                buffer->EnsureStorage(capacity);
                // The caller's handle array is updated, because the old buffer has been released;
                // a copy of the handle kept elsewhere would be stale.
                buffers[i] = buffer;
            }
            buffer->Upload(0, size, data + offsets[i]);
        }
        // Clean buffers are bound as well: the mask governs the upload, not the binding.
        m_API.BindUniformBuffer(binding, buffer->GetGLName());
        buffer->RecordRender();
    }
}

// ---- binding and dispatch ----

void GfxDeviceGLES::BindComputeResources(const ComputeResourceBindings& bindings)
{
    if (!m_Caps->hasComputeShaders)
        return;
    // Read bindings are handled before random writes. A texture or buffer used both ways is then
    // checked against its earlier write, not against the stamp of the coming one.
    for (const ComputeTextureBinding& t : bindings.textures)
    {
        const TextureRecordGLES* record = FindTextureRecord(t.texture);
        if (record != nullptr && record->barrierTime > m_LastBarrier[BarrierSlot(GL_TEXTURE_FETCH_BARRIER_BIT)])
            m_PendingBarriers |= GL_TEXTURE_FETCH_BARRIER_BIT;
        // A texture without a record binds name 0 with the dimension the kernel expects, so the
        // unit does not keep the previous texture.
        BindTextureUnit(record != nullptr ? record->glName : 0, record != nullptr ? record->dimension : t.dimension, t.unit, t.samplerKind);
    }
    for (const ComputeBufferBinding& b : bindings.buffers)
        BindComputeBuffer(b.buffer, b.binding, -1, -1, false, true, false);
    for (const ComputeRandomWriteBinding& w : bindings.randomWrites)
    {
        // The top bit marks a texture and the other 31 bits are its image unit: 0x80000003 is
        // negative as a signed number and gives unit 3. Other bindings are storage-buffer
        // bindings.
        if (w.binding < 0)
            BindImageForWrite(int(uint32_t(w.binding) & 0x7FFFFFFFu), w.texture);
        else
            BindComputeBuffer(w.buffer, w.binding, w.counterBinding, w.counterOffset, w.resetCounter, true, true);
    }
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgramHandle* program, int32_t x, int32_t y, int32_t z)
{
    if (program == nullptr || *program == nullptr || !m_Caps->hasComputeShaders)
        return;
    const uint32_t name = static_cast<const ComputeProgramGLES*>(*program)->program;
    if (m_API.GetCurrentProgram() != name)
        m_API.UseProgram(name);
    m_API.VertexInputDirty() |= GLESEntryPoints::kVertexInputDirtyBits;
    // The graphics program is no longer bound; the next pass binds it again.
    m_Program = nullptr;
    m_ProgramParams = nullptr;
    // Set right before the flush, which uses it once and restores the default. Vertex, index,
    // framebuffer and command barriers are not in it and stay pending for the draws that need
    // them.
    m_BarrierIssueMask = kDispatchBarrierMask;
    FlushPendingBarriers();
    // Negative group counts become 0, and a dispatch with a zero count does no work.
    GLF(glDispatchCompute)(GLuint(std::max(x, 0)), GLuint(std::max(y, 0)), GLuint(std::max(z, 0)));
}

void GfxDeviceGLES::DrawNullGeometryIndirect(int32_t topology, ComputeBufferID arguments, int32_t argumentsOffset)
{
    auto found = m_ComputeBuffers.find(arguments);
    // The indirect command is four 32-bit values, hence 16 bytes: in a 32-byte buffer, 16 is the
    // last offset accepted.
    if (found == m_ComputeBuffers.end() || !m_Caps->gles.hasDrawIndirect || argumentsOffset < 0 ||
        int64_t(argumentsOffset) + 16 > found->second.buffer->GetSize())
        return;
    ComputeBufferGLES& record = found->second;
    // Arguments a kernel wrote need the command barrier even when the buffer was not bound since.
    if (record.barrierTime > m_LastBarrier[BarrierSlot(GL_COMMAND_BARRIER_BIT)])
        m_PendingBarriers |= GL_COMMAND_BARRIER_BIT;
    // Set before BeforeDrawCall, so that a flush made there can issue the command barrier, which
    // the default mask leaves out.
    m_BarrierIssueMask = kIndirectDrawBarrierMask;
    BeforeDrawCall();
    m_API.BindDrawIndirectBuffer(record.buffer->GetGLName());
    m_API.DrawArraysIndirect(topology, size_t(argumentsOffset));
    record.buffer->RecordRender();
}

// GLF reads this file's own entry-point table; files compiled after it in a batch name theirs.
#undef GLF
