// Transforms and rect transforms reached from script.
#include "Runtime/ScriptAPI/TransformBindings.h"

#include <bit>

#include "Runtime/Core/Math/EulerAngles.h"
#include "Runtime/Core/Math/LookRotation.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/QuaternionConversion.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"
#include "Runtime/ScriptAPI/ScriptValueLayouts.h"
#include "Runtime/Tarmic/CachedScriptObjects.h"
#include "Runtime/Tarmic/ScriptingInvocation.h"
#include "Runtime/Tarmic/TarmicManager.h"

namespace
{
    // The engine's factors between degrees and radians as floats.
    constexpr float kRadiansToDegrees = 57.295776f;
    constexpr float kDegreesToRadians = 0.017453294f;
    constexpr float kLookAtMinimumDistance = 0.00001f;

    ::Transform& Native(OrvixEngine::Transform* self)
    {
        return *ScriptingObjectToNative<::Transform>(self);
    }

    UI::RectTransform& NativeRect(OrvixEngine::RectTransform* self)
    {
        return *ScriptingObjectToNative<UI::RectTransform>(self);
    }

    OrvixEngine::Transform* ScriptTransformOf(::Transform* transform)
    {
        return static_cast<OrvixEngine::Transform*>(static_cast<TarmicObject*>(GetOrCreateScriptingObject(transform)));
    }

    ::Transform* ParentWithoutConverter(OrvixEngine::Transform* parent)
    {
        return parent != nullptr ? static_cast<::Transform*>(parent->m_CachedPtr) : nullptr;
    }

    inline Vector2f ToEngine2(const OrvixEngine::Vector2& v) { return Vector2f(v.x, v.y); }
    inline OrvixEngine::Vector2 ToScript2(const Vector2f& v) { return OrvixEngine::Vector2::Make(v.x, v.y); }

    void SendReapplyDrivenProperties(UI::RectTransform& rectTransform)
    {
        const TarmicManager* manager = GetScriptingManagerPtr();
        if (manager == nullptr)
            return;
        static const ScriptingMethodPtr send = ScriptingInvocation("OrvixEngine.dll", "OrvixEngine", "RectTransform", "SendReapplyDrivenProperties").m_Method.method;
        if (send == nullptr)
            return;
        ScriptingInvocation invocation(send);
        invocation.m_LogContextInstanceID = rectTransform.GetInstanceID();
        invocation.m_Arguments.AddObject(GetOrCreateScriptingObject(&rectTransform));
        invocation.Invoke();
    }
}

namespace TransformBindings
{
    void GetPosition(ScriptTransform* self, Vector3& value) { value = ToScript(Native(self).GetPosition()); }
    void SetPosition(ScriptTransform* self, Vector3& value) { Native(self).SetPosition(ToEngine(value)); }
    void GetLocalPosition(ScriptTransform* self, Vector3& value) { value = ToScript(Native(self).GetLocalPosition()); }
    void SetLocalPosition(ScriptTransform* self, Vector3& value)
    {
        ::Transform& transform = Native(self);
        const Vector3f& stored = transform.GetLocalPosition();
        if (value.x == stored.x && value.y == stored.y && value.z == stored.z)
            return;
        transform.SetLocalPosition(ToEngine(value));
    }

    void GetLocalEulerAngles(ScriptTransform* self, Vector3& value)
    {
        const Vector3f radians = QuaternionToEuler(NormalizeSafe(Native(self).GetLocalRotation()));
        value = ToScript(radians * kRadiansToDegrees);
    }

    void SetLocalEulerAngles(ScriptTransform* self, Vector3& value)
    {
        ::Transform& transform = Native(self);
        transform.SetLocalRotation(EulerToQuaternion(ToEngine(value) * kDegreesToRadians));
    }

    void GetRotation(ScriptTransform* self, Quaternion& value) { value = ToScript(Native(self).GetRotation()); }
    void SetRotation(ScriptTransform* self, Quaternion& value) { Native(self).SetRotation(ToEngine(value)); }
    void GetLocalRotation(ScriptTransform* self, Quaternion& value) { value = ToScript(Native(self).GetLocalRotation()); }
    void SetLocalRotation(ScriptTransform* self, Quaternion& value) { Native(self).SetLocalRotation(ToEngine(value)); }
    void GetLocalScale(ScriptTransform* self, Vector3& value) { value = ToScript(Native(self).GetLocalScale()); }
    void SetLocalScale(ScriptTransform* self, Vector3& value) { Native(self).SetLocalScale(ToEngine(value)); }

    ScriptTransform* GetParent(ScriptTransform* self)
    {
        ::Transform* parent = Native(self).GetParent();
        return parent != nullptr ? ScriptTransformOf(parent) : nullptr;
    }

