// The 2D rigid body's module operations and the mass override.
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"

// Ties one Box2D body to the component's fields. CreateBody builds it at the transform's pose and
// links the step record into the manager's list; the mass, constraint and override setters store a
// field and rerun ResetMassData, which replaces the library's mass data and then rebuilds the
// freeze joints. Velocity writes wait in the step record until the ApplyPending calls, while the
// getters already return the waiting value. Fields can be set without a body, since CreateBody
// reads them later.
Rigidbody2D::Rigidbody2D(MemLabelId label)
    : Component(label)
    , m_Mass(1.0f)
    , m_LinearDrag(0.0f)
    , m_AngularDrag(0.05f)
    , m_Constraints(0)
    , m_Interpolation(kInterpolateNone)
    , m_CentreOfMassOverridden(false)
    , m_InertiaOverridden(false)
    , m_Inertia(0.0f)
    , m_Body(nullptr)
    , m_XJoint(nullptr)
    , m_YJoint(nullptr)
{
    // The nodes hold the address of the record inside this object, so the component must stay at
    // one address while it is linked. A list walker gets back to the component through owner.
    m_Step.owner = this;
    m_Step.bodyNode.SetData(&m_Step);
    m_Step.interpolationNode.SetData(&m_Step);
}

Rigidbody2D::~Rigidbody2D() = default;

int32_t Rigidbody2D::GetClassIDVirtual() const
{
    return kClassID;
}

void Rigidbody2D::CleanupBeforeDestroy()
{
    // The destructor releases nothing itself, so the body, its freeze joints and the list links
    // have to go here.
    DestroyBody();
    Super::CleanupBeforeDestroy();
}

void Rigidbody2D::CreateBody(Rigidbody2DBodyType type)
{
    b2World* world = GetPhysics2DWorld();
    Physics2DManager* manager = GetPhysics2DManager();
    if (m_Body != nullptr || world == nullptr || manager == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Transform& transform = *static_cast<Transform*>(GetGameObject().GetTransformPtr());
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    b2BodyDef def;
    def.type = static_cast<b2BodyType>(type);
    def.position.Set(position.x, position.y);
    Quaternionf q = rotation;
    // q and -q are the same rotation; keeping w at 0 or above holds the angle within -pi to pi. A
    // turn of 270 degrees about z has z = 0.707 and w = -0.707; flipped, atan2 gives -45 degrees
    // and the angle is -90.
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    def.angle = 2.0f * std::atan2(q.z, q.w);
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.fixedRotation = (m_Constraints & kFreeze2DRotation) != 0;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Body = world->CreateBody(&def);
    m_Step.current = Rigidbody2DPose{ position, rotation };
    m_Step.lastWritten = m_Step.current;
    m_Step.previous = m_Step.current;
    manager->GetBodyList(0).PushBack(m_Step.bodyNode);
    manager->RequestInterpolationRebuild();
    // Needs m_Body set, and also makes the freeze joints. With no fixtures yet, a dynamic body
    // that may rotate gets inertia 1 unless it is overridden.
    ResetMassData();
}

void Rigidbody2D::DestroyBody()
{
    // Unlinked before the null check, so the record leaves the lists even when there is no body.
    m_Step.bodyNode.RemoveFromList();
    m_Step.interpolationNode.RemoveFromList();
    if (m_Body == nullptr)
        return;
    // Colliders on this body lose their fixtures first, so their pairs are forgotten.
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr;)
    {
        Collider2D* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        fixture = fixture->GetNext();
        if (collider != nullptr)
        {
            // A collider may own several fixtures, so the next pointer taken above may be gone
            // after this call; the walk restarts from the head. It ends only because each call
            // removes that collider's fixtures from the body.
            collider->DestroyFixtures(false);
            fixture = m_Body->GetFixtureList();
        }
    }
    // Box2D destroys a body's joints along with it, which would leave m_XJoint and m_YJoint
    // dangling, so they are destroyed and cleared first.
    RebuildConstraints(true);
    if (b2World* world = GetPhysics2DWorld())
        world->DestroyBody(m_Body);
    m_Body = nullptr;
}

float Rigidbody2D::GetBodyMass() const
{
    return m_Body != nullptr ? m_Body->GetMass() : 0.0f;
}

