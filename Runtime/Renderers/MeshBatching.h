// Draw-call batching of mesh renderers: runs of statically batched nodes that draw ranges of one
// combined mesh become one multi-range draw, runs of small meshes become one dynamic batch whose
// vertices the device transforms on the CPU, and every other node is drawn by itself.
#pragma once

#include <cstdint>

class GfxDevice;
class Mesh;
struct MeshBuffers;
struct BatchedRenderNode;
struct VertexChannelBindings;

enum
{
    kDynamicBatchMaxVertices = 300,
    kDynamicBatchMaxVertexAttributes = 900,
    // The first node must be below it; the batch may reach it.
    kDynamicBatchMaxIndices = 32000,
    // 16-bit indices.
    kDynamicBatchVertexLimit = 65536,
    kStaticBatchMaxIndices = 49152,
    // Static runs of up to this many ranges keep them on the stack.
    kStaticBatchStackRanges = 70,
};

// The requested mask plus every channel between the lowest and highest requested colour or texture
// coordinate channel, so the batched colour and uv bytes have no gaps.
uint32_t ExpandBatchChannelMask(uint32_t mask);

bool CanDynamicBatch(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount);

// What a render node draws: a mesh renderer's cached mesh, its static-batch mesh ID and additional
// streams; other renderers give no mesh.
struct BatchNodeMesh
{
    Mesh* mesh = nullptr;
    int32_t staticBatchMeshID = 0;
    Mesh* additionalStreams = nullptr;
};
BatchNodeMesh GetBatchNodeMesh(const BatchedRenderNode& node);

struct StaticBatchDraw
{
    int32_t rangeCount = 0;
    // Whether the ranges needed more room than the stack array.
    bool rangesOnHeap = false;
};
// One draw of the ranges of nodes [first, first + count) of the first node's mesh, with the first
// node's world matrix; subset indices past the mesh's sub-meshes are clamped.
StaticBatchDraw DrawStaticBatch(GfxDevice& device, const MeshBuffers& buffers, const BatchedRenderNode* first, int32_t count,
    const VertexChannelBindings& channels);
