// Drawing one sub-mesh through the device.
#include "Runtime/Camera/ImmediateMeshDrawing.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Vertex/VertexData.h"
#include "Runtime/Vertex/VertexFormat.h"

uint32_t ClampSubMeshIndex(const Mesh& mesh, int32_t subMeshIndex)
{
    const uint32_t count = mesh.GetSubMeshCount();
    // With three sub-meshes, index 5 becomes 2 and index -1 becomes 0. The empty mesh has to be
    // caught first, since count - 1 would wrap around in unsigned arithmetic.
    if (count == 0 || subMeshIndex < 0)
        return 0;
    return uint32_t(subMeshIndex) < count ? uint32_t(subMeshIndex) : count - 1;
}

void DrawMeshRaw(GfxDevice& device, const MeshBuffers& buffers, const Mesh& mesh, const VertexChannelBindings& channels, int32_t subMeshIndex)
{
    // ClampSubMeshIndex answers 0 even for a mesh without sub-meshes, so this test has to come
    // before the range of that index is looked up.
    if (mesh.GetSubMeshCount() == 0)
        return;
    const bool expandStrips = device.IsShaderStageActive(4) || device.IsShaderStageActive(5);
    const MeshDrawRange drawRange = mesh.GetSubMeshDrawRange(ClampSubMeshIndex(mesh, subMeshIndex), expandStrips);
    if (drawRange.vertexCount == 0)
        return;
    DrawBuffersRange range;
    range.topology = drawRange.topology;
    range.firstIndexByte = int32_t(drawRange.firstByte);
    range.indexCount = int32_t(drawRange.indexCount);
    range.baseVertex = int32_t(drawRange.baseVertex);
    range.firstVertex = int32_t(drawRange.firstVertex);
    range.vertexCount = int32_t(drawRange.vertexCount);
    range.instanceCount = int32_t(drawRange.instanceCount);
    VertexStreamSource streams[MeshBuffers::kMaxStreams];
    // Only the first streamCount elements are filled, and the device is told the same count. That
    // count must not exceed kMaxStreams, the size of the local array.
    for (int32_t i = 0; i < buffers.streamCount; ++i)
        streams[i] = VertexStreamSource{buffers.streams[i].buffer, buffers.streams[i].stride};
    device.DrawBuffers(buffers.indexBuffer, streams, buffers.streamCount, &range, 1, buffers.declaration, channels);
}

void DrawMeshWithVertexDeclaration(GfxDevice& device, const VertexChannelBindings& channels, Mesh& mesh, int32_t subMeshIndex, Mesh* additionalStreams)
{
    FrameTraceMark("DrawMeshWithVertexDeclaration");
    MeshBuffers buffers;
    // The source mask of the pass's bindings decides which channels the buffers are prepared for.
    // When preparation fails, the buffers are left unused and nothing is drawn.
    if (!mesh.GetVertexBufferData(device, buffers, channels.sourceMask, additionalStreams, false))
        return;
    if (buffers.indexBuffer != nullptr)
        DrawMeshRaw(device, buffers, mesh, channels, subMeshIndex);
}

namespace
{
    // Renderer ids of devices that draw a whole mesh from a dynamic chunk rather than from the mesh's
    // own buffers. No device of ours has them; tests set them on the recording device.
    const int32_t kWholeMeshChunkRenderers[] = { 0, 18 };

    bool DrawsWholeMeshFromChunk(int32_t renderer)
    {
        return std::find(std::begin(kWholeMeshChunkRenderers), std::end(kWholeMeshChunkRenderers), renderer) != std::end(kWholeMeshChunkRenderers);
    }

    // Meshes already reported for lacking a channel, so a mesh drawn every frame logs once.
    std::vector<int32_t, LabelAllocator<int32_t, kMemRenderer>>& ReportedMeshes()
    {
        // Built on the first call and shared by all later ones. Ids are only ever added, one for
        // each reported mesh, and the search over them is linear.
        static std::vector<int32_t, LabelAllocator<int32_t, kMemRenderer>> reported;
        return reported;
    }

    void ReportMissingChannels(const Mesh& mesh, uint32_t channelMask, uint32_t available)
    {
        auto& reported = ReportedMeshes();
        const int32_t id = mesh.GetInstanceID();
        if (std::find(reported.begin(), reported.end(), id) != reported.end())
            return;
        // Stored before logging, so the next draw of the same mesh returns at the search above.
        reported.push_back(id);
        ErrorStringObject(Format("Mesh '%s' lacks vertex channels an immediate draw needs (channels 0x%x, the mesh has 0x%x); it is not drawn",
                              mesh.GetName(), channelMask, available),
            id);
    }
}

