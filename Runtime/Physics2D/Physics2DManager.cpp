// The 2D world's life and the module object's fixed step and frame update.
#include "Runtime/Physics2D/Physics2DManager.h"

#include <box2d/box2d.h>

#include <cmath>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/ContactListener2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
    // Keeps the single 2D world with its ground body, listener and filter in one heap object
    // behind s_State, and runs the physics step. FixedUpdate saves the previous poses, steps the
    // world, copies the resulting body poses to the transforms, then reports contacts and collects
    // new ones for the next report. Update later moves interpolated bodies between those stored
    // poses without touching the world. The free functions check s_State because it is null before
    // InitializePhysics2D and after CleanupPhysics2D. The manager object lives in the IPhysics2D
    // slot and has its own lifetime, so either can exist without the other.
    struct Physics2DState
    {
        // A copy of the slot's pointer, not an owner. Both InitializePhysics2D and
        // InstallPhysics2DManager set it, so the two may run in either order.
        Physics2DManager* manager = nullptr;
        b2World* world = nullptr;
        b2Body* ground = nullptr;
        // The world keeps raw pointers to the listener and the filter, so both sit beside it in
        // the state and must outlive it.
        CollisionListener2D listener;
        ContactFilter2D filter;
    };
    Physics2DState* s_State = nullptr;

    void CreateWorld(const Vector2f& gravity)
    {
        s_State->world = new b2World(b2Vec2(gravity.x, gravity.y));
        s_State->world->SetContactListener(&s_State->listener);
        s_State->world->SetContactFilter(&s_State->filter);
        // The ground is an ordinary body to the library, so it counts as one in GetBodyCount.
        b2BodyDef ground;
        ground.type = b2_staticBody;
        s_State->ground = s_State->world->CreateBody(&ground);
    }

    void DestroyWorld()
    {
        if (s_State->world == nullptr)
            return;
        // DestroyBody ends the body's touching contacts through the listener, so the records are
        // cleared only after the bodies and the world are gone.
        s_State->world->DestroyBody(s_State->ground);
        delete s_State->world;
        s_State->world = nullptr;
        s_State->ground = nullptr;
        s_State->listener.Clear();
    }

    // The constructor gives this to the ignored-pair table, so that the table identifies colliders
    // by the same ID that GetIgnoreCollision orders a pair by.
    int32_t ColliderInstanceID(const Collider2D* collider)
    {
        return reinterpret_cast<const Object*>(collider)->GetInstanceID();
    }

    Transform& BodyTransform(Rigidbody2D& body)
    {
        return *static_cast<Transform*>(body.GetGameObject().GetTransformPtr());
    }

    bool IsFiniteBits(float value)
    {
        return std::isfinite(value);
    }
}

CollisionListener2D* GetCollisionListener2D()
{
    return s_State != nullptr ? &s_State->listener : nullptr;
}

// A second call leaves the existing world alone. The settings are not read here; their gravity is
// first used when RecreatePhysics2DWorldIfEmpty makes a new world.
void InitializePhysics2D()
{
    if (s_State != nullptr)
        return;
    s_State = new Physics2DState();
    s_State->manager = static_cast<Physics2DManager*>(GetIPhysics2D());
    CreateWorld(Vector2f(0.0f, -9.81f));
}

void CleanupPhysics2D()
{
    if (s_State == nullptr)
        return;
    // The world has to go first, since it still points at the listener and filter inside the
    // state.
    DestroyWorld();
    delete s_State;
    s_State = nullptr;
}

void RecreatePhysics2DWorldAfterUnload()
{
    if (s_State != nullptr)
        RecreatePhysics2DWorldIfEmpty();
}

void Physics2DFixedUpdateCallback()
{
    if (s_State == nullptr)
        return;
    if (IPhysics2D* module = GetIPhysics2D())
        module->FixedUpdate();
}

void Physics2DUpdateCallback()
{
    if (s_State == nullptr)
        return;
    if (IPhysics2D* module = GetIPhysics2D())
        module->Update();
}

void RecreatePhysics2DWorldIfEmpty()
{
    if (s_State == nullptr || s_State->world == nullptr)
        return;
    b2World& world = *s_State->world;
    // The ground accounts for one body, so a single rigid body makes the count 2 and keeps the
    // world. Fixtures or joints on the ground also keep it, because they would be destroyed with
    // it.
    if (world.GetBodyCount() > 1 || world.GetJointCount() != 0 || s_State->ground->GetFixtureList() != nullptr || s_State->ground->GetJointList() != nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // From here the world reference above is dangling, and so is any world or ground pointer a
    // caller kept from before.
    DestroyWorld();
    CreateWorld(settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f));
}

b2World* GetPhysics2DWorld()
{
    return s_State != nullptr ? s_State->world : nullptr;
}

int GetPhysics2DBodyCount()
{
    return s_State != nullptr && s_State->world != nullptr ? s_State->world->GetBodyCount() : 0;
}

b2Body* GetGroundBody2D()
{
    return s_State != nullptr ? s_State->ground : nullptr;
}

