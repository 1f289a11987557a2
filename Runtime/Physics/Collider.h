// The component that owns one kit shape: it picks the actor (the nearest active rigidbody up the
// hierarchy, else a static actor of its own), keeps the shape's flags, material and filter data in
// step with its settings, layer and message interest, and rebuilds the shape when the hierarchy
// changes.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Physics/PhysicsManager.h"

class Rigidbody;
class Transform;

// Shape flags: simulation, scene query, trigger, visualization.
enum : uint32_t
{
    kShapeFlagsNew = PhysicsKit::eSIMULATION_SHAPE | PhysicsKit::eSCENE_QUERY_SHAPE | PhysicsKit::eVISUALIZATION,
};

// Simulation filter word 2.
enum : uint32_t
{
    kFilterStaticActor = 1,
    kFilterDynamicActor = 2,
    kFilterContinuousStatic = 4,
    kFilterContinuousDynamic = 8,
    kFilterCollisionsDisabled = 0x10,
};

// Report flags of filter word 0 (after the layer byte) from a supported-messages mask.
uint32_t ContactReportFlags(uint32_t supportedMessages);

class Collider : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 56;
    static constexpr const char* kClassName = "Collider";
    static constexpr bool kIsAbstract = true;

    explicit Collider(MemLabelId label);
    ~Collider() override;

    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int32_t GetClassIDVirtual() const override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(DeactivateOperation operation) override;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The operations subclasses supply or refine.
    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsTrigger() const { return true; }
    // Builds the geometry and calls CreateWithGeometry.
    virtual void Create(Rigidbody* ignoreRigidbody) = 0;
    virtual void ScaleChanged() = 0;
    // The unscaled world matrix of the shape's frame.
    virtual Matrix4x4f GetWorldMatrix() const;
    virtual void TransformChanged(int32_t mask);
    virtual void SetStaticPose();

    // Settings.
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    // Unsupported classes log the refusal but keep the reference.
    void SetMaterial(int32_t materialInstanceID);
    int32_t GetMaterialInstanceID() const { return m_Material.instanceID; }
    float GetContactOffset() const { return m_ContactOffset; }

    PhysicsKit::Shape* GetShape() const { return m_Shape; }
    // The 32-bit name of the shape in filter word 1; 0 without a shape.
    uint32_t GetFilterHandle() const { return m_Handle; }
    Rigidbody* GetRigidbody() const;
    AABB GetBounds() const;
    // A unit-direction ray against this collider's shape alone, unfiltered.
    bool Raycast(const Vector3f& origin, const Vector3f& direction, struct RaycastHit& hit, float maxDistance) const;

    // Life of the shape.
    void DestroyShape();
    void Recreate();
    PhysicsKit::Shape* CreateIfNeeded();
    void CreateIfActive(Rigidbody* ignoreRigidbody);
    void ForceRecreate();
    void UpdateLayer();
    void UpdateDisabledFlag(bool disabled);
    void NotifyRigidbodyMassChanged();

    // The active rigidbody of this object, else the nearest one up the hierarchy that is active.
    Rigidbody* FindNewAttachedRigidbody(Rigidbody* ignoreRigidbody) const;
    // This collider's frame relative to the rigidbody's transform, without scale; false (logged)
    // when a value is not finite.
    bool GetRelativeMatrix(const Transform& rigidbodyTransform, Matrix4x4f& out) const;

    // Mutual and kept sorted; emptied on deactivation.
    void IgnoreCollision(Collider& other, bool ignore);
    bool IsIgnoring(const Collider& other) const;

    // The collider a filter handle names, or null once its shape is gone.
    static Collider* FromFilterHandle(uint32_t handle);
    static void InitializeClass();

protected:
    Transform& GetTransformRef() const;
    Matrix4x4f GetWorldMatrixWithOffset(const Vector3f& offset) const;
    void SetStaticPoseWithOffset(const Vector3f& offset);
    void CreateWithGeometry(const PhysicsKit::Geometry& geometry, Rigidbody* ignoreRigidbody);

private:
    void CreateShape(const PhysicsKit::Geometry& geometry, PhysicsKit::RigidActor& actor, int32_t collisionDetection, bool disabled);
    uint32_t ComputeShapeFlags(uint32_t flags) const;
    void ApplyMaterialToShape();
    void ForgetIgnoredColliders();

    PhysicMaterialReference m_Material;
    PhysicsKit::Shape* m_Shape;
    uint32_t m_Handle;
    bool m_IsTrigger;
    bool m_Enabled;
    std::vector<Collider*> m_IgnoredColliders;
    float m_ContactOffset;
};
