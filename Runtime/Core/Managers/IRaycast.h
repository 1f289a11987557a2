// The scene's ray casts as other engine code reaches them through the raycast module slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"

struct RaycastHit;
class GameObject;

// One segment of a batched cast; the first word is not read.
struct RaycastSegment
{
    uint32_t userWord;
    Vector3f start;
    Vector3f end;
};
static_assert(sizeof(RaycastSegment) == 28, "segments are packed records");

// The nearest hit of one segment.
struct RaycastSegmentHit
{
    int32_t segmentIndex;
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID;
    // The attached rigidbody's instance ID, or the collider's when it has none.
    int32_t bodyInstanceID;
};
static_assert(sizeof(RaycastSegmentHit) == 36, "segment hits are packed records");

class IRaycast
{
public:
    IRaycast() = default;
    IRaycast(const IRaycast&) = delete;
    IRaycast& operator=(const IRaycast&) = delete;
    virtual ~IRaycast() = default;

    // Casts every segment against the colliders in the segments' joint bounds; at most hitCapacity
    // hits are written. Returns how many.
    virtual size_t CastSegments(const RaycastSegment* segments, size_t segmentCount, RaycastSegmentHit* hits, size_t hitCapacity,
        uint32_t layerMask, bool staticOnly, int32_t queryTriggerInteraction) = 0;
    virtual bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask, int32_t queryTriggerInteraction,
        RaycastHit& hit) = 0;
    // Appends every hit to out, unsorted.
    virtual void RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask, int32_t queryTriggerInteraction,
        std::vector<RaycastHit>& out) = 0;
    // The hit collider's rigidbody's game object, else the collider's; null without a collider.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit) = 0;
};
