// The engine side of OrvixEngine.Transform and OrvixEngine.RectTransform.
#pragma once

#include <cstdint>

#include "Scripts/Engine/RectTransform.h"

namespace TransformBindings
{
    using OrvixEngine::Matrix4x4;
    using OrvixEngine::Quaternion;
    using OrvixEngine::Rect;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;
    typedef OrvixEngine::Transform ScriptTransform;
    typedef OrvixEngine::RectTransform ScriptRectTransform;

    void GetPosition(ScriptTransform* self, Vector3& value);
    void SetPosition(ScriptTransform* self, Vector3& value);
    void GetLocalPosition(ScriptTransform* self, Vector3& value);
    // The same value again sends no change notice.
    void SetLocalPosition(ScriptTransform* self, Vector3& value);
    void GetLocalEulerAngles(ScriptTransform* self, Vector3& value);
    void SetLocalEulerAngles(ScriptTransform* self, Vector3& value);
    void GetRotation(ScriptTransform* self, Quaternion& value);
    void SetRotation(ScriptTransform* self, Quaternion& value);
    void GetLocalRotation(ScriptTransform* self, Quaternion& value);
    void SetLocalRotation(ScriptTransform* self, Quaternion& value);
    void GetLocalScale(ScriptTransform* self, Vector3& value);
    void SetLocalScale(ScriptTransform* self, Vector3& value);
    ScriptTransform* GetParent(ScriptTransform* self);
    // The parent's native object is read without the converter: a null or destroyed parent makes
    // the transform a root.
    void SetParentInternal(ScriptTransform* self, ScriptTransform* parent);
    void SetParent(ScriptTransform* self, ScriptTransform* parent, bool worldPositionStays);
    void GetWorldToLocalMatrix(ScriptTransform* self, Matrix4x4& value);
    void RotateAroundInternal(ScriptTransform* self, Vector3& axis, float radians);
    // Looks along the direction to the point; where no rotation fits the up vector, the shortest
    // rotation from (0, 0, 1) towards it, and nothing at the transform's own position.
    void LookAt(ScriptTransform* self, Vector3& worldPosition, Vector3& worldUp);
    Vector3 TransformDirection(ScriptTransform* self, Vector3& direction);
    Vector3 TransformPoint(ScriptTransform* self, Vector3& position);
    Vector3 InverseTransformPoint(ScriptTransform* self, Vector3& position);
    int32_t GetChildCount(ScriptTransform* self);
    ScriptTransform* GetChild(ScriptTransform* self, int32_t index);
    void SetAsFirstSibling(ScriptTransform* self);
    void SetSiblingIndex(ScriptTransform* self, int32_t index);
    bool IsChildOf(ScriptTransform* self, ScriptTransform* parent);
    bool GetHasChanged(ScriptTransform* self);
    void SetHasChanged(ScriptTransform* self, bool value);

    void GetRect(ScriptRectTransform* self, Rect& value);
    void GetAnchorMin(ScriptRectTransform* self, Vector2& value);
    void SetAnchorMin(ScriptRectTransform* self, Vector2& value);
    void GetAnchorMax(ScriptRectTransform* self, Vector2& value);
    void SetAnchorMax(ScriptRectTransform* self, Vector2& value);
    void GetAnchoredPosition(ScriptRectTransform* self, Vector2& value);
    void SetAnchoredPosition(ScriptRectTransform* self, Vector2& value);
    void GetSizeDelta(ScriptRectTransform* self, Vector2& value);
    void SetSizeDelta(ScriptRectTransform* self, Vector2& value);
    void GetPivot(ScriptRectTransform* self, Vector2& value);
    void SetPivot(ScriptRectTransform* self, Vector2& value);

    // Rect transforms call RectTransform.SendReapplyDrivenProperties after their updates.
    void InstallReapplyDrivenPropertiesHook();
}