Physics2DManager* GetPhysics2DManager()
{
    return static_cast<Physics2DManager*>(GetIPhysics2D());
}

// The rebuild flag starts true so that the first FixedUpdate fills the interpolation list from the
// body lists.
Physics2DManager::Physics2DManager()
    : m_IgnoredPairs(&ColliderInstanceID)
    , m_ColliderMessagesEnabled(true)
    , m_RebuildInterpolationList(true)
    , m_RigidbodyMessagesEnabled(true)
{
}

Physics2DManager::~Physics2DManager() = default;

void Physics2DManager::FixedUpdate()
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;

    // This must run before the step: it saves where each interpolated body was, which Update
    // blends from. A body that has since stopped interpolating has its interpolation reset
    // instead.
    for (ListNode<Rigidbody2DStepRecord>* node = m_InterpolationList.First(); node != m_InterpolationList.End(); node = node->GetNext())
    {
        Rigidbody2D& body = *node->GetData()->owner;
        if (!body.IsBodyActive())
            continue;
        if (body.GetInterpolation() != kInterpolateNone)
            body.StorePreviousPose();
        else
            body.ResetInterpolation(false);
    }

    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    world->Step(dt, settings != nullptr ? settings->GetVelocityIterations() : 8, settings != nullptr ? settings->GetPositionIterations() : 3);

    SetColliderMessagesEnabled(false);
    // The list is emptied before the walk below, which puts back the bodies that still want
    // interpolation.
    if (m_RebuildInterpolationList)
        m_InterpolationList.Clear();
    for (List<Rigidbody2DStepRecord>& list : m_BodyLists)
    {
        for (ListNode<Rigidbody2DStepRecord>* node = list.First(); node != list.End(); node = node->GetNext())
        {
            Rigidbody2DStepRecord& record = *node->GetData();
            Rigidbody2D& rigidbody = *record.owner;
            if (!rigidbody.IsBodyActive())
                continue;
            // Pending velocities are applied after the step and before the sleep test, so sleeping
            // bodies get theirs too.
            rigidbody.ApplyPendingVelocity();
            rigidbody.ApplyPendingAngularVelocity();
            if (m_RebuildInterpolationList && rigidbody.GetInterpolation() != kInterpolateNone)
            {
                record.interpolationNode.RemoveFromList();
                m_InterpolationList.PushBack(record.interpolationNode);
            }
            b2Body* body = rigidbody.GetBody();
            // A sleeping body has not moved, so its transform and stored pose are left as they
            // are.
            if (rigidbody.IsSleeping() || body == nullptr)
                continue;
            b2Vec2 position = body->GetPosition();
            float angle = body->GetAngle();
            if (!IsFiniteBits(position.x) || !IsFiniteBits(position.y) || !IsFiniteBits(angle))
            {
                WarningStringObject(Format("The 2D body of '%s' had a non-finite pose and was reset to the origin", rigidbody.GetGameObject().GetName()), rigidbody.GetInstanceID());
                rigidbody.ResetBodyPose();
                // The local copies still hold the bad values, so the pose is read again after the
                // reset before it reaches the transform.
                position = body->GetPosition();
                angle = body->GetAngle();
            }
            Transform& transform = BodyTransform(rigidbody);
            Vector3f worldPosition;
            Quaternionf worldRotation;
            transform.GetPositionAndRotation(worldPosition, worldRotation);
            // Only x and y come from the body. The transform keeps its own z, and its tilt about X
            // and Y, since the 2D world knows neither.
            worldPosition.x = position.x;
            worldPosition.y = position.y;
            const Quaternionf rotation = ApplyBodyAngleToRotation(worldRotation, angle);
            // Rigid body messages stay enabled during this loop, unlike in Update, so this flag is
            // what marks the write as coming from physics.
            record.writingTransform = true;
            transform.SetPositionAndRotation(worldPosition, rotation);
            // current stays the pose of this step until the next one, while lastWritten follows
            // whatever was last put in the transform, including Update's in-between poses.
            record.current = Rigidbody2DPose{ worldPosition, rotation };
            record.lastWritten = record.current;
            record.writingTransform = false;
        }
    }
    m_RebuildInterpolationList = false;
    SetColliderMessagesEnabled(true);

    // Message handlers may destroy objects while the listener and the passes below still use their
    // colliders, so immediate destruction is held off. The earlier setting is restored rather than
    // simply switched off, in case a caller had already set it.
    const bool disabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    // Reporting follows the write-back, so handlers see transforms that match the step just taken.
    s_State->listener.ReportContacts();
    // The library's step only updates contacts its broad phase found this step; a full pass here
    // puts every begin and end of this step before the next step's report.
    const_cast<b2ContactManager&>(world->GetContactManager()).Collide();
    s_State->listener.SenseTriggersWithoutDynamicBodies(*world, s_State->filter);
    SetDisableImmediateDestruction(disabled);
}

