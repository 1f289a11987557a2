// The mesh renderer's batched draw: static runs, dynamic runs through the device's dynamic batch,
// and single nodes.
#include "Runtime/Renderers/MeshBatching.h"

#include <bit>
#include <cstring>
#include <vector>

#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Vertex/BatchingKernels.h"
#include "Runtime/Vertex/VertexFormat.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

namespace
{
    // Draws a batch of mesh nodes in order, merging neighbours where it can. At each position
    // RenderBatch either extends a static run that shares one index buffer, or extends a dynamic
    // run whose vertices are gathered and appended to the device's batch, or draws the node alone.
    // Its checks are what the two run-drawing functions depend on, since they look up meshes and
    // sub-meshes again without testing the results. Channel masks tie the steps together: the
    // requested mask selects buffers, the expanded one decides whether and how nodes batch
    // dynamically.
    const uint32_t kColorAndTexCoordMask = 0x7C;

    // The cost of a node that opens a run: a strip counts one index more than it has, other
    // topologies count as they are.
    uint32_t NodeIndexCount(const SubMesh& subMesh)
    {
        return subMesh.indexCount + (subMesh.topology == kMeshTriangleStrip ? 1u : 0u);
    }

    // The cost of a node that joins a run. Strips need repeated indices between them, so three
    // more are budgeted: strips of 4 and 6 indices count as 5 + 9 = 14.
    uint32_t JoinedIndexCount(const SubMesh& subMesh)
    {
        return subMesh.indexCount + (subMesh.topology == kMeshTriangleStrip ? 3u : 0u);
    }

    // A node's clamped sub-mesh; null when its mesh has none.
    const SubMesh* NodeSubMesh(const BatchedRenderNode& node, const Mesh& mesh, uint32_t& outIndex)
    {
        if (!ClampSubsetIndex(mesh, node.subsetIndex, outIndex, node.renderer))
            return nullptr;
        return &mesh.GetSubMesh(outIndex);
    }

