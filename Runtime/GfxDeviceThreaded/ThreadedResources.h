// The client-side records the threaded device hands out in place of real device objects. Each holds
// one real-object field: filled at once when the client forwards, or by the worker when it replays
// the creation command. Later commands carry the record and the worker reads the real object out.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxBuffers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class GfxDeviceClient;

// The state a device hands out: the record's address, the description first (as every device
// state object starts), then the real state.
struct BlendStateRecord : DeviceBlendState
{
    const DeviceBlendState* realState = nullptr;
};
struct DepthStateRecord : DeviceDepthState
{
    const DeviceDepthState* realState = nullptr;
};
struct StencilStateRecord : DeviceStencilState
{
    const DeviceStencilState* realState = nullptr;
};
struct RasterStateRecord : DeviceRasterState
{
    const DeviceRasterState* realState = nullptr;
};

class ThreadedVertexBuffer : public VertexBuffer
{
public:
    int32_t usage = 0;
    int32_t mode = 0;
    int32_t size = 0;
    uint8_t* staging = nullptr;
    int32_t stagingOffset = 0;
    int32_t stagingSize = 0;
    VertexBuffer* realBuffer = nullptr;
};

class ThreadedIndexBuffer : public IndexBuffer
{
public:
    int32_t usage = 0;
    int32_t mode = 0;
    int32_t size = 0;
    uint8_t* staging = nullptr;
    int32_t stagingOffset = 0;
    int32_t stagingSize = 0;
    IndexBuffer* realBuffer = nullptr;
};

struct ThreadedGPUSkinPoseBuffer : GPUSkinPoseBuffer
{
    int32_t GetBoneCount() const override { return boneCount; }

    int32_t boneCount = 0;
    GPUSkinPoseBuffer* realBuffer = nullptr;
};

struct ThreadedVertexDeclaration : VertexDeclaration
{
    VertexDeclaration* realDeclaration = nullptr;
    bool created = false;
};

// The surface the engine keeps: the common description (its load state is kept by the client),
// then the real surface.
struct RenderSurfaceRecord : RenderSurfaceBase
{
    RenderSurfaceBase* realSurface = nullptr;
    int32_t dimension = 2;
    int32_t depthFormat = 0;
};

RenderSurfaceRecord* NewRenderSurfaceRecord(bool color);
void DeleteRenderSurfaceRecord(RenderSurfaceRecord* record);

class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    ~ThreadedVertexDeclarationCache() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// The client's dynamic VBO: forwards while the client does not serialize; otherwise stages each
// chunk on the client and sends it whole when it is released.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}
    ~ThreadedDynamicVBO() override;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, DynamicVBOChunkHandle& handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(DynamicVBOChunkHandle& handle, const VertexChannelBindings& channels, VertexDeclaration* declaration,
        int32_t stride, int32_t firstVertex, int32_t vertexCount, int32_t firstIndexByte, int32_t indexCount) override;
    void* MapVertexStorage(uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void* MapIndexStorage(uint32_t, DynamicVBOChunkHandle&) override { return nullptr; }
    void DrawChunkBuffers(DynamicVBOChunkHandle&, const VertexChannelBindings&, VertexDeclaration*, DrawBuffersRange&, int32_t) override {}
    void UnmapChunk(DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}

private:
    void FreeStaging();

    GfxDeviceClient& m_Client;
    std::vector<uint8_t> m_VertexStaging;
    std::vector<uint16_t> m_IndexStaging;
    uint32_t m_WrittenVertices = 0;
    uint32_t m_WrittenIndices = 0;
    uint32_t m_Stride = 0;
    int32_t m_Topology = 0;
    bool m_IndicesRequested = false;
    bool m_ChunkValid = false;
    bool m_HasDraw = false;
};