void Physics2DManager::Update()
{
    if (m_InterpolationList.IsEmpty())
        return;
    SetColliderMessagesEnabled(false);
    m_RigidbodyMessagesEnabled = false;
    const TimeManager* time = GetTimeManagerPtr();
    const float fixedStep = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    const float elapsed = time != nullptr ? static_cast<float>(time->GetCurTime() - time->GetFixedTime()) : 0.0f;
    // With a fixed step of 0.02, a last fixed time of 1.00 and a current time of 1.015, elapsed is
    // 0.015 and t is 0.75. The clamp keeps a late frame from running past the current pose.
    float t = fixedStep > 0.0f ? elapsed / fixedStep : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    for (ListNode<Rigidbody2DStepRecord>* node = m_InterpolationList.First(); node != m_InterpolationList.End(); node = node->GetNext())
    {
        Rigidbody2DStepRecord& record = *node->GetData();
        Rigidbody2D& rigidbody = *record.owner;
        if (!rigidbody.IsBodyActive() || rigidbody.GetInterpolation() == kInterpolateNone || !record.previousPoseValid || rigidbody.IsSleeping())
            continue;
        Vector3f position;
        Quaternionf rotation;
        if (rigidbody.GetInterpolation() == kInterpolate)
        {
            // At t = 0.75 this is a quarter of the previous pose and three quarters of the current
            // one, so an interpolated body is drawn up to one step behind the world.
            position = record.previous.position * (1.0f - t) + record.current.position * t;
            rotation = Slerp(record.previous.rotation, record.current.rotation, t);
        }
        else if (rigidbody.GetInterpolation() == kExtrapolate)
        {
            // Extrapolation runs ahead of the last step by the unclamped elapsed time: at 4 units
            // per second and 0.015 seconds, x moves 0.06 past the current pose.
            const Vector2f velocity = rigidbody.GetVelocity();
            position = record.current.position;
            position.x += velocity.x * elapsed;
            position.y += velocity.y * elapsed;
            const float omega = rigidbody.GetAngularVelocity();
            rotation = record.current.rotation;
            if (std::fabs(omega) > 0.000001f)
            {
                Quaternionf spin = AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), omega * elapsed);
                const float length = std::sqrt(spin.x * spin.x + spin.y * spin.y + spin.z * spin.z + spin.w * spin.w);
                if (length < 0.00001f)
                    spin = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
                // The spin multiplies from the left, so it turns about the world Z axis and leaves
                // the tilt alone.
                rotation = spin * record.current.rotation;
            }
        }
        else
            continue;
        Transform& transform = BodyTransform(rigidbody);
        record.writingTransform = true;
        // The depth is read from the live transform, so a z change made since the last fixed step
        // is not overwritten.
        position.z = transform.GetPosition().z;
        transform.SetPositionAndRotation(position, rotation);
        // current is deliberately not updated: each frame starts again from the step's pose, so
        // errors do not build up.
        record.lastWritten = Rigidbody2DPose{ position, rotation };
        record.writingTransform = false;
    }
    m_RigidbodyMessagesEnabled = true;
    SetColliderMessagesEnabled(true);
}

GameObject* Physics2DManager::GetRayHitGameObject(const RaycastHit2D& hit) const
{
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody2D* body = hit.collider->GetAttachedRigidbody())
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

// The hit is left untouched when the result is 0.
int Physics2DManager::Raycast(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask, RaycastHit2D& hit)
{
    return GetRayIntersectionHits(origin, direction, distance, layerMask, &hit, 1);
}

bool Physics2DManager::GetIgnoreCollision(const Collider2D* a, const Collider2D* b)
{
    if (a == b || a == nullptr || b == nullptr)
        return false;
    // A pair is looked up with the lower instance ID first, so IDs 40 and -12 give the key (-12,
    // 40) whichever way round they are passed. Only the entry's presence matters here.
    if (a->GetInstanceID() > b->GetInstanceID())
        std::swap(a, b);
    return m_IgnoredPairs.Find(ColliderPair{ a, b }) != nullptr;
}

void Physics2DManager::SetColliderContactState(const Collider2D& collider, int32_t state)
{
    if (s_State != nullptr)
        s_State->listener.SetColliderContactState(collider, state);
}

Quaternionf ApplyBodyAngleToRotation(const Quaternionf& rotation, float angle)
{
    Quaternionf q = rotation;
    // q and -q are the same rotation. Making w non-negative keeps the twist between -pi and pi.
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    const float twist = 2.0f * std::atan2(q.z, q.w);
    // Only the missing turn is added. A transform already turned 30 degrees about Z with a body
    // angle of 90 degrees has a twist of 0.5236, so it gets 1.0472 more, which is 60 degrees.
    return AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), angle - twist) * q;
}

// A manager already in the slot is kept, so repeated calls are harmless.
void InstallPhysics2DManager()
{
    if (GetIPhysics2D() == nullptr)
        SetIPhysics2D(new Physics2DManager());
    if (s_State != nullptr)
        s_State->manager = GetPhysics2DManager();
}

// The world is left running its own lifetime; with the slot empty, the two callbacks do nothing.
void RemovePhysics2DManager()
{
    delete GetPhysics2DManager();
    SetIPhysics2D(nullptr);
    if (s_State != nullptr)
        s_State->manager = nullptr;
}