    // Both meshes must have the same subset of the expanded channels, because one layout serves
    // the whole run. Format and dimension are compared just for bits 2 to 6 of the mask; for the
    // other channels presence is enough.
    bool SameBatchChannels(const Mesh& a, const Mesh& b, uint32_t expandedMask)
    {
        if ((a.GetAvailableChannels() & expandedMask) != (b.GetAvailableChannels() & expandedMask))
            return false;
        const VertexChannelsLayout& ca = a.GetVertexData().GetChannels();
        const VertexChannelsLayout& cb = b.GetVertexData().GetChannels();
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const uint32_t bit = 1u << c;
            if ((expandedMask & kColorAndTexCoordMask & bit) == 0)
                continue;
            if (ca.channels[c].format != cb.channels[c].format || ca.channels[c].dimension != cb.channels[c].dimension)
                return false;
        }
        return true;
    }

    // Takes the upper 3x3 of the matrix, so translation plays no part. With a scale of (2, 1, 1),
    // M^T M is diag(4, 1, 1) and its inverse diag(0.25, 1, 1); a normal's x is multiplied by 0.25
    // here and by 2 in the device, giving the wanted 0.5. Lengths are not normalised.
    void PrepareScaledNormals(const Matrix4x4f& matrix, uint32_t offset, uint32_t stride, uint32_t count, uint8_t* vertices)
    {
        Matrix3x3f m(matrix);
        Matrix3x3f correction;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                correction.Get(r, c) = Dot(m.GetColumn(r), m.GetColumn(c));
        // A matrix with a zero scale has no inverse, and the normals then stay as gathered.
        if (!correction.Invert())
            return;
        for (uint32_t v = 0; v < count; ++v)
        {
            uint8_t* at = vertices + size_t(v) * stride + offset;
            Vector3f normal;
            // Copying in and out avoids assuming that the interleaved bytes are aligned for a
            // Vector3f.
            std::memcpy(&normal, at, sizeof(normal));
            normal = correction.MultiplyVector3(normal);
            std::memcpy(at, &normal, sizeof(normal));
        }
    }

    // Whether the view's first stream holds exactly the batch's channels at the batch's offsets.
    bool HasBatchLayout(const VertexDataView& view, const VertexChannelsLayout& layout, uint32_t batchMask, uint32_t stride)
    {
        // The mask has to match exactly: a further channel interleaved in the stream would make
        // in-place reading wrong even if the wanted offsets agreed.
        if (view.streams[0].stride != stride || view.streams[0].channelMask != batchMask)
            return false;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((batchMask & (1u << c)) == 0)
                continue;
            const ChannelInfo& a = view.channels->channels[c];
            const ChannelInfo& b = layout.channels[c];
            if (a.stream != 0 || a.offset != b.offset || a.format != b.format || a.dimension != b.dimension)
                return false;
        }
        return true;
    }

    void DrawNodeIndividually(GfxDevice& device, const BatchedRenderNode& node, ShaderPropertyBlock* properties, const VertexChannelBindings& channels)
    {
        const BatchNodeMesh nodeMesh = GetBatchNodeMesh(node);
        if (nodeMesh.mesh == nullptr)
            return;
        // The buffers are fetched afresh because this path includes the renderer's additional
        // streams, which the run tests in RenderBatch leave out.
        MeshBuffers buffers;
        if (!nodeMesh.mesh->GetVertexBufferData(device, buffers, channels.sourceMask, nodeMesh.additionalStreams, false))
            return;
        if (properties != nullptr)
            device.ApplyShaderPropertyBlock(*properties);
        SetDeviceWorldMatrix(device, node, node.transformFlags);
        DrawMeshRaw(device, buffers, *nodeMesh.mesh, channels, node.subsetIndex);
    }

    // One dynamic batch over nodes [first, first + count), all batchable with the first.
    void DrawDynamicBatch(GfxDevice& device, const BatchedRenderNode* nodes, int32_t count, uint32_t expandedMask, const VertexChannelBindings& channels)
    {
        // The first node decides the layout for all. That holds because RenderBatch compared every
        // later node's channels with this one before letting it into the run.
        const Mesh& firstMesh = *GetBatchNodeMesh(nodes[0]).mesh;
        const VertexChannelsLayout& firstChannels = firstMesh.GetVertexData().GetChannels();
        const uint32_t batchMask = firstMesh.GetAvailableChannels() & expandedMask;
        ChannelFormatDimension formats[kShaderChannelCount];
        for (int c = 0; c < kShaderChannelCount; ++c)
            formats[c] = ChannelFormatDimension{firstChannels.channels[c].format, firstChannels.channels[c].dimension};
        VertexChannelsLayout layout = {};
        const uint32_t stride = BuildDefaultChannelLayout(batchMask, formats, layout.channels);
        VertexStreamInfo batchStreams[kMaxVertexStreams] = {};
        batchStreams[0].channelMask = batchMask;
        batchStreams[0].stride = uint8_t(stride);

        // These totals size the chunk requested below, so they must be known before the first part
        // is appended. They are upper bounds, as empty parts skipped later are still counted. The
        // topology is the same for each node, so it does not matter which one sets it last.
        int32_t topology = kMeshTriangles;
        uint32_t totalVertices = 0, totalIndices = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            uint32_t subIndex = 0;
            const SubMesh* subMesh = NodeSubMesh(nodes[i], *GetBatchNodeMesh(nodes[i]).mesh, subIndex);
            topology = subMesh->topology;
            totalVertices += subMesh->vertexCount;
            totalIndices += MaxBatchIndicesForPart(subMesh->topology, subMesh->indexCount);
        }

        // One buffer serves all gathered nodes and is overwritten by the next of them, so a part's
        // vertices have to be consumed by the time its append call returns.
        std::vector<uint8_t, LabelAllocator<uint8_t, kMemRenderer>> scratch;
        bool begun = false;
        for (int32_t i = 0; i < count; ++i)
        {
            const BatchedRenderNode& node = nodes[i];
            Mesh& mesh = *GetBatchNodeMesh(node).mesh;
            uint32_t subIndex = 0;
            const SubMesh& subMesh = *NodeSubMesh(node, mesh, subIndex);
            const uint16_t* indices = mesh.GetSubMeshIndices(subIndex);
            // Skipping comes before the batch is begun, so a run of nothing but empty parts
            // neither begins nor ends one.
            if (indices == nullptr || subMesh.vertexCount == 0 || subMesh.indexCount == 0)
                continue;
            if (!begun)
            {
                VertexFormat* format = GetMeshVertexFormatManager().GetVertexFormat(layout);
                VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(channels.sourceMask, nullptr) : nullptr;
                // This can fail only at the first drawable part, when nothing has been appended
                // yet, so drawing from node i onwards repeats no geometry. The custom properties
                // are passed as null there because RenderBatch has already applied them.
                if (!device.BeginDynamicBatching(channels, batchMask, int32_t(stride), declaration, int32_t(totalVertices),
                        int32_t(totalIndices), topology))
                {
                    // No chunk: the rest of the run is drawn node by node.
                    for (int32_t k = i; k < count; ++k)
                        DrawNodeIndividually(device, nodes[k], nullptr, channels);
                    return;
                }
                begun = true;
            }
            // The part's vertices in the batch layout, which the device transforms as it appends
            // them: a mesh whose first stream is laid out as the batch is read in place, any other
            // is gathered first.
            const VertexDataView view = mesh.GetVertexDataView();
            const uint8_t* vertices = nullptr;
            // A scaled node's normals take the inverse-transpose of its matrix; the device applies the
            // matrix itself, so the gathered normals are first multiplied by (M^T M)^-1, which turns
            // M n into M^-T n.
            const bool correctNormals = (node.transformFlags & kRenderNodeScaledTransform) != 0
                && (channels.sourceMask & (1u << kShaderChannelNormal)) != 0 && layout.channels[kShaderChannelNormal].format == kChannelFormatFloat
                && layout.channels[kShaderChannelNormal].dimension >= 3;
            if (!correctNormals && HasBatchLayout(view, layout, batchMask, stride))
            {
                // The sub-mesh's vertices start firstVertex strides into the stream: with first
                // vertex 100 and stride 24 that is 2400 bytes past the stream's offset.
                vertices = view.data + view.streams[0].offset + size_t(subMesh.firstVertex) * stride;
            }
            else
            {
                VertexStreamInfo sourceStreams[kMaxVertexStreams];
                for (int s = 0; s < kMaxVertexStreams; ++s)
                {
                    sourceStreams[s] = view.streams[s];
                    // Each stream advances by its own stride, on a local copy, so that the gather
                    // starts at the sub-mesh's first vertex in every stream and the view stays
                    // unchanged.
                    sourceStreams[s].offset += subMesh.firstVertex * view.streams[s].stride;
                }
                scratch.resize(size_t(subMesh.vertexCount) * stride);
                CopyChannels(subMesh.vertexCount, batchMask, *view.channels, sourceStreams, view.data, layout, batchStreams, scratch.data());
                if (correctNormals)
                    PrepareScaledNormals(node.worldMatrix, layout.channels[kShaderChannelNormal].offset, stride, subMesh.vertexCount, scratch.data());
                vertices = scratch.data();
            }
            DynamicBatchMeshPart part;
            part.matrix = &node.worldMatrix;
            part.layout = &layout;
            part.vertices = vertices;
            part.vertexCount = subMesh.vertexCount;
            part.indices = indices;
            part.indexCount = subMesh.indexCount;
            // The vertex pointer already begins at the sub-mesh's first vertex, so the device
            // needs this number to relate the indices to it.
            part.firstVertex = int32_t(subMesh.firstVertex);
            device.DynamicBatchMeshPart(part);
            // A threaded device keeps the data until its worker has read it.
            device.ReleaseSharedMeshData(mesh.AcquireSharedData());
        }
        if (begun)
            device.EndDynamicBatching(0);
    }
}

