// Screen-point tests against a rect transform's rectangle, and the pixel snapping of points and
// rectangles on screen-space canvases.
#pragma once

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

class Camera;
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

// With a camera: its ray through the point against the rectangle's two triangles in the world.
// Without one (world units are screen pixels): inside, or exactly on an edge. A null rect transform
// contains nothing.
bool RectangleContainsScreenPoint(const Vector2f& screenPoint, RectTransform* rectTransform, Camera* camera);
// The input unchanged when there is nothing to snap against: no element or canvas, a world-space
// canvas, a scale factor of 0, a canvas without a rect transform, or a mapping that cannot be undone.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);
Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
} // namespace UI
