// The particle fuzz targets' mesh: shaped by the last bytes of the input, as a stored mesh might be.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Mesh.h"

// Up to 16 vertices and 8 triangles from the last bytes: positions, indices that may name vertices
// the mesh does not have, and the topology; bit 1 of the first of those bytes damages an index past
// the vertices, as a corrupt file would hold.
inline void ShapeParticleFuzzMesh(Mesh& mesh, const uint8_t* input, size_t inputSize)
{
    const size_t tail = std::min<size_t>(inputSize, 96);
    const uint8_t* bytes = input + (inputSize - tail);
    std::vector<Vector3f> positions;
    for (size_t i = 0; i + 3 <= tail && positions.size() < 16; i += 3)
        positions.push_back(Vector3f(float(int8_t(bytes[i])) * 0.1f, float(int8_t(bytes[i + 1])) * 0.1f, float(int8_t(bytes[i + 2])) * 0.1f));
    if (positions.size() < 3)
        return;
    const uint16_t count = uint16_t(positions.size());
    std::vector<uint16_t> indices;
    for (size_t i = 0; i < tail && indices.size() < 24; ++i)
        indices.push_back(uint16_t(bytes[tail - 1 - i] % count));
    indices.resize(indices.size() / 3 * 3);
    if (indices.empty())
        return;
    mesh.SetVertices(positions.data(), count);
    const int32_t topology = (bytes[0] & 1) != 0 ? kMeshTriangleStrip : kMeshTriangles;
    if (!mesh.SetTriangles(indices.data(), uint32_t(indices.size()), 0, topology, Mesh::kIndicesAre16Bit))
        return;
    if ((bytes[0] & 2) != 0 && !mesh.GetIndexBuffer().empty())
        const_cast<std::vector<uint8_t>&>(mesh.GetIndexBuffer())[0] = 0xF0;
}