// Fills the gap between the lowest and highest requested channel within bits 2 to 6 and leaves the
// other bits alone. For 0x29 the bits in range are 3 and 5, the span is 0x38, and the result 0x39
// gains bit 4.
uint32_t ExpandBatchChannelMask(uint32_t mask)
{
    const uint32_t inRange = mask & kColorAndTexCoordMask;
    // Without a bit in range the zero counts below would be 32 and lead to invalid shifts.
    if (inRange == 0)
        return mask;
    const int lowest = std::countr_zero(inRange);
    const int highest = 31 - std::countl_zero(inRange);
    const uint32_t span = ((1u << (highest + 1)) - 1u) & ~((1u << lowest) - 1u);
    return mask | span;
}

// The limit is on vertices times channels, so a wider mask lowers the vertex count allowed: 200
// vertices with four channels count as 800 attributes. The mask's channels are counted whether or
// not the mesh has them. A mesh without index data is refused because the dynamic path reads the
// indices itself.
bool CanDynamicBatch(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    if (vertexCount > kDynamicBatchMaxVertices || mesh.GetIndexBuffer().empty())
        return false;
    return vertexCount * uint32_t(std::popcount(channelMask)) <= kDynamicBatchMaxVertexAttributes;
}

BatchNodeMesh GetBatchNodeMesh(const BatchedRenderNode& node)
{
    BatchNodeMesh result;
    // The type test makes the cast below valid. Anything else yields the default result, whose
    // null mesh is what callers test for.
    if (node.renderer == nullptr || node.renderer->GetRendererType() != kRendererMesh)
        return result;
    const MeshRenderer* renderer = static_cast<const MeshRenderer*>(node.renderer);
    result.mesh = renderer->GetCachedMesh();
    result.staticBatchMeshID = renderer->GetStaticBatchMeshID();
    result.additionalStreams = renderer->GetAdditionalVertexStreams();
    return result;
}

