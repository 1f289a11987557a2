// The raycast module behind the IRaycast slot: the main scene's ray casts for lens flares, the
// camera's ray test and particle world collision. It exists while the physics kit is up.
#pragma once

#include "Runtime/Core/Managers/IRaycast.h"

class PhysicsRaycast final : public IRaycast
{
public:
    // At most this many colliders inside the segments' joint bounds are tested.
    static constexpr uint32_t kMaxGatheredShapes = 256;

    size_t CastSegments(const RaycastSegment* segments, size_t segmentCount, RaycastSegmentHit* hits, size_t hitCapacity,
        uint32_t layerMask, bool staticOnly, int32_t queryTriggerInteraction) override;
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask, int32_t queryTriggerInteraction,
        RaycastHit& hit) override;
    void RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask, int32_t queryTriggerInteraction,
        std::vector<RaycastHit>& out) override;
    GameObject* GetHitGameObject(const RaycastHit& hit) override;
};

// Made and put in the raycast module slot at physics start-up; removed and freed at its clean-up.
void InstallPhysicsRaycast();
void RemovePhysicsRaycast();
