// The index and vertex kernels of dynamic batching: rebased index copies that join triangle strips
// and split quads, and the copy of a part's vertices through its transform.
#pragma once

#include <cstdint>

#include "Runtime/Vertex/ChannelLayout.h"

struct Matrix4x4f;

// Topology numbers as the device names them (0 triangles, 1 strip, 2 quads, 3 lines, 4 line strip,
// 5 points).
enum BatchTopology : int32_t
{
    kBatchTriangles = 0,
    kBatchTriangleStrip = 1,
    kBatchQuads = 2,
};

// The most indices AppendBatchIndices writes for a part of indexCount indices.
uint32_t MaxBatchIndicesForPart(int32_t topology, uint32_t indexCount);

// Appends a part's indices, each plus rebase, at batch + batchCount and returns how many were
// written. Strips after the first part are joined by repeating the batch's last index and the
// part's first (two degenerate triangles); a part with an odd count repeats its last index so the
// next part keeps its winding. Quads (a, b, c, d) become the triangles (a, b, c) (a, c, d); a
// partial quad at the end is dropped.
uint32_t AppendBatchIndices(int32_t topology, const uint16_t* indices, uint32_t indexCount, int32_t rebase,
    uint16_t* batch, uint32_t batchCount);

// Copies vertexCount vertices of stride bytes and, for the channels in channelMask, transforms
// positions as points and normals and tangents as directions (float channels of 3 or more
// components; the tangent's w is kept). Source and destination do not overlap.
void TransformBatchVertices(const Matrix4x4f& matrix, const VertexChannelsLayout& layout, uint32_t channelMask,
    const void* source, void* destination, uint32_t vertexCount, uint32_t stride);
