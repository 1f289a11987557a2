// The client's declaration cache and its dynamic VBO.
#include "Runtime/GfxDeviceThreaded/ThreadedResources.h"

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDeviceThreaded/GfxCommands.h"
#include "Runtime/GfxDeviceThreaded/GfxDeviceClient.h"

VertexDeclaration* ThreadedVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    ThreadedVertexDeclaration* declaration = ORVIX_NEW(ThreadedVertexDeclaration, kMemGfxDevice)();
    declaration->layout = layout;
    return declaration;
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    ORVIX_DELETE(static_cast<ThreadedVertexDeclaration*>(declaration), kMemGfxDevice);
}

ThreadedDynamicVBO::~ThreadedDynamicVBO()
{
    FreeStaging();
}

void ThreadedDynamicVBO::FreeStaging()
{
    std::vector<uint8_t>().swap(m_VertexStaging);
    std::vector<uint16_t>().swap(m_IndexStaging);
}

bool ThreadedDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t topology, DynamicVBOChunkHandle& handle)
{
    if (!m_Client.IsSerializing())
        return GetRealGfxDevice().GetDynamicVBO().GetChunk(stride, maxVertices, maxIndices, topology, handle);
    m_Stride = stride;
    m_Topology = topology;
    bool result = true;
    handle.vertexData = nullptr;
    handle.indexData = nullptr;
    if (maxVertices != 0)
    {
        m_VertexStaging.resize(size_t(stride) * maxVertices);
        handle.vertexData = m_VertexStaging.data();
        result = result && handle.vertexData != nullptr;
    }
    m_IndicesRequested = maxIndices != 0;
    if (maxIndices != 0)
    {
        m_IndexStaging.resize(maxIndices);
        handle.indexData = m_IndexStaging.data();
        result = result && handle.indexData != nullptr;
    }
    handle.chunk = m_Client.GetRealDevice() != nullptr ? m_Client.GetRealDevice()->GetDynamicVBO().AllocateChunkHandle() : nullptr;
    if (handle.chunk == nullptr)
        result = false;
    m_ChunkValid = result;
    return result;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices)
{
    if (!m_Client.IsSerializing())
    {
        GetRealGfxDevice().GetDynamicVBO().ReleaseChunk(handle, actualVertices, actualIndices);
        return;
    }
    m_WrittenVertices = actualVertices;
    m_WrittenIndices = actualIndices;
    m_ChunkValid = false;
    if (actualVertices == 0 || (m_IndicesRequested && actualIndices == 0))
    {
        m_HasDraw = false;
        FreeStaging();
        return;
    }
    m_HasDraw = true;
    GfxCommands::ChunkData command;
    command.item = GfxCommands::ChunkDataItem{m_Stride, actualVertices, m_IndicesRequested ? actualIndices : 0u, m_Topology, handle.chunk};
    command.vertices = m_VertexStaging.data();
    command.indices = m_IndexStaging.data();
    m_Client.Send(command);
    FreeStaging();
}

void ThreadedDynamicVBO::DrawChunk(DynamicVBOChunkHandle& handle, const VertexChannelBindings& channels, VertexDeclaration* declaration,
    int32_t stride, int32_t firstVertex, int32_t vertexCount, int32_t firstIndexByte, int32_t indexCount)
{
    if (!m_Client.IsSerializing())
    {
        VertexDeclaration* real = declaration != nullptr ? static_cast<ThreadedVertexDeclaration*>(declaration)->realDeclaration : nullptr;
        GetRealGfxDevice().GetDynamicVBO().DrawChunk(handle, channels, real, stride, firstVertex, vertexCount, firstIndexByte, indexCount);
        return;
    }
    if (!m_HasDraw)
        return;
    m_Client.BeforeDrawCall();
    GfxCommands::ChunkDraw command;
    command.a.channels = channels;
    command.a.declaration = static_cast<ThreadedVertexDeclaration*>(declaration);
    command.a.handle = handle;
    command.a.stride = stride;
    command.a.firstVertex = firstVertex;
    command.a.vertexCount = vertexCount != 0 ? vertexCount : int32_t(m_WrittenVertices);
    command.a.firstIndexByte = firstIndexByte;
    command.a.indexCount = indexCount != 0 ? indexCount : int32_t(m_WrittenIndices);
    m_Client.Send(command);
}
