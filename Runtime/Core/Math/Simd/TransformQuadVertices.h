// Kernels that build sprite and quad vertices: transformed position, optional normal, colour, texture
// coordinates and optional tangent, from input vertices of position (3 floats) and texture coordinates (2 floats).
#pragma once

#include <cstddef>
#include <cstdint>

struct Matrix4x4f;

enum
{
    kQuadInputVertexSize = 20,
    kQuadVertexSizeColor = 24,                // position, colour, uv
    kQuadVertexSizeNormalColor = 36,          // position, normal, colour, uv
    kQuadVertexSizeNormalColorTangent = 52,   // position, normal, colour, uv, tangent
};

// Every whole 20-byte vertex in [begin, end) is written to out; an empty range writes nothing. The normal is
// -(column 2 of M), the tangent (column 0 of M, -1), the same for every vertex and not normalised.
void TransformQuadVerticesColor(const void* begin, const void* end, const Matrix4x4f& matrix, void* out, uint32_t color);
void TransformQuadVerticesNormalColor(const void* begin, const void* end, const Matrix4x4f& matrix, void* out, uint32_t color);
void TransformQuadVerticesNormalColorTangent(const void* begin, const void* end, const Matrix4x4f& matrix, void* out, uint32_t color);

// Picks the tangent variant when both normals and tangents are wanted, the normal variant for normals only,
// else the plain one. Returns the size of one output vertex.
size_t TransformQuadVertices(const void* begin, const void* end, const Matrix4x4f& matrix, void* out, uint32_t color,
    bool wantNormals, bool wantTangents);
