// Batched segment casts over the colliders the segments' joint bounds gather, and the single and
// all-hit rays of the physics manager.
#include "Runtime/Physics/PhysicsRaycast.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
    // A segment along an axis has bounds of no thickness in the other two. This small margin gives
    // them some near the origin and lets shapes that just touch count.
    constexpr float kBoundsInflation = 1e-5f;
    constexpr float kMinSegmentLength = 1e-6f;

    struct Bounds
    {
        Vector3f min;
        Vector3f max;

        void Inflate(float amount)
        {
            min = min - Vector3f(amount, amount, amount);
            max = max + Vector3f(amount, amount, amount);
        }
        // Boxes overlap only if their ranges meet on all three axes. The comparisons include
        // equality, so boxes sharing just a face still touch.
        bool Touches(const Bounds& other) const
        {
            return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y && max.y >= other.min.y && min.z <= other.max.z && max.z >= other.min.z;
        }
    };

    // Sorts the end points per axis, since a segment may run either way: from x = 3 to x = 1 gives
    // min 1 and max 3.
    Bounds SegmentBounds(const RaycastSegment& segment)
    {
        Bounds b;
        b.min = Vector3f(std::min(segment.start.x, segment.end.x), std::min(segment.start.y, segment.end.y), std::min(segment.start.z, segment.end.z));
        b.max = Vector3f(std::max(segment.start.x, segment.end.x), std::max(segment.start.y, segment.end.y), std::max(segment.start.z, segment.end.z));
        return b;
    }

    // Reads the first segment without a check, so the count must be at least 1; CastSegments
    // returns earlier for an empty batch.
    Bounds SegmentsBounds(const RaycastSegment* segments, size_t count)
    {
        Bounds all = SegmentBounds(segments[0]);
        for (size_t i = 1; i < count; ++i)
        {
            const Bounds b = SegmentBounds(segments[i]);
            all.min = Vector3f(std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y), std::min(all.min.z, b.min.z));
            all.max = Vector3f(std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y), std::max(all.max.z, b.max.z));
        }
        return all;
    }

    // Keeps the first buffer of touches: the kit hands it over once it is full (the query then
    // stops) or at the end, always from the buffer's start.
    class GatherCallback : public PhysicsKit::HitCallback
    {
    public:
        GatherCallback(PhysicsKit::QueryHit* buffer, uint32_t capacity) : HitCallback(buffer, capacity) {}
        bool processTouches(const PhysicsKit::QueryHit*, uint32_t count) override
        {
            gathered = count;
            // Returning false ends the query, so the single buffer is never overwritten by a
            // second batch while it is being read.
            return false;
        }
        uint32_t gathered = 0;
    };

    // Maps null to 0, so a result can name no collider without a separate flag.
    int32_t InstanceIDOf(const Object* object)
    {
        return object != nullptr ? object->GetInstanceID() : 0;
    }
}

