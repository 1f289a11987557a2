// Collision meshes from engine meshes: positions and a welded triangle list extracted from a mesh,
// cooked into kit bytes, and kit meshes made from those bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"

class Mesh;
class MemoryStream;
struct Matrix4x4f;

// Transform flag asking for the triangles' winding to be reversed (a mirroring matrix).
constexpr int32_t kCookFlipNormals = 4;

// The name of a sub-mesh topology in messages; "Unknown type" for a value no topology has.
const char* GetMeshTopologyName(int32_t topology);

// Positions (welded), three indices a triangle into them, and the welded index of every input
// vertex. False for a mesh without vertices (silently), without a CPU copy of its vertices, with a
// sub-mesh without indices or of a topology other than triangles and strips (each logged).
bool ExtractCollisionData(const Mesh& mesh, std::vector<Vector3f>& vertices, std::vector<uint16_t>& indices, std::vector<uint16_t>& remap);

// Extracts, transforms the positions by the matrix when the flags are not 0, and cooks a convex
// hull (convex 1) or a triangle mesh into the stream.
bool CookMesh(const Mesh& mesh, int convex, const Matrix4x4f& matrix, int32_t transformFlags, MemoryStream& stream);

// A kit convex mesh (convex 1) or triangle mesh cooked from the mesh; null on failure.
void* CreateMeshFromMesh(const Mesh& mesh, int convex, const Matrix4x4f& matrix, int32_t transformFlags);
// The mesh cooked untransformed into bytes; out is emptied when it cannot be cooked. The target
// platform is set for the cook and restored after it.
void CookMeshToBuffer(const Mesh& mesh, int convex, int32_t targetPlatform, std::vector<uint8_t>& out);
// A kit mesh from cooked bytes: convex 1 a convex mesh, anything else a triangle mesh. Bytes not in
// the kit's cooked layout are refused with a warning (the mesh then cooks from its geometry).
void* CreateMeshFromCookedData(int convex, const void* data, size_t size);
