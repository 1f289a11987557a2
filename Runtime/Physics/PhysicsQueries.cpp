// Scene queries of the main scene with the engine's filter, and a ray against one collider.
#include <limits>

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/KitMath.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
    // Rays use both filter stages. OverlapSphere builds its own flags without the post-filter,
    // because that stage judges by distance along a ray.
    constexpr uint32_t kAllQueryFlags = PhysicsKit::eQUERY_STATIC | PhysicsKit::eQUERY_DYNAMIC | PhysicsKit::eQUERY_PREFILTER | PhysicsKit::eQUERY_POSTFILTER;

    // Callers may pass infinity for an unlimited ray; the kit gets the largest finite float
    // instead. Other values pass through unchanged.
    float FiniteDistance(float distance)
    {
        return distance == std::numeric_limits<float>::infinity() ? std::numeric_limits<float>::max() : distance;
    }

    // Turns the touches the kit delivers into engine hits. The buffer's size, not its capacity, is
    // what the kit may fill, so the vector has to be sized before the query. Both vectors are only
    // referenced and must outlive the callback.
    class RaycastAllCallback : public PhysicsKit::HitCallback
    {
    public:
        RaycastAllCallback(std::vector<PhysicsKit::QueryHit>& buffer, std::vector<RaycastHit>& results)
            : HitCallback(buffer.data(), static_cast<uint32_t>(buffer.size())), m_Results(results)
        {
        }
        // Appends instead of replacing, because a query with more touches than the buffer holds
        // delivers them in several batches. Returning true asks for the next batch.
        bool processTouches(const PhysicsKit::QueryHit* hits, uint32_t count) override
        {
            m_Results.reserve(m_Results.size() + count);
            for (uint32_t i = 0; i < count; ++i)
            {
                RaycastHit hit;
                ConvertRaycastHit(hits[i], hit);
                hit.u = hits[i].u;
                hit.v = hits[i].v;
                m_Results.push_back(hit);
            }
            return true;
        }

    private:
        std::vector<RaycastHit>& m_Results;
    };

    // Works like RaycastAllCallback but keeps only the collider stored in each shape's user data.
    // Nothing removes duplicates here.
    class OverlapCallback : public PhysicsKit::HitCallback
    {
    public:
        OverlapCallback(std::vector<PhysicsKit::QueryHit>& buffer, std::vector<Collider*>& results)
            : HitCallback(buffer.data(), static_cast<uint32_t>(buffer.size())), m_Results(results)
        {
        }
        bool processTouches(const PhysicsKit::QueryHit* hits, uint32_t count) override
        {
            m_Results.reserve(m_Results.size() + count);
            for (uint32_t i = 0; i < count; ++i)
                m_Results.push_back(static_cast<Collider*>(hits[i].shape->userData));
            return true;
        }

    private:
        std::vector<Collider*>& m_Results;
    };
}

// An explicit collide or ignore wins. Any other value falls back to the manager's setting, and
// without a manager triggers are hit.
bool QueriesHitTriggers(int32_t interaction)
{
    if (interaction == kQueryTriggerCollide)
        return true;
    if (interaction == kQueryTriggerIgnore)
        return false;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager == nullptr || manager->GetQueriesHitTriggers();
}

// Rejects a shape at the first test that fails: the ignored actor, triggers, switched-off bodies,
// ignored pairs, then the layer mask. What passes gets the hit type the filter was made with, so
// the same filter serves blocking and touching queries.
PhysicsKit::QueryHitType CastFilter::preFilter(const PhysicsKit::FilterData& filterData, const PhysicsKit::Shape& shape, const PhysicsKit::RigidActor& actor)
{
    if (&actor == m_Ignore)
        return PhysicsKit::QueryHitType::eNONE;
    if ((shape.getFlags() & PhysicsKit::eTRIGGER_SHAPE) != 0 && !m_HitTriggers)
        return PhysicsKit::QueryHitType::eNONE;
    // The actor's user data is null when no rigidbody is behind it; such actors skip this test.
    if (const Rigidbody* body = static_cast<const Rigidbody*>(actor.userData))
        if (!body->GetDetectCollisions())
            return PhysicsKit::QueryHitType::eNONE;
    const PhysicsKit::FilterData shapeData = shape.getQueryFilterData();
    if (IsCollisionPairIgnored(filterData, shapeData))
        return PhysicsKit::QueryHitType::eNONE;
    // The layer is in the low 8 bits and could read up to 255, so it is checked before the shift,
    // which is undefined from 32 on. Layer 5 tests bit 0x20 of the mask.
    const uint32_t layer = shapeData.word0 & 0xFFu;
    return layer < 32 && (m_LayerMask & (1u << layer)) != 0 ? m_HitType : PhysicsKit::QueryHitType::eNONE;
}

