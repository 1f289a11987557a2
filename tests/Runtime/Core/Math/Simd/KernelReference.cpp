// Reference loops for the kernel tests (see KernelReference.h).
#include "KernelReference.h"

#include <cstring>

namespace KernelReference
{
namespace
{
// Computes products, vertex streams, quads and skinned vertices one float at a time, as the
// expected output of the kernel tests. Point and Direction do the transforms for the stream, quad
// and skinning loops; Direction leaves out the translation column, and neither reads the bottom
// row of the matrix. Sums are built strictly from left to right, because float addition is not
// associative and another order could change the last bit. Point and Direction write each
// component before reading the input for the next, so their input and output must not overlap.
void Point(const float* m, const float* p, float* out)
{
    for (int r = 0; r < 3; ++r)
    {
        float sum = m[r] * p[0];
        sum = sum + m[4 + r] * p[1];
        sum = sum + m[8 + r] * p[2];
        out[r] = sum + m[12 + r];
    }
}

void Direction(const float* m, const float* d, float* out)
{
    for (int r = 0; r < 3; ++r)
    {
        float sum = m[r] * d[0];
        sum = sum + m[4 + r] * d[1];
        out[r] = sum + m[8 + r] * d[2];
    }
}
}

void Multiply4x4(const float* a, const float* b, float* out)
{
    for (int j = 0; j < 4; ++j)
        for (int r = 0; r < 4; ++r)
        {
            // Column j of b weights the four columns of a. For j = 1 and r = 2, out[6] = a[2] *
            // b[4] + a[6] * b[5] + a[10] * b[6] + a[14] * b[7].
            float sum = a[r] * b[4 * j];
            sum = sum + a[4 + r] * b[4 * j + 1];
            sum = sum + a[8 + r] * b[4 * j + 2];
            out[4 * j + r] = sum + a[12 + r] * b[4 * j + 3];
        }
}

size_t TransformStream(const uint8_t* position, size_t count, size_t stride, const uint8_t* extra, size_t extraBytes,
    const uint8_t* tangent, bool hasNormal, bool hasTangent, const float* m, uint8_t* out)
{
    uint8_t* start = out;
    for (size_t i = 0; i < count; ++i)
    {
        float in[6];
        // Reads the normal's 12 bytes only when there is one, so a position-only stream is not
        // read past its position. Copying avoids any alignment demand on the byte pointers.
        std::memcpy(in, position + i * stride, hasNormal ? 24 : 12);
        float result[3];
        Point(m, in, result);
        std::memcpy(out, result, 12);
        out += 12;
        if (hasNormal)
        {
            Direction(m, in + 3, result);
            std::memcpy(out, result, 12);
            out += 12;
        }
        if (hasTangent)
        {
            float t[4];
            std::memcpy(t, tangent + i * stride, sizeof(t));
            Direction(m, t, result);
            std::memcpy(out, result, 12);
            // The tangent's w is copied bit for bit, as the matrix applies to xyz only.
            std::memcpy(out + 12, &t[3], 4);
            out += 16;
        }
        std::memcpy(out, extra + i * stride, extraBytes);
        out += extraBytes;
    }
    return static_cast<size_t>(out - start);
}

size_t TransformQuads(const uint8_t* in, size_t count, const float* m, uint32_t color, int variant, uint8_t* out)
{
    uint8_t* start = out;
    for (size_t i = 0; i < count; ++i)
    {
        // An input vertex is 20 bytes: position in floats 0 to 2, uv in 3 and 4. Output takes 24,
        // 36 or 52 bytes per vertex for variants 1, 2 and 3.
        float vertex[5];
        std::memcpy(vertex, in + i * 20, sizeof(vertex));
        float position[3];
        Point(m, vertex, position);
        std::memcpy(out, position, 12);
        out += 12;
        if (variant >= 2)
        {
            // This is the direction (0, 0, -1) taken through the matrix, without normalising; the
            // tangent below is likewise (1, 0, 0).
            float normal[3] = {-m[8], -m[9], -m[10]};
            std::memcpy(out, normal, 12);
            out += 12;
        }
        std::memcpy(out, &color, 4);
        std::memcpy(out + 4, vertex + 3, 8);
        out += 12;
        if (variant == 3)
        {
            float tangent[4] = {m[0], m[1], m[2], -1.0f};
            std::memcpy(out, tangent, 16);
            out += 16;
        }
    }
    return static_cast<size_t>(out - start);
}

void Skin(const float* bones, const int32_t* indices, const float* weights, int bonesPerVertex, const float* in,
    size_t count, int vertexFloats, float* out)
{
    for (size_t v = 0; v < count; ++v)
    {
        const int32_t* index = indices + v * bonesPerVertex;
        const float* weight = weights + v * bonesPerVertex;
        float b[16];
        for (int e = 0; e < 16; ++e)
        {
            // With one bone the matrix is taken as it is and the weight is never read.
            if (bonesPerVertex == 1)
            {
                b[e] = bones[index[0] * 16 + e];
                continue;
            }
            // Blends the matrices first and transforms once. Transforming by each bone and
            // blending the results would round differently.
            float sum = weight[0] * bones[index[0] * 16 + e];
            for (int k = 1; k < bonesPerVertex; ++k)
                sum = sum + weight[k] * bones[index[k] * 16 + e];
            b[e] = sum;
        }
        const float* src = in + v * vertexFloats;
        float* dst = out + v * vertexFloats;
        Point(b, src, dst);
        if (vertexFloats >= 6)
            Direction(b, src + 3, dst + 3);
        if (vertexFloats == 10)
        {
            Direction(b, src + 6, dst + 6);
            dst[9] = src[9];
        }
    }
}
}