// Casts many segments with a single scene query. One box around the whole batch gathers candidate
// shapes, then each segment is tested against those alone and yields its nearest hit or nothing.
// Segments far apart make a large box, and at most kMaxGatheredShapes shapes are considered for
// the batch.
size_t PhysicsRaycast::CastSegments(const RaycastSegment* segments, size_t segmentCount, RaycastSegmentHit* hits, size_t hitCapacity,
    uint32_t layerMask, bool staticOnly, int32_t queryTriggerInteraction)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr || segments == nullptr || segmentCount == 0 || hits == nullptr || hitCapacity == 0)
        return 0;

    Bounds all = SegmentsBounds(segments, segmentCount);
    all.Inflate(kBoundsInflation);
    const Vector3f centre = (all.min + all.max) * 0.5f;
    const Vector3f halfExtents = (all.max - all.min) * 0.5f;
    // One infinite or NaN coordinate can spoil the joint box, and the whole batch then gives no
    // hits. The check comes before the allocations, so there is nothing to free.
    if (!IsFinite(centre) || !IsFinite(halfExtents))
        return 0;

    PhysicsKit::QueryHit* gathered = static_cast<PhysicsKit::QueryHit*>(ORVIX_MALLOC(kMemTempAlloc, sizeof(PhysicsKit::QueryHit) * kMaxGatheredShapes));
    Bounds* shapeBounds = static_cast<Bounds*>(ORVIX_MALLOC(kMemTempAlloc, sizeof(Bounds) * kMaxGatheredShapes));
    if (gathered == nullptr || shapeBounds == nullptr)
    {
        ORVIX_FREE(kMemTempAlloc, gathered);
        ORVIX_FREE(kMemTempAlloc, shapeBounds);
        return 0;
    }
    // The memory is raw, so each entry is constructed before the kit writes into it.
    for (uint32_t i = 0; i < kMaxGatheredShapes; ++i)
        new (&gathered[i]) PhysicsKit::QueryHit();

    // Dynamic shapes are left out at the query itself when only static ones are wanted. The
    // pre-filter applies the layer mask and the other tests of CastFilter.
    const uint32_t flags = (staticOnly ? PhysicsKit::eQUERY_STATIC : PhysicsKit::eQUERY_STATIC | PhysicsKit::eQUERY_DYNAMIC) | PhysicsKit::eQUERY_PREFILTER;
    CastFilter filter(PhysicsKit::QueryHitType::eTOUCH, nullptr, layerMask, QueriesHitTriggers(queryTriggerInteraction));
    GatherCallback gather(gathered, kMaxGatheredShapes);
    PhysicsKit::Transform boxPose;
    boxPose.p = ToKit(centre);
    scene->overlap(PhysicsKit::Geometry::Box(ToKit(halfExtents)), boxPose, gather, flags, PhysicsKit::FilterData(), &filter);
    const uint32_t shapeCount = std::min(gather.gathered, kMaxGatheredShapes);

    // Poses, bounds and gathered hits share one index. Working them out once per shape spares
    // doing it again for every segment.
    PhysicsKit::Transform poses[kMaxGatheredShapes];
    for (uint32_t s = 0; s < shapeCount; ++s)
    {
        const PhysicsKit::Shape& shape = *gathered[s].shape;
        poses[s] = KitPoseProduct(gathered[s].actor->getGlobalPose(), shape.getLocalPose());
        PhysicsKit::Vec3 low, high;
        PhysicsKit::GetWorldBounds(shape.getGeometry(), poses[s], 1.0f, low, high);
        shapeBounds[s].min = FromKit(low);
        shapeBounds[s].max = FromKit(high);
    }

    size_t written = 0;
    // Stops when the output is full, leaving later segments uncast. Hits are packed in segment
    // order, so the caller matches them by segmentIndex and not by position: if only segments 0
    // and 3 hit, they fill slots 0 and 1.
    for (size_t i = 0; i < segmentCount && written < hitCapacity; ++i)
    {
        const RaycastSegment& segment = segments[i];
        Bounds bounds = SegmentBounds(segment);
        bounds.Inflate(kBoundsInflation);
        bool touches = false;
        for (uint32_t s = 0; s < shapeCount && !touches; ++s)
            touches = bounds.Touches(shapeBounds[s]);
        const Vector3f delta = segment.end - segment.start;
        const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
        // Skips segments near no gathered shape and those too short to give a direction, which
        // also keeps the division below away from zero. Written as a negated comparison, the test
        // rejects a NaN length too.
        if (!touches || !(length > kMinSegmentLength))
            continue;
        const Vector3f direction = delta * (1.0f / length);

        bool found = false;
        float nearest = 0.0f;
        PhysicsKit::QueryHit best;
        for (uint32_t s = 0; s < shapeCount; ++s)
        {
            const PhysicsKit::Shape& shape = *gathered[s].shape;
            // Triggers are passed over here even if the filter let them be gathered, so a segment
            // never reports one.
            if (!bounds.Touches(shapeBounds[s]) || (shape.getFlags() & PhysicsKit::eTRIGGER_SHAPE) != 0)
                continue;
            PhysicsKit::QueryHit hit;
            if (PhysicsKit::RaycastShape(ToKit(segment.start), ToKit(direction), shape, poses[s], length, hit) == 0)
                continue;
            const Vector3f offset = FromKit(hit.position) - segment.start;
            // Squared distances order the same way as real ones, so no root is needed: hits 2 and
            // 3 units away compare as 4 and 9. On a tie the shape gathered first stays.
            const float distance = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
            if (!found || distance < nearest)
            {
                found = true;
                nearest = distance;
                best = hit;
                // The collider lookup below reads best.shape, so it is taken from the gathered
                // entry this hit belongs to.
                best.shape = gathered[s].shape;
            }
        }
        if (!found)
            continue;
        const Collider* collider = static_cast<const Collider*>(best.shape->userData);
        const Rigidbody* body = collider != nullptr ? collider->GetRigidbody() : nullptr;
        RaycastSegmentHit& out = hits[written++];
        out.segmentIndex = static_cast<int32_t>(i);
        out.point = FromKit(best.position);
        out.normal = FromKit(best.normal);
        out.colliderInstanceID = InstanceIDOf(collider);
        // A collider without a rigidbody reports its own ID as the body, so both IDs are then
        // equal.
        out.bodyInstanceID = body != nullptr ? InstanceIDOf(body) : InstanceIDOf(collider);
    }
    ORVIX_FREE(kMemTempAlloc, gathered);
    ORVIX_FREE(kMemTempAlloc, shapeBounds);
    return written;
}

// Without a manager this is a miss, and `hit` keeps its old contents on every miss.
bool PhysicsRaycast::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask, int32_t queryTriggerInteraction,
    RaycastHit& hit)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->Raycast(origin, direction, maxDistance, hit, layerMask, queryTriggerInteraction);
}

void PhysicsRaycast::RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask, int32_t queryTriggerInteraction,
    std::vector<RaycastHit>& out)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    const std::vector<RaycastHit>& found = manager->RaycastAll(origin, direction, maxDistance, layerMask, queryTriggerInteraction);
    // Hits are appended to what `out` already holds. They are copied because the manager reuses
    // its vector for the next query.
    out.reserve(out.size() + found.size());
    out.insert(out.end(), found.begin(), found.end());
}

GameObject* PhysicsRaycast::GetHitGameObject(const RaycastHit& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    // A collider that belongs to a rigidbody answers with the body's object, which may differ from
    // the collider's own.
    if (const Rigidbody* body = hit.collider->GetRigidbody())
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

namespace
{
    PhysicsRaycast* s_Raycast = nullptr;
}

// Calling it again reuses the same object and only sets the slot anew.
void InstallPhysicsRaycast()
{
    if (s_Raycast == nullptr)
        s_Raycast = ORVIX_NEW(PhysicsRaycast, kMemPhysics)();
    SetRaycastModule(s_Raycast);
}

void RemovePhysicsRaycast()
{
    // The slot is cleared only if it still holds this module, and before the delete, so it never
    // points at freed memory. Resetting s_Raycast lets a later install make a new one.
    if (GetRaycastModule() == s_Raycast)
        SetRaycastModule(nullptr);
    ORVIX_DELETE(s_Raycast, kMemPhysics);
    s_Raycast = nullptr;
}
