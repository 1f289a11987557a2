// Strip windows: degenerate ones are dropped, odd ones flipped.
#include "Runtime/Core/Utilities/TriangleStrips.h"

namespace
{
    // Slides a three-index window along a strip and skips windows with a repeated index. Counting
    // and converting share this test, so the count gives the exact output size.
    bool IsRealTriangle(uint16_t a, uint16_t b, uint16_t c)
    {
        return a != b && a != c && b != c;
    }
}

int CountStripTriangles(const uint16_t* indices, size_t count)
{
    int triangles = 0;
    // Written as i + 2 < count because count - 2 would wrap for a count below 2.
    for (size_t i = 0; i + 2 < count; ++i)
    {
        if (IsRealTriangle(indices[i], indices[i + 1], indices[i + 2]))
            ++triangles;
    }
    return triangles;
}

void ConvertStripToList(const uint16_t* indices, size_t count, uint16_t* out)
{
    for (size_t i = 0; i + 2 < count; ++i)
    {
        const uint16_t a = indices[i];
        const uint16_t b = indices[i + 1];
        const uint16_t c = indices[i + 2];
        if (!IsRealTriangle(a, b, c))
            continue;
        // Strip 0 1 2 3 gives (0, 1, 2), then (2, 1, 3). Parity follows the window position, so
        // skipped windows count too.
        if ((i & 1) != 0)
        {
            *out++ = b;
            *out++ = a;
        }
        else
        {
            *out++ = a;
            *out++ = b;
        }
        *out++ = c;
    }
}
