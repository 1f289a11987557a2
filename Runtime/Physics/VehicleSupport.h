// The machinery that drives wheeled vehicles: the registry of kit vehicles with their wheel
// results, the dirty set that stamps a vehicle's index into its shapes' query filter data, the
// suspension rays' buffers and batch query, the tire friction table, and the wheel collider's
// offsets and sprung masses. No component of this build registers a vehicle: every step runs
// over an empty registry.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKitPeriphery.h"
#include "Runtime/Physics/Collider.h"

class Rigidbody;

// The wheel of a vehicle as a collider: its facts are what the offsets and sprung masses read.
// Its shape answers queries only, so the wheel rests on its suspension and not on a sphere.
class WheelCollider : public Collider
{
public:
    typedef Collider Super;
    explicit WheelCollider(MemLabelId label) : Collider(label) {}

    // A wheel collider going away is no vehicle's wheel any more.
    void CleanupBeforeDestroy() override;
    void Create(Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override { Recreate(); }
    Matrix4x4f GetWorldMatrix() const override { return GetWorldMatrixWithOffset(m_Center); }
    void SetStaticPose() override { SetStaticPoseWithOffset(m_Center); }

    Vector3f m_Center{ 0.0f, 0.0f, 0.0f };
    float m_Radius = 0.5f;
    float m_SuspensionDistance = 0.3f;
    float m_ForceAppPointDistance = 0.0f;
    // 0..1 along the suspension's travel.
    float m_SuspensionTargetPosition = 0.5f;
    // The wheel's index in its vehicle's simulation data.
    int32_t m_WheelIndex = -1;
};

// The module's vehicle resources, made with the main scene and released with it.
void CreateVehicleResources(PhysicsKit::Scene& scene);
void ReleaseVehicleResources();
// At shut-down, the containers' storage too.
void FreeVehicleContainers();

// Appends a vehicle on the body's actor with a wheel result per wheel at the same index and
// raises the rays needed; sets the body's vehicle and index and marks it dirty. The registry
// takes ownership. Returns the index, or -1 without resources.
int32_t RegisterVehicle(Rigidbody& body, PhysicsKit::VehicleWheels& vehicle);
// The body's actor is going: its vehicle is released and its registry slot stays empty, so
// no update reaches a released actor.
void ForgetVehicleOfBody(Rigidbody& body);
// Registered vehicles, empty slots included.
uint32_t GetRegisteredVehicleCount();
PhysicsKit::VehicleWheelQueryResult* GetVehicleWheelResults(int32_t index);
uint32_t GetVehicleRaycastCapacity();
// Bits the dirty set has room for; it grows with the registry.
uint32_t GetVehicleDirtyBitCapacity();

// Queues the vehicle for the next update's filter-data stamp when it is not queued already.
void MarkVehicleDirty(int32_t index);
// A shape about to go: wheels standing on it are in the air until the next update.
void ForgetVehicleWheelShape(const PhysicsKit::Shape* shape);
PhysicsKit::QueryHitType VehicleRaycastPreFilter(PhysicsKit::FilterData queryData, PhysicsKit::FilterData shapeData, const void* constantBlock, uint32_t constantBlockSize, uint32_t& hitFlags);
// The wheel's centre and force points on its body's vehicle from its size, scale and target.
void SetupVehicleWheelOffsets(WheelCollider& wheel);