StaticBatchDraw DrawStaticBatch(GfxDevice& device, const MeshBuffers& buffers, const BatchedRenderNode* first, int32_t count,
    const VertexChannelBindings& channels)
{
    StaticBatchDraw result;
    const Mesh* mesh = GetBatchNodeMesh(*first).mesh;
    if (mesh == nullptr || count <= 0)
        return result;
    // One matrix and one mesh, those of the first node, serve the whole run, so the nodes'
    // vertices must already share a space; the other nodes contribute just their sub-mesh index.
    device.SetWorldMatrixAndType(first->worldMatrix.GetPtr(), 0);
    const bool expandStrips = device.IsShaderStageActive(4) || device.IsShaderStageActive(5);

    DrawBuffersRange stackRanges[kStaticBatchStackRanges];
    std::vector<DrawBuffersRange, LabelAllocator<DrawBuffersRange, kMemRenderer>> heapRanges;
    DrawBuffersRange* ranges = stackRanges;
    // A run of exactly kStaticBatchStackRanges still fits the stack array; a longer one moves to
    // the heap vector, which has to outlive the draw call below.
    if (count > kStaticBatchStackRanges)
    {
        heapRanges.resize(size_t(count));
        ranges = heapRanges.data();
        result.rangesOnHeap = true;
    }
    int32_t primitives = 0, vertices = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t subIndex = 0;
        // The result goes unchecked because RenderBatch has already found a sub-mesh for each node
        // of the run; another caller must make sure of the same.
        ClampSubsetIndex(*mesh, first[i].subsetIndex, subIndex, first[i].renderer);
        const MeshDrawRange r = mesh->GetSubMeshDrawRange(subIndex, expandStrips);
        DrawBuffersRange& range = ranges[i];
        range.topology = r.topology;
        range.firstIndexByte = int32_t(r.firstByte);
        range.indexCount = int32_t(r.indexCount);
        range.baseVertex = int32_t(r.baseVertex);
        range.firstVertex = int32_t(r.firstVertex);
        range.vertexCount = int32_t(r.vertexCount);
        range.instanceCount = int32_t(r.instanceCount);
        primitives += GetPrimitiveCount(r.topology, int32_t(r.indexCount));
        vertices += int32_t(r.vertexCount);
    }
    VertexStreamSource streams[MeshBuffers::kMaxStreams];
    for (int32_t s = 0; s < buffers.streamCount; ++s)
        streams[s] = VertexStreamSource{buffers.streams[s].buffer, buffers.streams[s].stride};
    // All ranges go out in one call, which is why a run may not mix index buffers or sets of
    // requested channels.
    device.DrawBuffers(buffers.indexBuffer, streams, buffers.streamCount, ranges, count, buffers.declaration, channels);
    device.AddBatchingStats(primitives, vertices, count);
    result.rangeCount = count;
    return result;
}

