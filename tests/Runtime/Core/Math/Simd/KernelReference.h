// Plain scalar loops that define what each kernel must produce, written independently of the kernels and
// compiled without contraction, so the kernel tests can demand bit-identical output.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KernelReference
{
// out = a * b, column-major; column j = a.col0 * b[4j] + a.col1 * b[4j+1] + a.col2 * b[4j+2] + a.col3 * b[4j+3].
void Multiply4x4(const float* a, const float* b, float* out);

// One interleaved stream: normals adjacent to positions when hasNormal, tangents read at tangent + i * stride
// when hasTangent, extraBytes copied from extra + i * stride. Returns the bytes written.
size_t TransformStream(const uint8_t* position, size_t count, size_t stride, const uint8_t* extra, size_t extraBytes,
    const uint8_t* tangent, bool hasNormal, bool hasTangent, const float* m, uint8_t* out);

// Quad vertices: variant 1 position, colour, uv; 2 adds the normal before the colour; 3 adds the tangent at the end.
size_t TransformQuads(const uint8_t* in, size_t count, const float* m, uint32_t color, int variant, uint8_t* out);

// Skins count vertices of vertexFloats (3, 6 or 10) floats; indices and weights hold bonesPerVertex entries per vertex.
void Skin(const float* bones, const int32_t* indices, const float* weights, int bonesPerVertex, const float* in,
    size_t count, int vertexFloats, float* out);
}