float Rigidbody2D::GetBodyInertia() const
{
    if (m_Body == nullptr)
        return 0.0f;
    // Box2D reports inertia about the body origin; the parallel axis term moves it to the centre
    // of mass. With inertia 26, mass 2 and centre (3, 0), the result is 26 - 2 * 9 = 8.
    const b2Vec2 centre = m_Body->GetLocalCenter();
    return m_Body->GetInertia() - m_Body->GetMass() * b2Dot(centre, centre);
}

float Rigidbody2D::GetBodyAngle() const
{
    return m_Body != nullptr ? m_Body->GetAngle() : 0.0f;
}

bool Rigidbody2D::IsBodyActive() const
{
    return m_Body != nullptr && m_Body->IsEnabled();
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Step.velocityPending)
        return m_Step.pendingVelocity;
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    const b2Vec2 v = m_Body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Step.angularVelocityPending)
        return m_Step.pendingAngularVelocity;
    return m_Body != nullptr ? m_Body->GetAngularVelocity() : 0.0f;
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    // Repeated calls before the next apply overwrite each other, so the last one wins.
    m_Step.pendingVelocity = velocity;
    m_Step.velocityPending = true;
}

void Rigidbody2D::SetAngularVelocity(float radiansPerSecond)
{
    m_Step.pendingAngularVelocity = radiansPerSecond;
    m_Step.angularVelocityPending = true;
}

