// Pooled GL buffers and the engine's index and vertex buffers over them.
#include "Runtime/GfxDeviceGLES/DataBufferGLES.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES/GLESIncludes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
    // Made by the first Get and reset by Shutdown, without a lock.
    BufferManagerGLES* s_Manager = nullptr;

    GLESEntryPoints& API()
    {
        return *GetGLESEntryPoints();
    }

    const uint32_t kMapWrite = GL_MAP_WRITE_BIT;
    const uint32_t kMapRead = GL_MAP_READ_BIT;
}

uint32_t GetDataBufferGLUsage(int usage)
{
    switch (usage)
    {
    case 0: case 3: case 5:
        return GL_STATIC_DRAW;
    case 1: case 4: case 6: case 7: case 8:
        return GL_DYNAMIC_DRAW;
    case 2:
        return GL_STREAM_DRAW;
    default:
        PrintConsole("ERROR: Invalid DataBufferGLES usage: %d", usage);
        return GL_DYNAMIC_DRAW;
    }
}

// Usages 0 and 1 are vertex data, 3 and 4 index data. Where caps.gles.bufferTargetsByKind is set
// they get their own target; otherwise they, like the remaining usages, prefer the copy-write
// target when buffer copies are supported.
int GetDataBufferTarget(int usage)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool copy = caps.gles.hasBufferCopy;
    if (usage == 0 || usage == 1)
        return caps.gles.bufferTargetsByKind ? kGLESBufferArray : (copy ? kGLESBufferCopyWrite : kGLESBufferArray);
    if (usage == 3 || usage == 4)
        return caps.gles.bufferTargetsByKind ? kGLESBufferElementArray : (copy ? kGLESBufferCopyWrite : kGLESBufferElementArray);
    return copy ? kGLESBufferCopyWrite : kGLESBufferArray;
}

// ---- DataBufferGLES ----

DataBufferGLES::DataBufferGLES(BufferManagerGLES& manager, int size, int usage)
    : m_Manager(manager), m_Size(size), m_Usage(usage), m_GLUsage(GetDataBufferGLUsage(usage))
{
}

DataBufferGLES::~DataBufferGLES()
{
    // The name is 0 until storage is first created, and the entry points may already be gone when
    // the buffer is destroyed.
    if (m_GLName != 0 && GetGLESEntryPoints() != nullptr)
    {
        int32_t name = int32_t(m_GLName);
        API().DeleteBuffer(name);
    }
}

void DataBufferGLES::CreateStorage(int size, const void* data)
{
    // An existing name is kept and only its storage is replaced, which drops the old contents.
    if (m_GLName != 0)
        API().BufferData(m_GLName, GetDataBufferTarget(m_Usage), size_t(size), data, m_GLUsage);
    else
        m_GLName = API().CreateBuffer(GetDataBufferTarget(m_Usage), size_t(size), data, m_GLUsage);
    // The free lists are keyed by this size, so storage must not be recreated while a buffer sits
    // in one of them.
    m_Size = size;
    m_CreateFrame = m_Manager.GetFrameCounter();
    m_Created = true;
}

void DataBufferGLES::EnsureStorage(int size)
{
    // The constructor sets m_Size before any storage exists, so the size alone does not tell
    // whether there is any.
    if (!m_Created || m_Size < size)
        CreateStorage(size, nullptr);
}

void DataBufferGLES::Upload(int offset, int length, const void* data)
{
    if (!m_Created)
    {
        // A first upload that covers the whole buffer allocates and fills it in one GL call.
        if (offset == 0 && length == m_Size)
        {
            CreateStorage(length, data);
            RecordUpdate();
            return;
        }
        // Size 100 with an upload of 40 bytes at offset 80 allocates 120. Once storage exists
        // nothing here grows it, so the range must already fit.
        CreateStorage(std::max(m_Size, offset + length), nullptr);
    }
    if (data != nullptr && length > 0)
        API().BufferSubData(m_GLName, GetDataBufferTarget(m_Usage), size_t(offset), size_t(length), data);
    RecordUpdate();
}

