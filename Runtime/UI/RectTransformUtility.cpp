// The rect-transform utilities behind the script class of the same name.
#include "Runtime/UI/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Meshes/BoundsGeometry.h"
#include "Runtime/UI/Canvas.h"

namespace UI
{
namespace
{
    // Projected points whose w is this close to 0 collapse to the origin instead of exploding.
    constexpr float kMinProjectedW = 1e-7f;
    // Just below a half, so an offset of exactly half a pixel rounds down.
    constexpr float kRoundingBias = 0.4999f;

    // Fills the corners in perimeter order: (x, y), (x, y + height), (x + width, y + height), (x +
    // width, y), each taken from local space to the world. Callers depend on that order: the edge
    // tests join neighbouring entries, and the ray test splits the quad along the diagonal from
    // corner 0 to corner 2.
    void WorldCorners(RectTransform& rectTransform, Vector3f out[4])
    {
        const Rectf r = rectTransform.GetRect();
        const Vector3f local[4] = { Vector3f(r.x, r.y, 0.0f), Vector3f(r.x, r.y + r.height, 0.0f),
            Vector3f(r.x + r.width, r.y + r.height, 0.0f), Vector3f(r.x + r.width, r.y, 0.0f) };
        for (int i = 0; i < 4; ++i)
            out[i] = rectTransform.TransformPoint(local[i]);
    }

    float SegmentDistance(const Vector2f& p, const Vector2f& a, const Vector2f& b)
    {
        const Vector2f ab(b.x - a.x, b.y - a.y);
        const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
        // t is where p projects onto the line, 0 at a and 1 at b. An edge of zero length would
        // divide by 0, so it takes t = 0 and the distance to a.
        float t = lengthSquared > 0.0f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared : 0.0f;
        // Clamping keeps the nearest point on the segment rather than on its endless line: for a =
        // (0, 0), b = (10, 0) and p = (13, 4), t falls from 1.3 to 1 and the distance is 5.
        t = std::clamp(t, 0.0f, 1.0f);
        const float dx = p.x - (a.x + ab.x * t);
        const float dy = p.y - (a.y + ab.y * t);
        return std::sqrt(dx * dx + dy * dy);
    }

