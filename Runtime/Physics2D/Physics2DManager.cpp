// The 2D world's life and the module object's fixed step.
#include "Runtime/Physics2D/Physics2DManager.h"

#include <box2d/box2d.h>

#include <cmath>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Callbacks/EngineCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
    struct Physics2DState
    {
        Physics2DManager* manager = nullptr;
        b2World* world = nullptr;
        b2Body* ground = nullptr;
    };
    Physics2DState* s_State = nullptr;

    void CreateWorld(const Vector2f& gravity)
    {
        s_State->world = new b2World(b2Vec2(gravity.x, gravity.y));
        b2BodyDef ground;
        ground.type = b2_staticBody;
        s_State->ground = s_State->world->CreateBody(&ground);
    }

    void DestroyWorld()
    {
        if (s_State->world == nullptr)
            return;
        s_State->world->DestroyBody(s_State->ground);
        delete s_State->world;
        s_State->world = nullptr;
        s_State->ground = nullptr;
    }

    void Physics2DFixedUpdateCallback()
    {
        if (IPhysics2D* module = GetIPhysics2D())
            module->FixedUpdate();
    }

    void Physics2DUpdateCallback()
    {
        if (IPhysics2D* module = GetIPhysics2D())
            module->Update();
    }
}

void InitializePhysics2D()
{
    if (s_State != nullptr)
        return;
    s_State = new Physics2DState();
    s_State->manager = static_cast<Physics2DManager*>(GetIPhysics2D());
    CreateWorld(Vector2f(0.0f, -9.81f));
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.Physics2DUpdate = &Physics2DUpdateCallback;
    hooks.Physics2DFixedUpdate = &Physics2DFixedUpdateCallback;
    EngineCallbacks::Get().unloadPreviousLevel.Register(&RecreatePhysics2DWorldIfEmpty);
}

void CleanupPhysics2D()
{
    if (s_State == nullptr)
        return;
    EngineCallbacks::Get().unloadPreviousLevel.Unregister(&RecreatePhysics2DWorldIfEmpty);
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.Physics2DUpdate = nullptr;
    hooks.Physics2DFixedUpdate = nullptr;
    DestroyWorld();
    delete s_State;
    s_State = nullptr;
}

void RecreatePhysics2DWorldIfEmpty()
{
    if (s_State == nullptr || s_State->world == nullptr)
        return;
    b2World& world = *s_State->world;
    if (world.GetBodyCount() > 1 || world.GetJointCount() != 0 || s_State->ground->GetFixtureList() != nullptr || s_State->ground->GetJointList() != nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    DestroyWorld();
    CreateWorld(settings != nullptr ? settings->GetGravity() : Vector2f(0.0f, -9.81f));
}

b2World* GetPhysics2DWorld()
{
    return s_State != nullptr ? s_State->world : nullptr;
}

b2Body* GetGroundBody2D()
{
    return s_State != nullptr ? s_State->ground : nullptr;
}

Physics2DManager* GetPhysics2DManager()
{
    return static_cast<Physics2DManager*>(GetIPhysics2D());
}

void Physics2DManager::FixedUpdate()
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const int32_t velocityIterations = settings != nullptr ? settings->GetVelocityIterations() : 8;
    const int32_t positionIterations = settings != nullptr ? settings->GetPositionIterations() : 3;
    const TimeManager* time = GetTimeManagerPtr();
    world->Step(time != nullptr ? time->GetFixedDeltaTime() : 0.02f, velocityIterations, positionIterations);

    const bool disabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    // The library's step only updates contacts found by its broad phase; a full pass here puts
    // every begin and end of this step before the next step's report.
    const_cast<b2ContactManager&>(world->GetContactManager()).Collide();
    SetDisableImmediateDestruction(disabled);
}

void Physics2DManager::Update()
{
}

Quaternionf ApplyBodyAngleToRotation(const Quaternionf& rotation, float angle)
{
    Quaternionf q = rotation;
    if (q.w < 0.0f)
        q = Quaternionf(-q.x, -q.y, -q.z, -q.w);
    const float twist = 2.0f * std::atan2(q.z, q.w);
    return AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), angle - twist) * q;
}

void InstallPhysics2DManager()
{
    if (GetIPhysics2D() == nullptr)
        SetIPhysics2D(new Physics2DManager());
    if (s_State != nullptr)
        s_State->manager = GetPhysics2DManager();
}

void RemovePhysics2DManager()
{
    delete GetPhysics2DManager();
    SetIPhysics2D(nullptr);
    if (s_State != nullptr)
        s_State->manager = nullptr;
}
