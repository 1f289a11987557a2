// Small meshes built through the engine API: the writer stores them, and fixtures, fuzz seeds and
// benchmarks start from them.
#pragma once

#include <cstdint>

class Mesh;

enum MeshSampleShape
{
    kMeshSampleQuad = 0,
    kMeshSampleCube = 1,
};

// Positions, normals, one uv set and 16-bit triangle indices; bounds recomputed.
void BuildSampleMesh(Mesh& mesh, MeshSampleShape shape);
// A flat grid of columns x rows quads (more vertices than the cube, for the benchmarks).
void BuildGridMesh(Mesh& mesh, uint32_t columns, uint32_t rows);
// A sphere of radius 0.5 around the origin: rings of segments from +y down to -y, with normals
// pointing out and the seam's vertices doubled so its uvs wrap (segments >= 3, rings >= 2).
void BuildSphereMesh(Mesh& mesh, uint32_t segments, uint32_t rings);
