// OrvixEngine.RectTransformUtility: screen points against rect transforms, pixel snapping, and the
// flips of a layout along one axis or across both.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    struct RectTransformUtility : TarmicObject
    {
        TARMIC_CLASS(RectTransformUtility, TarmicObject, "OrvixEngine", "RectTransformUtility", Tarmic::kTypeSealed)
        TARMIC_METHOD(RectangleContainsScreenPoint)
        TARMIC_METHOD(PixelAdjustPoint)
        TARMIC_METHOD(PixelAdjustRect)
        TARMIC_METHOD(ScreenPointToRay)
        TARMIC_METHOD(ScreenPointToWorldPointInRectangle)
        TARMIC_METHOD(ScreenPointToLocalPointInRectangle)
        TARMIC_METHOD(WorldToScreenPoint)
        TARMIC_METHOD(FlipLayoutOnAxis)
        TARMIC_METHOD(FlipLayoutAxes)

        static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera);
        static Vector2 PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas);
        static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
        // Without a live camera: from (x, y, -100) along +z.
        static Ray ScreenPointToRay(Camera* camera, Vector2 screenPoint);
        // False, with the world point at the origin, when the ray misses the rectangle's plane.
        static bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* camera, Vector3& worldPoint);
        static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* camera, Vector2& localPoint);
        static Vector2 WorldToScreenPoint(Camera* camera, Vector3 worldPoint);
        // Axis 0 or 1. Children are flipped without keeping their positioning.
        static void FlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive);
        static void FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::RectTransformUtility)
