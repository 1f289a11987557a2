#pragma once

// Polygon tessellation for 2D outlines: contours go in, a triangle list over a vertex list comes out.
// Overlapping and self-intersecting contours are resolved with the non-zero winding rule; the points
// where edges cross become extra output vertices.

namespace orvix::tess {

struct Tessellator;

enum class WindingRule { NonZero };

// Returns null only when the underlying tessellator cannot be created.
Tessellator* NewTessellator();
void DeleteTessellator(Tessellator* tess);

// Adds one closed contour of `count` vertices. `size` is the coordinates per vertex (2 or 3; a third
// coordinate is ignored, all outlines lie in the z = 0 plane), `stride` the bytes from one vertex to
// the next. The coordinates are copied.
void AddContour(Tessellator* tess, int size, const void* vertices, int stride, int count);

// Tessellates every contour added so far into triangles. Only polygons of 3 vertices and 2
// coordinates per output vertex are supported; `normal` may be null (the plane's normal is then
// (0, 0, 1)). Returns false, with no elements, when the input cannot be tessellated. Each call
// replaces the previous result and consumes the contours.
bool Tessellate(Tessellator* tess, WindingRule rule, int polySize, int vertexSize, const float* normal);

// Output: vertices as `vertexSize` floats each, elements as `polySize` vertex indices per triangle.
const float* GetVertices(const Tessellator* tess);
int GetVertexCount(const Tessellator* tess);
const int* GetElements(const Tessellator* tess);
int GetElementCount(const Tessellator* tess);  // number of triangles

}  // namespace orvix::tess