    // 0 inside by the even-odd rule, else the distance to the nearest edge.
    float DistanceToQuad(const Vector2f& p, const Vector2f quad[4])
    {
        bool inside = false;
        for (int i = 0, j = 3; i < 4; j = i++)
        {
            const Vector2f& a = quad[i];
            const Vector2f& b = quad[j];
            // Counts the edges crossed by a ray from p towards +x. The first test also keeps the
            // division sound, since a horizontal edge has both ends on the same side and is
            // skipped. For the quad (0, 0) to (10, 10) and p = (5, 5), only the edge at x = 10
            // counts, so inside flips once.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        if (inside)
            return 0.0f;
        float best = SegmentDistance(p, quad[0], quad[1]);
        // The modulo closes the outline: i = 3 measures the edge from corner 3 back to corner 0.
        for (int i = 1; i < 4; ++i)
            best = std::min(best, SegmentDistance(p, quad[i], quad[(i + 1) % 4]));
        return best;
    }

    Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
    {
        // The matrix's bottom row gives w. It is 1 for a plain affine matrix, and differs when the
        // mapping has perspective, hence the division below.
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        if (std::fabs(w) <= kMinProjectedW)
            return Vector3f(0.0f, 0.0f, 0.0f);
        return m.MultiplyPoint3(p) / w;
    }

    // What snapping needs of the canvas; false when there is nothing to snap against.
    struct SnapFrame
    {
        Matrix4x4f toCanvas;
        Matrix4x4f fromCanvas;
        Rectf canvasRect;
        Vector3f offset;
        float scale = 0.0f;
    };

    // Gathers the mappings and the parents' rounding offset that SnapPoint needs. The frame may be
    // partly filled when this returns false, so callers use it only after true.
    bool MakeSnapFrame(Transform& element, Canvas& canvas, SnapFrame& frame)
    {
        if (canvas.GetRenderMode() == kWorldSpace)
            return false;
        // The scale comes from the root canvas, while the render mode and the rectangle come from
        // the canvas passed in. A zero scale must stop here because the offset and the snapped
        // points are divided by it.
        frame.scale = canvas.GetRootCanvas().GetScaleFactor();
        if (frame.scale == 0.0f)
            return false;
        GameObject* canvasObject = canvas.GetGameObjectPtr();
        RectTransform* canvasRect = canvasObject != nullptr ? IsRectTransform(canvasObject->GetTransformPtr()) : nullptr;
        if (canvasRect == nullptr)
            return false;
        // Element space goes to the world and then into the canvas's local space. The inverse is
        // needed to bring a snapped point back, so a matrix that cannot be inverted ends the
        // snapping.
        frame.toCanvas = canvasRect->GetWorldToLocalMatrix();
        frame.toCanvas.MultiplyInto(element.GetLocalToWorldMatrix());
        if (!InvertMatrix4x4Full(frame.toCanvas, frame.fromCanvas))
            return false;
        frame.canvasRect = canvasRect->GetRect();
        const float s = frame.scale;
        Vector3f offset(0.0f, 0.0f, 0.0f);
        // Adds up how far each parent's scaled local position moves when rounded. The element's
        // own position is left out, and the walk ends at the canvas or at the top of the
        // hierarchy. At scale 1 a parent at x = 10.7 adds 0.3, and one at 10.5 adds -0.5 because
        // the bias rounds an exact half down.
        for (Transform* level = element.GetParent(); level != nullptr && level != canvasRect; level = level->GetParent())
        {
            const Vector3f& p = level->GetLocalPosition();
            offset.x += std::floor(s * p.x + kRoundingBias) - s * p.x;
            offset.y += std::floor(s * p.y + kRoundingBias) - s * p.y;
        }
        // The sum was made in scaled units; dividing by the scale turns it back into the units the
        // points use.
        frame.offset = offset / s;
        return true;
    }

    // Moves the point by the parents' offset, projects it into canvas space, rounds x and y there
    // and projects it back. The z found in canvas space is kept through the rounding, so the way
    // back starts from the same depth.
    Vector2f SnapPoint(const SnapFrame& frame, float x, float y)
    {
        Vector3f q = ProjectPoint(frame.toCanvas, Vector3f(x + frame.offset.x, y + frame.offset.y, frame.offset.z));
        const float s = frame.scale;
        const Rectf& r = frame.canvasRect;
        // At scale 1 with r.x = -400.5 and q.x = 10.2, floor(411.2) = 411 gives 10.5, a whole
        // number of units from the rectangle's left edge.
        q.x = (r.x + std::floor(s * q.x - r.x + 0.5f)) / s;
        q.y = (r.y + std::floor(s * q.y - r.y + 0.5f)) / s;
        const Vector3f back = ProjectPoint(frame.fromCanvas, q);
        return Vector2f(back.x, back.y);
    }
}

bool RectangleContainsScreenPoint(const Vector2f& screenPoint, RectTransform* rectTransform, Camera* camera)
{
    if (rectTransform == nullptr)
        return false;
    Vector3f corners[4];
    WorldCorners(*rectTransform, corners);
    if (camera != nullptr)
    {
        const Ray ray = camera->ScreenPointToRay(Vector3f(screenPoint.x, screenPoint.y, 0.0f));
        float distance = 0.0f;
        // The two triangles share the diagonal from corner 0 to corner 2 and together cover the
        // rectangle; the second is tried only when the first is missed. The distance is required
        // by the call but not used.
        return IntersectRayTriangle(ray, corners[0], corners[1], corners[2], distance) ||
            IntersectRayTriangle(ray, corners[0], corners[2], corners[3], distance);
    }
    // Without a camera the corners' z is dropped, and their world x and y are compared with the
    // screen point directly.
    const Vector2f quad[4] = { Vector2f(corners[0].x, corners[0].y), Vector2f(corners[1].x, corners[1].y),
        Vector2f(corners[2].x, corners[2].y), Vector2f(corners[3].x, corners[3].y) };
    // Comparing with exactly 0 works because DistanceToQuad returns a literal 0 for inside points
    // instead of a computed one.
    return DistanceToQuad(screenPoint, quad) == 0.0f;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    SnapFrame frame;
    // The null tests come first, since MakeSnapFrame takes references.
    if (element == nullptr || canvas == nullptr || !MakeSnapFrame(*element, *canvas, frame))
        return point;
    return SnapPoint(frame, point.x, point.y);
}

// Snaps the middle of each edge and keeps only the coordinate that edge fixes: x for left and
// right, y for bottom and top. Opposite edges round separately, so the size can change. With scale
// 1, an identity mapping, no offset and a canvas corner at 0, x = 0.4 and width = 10.2 give edges
// at 0 and 11, a width of 11.
Rectf PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    if (rectTransform == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const Rectf r = rectTransform->GetRect();
    SnapFrame frame;
    if (canvas == nullptr || !MakeSnapFrame(*rectTransform, *canvas, frame))
        return r;
    const Vector2f left = SnapPoint(frame, r.x, r.y + r.height / 2.0f);
    const Vector2f bottom = SnapPoint(frame, r.x + r.width / 2.0f, r.y);
    const Vector2f right = SnapPoint(frame, r.x + r.width, r.y + r.height / 2.0f);
    const Vector2f top = SnapPoint(frame, r.x + r.width / 2.0f, r.y + r.height);
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
} // namespace UI
