// 16-bit triangle strips: counting their real triangles and turning them into a triangle list.
#pragma once

#include <cstddef>
#include <cstdint>

// The windows (a, b, c) at positions 0 .. count - 3 whose three indices all differ; a window whose
// first two are equal is skipped without looking at the third. 0 for fewer than three indices.
int CountStripTriangles(const uint16_t* indices, size_t count);

// Writes the CountStripTriangles triangles, three indices each, into out (sized by the caller from
// that count); windows at odd positions are written (b, a, c) to keep the winding.
void ConvertStripToList(const uint16_t* indices, size_t count, uint16_t* out);