void* DataBufferGLES::Map(int offset, int length, uint32_t accessFlags)
{
    if (!m_Created)
        EnsureStorage(m_Size);
    // Remembered so that Unmap does not count a pure read as an update.
    m_MappedReadOnly = (accessFlags & kMapRead) && !(accessFlags & kMapWrite);
    return API().MapBufferRange(m_GLName, GetDataBufferTarget(m_Usage), size_t(offset), size_t(length), accessFlags);
}

void DataBufferGLES::FlushMappedRange(int offset, int length)
{
    if (GetGraphicsCaps().gles.hasMapBufferRange)
        API().FlushMappedBufferRange(m_GLName, GetDataBufferTarget(m_Usage), size_t(offset), size_t(length));
}

void DataBufferGLES::Unmap()
{
    API().UnmapBuffer(m_GLName, GetDataBufferTarget(m_Usage));
    if (!m_MappedReadOnly)
        RecordUpdate();
}

void DataBufferGLES::CopyFrom(const DataBufferGLES& source, int sourceOffset, int destinationOffset, int length)
{
    if (!m_Created)
        EnsureStorage(m_Size);
    API().CopyBufferSubData(source.m_GLName, m_GLName, size_t(sourceOffset), size_t(destinationOffset), size_t(length));
    RecordUpdate();
}

void DataBufferGLES::RecordUpdate()
{
    m_UpdateFrame = m_Manager.GetFrameCounter();
}

void DataBufferGLES::RecordRender()
{
    m_RenderFrame = m_Manager.GetFrameCounter();
}

bool DataBufferGLES::IsInUse() const
{
    // With N frames in flight, a buffer drawn in frame 10 is in use up to and including frame 10 +
    // N - 1.
    return m_Manager.GetFrameCounter() - m_RenderFrame < uint32_t(kDataBufferFramesInFlight);
}

void DataBufferGLES::Release()
{
    // The manager may pool or delete the buffer at once, so the caller must drop its pointer.
    m_Manager.Release(this);
}

// ---- BufferManagerGLES ----

BufferManagerGLES& BufferManagerGLES::Get()
{
    if (s_Manager == nullptr)
        s_Manager = new BufferManagerGLES();
    return *s_Manager;
}

bool BufferManagerGLES::Exists()
{
    return s_Manager != nullptr;
}

// Deletes the free and pending buffers. Buffers still held by callers are in neither list and
// refer back to the manager, so they must be released first.
void BufferManagerGLES::Shutdown()
{
    delete s_Manager;
    s_Manager = nullptr;
}

void BufferManagerGLES::ForgetAll()
{
    if (s_Manager == nullptr)
        return;
    // Makes the destructor call ForgetName on each buffer before deleting it, so the buffer
    // objects go without their GL names being deleted.
    s_Manager->m_DeleteNames = false;
    Shutdown();
}

BufferManagerGLES::~BufferManagerGLES()
{
    auto destroy = [this](DataBufferGLES* buffer) {
        if (!m_DeleteNames)
            buffer->ForgetName();
        delete buffer;
    };
    for (DataBufferGLES* buffer : m_Pending)
        destroy(buffer);
    for (auto& map : m_Free)
        for (auto& entry : map)
            destroy(entry.second);
}

DataBufferGLES* BufferManagerGLES::Acquire(int size, int usage)
{
    if (usage >= 0 && usage < kDataBufferUsageCount)
    {
        auto& map = m_Free[usage];
        auto found = map.lower_bound(size);
        // Takes the smallest free buffer that fits, but only below twice the request: 100 accepts
        // 100 to 199 bytes and rejects 200. A request of 0 never matches. The 64-bit product
        // cannot overflow for large sizes.
        if (found != map.end() && int64_t(found->first) < 2 * int64_t(size))
        {
            DataBufferGLES* buffer = found->second;
            map.erase(found);
            return buffer;
        }
    }
    return new DataBufferGLES(*this, size, usage);
}

