// Tight sprite meshes: the opaque pixels under a sprite's rectangle are traced into outlines, which
// are reduced, pushed out by a pixel, simplified to a budget that follows their size and triangulated.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"

class Texture2D;
struct SpriteMeshVertex;

// The four-vertex quad over the whole rectangle, with the transform from local units to pixels.
void BuildSpriteRectQuad(std::vector<SpriteMeshVertex>& vertices, std::vector<uint16_t>& indices, Vector4f& uvTransform, const Rectf& rect,
    const Vector2f& offset, float pixelsToUnits);

// rect and offset are the sprite's rectangle and pivot offset in pixels. The vertex and index arrays
// are replaced only when triangles came out; rectOut (relative to the pixel region) and
// uvTransformOut are written only once the texture's pixels could be read. An outline of more
// vertices than 16-bit indices reach gives the rectangle's quad instead.
void GenerateSpriteShapeMesh(Texture2D& texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset, uint32_t extrude,
    std::vector<SpriteMeshVertex>& vertices, std::vector<uint16_t>& indices, Rectf& rectOut, Vector4f& uvTransformOut);
