// The 2D rigid body as the module uses it: the fields the fixed step and the frame update read
// and write, the pending velocities, the interpolation record, and the mass override with the
// joints that freeze X and Y. The class owns one library body; its user data is the component.
#pragma once

#include <cstdint>

#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/IntrusiveList.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

class b2Body;
class b2Joint;
class Rigidbody2D;

struct Rigidbody2DPose
{
    Vector3f position;
    Quaternionf rotation;
};

// Links into the manager's body lists and interpolation list, and the poses of one body.
struct Rigidbody2DStepRecord
{
    ListNode<Rigidbody2DStepRecord> bodyNode;
    ListNode<Rigidbody2DStepRecord> interpolationNode;
    Rigidbody2D* owner = nullptr;
    Rigidbody2DPose previous;
    Rigidbody2DPose lastWritten;
    Rigidbody2DPose current;
    Vector2f pendingVelocity;
    float pendingAngularVelocity = 0.0f;
    bool writingTransform = false;
    bool previousPoseValid = false;
    bool velocityPending = false;
    bool angularVelocityPending = false;
};

enum Rigidbody2DConstraints : int32_t
{
    kFreeze2DPositionX = 0x1,
    kFreeze2DPositionY = 0x2,
    kFreeze2DRotation = 0x4,
};

enum Rigidbody2DInterpolation : uint8_t
{
    kInterpolateNone = 0,
    kInterpolate = 1,
    kExtrapolate = 2,
};

// Body types as the library numbers them.
enum Rigidbody2DBodyType : int32_t
{
    kBody2DStatic = 0,
    kBody2DKinematic = 1,
    kBody2DDynamic = 2,
};

class Rigidbody2D : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 50;
    static constexpr const char* kClassName = "Rigidbody2D";
    static constexpr bool kIsAbstract = false;

    explicit Rigidbody2D(MemLabelId label);
    ~Rigidbody2D() override;
    int32_t GetClassIDVirtual() const override;
    void CleanupBeforeDestroy() override;

    // The library body at the transform's pose, linked into body list 0 (and the interpolation
    // list while interpolation is on). A body that exists is left as it is.
    void CreateBody(Rigidbody2DBodyType type);
    void DestroyBody();
    b2Body* GetBody() const { return m_Body; }
    // The body's mass, rotational inertia about its centre and angle; 0 without a body.
    float GetBodyMass() const;
    float GetBodyInertia() const;
    float GetBodyAngle() const;

    bool IsBodyActive() const;
    bool IsSleeping() const;
    Vector2f GetVelocity() const;
    float GetAngularVelocity() const;
    // Set at the next fixed step, after the world step.
    void SetVelocity(const Vector2f& velocity);
    void SetAngularVelocity(float radiansPerSecond);
    void ApplyPendingVelocity();
    void ApplyPendingAngularVelocity();
    void StorePreviousPose();
    void ResetInterpolation(bool copyLastWritten);
    void ResetBodyPose();
    // Joint components are not part of this build: a body's joints are left as they are.
    void RecreateJoints() {}
    // Destroys the freeze joints and, unless only destroying, makes the ones the constraints ask.
    void RebuildConstraints(bool destroyOnly);
    // The engine's mass computation in place of the library's, after every call that reset it.
    void ResetMassData();

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    void SetLinearDrag(float drag) { m_LinearDrag = drag; }
    void SetAngularDrag(float drag) { m_AngularDrag = drag; }
    int32_t GetConstraints() const { return m_Constraints; }
    void SetConstraints(int32_t constraints);
    uint8_t GetInterpolation() const { return m_Interpolation; }
    void SetInterpolation(uint8_t mode);
    void SetCentreOfMass(const Vector2f& centre) { m_CentreOfMass = centre; m_CentreOfMassOverridden = true; ResetMassData(); }
    void SetInertia(float inertia) { m_Inertia = inertia; m_InertiaOverridden = true; ResetMassData(); }
    bool HasFreezeJoint(int axis) const { return (axis == 0 ? m_XJoint : m_YJoint) != nullptr; }

    Rigidbody2DStepRecord& GetStepRecord() { return m_Step; }

private:
    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    int32_t m_Constraints;
    uint8_t m_Interpolation;
    bool m_CentreOfMassOverridden;
    bool m_InertiaOverridden;
    Vector2f m_CentreOfMass;
    float m_Inertia;
    b2Body* m_Body;
    b2Joint* m_XJoint;
    b2Joint* m_YJoint;
    Rigidbody2DStepRecord m_Step;
};
