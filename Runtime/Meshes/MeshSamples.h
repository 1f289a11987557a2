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
