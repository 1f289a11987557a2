// Per-frame geometry in short-lived chunks of large shared vertex and index buffers: ask for room,
// write through the returned pointers, release with what was written, draw the chunk.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class IndexBuffer;
class VertexBuffer;

// One chunk's record. A free record in the pool keeps the index of the next free one in its first
// byte, which is why hasIndices comes first.
struct DynamicVBOChunk
{
    uint8_t hasIndices;
    int32_t stride;
    int32_t vertexCount;
    int32_t indexCount;
    int32_t topology;
    VertexBuffer* vertexBuffer;
    IndexBuffer* indexBuffer;
    int32_t frame;
    int32_t vertexByteOffset;
    int32_t indexByteOffset;
    DynamicVBOChunk* next;
};

struct DynamicVBOChunkHandle
{
    void* vertexData = nullptr;
    void* indexData = nullptr;
    // Taken from the shared pool on first use.
    DynamicVBOChunk* chunk = nullptr;
};

class DynamicVBO
{
public:
    DynamicVBO();
    virtual ~DynamicVBO();
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // False, with both pointers null, when the storage cannot be mapped. Quads on a device without
    // native quads are written as 4 indices per quad into scratch space and become triangles when
    // released.
    virtual bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, DynamicVBOChunkHandle& handle);
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices);
    // Zero stride, vertexCount and indexCount mean the chunk's own; firstVertex is the base vertex
    // of an indexed chunk. An empty chunk draws nothing.
    virtual void DrawChunk(DynamicVBOChunkHandle& handle, const VertexChannelBindings& channels, VertexDeclaration* declaration,
        int32_t stride, int32_t firstVertex, int32_t vertexCount, int32_t firstIndexByte, int32_t indexCount);
    virtual void RecycleFrame();
    virtual DynamicVBOChunk* AllocateChunkHandle();
    virtual void* MapVertexStorage(uint32_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void* MapIndexStorage(uint32_t bytes, DynamicVBOChunkHandle& handle) = 0;
    virtual void DrawChunkBuffers(DynamicVBOChunkHandle& handle, const VertexChannelBindings& channels,
        VertexDeclaration* declaration, DrawBuffersRange& range, int32_t stride) = 0;
    virtual void UnmapChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) = 0;

    bool IsChunkInProgress() const { return m_ChunkInProgress; }

protected:
    std::vector<uint16_t, LabelAllocator<uint16_t, kMemDynamicGeometry>> m_QuadIndices;
    bool m_ChunkInProgress = false;
};

// The dynamic VBO of the API devices: suballocates the device's own vertex and index buffers.
// Mode 2 appends chunks into a buffer until it is full; every other mode gives each chunk the next
// buffer (modes 1 and 4 also resize a buffer to each request exactly).
class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, int32_t bufferMode, int32_t minVertexBufferBytes, int32_t minIndexBufferBytes);
    ~GenericDynamicVBO() override;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, DynamicVBOChunkHandle& handle) override;
    void RecycleFrame() override;
    DynamicVBOChunk* AllocateChunkHandle() override;
    void* MapVertexStorage(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void* MapIndexStorage(uint32_t bytes, DynamicVBOChunkHandle& handle) override;
    void DrawChunkBuffers(DynamicVBOChunkHandle& handle, const VertexChannelBindings& channels,
        VertexDeclaration* declaration, DrawBuffersRange& range, int32_t stride) override;
    void UnmapChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount) override;

    size_t GetVertexBufferCount() const { return m_VertexSide.buffers.size(); }
    size_t GetIndexBufferCount() const { return m_IndexSide.buffers.size(); }
    VertexBuffer* GetVertexBuffer(size_t index) const { return m_VertexSide.buffers[index]; }
    IndexBuffer* GetIndexBuffer(size_t index) const { return m_IndexSide.buffers[index]; }

    // The frame number chunks are stamped with, shared by every generic dynamic VBO.
    static int32_t GetFrameNumber();
    static void SetFrameNumber(int32_t frame);
    // Records taken from the shared pool and not yet recycled.
    static int32_t GetChunkRecordsInUse();

private:
    template<class Buffer>
    struct Side
    {
        std::vector<Buffer*, LabelAllocator<Buffer*, kMemDynamicGeometry>> buffers;
        int32_t cursor = 0;
        int32_t current = -1;
        int32_t minBytes = 0;
    };
    template<class Buffer>
    Buffer* ChooseBuffer(Side<Buffer>& side, uint32_t bytes, int32_t stride);

    GfxDevice& m_Device;
    int32_t m_BufferMode;
    Side<VertexBuffer> m_VertexSide;
    Side<IndexBuffer> m_IndexSide;
};
