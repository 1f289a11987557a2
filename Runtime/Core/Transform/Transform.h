// The component that places a game object in the scene: local position, rotation and scale
// relative to a parent, the children, a cached local-to-world matrix and change notices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Math/Vector3f.h"

class ClassRegistry;
struct MessageIdentifier;

// What a change notice says changed. 4 and 16 are not used.
enum TransformChangeMask : uint32_t
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kParentChanged = 32,
    // Derived by the system (after loading, or placed from anchors); never turned back into inputs.
    kDerivedChange = 64,
    kSiblingOrderChanged = 128,
    // Added for every child reached through its parent.
    kChangedByParent = 256,
};

enum SetParentOption : uint32_t
{
    kWorldPositionStays = 1,
    kLocalPositionStays = 2,
    kDisableTransformMessage = 8,
};

class Transform : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 4;
    static constexpr const char* kClassName = "Transform";
    static constexpr bool kIsAbstract = false;
    // The ancestor list of the matrix walk stays on the stack.
    static constexpr int kMaxCachedAncestors = 31;

    explicit Transform(MemLabelId label);
    ~Transform() override;

    // Object and component operations.
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int32_t GetClassIDVirtual() const override;
    uint32_t GetSupportedMessages() override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()
    void SupportedMessagesDidChange(uint32_t newMask) override;

    static void RegisterClass(ClassRegistry& registry);

    // Reading.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale() const;
    Vector3f GetLossyScale() const;
    Vector3f GetLocalEulerAngles() const;
    Matrix4x4f GetLocalToWorldMatrix();
    TransformType GetLocalToWorldMatrixInto(Matrix4x4f& out);
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    int32_t GetChildrenCount() const { return static_cast<int32_t>(m_Children.size()); }
    Transform& GetChild(int32_t index) const { return *m_Children[index]; }
    const std::vector<Transform*>& GetChildren() const { return m_Children; }
    Transform* GetParent() const { return m_Father; }
    uint8_t GetLocalScaleClass() const { return m_LocalScaleClass; }
    bool GetHasChanged() const { return m_HasChanged != 0; }
    void SetHasChanged(bool changed) { m_HasChanged = changed ? 1 : 0; }
    bool HasCachedLocalToWorld() const { return m_HasCachedLocalToWorld != 0; }
    uint32_t GetPendingChanges() const { return m_PendingChanges; }

    // Setting; each compares before it writes and notifies only on a change.
    void SetLocalPosition(const Vector3f& position);
    void StoreLocalRotation(const Quaternionf& rotation);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationUnnormalized(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);
    void RotateAround(const Vector3f& worldAxis, float angle);
    void CopyLocalTRS(const Transform& source);

    // For code that writes many transforms and flushes once with SendPendingChanges.
    void SetLocalPositionWithoutNotification(const Vector3f& position);
    void SetLocalRotationWithoutNotification(const Quaternionf& rotation);
    void SetLocalScaleWithoutNotification(const Vector3f& scale);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SendPendingChanges();
    // Animation write-back: stores without comparing and marks the change for SendPendingChanges.
    void WriteLocalPositionDirect(const Vector3f& position);
    void WriteLocalRotationDirect(const Quaternionf& rotation);
    // Also recalculates the scale class.
    void WriteLocalScaleDirect(const Vector3f& scale);
    void MarkPendingChanges(uint8_t changes) { m_PendingChanges |= changes; }

    void SendTransformChanged(uint32_t mask);
    void BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data);
    void InvalidateCachedMatrices();
    void RecalculateScaleClass();

    // Changing the tree's shape.
    bool SetParent(Transform* newParent, uint32_t options = kWorldPositionStays);
    void SetSiblingIndex(int32_t index, bool notify);
    void RemoveFromParent(int32_t mode);
    void RemoveChild(Transform* child);
    std::vector<Transform*>::iterator FindChildEntry(Transform* child);
    bool IsChildOf(const Transform& other) const;
    int32_t GetDepth() const;

    // The one field walk every transfer kind runs.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Lookup by name path ("arm/hand", "../sibling", "/root/child"). Paths often come from scripts
    // or plugins: they are only ever compared, and the nesting they can cause is bounded.
    static Transform* FindByPath(const char* path);
    static Transform* FindRelativeTransformWithPath(Transform& transform, const char* path, bool activeOnly);
    static Transform* MatchRootPath(const char* path, GameObject& gameObject, bool rootsOnly);
    // The names from below ancestor down to transform, joined by "/"; empty for the ancestor itself.
    static std::string CalculateTransformPath(const Transform& transform, const Transform* ancestor);

    // For hierarchy code that relinks directly (merging transforms, loading).
    std::vector<Transform*>& GetChildrenInternal() { return m_Children; }
    void SetParentInternal(Transform* parent) { m_Father = parent; }

    // Visits root and, while visit answers true for a transform, its children, parents before
    // children in order, on a stack of its own rather than the call stack.
    template<class Visit>
    static void WalkSubtree(Transform& root, Visit&& visit);

private:
    // Walks the whole chain without the ancestor list and caches the result on this transform only.
    void CalculateLocalToWorldMatrix(Matrix4x4f& out, TransformType& type);
    void ComputeLocalMatrix(Matrix4x4f& out) const;
    uint32_t CombineTransformType(uint32_t bits) const;
    void SendBeforeParentChangedToHierarchy();
    // Sends this transform its change (its pending changes and the mask `received` from above) and
    // returns the mask its children hear.
    uint32_t SendOwnTransformChange(uint32_t received);

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    uint8_t m_SupportsTransformChanged;
    Matrix4x4f m_CachedLocalToWorld;
    uint8_t m_CachedTransformType;
    uint8_t m_HasCachedLocalToWorld;
    uint8_t m_HasChanged;
    uint8_t m_PendingChanges;
    uint8_t m_LocalScaleClass;
    std::vector<Transform*> m_Children;
    Transform* m_Father;
};

// The object as a transform when its class derives from Transform, else null.
Transform* AsTransform(Object* object);

// The walks down a subtree go on a stack of their own, children in order after their parent as a
// recursion would take them: a hierarchy of any depth is walked without deepening the call stack.
// A transform without children, the common case, is handled without the stack.
template<class Visit>
inline void Transform::WalkSubtree(Transform& root, Visit&& visit)
{
    if (!visit(root) || root.m_Children.empty())
        return;
    std::vector<Transform*> pending(root.m_Children.rbegin(), root.m_Children.rend());
    while (!pending.empty())
    {
        Transform& transform = *pending.back();
        pending.pop_back();
        if (visit(transform))
            pending.insert(pending.end(), transform.m_Children.rbegin(), transform.m_Children.rend());
    }
}