PhysicsKit::QueryHitType CastFilter::postFilter(const PhysicsKit::FilterData&, const PhysicsKit::QueryHit& hit)
{
    // A ray that starts inside a shape does not report it.
    return hit.distance > 0.0f ? m_HitType : PhysicsKit::QueryHitType::eNONE;
}

// Fills every field, with u and v at zero; callers that have barycentric values copy them
// afterwards. The face index counts only for triangle meshes, other shapes get 0xFFFFFFFF.
void ConvertRaycastHit(const PhysicsKit::QueryHit& hit, RaycastHit& out)
{
    out.collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
    out.point = FromKit(hit.position);
    out.normal = FromKit(hit.normal);
    out.faceID = hit.shape != nullptr && hit.shape->getGeometryType() == PhysicsKit::GeometryType::eTRIANGLEMESH ? hit.faceIndex : 0xFFFFFFFFu;
    out.distance = hit.distance;
    out.u = 0.0f;
    out.v = 0.0f;
}

// Asks for blocking hits, so one hit at most comes back. `hit` is written only when the result is
// true.
bool PhysicsManager::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit, uint32_t layerMask, int32_t interaction)
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(PhysicsKit::QueryHitType::eBLOCK, nullptr, layerMask, QueriesHitTriggers(interaction));
    PhysicsKit::SingleHitCallback buffer;
    scene->raycast(ToKit(origin), ToKit(direction), FiniteDistance(maxDistance), buffer, kAllQueryFlags, PhysicsKit::FilterData(), &filter);
    if (!buffer.hasBlock || buffer.block.shape == nullptr)
        return false;
    ConvertRaycastHit(buffer.block, hit);
    hit.u = buffer.block.u;
    hit.v = buffer.block.v;
    return true;
}

// Returns the manager's own vector, which the next call clears and refills; copy it to keep the
// hits. They stay in the order the kit delivered them, with no sorting by distance here. Without a
// scene the result is empty, not the previous one.
const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t layerMask, int32_t interaction)
{
    m_RaycastHits.clear();
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return m_RaycastHits;
    CastFilter filter(PhysicsKit::QueryHitType::eTOUCH, nullptr, layerMask, QueriesHitTriggers(interaction));
    RaycastAllCallback callback(m_RaycastTouches, m_RaycastHits);
    scene->raycast(ToKit(origin), ToKit(direction), FiniteDistance(maxDistance), callback, kAllQueryFlags, PhysicsKit::FilterData(), &filter);
    return m_RaycastHits;
}

// Shares the rules of RaycastAll: the returned vector belongs to the manager and lasts until the
// next call. The colliders in it are plain pointers and are not owned.
const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& centre, float radius, uint32_t layerMask, int32_t interaction)
{
    m_OverlapColliders.clear();
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return m_OverlapColliders;
    CastFilter filter(PhysicsKit::QueryHitType::eTOUCH, nullptr, layerMask, QueriesHitTriggers(interaction));
    OverlapCallback callback(m_OverlapTouches, m_OverlapColliders);
    PhysicsKit::Transform pose;
    pose.p = ToKit(centre);
    scene->overlap(PhysicsKit::Geometry::Sphere(radius), pose, callback, PhysicsKit::eQUERY_STATIC | PhysicsKit::eQUERY_DYNAMIC | PhysicsKit::eQUERY_PREFILTER, PhysicsKit::FilterData(), &filter);
    return m_OverlapColliders;
}

// Tests this one shape directly, without the scene or CastFilter, so layers, trigger settings and
// ignored pairs play no part. A collider without a shape is never hit.
bool Collider::Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit, float maxDistance) const
{
    if (m_Shape == nullptr)
        return false;
    // The shape's pose is relative to its actor; the product of the two puts it in world space,
    // where the ray is given.
    const PhysicsKit::Transform pose = KitPoseProduct(m_Shape->getActor()->getGlobalPose(), m_Shape->getLocalPose());
    PhysicsKit::QueryHit kitHit;
    if (PhysicsKit::RaycastShape(ToKit(origin), ToKit(direction), *m_Shape, pose, FiniteDistance(maxDistance), kitHit) == 0)
        return false;
    ConvertRaycastHit(kitHit, hit);
    hit.u = kitHit.u;
    hit.v = kitHit.v;
    return true;
}
