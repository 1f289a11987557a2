// The null device's dynamic vertex buffer: chunks in system memory that nothing reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"

struct GfxDeviceStats;

class NullDynamicVBO : public DynamicVBO
{
public:
    // Released bytes are added to stats, which must outlive the buffer.
    explicit NullDynamicVBO(GfxDeviceStats& stats);
    ~NullDynamicVBO() override;
    NullDynamicVBO(const NullDynamicVBO&) = delete;
    NullDynamicVBO& operator=(const NullDynamicVBO&) = delete;

    bool GetChunk(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, int topology,
        void** outVertices, uint16_t** outIndices) override;
    void ReleaseChunk(uint32_t verticesUsed, uint32_t indicesUsed) override;
    bool IsChunkLocked() const override;
    void EndFrame() override;

private:
    // Grows buffer to at least size bytes; the old contents are not kept (each chunk is written anew).
    static bool Reserve(void*& buffer, size_t& capacity, size_t size);

    GfxDeviceStats& m_Stats;
    void* m_Vertices = nullptr;
    size_t m_VertexCapacity = 0;
    void* m_Indices = nullptr;
    size_t m_IndexCapacity = 0;
    bool m_Locked = false;
    uint32_t m_LockedStride = 0;
    uint32_t m_LockedVertexCount = 0;
    uint32_t m_LockedIndexCount = 0;
};