    void SetParentInternal(ScriptTransform* self, ScriptTransform* parent)
    {
        Native(self).SetParent(ParentWithoutConverter(parent), kWorldPositionStays);
    }

    void SetParent(ScriptTransform* self, ScriptTransform* parent, bool worldPositionStays)
    {
        Native(self).SetParent(ParentWithoutConverter(parent), worldPositionStays ? kWorldPositionStays : kLocalPositionStays);
    }

    void GetWorldToLocalMatrix(ScriptTransform* self, Matrix4x4& value) { value = ToScript(Native(self).GetWorldToLocalMatrix()); }

    void RotateAroundInternal(ScriptTransform* self, Vector3& axis, float radians) { Native(self).RotateAround(ToEngine(axis), radians); }

    void LookAt(ScriptTransform* self, Vector3& worldPosition, Vector3& worldUp)
    {
        ::Transform& transform = Native(self);
        Vector3f forward = ToEngine(worldPosition) - transform.GetPosition();
        Quaternionf rotation = Quaternionf::Identity();
        if (LookRotationToQuaternion(forward, ToEngine(worldUp), rotation))
        {
            transform.SetRotation(rotation);
            return;
        }
        const float length = Magnitude(forward);
        if (length <= kLookAtMinimumDistance)
            return;
        forward = forward / length;
        Matrix3x3f fromTo;
        fromTo.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), forward);
        transform.SetRotation(MatrixToQuaternion(fromTo));
    }

    Vector3 TransformDirection(ScriptTransform* self, Vector3& direction) { return ToScript(Native(self).TransformDirection(ToEngine(direction))); }
    Vector3 TransformPoint(ScriptTransform* self, Vector3& position) { return ToScript(Native(self).TransformPoint(ToEngine(position))); }
    Vector3 InverseTransformPoint(ScriptTransform* self, Vector3& position)
    {
        return ToScript(Native(self).InverseTransformPoint(ToEngine(position)));
    }

    int32_t GetChildCount(ScriptTransform* self) { return Native(self).GetChildrenCount(); }

    ScriptTransform* GetChild(ScriptTransform* self, int32_t index)
    {
        ::Transform& transform = Native(self);
        if (index < 0 || index >= transform.GetChildrenCount())
            RaiseOrvixException("Transform child out of bounds");
        return ScriptTransformOf(&transform.GetChild(index));
    }

    void SetAsFirstSibling(ScriptTransform* self) { Native(self).SetSiblingIndex(0, true); }
    void SetSiblingIndex(ScriptTransform* self, int32_t index) { Native(self).SetSiblingIndex(index, true); }

    bool IsChildOf(ScriptTransform* self, ScriptTransform* parent)
    {
        ::Transform& transform = Native(self);
        return transform.IsChildOf(Native(parent));
    }

    bool GetHasChanged(ScriptTransform* self) { return Native(self).GetHasChanged(); }
    void SetHasChanged(ScriptTransform* self, bool value) { Native(self).SetHasChanged(value); }

    void GetRect(ScriptRectTransform* self, Rect& value)
    {
        const Rectf rect = NativeRect(self).GetRect();
        value.m_XMin = rect.x;
        value.m_YMin = rect.y;
        value.m_Width = rect.width;
        value.m_Height = rect.height;
    }

    void GetAnchorMin(ScriptRectTransform* self, Vector2& value) { value = ToScript2(NativeRect(self).GetAnchorMin()); }
    void SetAnchorMin(ScriptRectTransform* self, Vector2& value) { NativeRect(self).SetAnchorMin(ToEngine2(value)); }
    void GetAnchorMax(ScriptRectTransform* self, Vector2& value) { value = ToScript2(NativeRect(self).GetAnchorMax()); }
    void SetAnchorMax(ScriptRectTransform* self, Vector2& value) { NativeRect(self).SetAnchorMax(ToEngine2(value)); }
    void GetAnchoredPosition(ScriptRectTransform* self, Vector2& value) { value = ToScript2(NativeRect(self).GetAnchoredPosition()); }
    void SetAnchoredPosition(ScriptRectTransform* self, Vector2& value) { NativeRect(self).SetAnchoredPosition(ToEngine2(value)); }
    void GetSizeDelta(ScriptRectTransform* self, Vector2& value) { value = ToScript2(NativeRect(self).GetSizeDelta()); }
    void SetSizeDelta(ScriptRectTransform* self, Vector2& value) { NativeRect(self).SetSizeDelta(ToEngine2(value)); }
    void GetPivot(ScriptRectTransform* self, Vector2& value) { value = ToScript2(NativeRect(self).GetPivot()); }
    void SetPivot(ScriptRectTransform* self, Vector2& value) { NativeRect(self).SetPivot(ToEngine2(value)); }

    void InstallReapplyDrivenPropertiesHook()
    {
        UI::RectTransform::SetUpdatedHook(&SendReapplyDrivenProperties);
    }
}