void DrawMeshImmediate(GfxDevice& device, const VertexChannelBindings& channels, Mesh& mesh, uint32_t channelMask)
{
    if (!DrawsWholeMeshFromChunk(device.GetRenderer()))
    {
        // The channel mask plays no part on this path: the bindings' own source mask selects the
        // channels.
        DrawMeshWithVertexDeclaration(device, channels, mesh, 0, nullptr);
        return;
    }
    const VertexData& source = mesh.GetVertexData();
    const uint32_t available = source.GetChannelMask();
    // Bits that name no channel are dropped first, or a mesh could never satisfy the test below.
    // With a mask of 0x7 and a mesh that has 0x3, the overlap is 0x3, which differs from 0x7, so
    // the mesh is reported and skipped.
    channelMask &= kAllChannelsMask;
    // Every channel is copied from where the mesh keeps it into the mask's layout: a mesh laid out
    // by other channels cannot be read with the mask's stride.
    if ((available & channelMask) != channelMask)
    {
        ReportMissingChannels(mesh, channelMask, available);
        return;
    }
    const uint32_t vertexCount = source.GetVertexCount();
    // The buffer's size is in bytes: 72 bytes hold 36 indices of 16 bits. The copy into the chunk
    // multiplies back to the same 72.
    const uint32_t indexCount = uint32_t(mesh.GetIndexBuffer().size() / sizeof(uint16_t));
    // A zero mask passes the channel test above, because nothing is missing from it, and is
    // stopped here before a layout without channels is built.
    if (vertexCount == 0 || indexCount == 0 || channelMask == 0)
        return;
    VertexChannelsLayout layout = {};
    // Fills in where each channel sits within a vertex and returns the vertex size. That one
    // stride describes stream 0, which holds all the channels interleaved, and also sizes the
    // chunk, so the copy and the draw agree. It must fit the stream's 8-bit stride field.
    const uint32_t stride = BuildDefaultChannelLayout(channelMask, kDefaultChannelFormats, layout.channels);
    VertexStreamInfo streams[kMaxVertexStreams] = {};
    streams[0] = VertexStreamInfo{channelMask, 0, uint8_t(stride)};
    VertexFormat* format = GetMeshVertexFormatManager().GetDefaultVertexFormat(channelMask);
    // Sub-mesh 0 sets the topology for the entire index buffer, since all sub-meshes go out in a
    // single draw; a mesh without sub-meshes counts as triangles.
    const int32_t topology = mesh.GetSubMeshCount() > 0 ? mesh.GetSubMeshDrawRange(0, false).topology : int32_t(kPrimitiveTriangles);

    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(stride, vertexCount, indexCount, topology, chunk))
        return;
    CopyChannels(vertexCount, channelMask, source.GetChannels(), source.GetStreams(), source.GetData(), layout, streams,
        static_cast<uint8_t*>(chunk.vertexData));
    std::memcpy(chunk.indexData, mesh.GetIndexBuffer().data(), size_t(indexCount) * sizeof(uint16_t));
    // Both copies must be finished before the chunk is released, and the release comes before the
    // draw. The counts passed are those the chunk was requested with, as it is filled completely.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    vbo.DrawChunk(chunk, channels, format != nullptr ? format->GetVertexDeclaration(channelMask, nullptr) : nullptr, 0, 0, 0, 0, 0);
}

void SetDeviceWorldMatrix(GfxDevice& device, const Matrix4x4f& matrix, uint32_t transformType)
{
    device.SetWorldMatrixAndType(matrix.GetPtr(), transformType);
}

// Without a renderer only bits 0 and 1 of the flags are passed on: flags of 7 give type 3, so bit
// 2 is clear and the winding is not flipped.
void SetDeviceWorldMatrix(GfxDevice& device, const BatchedRenderNode& node, uint32_t transformFlags)
{
    // The device reads a transform type (its bit 2 flips the winding), which the node's flags do not
    // carry: the renderer's own type is passed.
    const uint32_t transformType = node.renderer != nullptr ? uint32_t(node.renderer->GetTransformType()) : (transformFlags & 3u);
    device.SetWorldMatrixAndType(node.worldMatrix.GetPtr(), transformType);
}
