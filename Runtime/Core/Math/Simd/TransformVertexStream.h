// Kernels that transform an interleaved vertex stream by a matrix into a tightly packed output.
#pragma once

#include <cstddef>

struct Matrix4x4f;

// Reads vertices at positionBegin + i * stride for every whole vertex before positionEnd and writes, packed:
// position M * (p, 1); for streams with normals the normal (adjacent to the position, upper 3x3 * n, not
// renormalised); for streams with tangents the tangent (read at tangentBegin + i * stride, upper 3x3 * xyz,
// w copied); then the extra bytes read at extraBegin + i * stride. An empty range writes nothing.
typedef void (*TransformVertexStreamFunc)(const void* positionBegin, const void* positionEnd, const void* extraBegin,
    const Matrix4x4f& matrix, void* output, size_t stride, const void* tangentBegin);

enum
{
    kTransformVertexStreamMaxExtraBytes = 20,
    kTransformVertexStreamVariantsPerGroup = kTransformVertexStreamMaxExtraBytes / 4 + 1,
    kTransformVertexStreamVariantCount = 3 * kTransformVertexStreamVariantsPerGroup,
};

// Groups in order: position only, position and normal, position, normal and tangent; within a group the
// index is the number of extra bytes / 4.
extern const TransformVertexStreamFunc kTransformVertexStreamFuncs[kTransformVertexStreamVariantCount];

// The variant for a stream, or null when extraBytes is not 0, 4, ..., 20 or tangents come without normals.
TransformVertexStreamFunc GetTransformVertexStreamFunc(bool hasNormals, bool hasTangents, size_t extraBytes);