void BufferManagerGLES::InsertFree(DataBufferGLES* buffer)
{
    const int usage = buffer->GetUsage();
    // The usage indexes m_Free, so a buffer outside its range cannot be pooled.
    if (usage < 0 || usage >= kDataBufferUsageCount)
    {
        delete buffer;
        return;
    }
    m_Free[usage].emplace(buffer->GetSize(), buffer);
}

void BufferManagerGLES::Release(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    // The same condition as !IsInUse: a buffer that a recent frame drew waits in m_Pending until
    // AdvanceFrame finds it idle.
    if (m_FrameCounter - buffer->GetRenderFrame() > uint32_t(kDataBufferFramesInFlight - 1))
        InsertFree(buffer);
    else
        m_Pending.push_back(buffer);
}

void BufferManagerGLES::AdvanceFrame()
{
    ++m_FrameCounter;
    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES* buffer = m_Pending[i];
        if (!buffer->IsInUse())
        {
            // The last entry takes the freed slot, so i stays put to test it next; the order of
            // m_Pending does not matter.
            m_Pending[i] = m_Pending.back();
            m_Pending.pop_back();
            InsertFree(buffer);
        }
        else
            ++i;
    }
    if (m_FrameCounter % kDataBufferCollectInterval == 0)
        Collect();
}

void BufferManagerGLES::Collect()
{
    // Small buffers stay about a second of frames, large ones a few frames: idle memory weighs.
    for (auto& map : m_Free)
    {
        for (auto it = map.begin(); it != map.end();)
        {
            const float age = float(m_FrameCounter - it->second->GetRenderFrame());
            const float weight = std::min(float(it->second->GetSize()) * 0.00016666666f, 50.0f);
            // Age counts from the last draw, not from the release. At 60,000 bytes the weight is
            // about 10 and the buffer goes at an age of about 49 frames; from about 300,000 bytes
            // the weight is capped at 50 and it goes at 9.
            if (age + weight >= 59.0f)
            {
                delete it->second;
                it = map.erase(it);
            }
            else
                ++it;
        }
    }
}

// ---- DrawBufferGLES ----

int MapIndexBufferUsageGLES(int usage)
{
    // Index buffers use 3 and 4 and vertex buffers 0 to 2, so the two kinds never share a free
    // list.
    return usage == 0 ? 3 : 4;
}

int MapVertexBufferUsageGLES(int usage)
{
    switch (usage)
    {
    case 0: return 0;
    // The only way to data usage 2, so the streaming branches in EnsureBuffer concern vertex
    // buffers alone.
    case 3: return 2;
    default: return 1;
    }
}

template <class Base, int (*UsageMapper)(int)>
DrawBufferGLES<Base, UsageMapper>::~DrawBufferGLES()
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
}

template <class Base, int (*UsageMapper)(int)>
void DrawBufferGLES<Base, UsageMapper>::EnsureBuffer(int length)
{
    // A buffer that is too small or still in use is exchanged rather than rewritten, which avoids
    // waiting for the GPU. Its contents are not carried over.
    if (m_Buffer != nullptr && (m_Buffer->GetSize() < length || m_Buffer->IsInUse()))
    {
        m_Buffer->Release();
        m_Buffer = nullptr;
    }
    if (m_Buffer != nullptr)
    {
        // Streamed data gets fresh storage every time so that no draw in flight waits on it.
        if (m_DataUsage == 2)
            m_Buffer->CreateStorage(length, nullptr);
        return;
    }
    // The result may be larger than asked and may have no storage yet; for data that is not
    // streamed, Upload or Map creates it.
    m_Buffer = BufferManagerGLES::Get().Acquire(length, m_DataUsage);
    if (m_DataUsage == 2)
        m_Buffer->EnsureStorage(length);
}

