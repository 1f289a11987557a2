// The one 2D world of the process, its static ground body and the module object in the
// IPhysics2D slot that steps it from the player loop.
#pragma once

#include "Runtime/Core/Managers/IPhysics2D.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"

class b2World;
class b2Body;

class Physics2DManager : public IPhysics2D
{
public:
    Physics2DManager() = default;
    ~Physics2DManager() override = default;

    // Steps the world with the settings' iterations, then re-evaluates every contact with
    // immediate destruction disabled, so one step's contact changes reach the next step's report.
    void FixedUpdate() override;
    void Update() override;
};

// Creates the world with gravity (0, -9.81), its ground body and the two player-loop hooks.
void InitializePhysics2D();
void CleanupPhysics2D();
// After an unload: a world left with only its bare ground body is made anew with the settings'
// gravity.
void RecreatePhysics2DWorldIfEmpty();

b2World* GetPhysics2DWorld();
b2Body* GetGroundBody2D();
Physics2DManager* GetPhysics2DManager();

// The module's start-up installs a manager in the slot; its clean-up removes and deletes it.
void InstallPhysics2DManager();
void RemovePhysics2DManager();

// The rotation a body's angle gives a transform whose world rotation is q: the twist about the
// world Z axis (2*atan2(z, w) of q with w >= 0) becomes the angle, tilts about X and Y stay.
Quaternionf ApplyBodyAngleToRotation(const Quaternionf& q, float angle);
