// GL buffer objects of the OpenGL ES device: one buffer with its usage class and frame marks, the
// pool that recycles them by usage and size while keeping buffers the GPU may still read out of
// reuse, and the engine's index and vertex buffers built on them. GL thread only; the pool has no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxBuffers.h"

class GLESEntryPoints;
class BufferManagerGLES;

enum
{
    kDataBufferUsageCount = 9,
    // Frames a buffer stays out of reuse after its last draw.
    kDataBufferFramesInFlight = 4,
    kDataBufferCollectInterval = 10,
};

// The GL usage hint of a usage class 0..8; above 8 logs "ERROR: Invalid DataBufferGLES usage: %d"
// and answers GL_DYNAMIC_DRAW.
uint32_t GetDataBufferGLUsage(int usage);
// The wrapper's buffer kind a usage binds on: element array, array or copy-write (capabilities decide).
int GetDataBufferTarget(int usage);

class DataBufferGLES
{
public:
    DataBufferGLES(BufferManagerGLES& manager, int size, int usage);
    // Deletes the GL name when there is one.
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    void CreateStorage(int size, const void* data);
    void EnsureStorage(int size);
    void Upload(int offset, int length, const void* data);
    void* Map(int offset, int length, uint32_t accessFlags);
    void FlushMappedRange(int offset, int length);
    void Unmap();
    void CopyFrom(const DataBufferGLES& source, int sourceOffset, int destinationOffset, int length);
    void RecordUpdate();
    void RecordRender();
    bool IsInUse() const;
    // Hands the buffer back to its pool.
    void Release();
    // Drops the name without deleting it (its context is gone).
    void ForgetName() { m_GLName = 0; }

    uint32_t GetGLName() const { return m_GLName; }
    int GetSize() const { return m_Size; }
    int GetUsage() const { return m_Usage; }
    bool IsCreated() const { return m_Created; }
    uint32_t GetRenderFrame() const { return m_RenderFrame; }
    uint32_t GetUpdateFrame() const { return m_UpdateFrame; }

private:
    BufferManagerGLES& m_Manager;
    uint32_t m_GLName = 0;
    int m_Size;
    int m_Usage;
    uint32_t m_GLUsage;
    bool m_Created = false;
    bool m_MappedReadOnly = false;
    uint32_t m_CreateFrame = 0;
    uint32_t m_UpdateFrame = 0;
    uint32_t m_RenderFrame = 0;
};

class BufferManagerGLES
{
public:
    // The pool, created on first call.
    static BufferManagerGLES& Get();
    // Deletes every pooled buffer with its GL name, and the pool.
    static void Shutdown();
    // The same after a context loss: objects freed, names dropped with the context.
    static void ForgetAll();
    static bool Exists();

    // A free buffer of usage whose size is at least size and below twice size, else a new one
    // without storage.
    DataBufferGLES* Acquire(int size, int usage);
    void Release(DataBufferGLES* buffer);
    // Next frame: buffers out of flight become free; every tenth frame idle buffers are collected.
    void AdvanceFrame();

    uint32_t GetFrameCounter() const { return m_FrameCounter; }
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount(int usage) const { return usage >= 0 && usage < kDataBufferUsageCount ? m_Free[usage].size() : 0; }

private:
    BufferManagerGLES() = default;
    ~BufferManagerGLES();
    void Collect();
    void InsertFree(DataBufferGLES* buffer);

    uint32_t m_FrameCounter = 0;
    std::vector<DataBufferGLES*> m_Pending;
    std::multimap<int, DataBufferGLES*> m_Free[kDataBufferUsageCount];
    bool m_DeleteNames = true;
};

// The engine's index or vertex buffer: at most one pooled GL buffer and, where buffers cannot be
// mapped, a CPU staging copy for partial writes.
template <class Base, int (*UsageMapper)(int)>
class DrawBufferGLES : public Base
{
public:
    explicit DrawBufferGLES(int initialDataUsage) : m_DataUsage(initialDataUsage) {}
    ~DrawBufferGLES() override;

    void Update(int usage, int mode, int size, const void* data);
    // Null, with a logged error, when the range does not fit in the buffer or is negative.
    void* BeginWrite(int offset, int length);
    void EndWrite(int length);

    DataBufferGLES* GetDataBuffer() const { return m_Buffer; }
    int GetDataUsage() const { return m_DataUsage; }
    void RecordRender() { if (m_Buffer != nullptr) m_Buffer->RecordRender(); }

private:
    void EnsureBuffer(int length);

    int m_EngineUsage = 0;
    int m_Mode = 0;
    int m_Size = 0;
    DataBufferGLES* m_Buffer = nullptr;
    int m_DataUsage;
    std::vector<uint8_t> m_Staging;
    bool m_Mapped = false;
    int m_WriteOffset = 0;
    int m_WriteLength = 0;
};

int MapIndexBufferUsageGLES(int usage);
int MapVertexBufferUsageGLES(int usage);

typedef DrawBufferGLES<IndexBuffer, MapIndexBufferUsageGLES> IndexBufferGLES;
typedef DrawBufferGLES<VertexBuffer, MapVertexBufferUsageGLES> VertexBufferGLES;

extern template class DrawBufferGLES<IndexBuffer, MapIndexBufferUsageGLES>;
extern template class DrawBufferGLES<VertexBuffer, MapVertexBufferUsageGLES>;
