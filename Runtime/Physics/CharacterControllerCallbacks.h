// The character controller manager bound to the main scene, and the two callbacks a component
// that moves controllers would hand the kit: the controller-pair filter and the hit report. No
// component of this build makes controllers; the manager is kept all the same.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKitPeriphery.h"

class Object;

// A manager for the main scene; called by start-up once the scene exists.
void CreateControllerManager();
// With a manager: it goes and one for the current main scene takes its place. Without one,
// nothing (before start-up no manager is made).
void RecreateControllerManager();
void ReleaseControllerManager();
PhysicsKit::ControllerManager* GetControllerManager();

// A controller's user data is the engine component that owns it; its game object gives the layer.
class ControllerFilterCallback : public PhysicsKit::ControllerFilterCallback
{
public:
    bool filter(const PhysicsKit::Controller& a, const PhysicsKit::Controller& b) override;
};

// One hit of a moving controller: eleven words where pointers are 32 bits (44 bytes); the first,
// the object touched, is pointer-sized, so the record is 48 bytes on 64-bit builds.
struct ControllerHitRecord
{
    // The touched collider, or the user data of the touched controller.
    Object* other;
    float point[3];
    float normal[3];
    float direction[3];
    float length;
};
static_assert(sizeof(ControllerHitRecord) == 40 + sizeof(void*), "ControllerHitRecord keeps the 32-bit word layout");

// Records hits only for game objects that handle "OnControllerColliderHit"; obstacles never.
class ControllerHitReport : public PhysicsKit::UserControllerHitReport
{
public:
    void onShapeHit(const PhysicsKit::ControllerShapeHit& hit) override;
    void onControllerHit(const PhysicsKit::ControllersHit& hit) override;
    void onObstacleHit(const PhysicsKit::ControllerObstacleHit& hit) override;
    void AddHit(const PhysicsKit::ControllerHit& hit, Object* other);
    // Nothing in this build reads or empties them.
    const std::vector<ControllerHitRecord>& GetHits() const { return m_Hits; }

private:
    std::vector<ControllerHitRecord> m_Hits;
};

// The single instances, alive from process start to exit.
ControllerFilterCallback& GetControllerFilterCallback();
ControllerHitReport& GetControllerHitReport();
