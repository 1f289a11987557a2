// The component that makes a game object and the colliders below it move under the simulation:
// one rigid dynamic actor, the stored body settings pushed into it, and the pose kept in step with
// the transform both ways.
#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/PhysicsKitPeriphery.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/RootMotionData.h"
#include "Runtime/Core/GameObject/IntrusiveList.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

class Rigidbody;
class Transform;

// Frozen axes of m_Constraints.
enum RigidbodyConstraints : int32_t
{
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
};

// What the pose blender of the fixed step keeps per interpolating body.
struct RigidbodyInterpolationInfo
{
    ListNode<RigidbodyInterpolationInfo> node{ this };
    Vector3f position{ 0.0f, 0.0f, 0.0f };
    Quaternionf rotation = Quaternionf::Identity();
    Rigidbody* body = nullptr;
    // Set when the body teleports, so blending restarts from the new pose.
    int32_t disabled = 1;
};

// An engine force mode turned into the kit's, with the force it passes.
void ConvertForceMode(float mass, int32_t mode, Vector3f& force, PhysicsKit::ForceMode& kitMode);
// Finite and of length 1 within 0.01.
bool IsUnitQuaternion(const Quaternionf& q);

class Rigidbody : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 54;
    static constexpr const char* kClassName = "Rigidbody";
    static constexpr bool kIsAbstract = false;

    enum : uint32_t { kTransformDriven = 1 };

    explicit Rigidbody(MemLabelId label);
    ~Rigidbody() override;

    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int32_t GetClassIDVirtual() const override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(DeactivateOperation operation) override;
    ORVIX_DECLARE_OBJECT_TRANSFERS()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static void InitializeClass();

    // The actor's life.
    void Create(bool addToScene);
    void ReleaseActor(bool detachColliders);
    PhysicsKit::RigidDynamic* GetActor() const { return m_Actor; }
    bool IsInScene() const { return m_InScene; }

    // Properties. Every setter stores the field; the actor follows when there is one. Non-finite
    // values are refused with a logged error.
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetDrag(float drag);
    float GetDrag() const { return m_Drag; }
    void SetAngularDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetUseGravity(bool useGravity);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetConstraints(int32_t constraints);
    int32_t GetConstraints() const { return m_Constraints; }
    void SetCollisionDetectionMode(int32_t mode);
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetInterpolation(uint8_t interpolation);
    uint8_t GetInterpolation() const { return m_Interpolate; }
    bool GetImplicitMassDistribution() const { return m_ImplicitMassDistribution; }
    uint32_t GetBodyFlags() const { return m_BodyFlags; }

    void SetCenterOfMass(const Vector3f& position);
    Vector3f GetCenterOfMass() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    void SetInertiaTensor(const Vector3f& tensor);
    Vector3f GetInertiaTensor() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    void AddForce(const Vector3f& force, int32_t mode);
    void WakeUpIfDynamic();

    void UpdateMassDistribution();
    void ApplyConstraints();
    void TransformChanged(int32_t mask);
    void ApplyRootMotion(RootMotionData& motion);

    // The kit vehicle whose actor is this body's, and its registry index (-1: none). Only the
    // vehicle registry sets them.
    void SetKitVehicle(PhysicsKit::VehicleWheels* vehicle, int32_t index);
    PhysicsKit::VehicleWheels* GetKitVehicle() const { return m_KitVehicle; }
    int32_t GetVehicleIndex() const { return m_VehicleIndex; }
    // A collider put a shape on the body: a vehicle's shapes get its index stamped again.
    void NotifyVehicleShapesChanged();
    // Every enabled wheel's sprung mass from the mass split about the centre of mass.
    void UpdateVehicleSprungMasses(PhysicsKit::VehicleWheels& vehicle, float mass);

    RigidbodyInterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo; }
    ListNode<Rigidbody>& GetDepthListNode() { return m_DepthNode; }

private:
    Transform& GetTransformRef() const;
    void SetKinematicTargetPosition(const Vector3f& position);
    void SetKinematicTargetRotation(const Quaternionf& rotation);
    void SyncPoseFromTransform();
    void UpdateDepthList();
    void UpdateInterpolationRecord();
    void RebuildAttachedColliders();
    void ApplySettings();
    void BroadcastForceRecreateCollider();
    bool RefuseNonFinite(bool finite, const char* what) const;

    ListNode<Rigidbody> m_DepthNode;
    PhysicsKit::RigidDynamic* m_Actor;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_InScene;
    bool m_ImplicitMassDistribution;
    bool m_UseGravity;
    bool m_IsKinematic;
    int32_t m_Constraints;
    int32_t m_CollisionDetection;
    int32_t m_AppliedCollisionDetection;
    bool m_DetectCollisions;
    bool m_AppliedDetectCollisions;
    uint8_t m_Interpolate;
    uint32_t m_BodyFlags;
    RigidbodyInterpolationInfo* m_InterpolationInfo;
    PhysicsKit::VehicleWheels* m_KitVehicle;
    int32_t m_VehicleIndex;
};
