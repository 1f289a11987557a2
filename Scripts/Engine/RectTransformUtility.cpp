// RectTransformUtility's members: the engine's point test and snapping through internal calls, the
// ray, plane and flip arithmetic here.
#include "Scripts/Engine/RectTransformUtility.h"

#include <utility>

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/RectTransform.h"

namespace OrvixEngine
{
    namespace
    {
        // Screen-space maths without a camera starts this far in front of the screen plane.
        constexpr float kNoCameraRayStart = -100.0f;

        Vector2 Swapped(Vector2 v) { return Vector2::Make(v.y, v.x); }

        // The rect-transform children of a transform, in child order.
        template<class F>
        void ForEachRectChild(RectTransform* rect, F visit)
        {
            // The count is read once, so a visitor must not add or remove children of this
            // transform.
            const int32_t count = rect->GetChildCount();
            for (int32_t i = 0; i < count; ++i)
            {
                Transform* child = rect->GetChild(i);
                // Children with a plain Transform are passed over, and a recursive flip therefore
                // does not reach rect transforms beneath them.
                if (child != nullptr && child->GetClass() == RectTransform::Class())
                    visit(static_cast<RectTransform*>(child));
            }
        }
    }

    bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera)
    {
        Vector2 copy = screenPoint;
        return CallInternal<InternalCalls::RectTransformUtility_RectangleContainsScreenPoint>(rect, copy, camera);
    }

    Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas)
    {
        Vector2 copy = point;
        // Starts at zero, which is what the caller gets if the call writes nothing.
        Vector2 result{};
        CallInternal<InternalCalls::RectTransformUtility_PixelAdjustPoint>(copy, elementTransform, canvas, result);
        return result;
    }

    Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
    {
        return CallInternal<InternalCalls::RectTransformUtility_PixelAdjustRect>(rectTransform, canvas);
    }

    Ray RectTransformUtility::ScreenPointToRay(Camera* camera, Vector2 screenPoint)
    {
        // A destroyed camera converts to false just as null does, so both take the branch where
        // screen pixels serve directly as world units.
        if (Object::OpImplicit(camera))
            return camera->ScreenPointToRay(Vector3::Make(screenPoint.x, screenPoint.y, 0.0f));
        return Ray::Make(Vector3::Make(screenPoint.x, screenPoint.y, kNoCameraRayStart), Vector3::get_forward());
    }

    bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* camera,
        Vector3& worldPoint)
    {
        // Set before anything can fail, so the caller has a defined value when the result is
        // false.
        worldPoint = Vector3::get_zero();
        const Ray ray = ScreenPointToRay(camera, screenPoint);
        // The rectangle's size plays no part: this is the endless plane through its position,
        // facing along its rotated back vector. Success therefore does not mean the point lies
        // inside the rectangle; RectangleContainsScreenPoint answers that.
        const Plane plane = Plane::Make(rect->GetRotation() * Vector3::get_back(), rect->GetPosition());
        float enter = 0.0f;
        if (!plane.Raycast(ray, enter))
            return false;
        // Without a camera and with an unrotated rectangle at z = 0, the point (200, 150) starts a
        // ray at z = -100, meets the plane at distance 100 and gives (200, 150, 0).
        worldPoint = ray.GetPoint(enter);
        return true;
    }

    bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* camera,
        Vector2& localPoint)
    {
        localPoint = Vector2::get_zero();
        Vector3 world{};
        if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world))
            return false;
        const Vector3 local = rect->InverseTransformPoint(world);
        // The world point lies on the rectangle's own plane, so its local z is zero apart from
        // rounding and can be dropped.
        localPoint = Vector2::Make(local.x, local.y);
        return true;
    }

    Vector2 RectTransformUtility::WorldToScreenPoint(Camera* camera, Vector3 worldPoint)
    {
        // Mirrors the cameraless case of ScreenPointToRay: x and y are already screen coordinates.
        if (!Object::OpImplicit(camera))
            return Vector2::Make(worldPoint.x, worldPoint.y);
        const Vector3 screen = camera->WorldToScreenPoint(worldPoint);
        // The depth is discarded, so a caller who needs the distance from the camera must ask the
        // camera itself.
        return Vector2::Make(screen.x, screen.y);
    }

    void RectTransformUtility::FlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive)
    {
        if (!Object::OpImplicit(rect))
            return;
        // Children are passed false for keepPositioning, because their places inside this
        // rectangle have to be mirrored even when the rectangle itself stays put. The caller's
        // flag thus governs just the top of the tree.
        if (recursive)
            ForEachRectChild(rect, [axis](RectTransform* child) { FlipLayoutOnAxis(child, axis, false, true); });
        Vector2 pivot = rect->GetPivot();
        // A pivot of 0.25 becomes 0.75. This happens even when the positioning is kept.
        pivot.set_Item(axis, 1.0f - pivot.get_Item(axis));
        rect->SetPivot(pivot);
        if (keepPositioning)
            return;
        Vector2 anchoredPosition = rect->GetAnchoredPosition();
        anchoredPosition.set_Item(axis, -anchoredPosition.get_Item(axis));
        rect->SetAnchoredPosition(anchoredPosition);
        Vector2 anchorMin = rect->GetAnchorMin();
        Vector2 anchorMax = rect->GetAnchorMax();
        // Saved because anchorMin is overwritten before anchorMax needs its old value.
        const float oldMin = anchorMin.get_Item(axis);
        // The two anchors trade places as they are mirrored, which keeps min at or below max: 0.1
        // and 0.4 become 0.6 and 0.9.
        anchorMin.set_Item(axis, 1.0f - anchorMax.get_Item(axis));
        anchorMax.set_Item(axis, 1.0f - oldMin);
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
    }

    void RectTransformUtility::FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
    {
        if (!Object::OpImplicit(rect))
            return;
        if (recursive)
            ForEachRectChild(rect, [](RectTransform* child) { FlipLayoutAxes(child, false, true); });
        // Pivot and size delta are exchanged even when the positioning is kept, so a 200 by 50
        // size delta becomes 50 by 200. Position and anchors follow only when it is not kept.
        rect->SetPivot(Swapped(rect->GetPivot()));
        rect->SetSizeDelta(Swapped(rect->GetSizeDelta()));
        if (keepPositioning)
            return;
        rect->SetAnchoredPosition(Swapped(rect->GetAnchoredPosition()));
        rect->SetAnchorMin(Swapped(rect->GetAnchorMin()));
        rect->SetAnchorMax(Swapped(rect->GetAnchorMax()));
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::RectTransformUtility)