void Rigidbody2D::ApplyPendingVelocity()
{
    if (!m_Step.velocityPending)
        return;
    // Cleared before the body check, so a velocity queued without a body is dropped here and not
    // kept for a later body.
    m_Step.velocityPending = false;
    if (m_Body == nullptr)
        return;
    if (m_Body->GetType() != b2_staticBody)
    {
        const Vector2f v = m_Step.pendingVelocity;
        if (v.x != 0.0f || v.y != 0.0f)
            m_Body->SetAwake(true);
        m_Body->SetLinearVelocity(b2Vec2(v.x, v.y));
    }
    // SetLinearDrag only stores its field; on an existing body the new drag arrives here, together
    // with a queued velocity.
    m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::ApplyPendingAngularVelocity()
{
    if (!m_Step.angularVelocityPending)
        return;
    m_Step.angularVelocityPending = false;
    if (m_Body == nullptr)
        return;
    // Fixed rotation only removes the inertia; Box2D would still turn the body by an angular
    // velocity set on it, so the value is discarded.
    if (m_Body->GetType() != b2_staticBody && !m_Body->IsFixedRotation())
    {
        if (m_Step.pendingAngularVelocity != 0.0f)
            m_Body->SetAwake(true);
        m_Body->SetAngularVelocity(m_Step.pendingAngularVelocity);
    }
    m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::StorePreviousPose()
{
    m_Step.previous = m_Step.current;
    m_Step.previousPoseValid = true;
}

void Rigidbody2D::ResetInterpolation(bool copyLastWritten)
{
    m_Step.previousPoseValid = false;
    if (copyLastWritten)
    {
        m_Step.current = m_Step.lastWritten;
        m_Step.previous = m_Step.lastWritten;
    }
}

void Rigidbody2D::ResetBodyPose()
{
    if (m_Body == nullptr)
        return;
    // Only the library body moves: the step record's poses and any queued velocities stay as they
    // were.
    m_Body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        if (!m_Body->IsFixedRotation())
            m_Body->SetAngularVelocity(0.0f);
    }
    RecreateJoints();
}

void Rigidbody2D::SetMass(float mass)
{
    // The field keeps the raw value: after SetMass(-5), GetMass returns -5 while a dynamic body
    // gets mass 1.
    m_Mass = mass;
    ResetMassData();
}

void Rigidbody2D::SetConstraints(int32_t constraints)
{
    m_Constraints = constraints;
    ResetMassData();
}

void Rigidbody2D::SetInterpolation(uint8_t mode)
{
    m_Interpolation = mode;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RequestInterpolationRebuild();
}

void Rigidbody2D::ResetMassData()
{
    if (m_Body == nullptr)
        return;
    // The library's own reset (fixed rotation changes run it) comes first; the engine's values
    // replace it.
    m_Body->SetFixedRotation((m_Constraints & kFreeze2DRotation) != 0);
    if (m_Body->GetType() != b2_dynamicBody)
    {
        RebuildConstraints(false);
        return;
    }
    float m0 = 0.0f;
    float i0 = 0.0f;
    b2Vec2 centre(0.0f, 0.0f);
    for (const b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        const Collider2D* collider = reinterpret_cast<const Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
        if (fixture->GetDensity() == 0.0f || (collider != nullptr && collider->IsExcludedFromMass()))
            continue;
        b2MassData data;
        fixture->GetShape()->ComputeMass(&data, fixture->GetDensity());
        m0 += data.mass;
        // Centres are summed weighted by mass and divided after the loop: mass 1 at x = 0 and mass
        // 3 at x = 4 give 12 / 4 = 3.
        centre += data.mass * data.center;
        i0 += data.I;
    }
    if (m0 > 0.0f)
        centre *= 1.0f / m0;
    else
        m0 = 1.0f;

    // The library's guards stay: a mass of 0 or less is 1, an inertia of 0 or less gives no
    // rotation (inertia and its inverse 0).
    const float mass = m_Mass > 0.0f && std::isfinite(m_Mass) ? m_Mass : 1.0f;
    float inertia = 0.0f;
    if (!m_Body->IsFixedRotation())
    {
        // The fixtures' inertia is moved from the origin to their centre, then scaled to the
        // wanted mass. With i0 = 52, m0 = 4, centre (3, 0) and mass 2, that is (52 - 36) * 2 / 4 =
        // 8.
        if (i0 > 0.0f)
            inertia = m_InertiaOverridden ? m_Inertia : (i0 - m0 * b2Dot(centre, centre)) * mass / m0;
        else
            inertia = m_InertiaOverridden ? m_Inertia : 1.0f;
    }
    if (!(inertia > 0.0f) || !std::isfinite(inertia))
        inertia = 0.0f;
    // Replaced only after the inertia is computed, because the step above needs the fixtures' own
    // centre. An override moves the centre but leaves the inertia about it unchanged.
    if (m_CentreOfMassOverridden)
        centre.Set(m_CentreOfMass.x, m_CentreOfMass.y);

    b2MassData data;
    data.mass = mass;
    data.center = centre;
    // The library takes the inertia about the body origin.
    data.I = inertia > 0.0f ? inertia + mass * b2Dot(centre, centre) : 0.0f;
    m_Body->SetMassData(&data);
    // Must follow SetMassData, since the joints are anchored at the body's world centre, which
    // that call can move.
    RebuildConstraints(false);
}

void Rigidbody2D::RebuildConstraints(bool destroyOnly)
{
    if (m_Body == nullptr)
        return;
    b2World* world = m_Body->GetWorld();
    for (b2Joint** joint : { &m_XJoint, &m_YJoint })
    {
        if (*joint != nullptr)
            world->DestroyJoint(*joint);
        *joint = nullptr;
    }
    if (destroyOnly || m_Body->GetType() != b2_dynamicBody)
        return;
    b2Body* ground = GetGroundBody2D();
    if (ground == nullptr)
        return;
    for (int axis = 0; axis < 2; ++axis)
    {
        if ((m_Constraints & (axis == 0 ? kFreeze2DPositionX : kFreeze2DPositionY)) == 0)
            continue;
        b2WheelJointDef def;
        // The axis is the direction left free: freezing X slides along (0, 1), freezing Y along
        // (1, 0). It belongs to the ground body, so it keeps its world direction while the body
        // turns, and each rebuild freezes the position held at that moment.
        def.Initialize(ground, m_Body, m_Body->GetWorldCenter(), axis == 0 ? b2Vec2(0.0f, 1.0f) : b2Vec2(1.0f, 0.0f));
        // Without this, Box2D would filter out contacts between the body and fixtures on the
        // ground body.
        def.collideConnected = true;
        def.enableMotor = false;
        def.maxMotorTorque = 0.0f;
        def.motorSpeed = 0.0f;
        // No spring: the joint holds the body on its axis rigidly.
        def.stiffness = 0.0f;
        def.damping = 0.0f;
        (axis == 0 ? m_XJoint : m_YJoint) = world->CreateJoint(&def);
    }
}