void MeshRenderer::RenderBatch(const DrawContext& draw, const RenderNodeBatch& batch, const VertexChannelBindings& channels)
{
    if (batch.count <= 0)
        return;
    GfxDevice& device = draw.device;
    const BatchedRenderNode* nodes = batch.nodes;
    // The first node's block is applied once for the batch, and the static and dynamic runs below
    // rely on that. Its renderer is used without a test, so a non-empty batch must start with a
    // node that has one.
    ShaderPropertyBlock* properties = nodes[0].renderer->GetCustomProperties();
    if (properties != nullptr)
        device.ApplyShaderPropertyBlock(*properties);
    const uint32_t requested = channels.sourceMask;
    const uint32_t expanded = ExpandBatchChannelMask(requested);

    int32_t i = 0;
    while (i < batch.count)
    {
        const BatchedRenderNode& node = nodes[i];
        const BatchNodeMesh nodeMesh = GetBatchNodeMesh(node);
        MeshBuffers buffers;
        uint32_t subIndex = 0;
        const SubMesh* subMesh = nullptr;
        // The order matters: the mesh is tested before it is used, and the sub-mesh is looked up
        // last. A node failing any step is skipped and draws nothing.
        if (nodeMesh.mesh == nullptr || !nodeMesh.mesh->GetVertexBufferData(device, buffers, requested, nullptr, false)
            || (subMesh = NodeSubMesh(node, *nodeMesh.mesh, subIndex)) == nullptr)
        {
            ++i;
            continue;
        }
        const uint32_t indexCount = NodeIndexCount(*subMesh);

        // A node with a static batch mesh goes this way even when its run is one node long, and so
        // never reaches the dynamic test.
        if (nodeMesh.staticBatchMeshID != 0)
        {
            int32_t end = i + 1;
            uint32_t total = indexCount;
            while (end < batch.count)
            {
                const BatchNodeMesh other = GetBatchNodeMesh(nodes[end]);
                if (other.staticBatchMeshID != nodeMesh.staticBatchMeshID || other.mesh == nullptr)
                    break;
                uint32_t otherIndex = 0;
                const SubMesh* otherSub = NodeSubMesh(nodes[end], *other.mesh, otherIndex);
                MeshBuffers otherBuffers;
                if (otherSub == nullptr || otherSub->topology != subMesh->topology
                    || !other.mesh->GetVertexBufferData(device, otherBuffers, requested, nullptr, false) || otherBuffers.indexBuffer != buffers.indexBuffer
                    || (other.mesh->GetAvailableChannels() & requested) != (nodeMesh.mesh->GetAvailableChannels() & requested))
                    break;
                const uint32_t added = JoinedIndexCount(*otherSub);
                // The total may equal the limit but not pass it. The first node is not tested, so
                // one large sub-mesh is still drawn, as a run of its own.
                if (total + added > kStaticBatchMaxIndices)
                    break;
                total += added;
                ++end;
            }
            DrawStaticBatch(device, buffers, &nodes[i], end - i, channels);
            i = end;
            continue;
        }

        int32_t end = i + 1;
        // These tests concern the first node alone. If one fails, end stays at i + 1 and the node
        // is drawn individually.
        const bool startsRun = batch.dynamicBatchingAllowed && buffers.indexBuffer != nullptr
            && CanDynamicBatch(*nodeMesh.mesh, expanded, subMesh->vertexCount) && nodeMesh.additionalStreams == nullptr
            && subMesh->topology != kMeshLineStrip && indexCount < kDynamicBatchMaxIndices
            && (node.transformFlags & kRenderNodeNoDynamicBatching) == 0;
        if (startsRun)
        {
            uint32_t totalVertices = subMesh->vertexCount;
            uint32_t totalIndices = indexCount;
            while (end < batch.count)
            {
                const BatchedRenderNode& next = nodes[end];
                const BatchNodeMesh other = GetBatchNodeMesh(next);
                // A static node ends the run here so that the outer loop can start a static run
                // from it.
                if ((next.transformFlags & kRenderNodeNoDynamicBatching) != 0 || other.staticBatchMeshID != 0 || other.mesh == nullptr
                    || other.additionalStreams != nullptr)
                    break;
                uint32_t otherIndex = 0;
                const SubMesh* otherSub = NodeSubMesh(next, *other.mesh, otherIndex);
                if (otherSub == nullptr || otherSub->topology != subMesh->topology || !CanDynamicBatch(*other.mesh, expanded, otherSub->vertexCount))
                    break;
                // The two limits differ in kind: the vertex total has to stay strictly below its
                // limit, while the index total may reach its own.
                if (totalVertices + otherSub->vertexCount >= kDynamicBatchVertexLimit
                    || totalIndices + JoinedIndexCount(*otherSub) > kDynamicBatchMaxIndices)
                    break;
                // The comparison is with the run's first node rather than the previous one, since
                // the first node's formats define the batch layout.
                if (!SameBatchChannels(*nodeMesh.mesh, *other.mesh, expanded))
                    break;
                totalVertices += otherSub->vertexCount;
                totalIndices += JoinedIndexCount(*otherSub);
                ++end;
            }
        }
        // A dynamic batch is used for two nodes or more; a run that found no partner falls through
        // to the individual draw.
        if (end - i >= 2)
        {
            DrawDynamicBatch(device, &nodes[i], end - i, expanded, channels);
            i = end;
            continue;
        }
        DrawNodeIndividually(device, node, properties, channels);
        ++i;
    }
}
