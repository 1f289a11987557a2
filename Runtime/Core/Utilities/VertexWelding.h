// Merging vertices with exactly equal positions in a 16-bit indexed mesh.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"

struct WeldResult
{
    bool changed;
    size_t newCount;
};

// The largest vertex count a 16-bit remap can describe.
const size_t kMaxWeldVertexCount = 65535;

// remap receives, for each of the vertexCount old vertices, its new index. The first occurrence of a
// position wins and kept vertices keep their order, packed to the front of positions; when something
// merged, every index is rewritten through remap and the result is (true, kept count), else
// (false, vertexCount) with positions and indices untouched. 0.0 and -0.0 compare equal but hash
// apart, so such vertices may stay separate.
// More than kMaxWeldVertexCount vertices, or an index that names no vertex, is refused with a
// logged error: (false, vertexCount), nothing written.
WeldResult WeldVertices(Vector3f* positions, size_t vertexCount, uint16_t* indices, size_t indexCount, uint16_t* remap);

// The same over resizable arrays (std::vector-like); positions is shrunk to the kept count.
template<class PositionArray, class IndexArray>
WeldResult WeldVertices(PositionArray& positions, IndexArray& indices, uint16_t* remap)
{
    WeldResult result = WeldVertices(positions.data(), positions.size(), indices.data(), indices.size(), remap);
    if (result.changed)
        positions.resize(result.newCount);
    return result;
}