template <class Base, int (*UsageMapper)(int)>
void DrawBufferGLES<Base, UsageMapper>::Update(int usage, int mode, int size, const void* data)
{
    m_Mode = mode;
    if (usage != m_EngineUsage)
    {
        // Buffers are pooled by usage and keep their GL usage from construction, so a change of
        // usage needs another buffer.
        m_EngineUsage = usage;
        m_DataUsage = UsageMapper(usage);
        if (m_Buffer != nullptr)
        {
            m_Buffer->Release();
            m_Buffer = nullptr;
        }
    }
    if (size < 0)
    {
        ErrorString(Format("Buffer update with a negative size (%d) ignored", size));
        return;
    }
    m_Size = size;
    this->SetBufferSize(size);
    EnsureBuffer(size);
    m_Buffer->Upload(0, size, data);
}

template <class Base, int (*UsageMapper)(int)>
void* DrawBufferGLES<Base, UsageMapper>::BeginWrite(int offset, int length)
{
    // A length of 0 means up to the end: offset 40 in 100 bytes gives 60. At offset 100 nothing
    // remains and the check below refuses the write.
    if (length == 0)
        length = m_Size - offset;
    if (offset < 0 || length <= 0 || int64_t(offset) + length > int64_t(m_Size))
    {
        ErrorString(Format("Buffer write of %d bytes at offset %d is outside the buffer's %d bytes", length, offset, m_Size));
        return nullptr;
    }
    m_WriteOffset = offset;
    m_WriteLength = length;
    m_Mapped = GetGraphicsCaps().gles.hasMapBufferRange;
    if (m_Mapped)
    {
        const bool whole = offset == 0 && length == m_Size;
        if (whole)
            EnsureBuffer(length);
        else if (m_Buffer == nullptr || m_Buffer->GetSize() < offset + length)
        {
            // A new buffer holds nothing of the old contents: keep the rest only where it exists.
            EnsureBuffer(m_Size);
            m_Buffer->EnsureStorage(m_Size);
        }
        // A whole write may drop the old storage; a partial one keeps the bytes around the range.
        const uint32_t access = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT |
            (whole ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT);
        void* pointer = m_Buffer->Map(offset, length, access);
        // The caller gets null, and EndWrite will not try to flush or unmap.
        if (pointer == nullptr)
            m_Mapped = false;
        return pointer;
    }
    // Sized for the whole buffer so that staging offsets equal buffer offsets.
    if (m_Staging.size() < size_t(m_Size))
        m_Staging.resize(size_t(m_Size));
    return m_Staging.data() + offset;
}

template <class Base, int (*UsageMapper)(int)>
void DrawBufferGLES<Base, UsageMapper>::EndWrite(int length)
{
    if (length < 0 || length > m_WriteLength)
    {
        ErrorString(Format("Buffer write ended with %d bytes where %d were begun; clamped", length, m_WriteLength));
        length = std::clamp(length, 0, m_WriteLength);
    }
    if (m_Mapped)
    {
        // The flush offset counts from the start of the mapped range, not of the buffer, hence 0
        // rather than m_WriteOffset.
        m_Buffer->FlushMappedRange(0, length);
        m_Buffer->Unmap();
        m_Mapped = false;
        return;
    }
    // After a failed mapping the staging block may not cover the range, and then there is nothing
    // to upload.
    if (m_Staging.size() < size_t(m_WriteOffset + length))
        return;
    // A partial write keeps the buffer that holds the rest of the contents; GL orders the update
    // after the draws that read it.
    if (m_Buffer == nullptr || m_Buffer->GetSize() < m_Size)
        EnsureBuffer(m_Size);
    m_Buffer->Upload(m_WriteOffset, length, m_Staging.data() + m_WriteOffset);
    // For engine usage 0 the staging memory is given back after each write; the swap frees it,
    // where clear would keep the capacity.
    if (m_EngineUsage == 0)
        std::vector<uint8_t>().swap(m_Staging);
}

// The member templates are defined in this source file, so another base or usage mapper needs its
// own instantiation here to link.
template class DrawBufferGLES<IndexBuffer, MapIndexBufferUsageGLES>;
template class DrawBufferGLES<VertexBuffer, MapVertexBufferUsageGLES>;
