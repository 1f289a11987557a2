// The 2D queries: ray casts in the XY plane, point overlaps, and a 3D ray against the colliders
// at their depths.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
    // Answers ray and point queries by letting the library find candidate fixtures, then filtering
    // them by trigger setting, layer and depth in AcceptedCollider. The planar ray casts all pass
    // through RunRaycastQuery, which can add the colliders around the start point by way of
    // OverlapPoint. GetRayIntersection reuses that cast on the ray's XY projection and then checks
    // each candidate where the ray crosses its depth. Ray queries append to the caller's vector,
    // while OverlapPoint replaces its contents. Without a world, each query finds nothing.
    constexpr float kInfiniteDistance = 100000.0f;
    constexpr float kMaxFloat = 3.4028235e38f;
    constexpr float kRayEpsilonSquared = 1.4210855e-14f;

    // Without settings, triggers are hit.
    bool QueriesHitTriggers()
    {
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        return settings == nullptr || settings->GetQueriesHitTriggers();
    }

    bool QueriesStartInColliders()
    {
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        return settings == nullptr || settings->GetQueriesStartInColliders();
    }

    // Infinite limits become the largest finite floats, and reversed limits are swapped, so (5,
    // -5) becomes (-5, 5). GetRayIntersection relies on the swap, because it passes the ray's
    // start and end z in ray order.
    void NormaliseDepths(float& minDepth, float& maxDepth)
    {
        if (minDepth == -std::numeric_limits<float>::infinity())
            minDepth = -kMaxFloat;
        if (maxDepth == std::numeric_limits<float>::infinity())
            maxDepth = kMaxFloat;
        if (!(minDepth < maxDepth))
            std::swap(minDepth, maxDepth);
    }

    // Sensors (unless queries hit triggers), the layer mask and the depth range.
    Collider2D* AcceptedCollider(const b2Fixture* fixture, uint32_t layerMask, float minDepth, float maxDepth)
    {
        if (fixture->IsSensor() && !QueriesHitTriggers())
            return nullptr;
        // The fixture's user data holds its collider. A fixture with none, or whose collider has
        // no game object, is passed over.
        Collider2D* collider = reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
        if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
            return nullptr;
        // The mask has one bit per layer, so layer 8 needs bit 256. Masking with 31 keeps the
        // shift within the 32-bit word.
        if ((layerMask & (1u << (collider->GetGameObject().GetLayer() & 31u))) == 0)
            return nullptr;
        const float depth = collider->GetDepth();
        // Both ends of the range are included, so equal limits still accept a collider at exactly
        // that depth.
        if (depth < minDepth || depth > maxDepth)
            return nullptr;
        return collider;
    }

    // A zero vector stays zero instead of dividing by zero, which turns a ray without direction
    // into a test of its start point.
    Vector2f Normalised(const Vector2f& v)
    {
        const float length = std::sqrt(v.x * v.x + v.y * v.y);
        return length > 0.0f ? Vector2f(v.x / length, v.y / length) : Vector2f(0.0f, 0.0f);
    }

    // Gathers at most one new hit per collider from a ray cast, keeping the nearest, since a
    // collider can own several fixtures and the library reports them one at a time in no fixed
    // order.
    class Raycast2DQuery : public b2RayCastCallback
    {
    public:
        Raycast2DQuery(uint32_t layerMask, float minDepth, float maxDepth, const Vector2f& origin, const Vector2f& end, std::vector<RaycastHit2D>& results)
            : m_LayerMask(layerMask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_Origin(origin), m_End(end), m_Results(results)
        {
        }

        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
        {
            Collider2D* collider = AcceptedCollider(fixture, m_LayerMask, m_MinDepth, m_MaxDepth);
            // Returning -1 tells the library to ignore this fixture and carry on with the ray
            // unchanged.
            if (collider == nullptr)
                return -1.0f;
            const Vector2f p(point.x, point.y);
            const float dx = p.x - m_Origin.x;
            const float dy = p.y - m_Origin.y;
            const float distance = fraction > 0.0f ? std::sqrt(dx * dx + dy * dy) : 0.0f;
            for (RaycastHit2D& hit : m_Results)
            {
                if (hit.collider != collider)
                    continue;
                // A start-inside hit has fraction 0, so a later surface hit on the same collider
                // never replaces it.
                if (fraction < hit.fraction)
                {
                    hit.point = p;
                    hit.normal = Vector2f(normal.x, normal.y);
                    hit.distance = distance;
                    hit.fraction = fraction;
                }
                return 1.0f;
            }
            m_Results.push_back(RaycastHit2D{ p, p, Vector2f(normal.x, normal.y), distance, fraction, collider });
            // Returning 1 leaves the ray at full length. Returning the fraction would clip it and
            // lose the colliders farther away.
            return 1.0f;
        }

        int RunQuery(Physics2DManager& manager, bool startInColliders)
        {
            // The vector may already hold the caller's hits, so the sort and the returned count
            // begin at this index.
            const size_t first = m_Results.size();
            if (startInColliders || QueriesStartInColliders())
            {
                // OverlapPoint clears the vector it is given, so it gets one of its own.
                std::vector<Collider2D*> inside;
                manager.OverlapPoint(m_Origin, m_LayerMask, m_MinDepth, m_MaxDepth, inside);
                // There is no surface to take a normal from at a start inside a collider, so these
                // hits get the direction pointing back along the ray, or zero for a ray without
                // length.
                const Vector2f back = Normalised(Vector2f(m_Origin.x - m_End.x, m_Origin.y - m_End.y));
                for (Collider2D* collider : inside)
                    m_Results.push_back(RaycastHit2D{ m_Origin, m_Origin, back, 0.0f, 0.0f, collider });
            }
            const float dx = m_End.x - m_Origin.x;
            const float dy = m_End.y - m_Origin.y;
            // The library needs a segment with some length, so a very short ray yields only the
            // start-inside hits. Those all have fraction 0 and need no sorting.
            if (dx * dx + dy * dy > kRayEpsilonSquared)
            {
                GetPhysics2DWorld()->RayCast(this, b2Vec2(m_Origin.x, m_Origin.y), b2Vec2(m_End.x, m_End.y));
                std::sort(m_Results.begin() + static_cast<std::ptrdiff_t>(first), m_Results.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
            }
            return static_cast<int>(m_Results.size() - first);
        }

    private:
        uint32_t m_LayerMask;
        float m_MinDepth;
        float m_MaxDepth;
        Vector2f m_Origin;
        Vector2f m_End;
        std::vector<RaycastHit2D>& m_Results;
    };

    // Collects the colliders that contain a point, each once, in ascending order of depth.
    class OverlapPointQuery2D : public b2QueryCallback
    {
    public:
        OverlapPointQuery2D(const Vector2f& point, uint32_t layerMask, float minDepth, float maxDepth, std::vector<Collider2D*>& results)
            : m_Point(point), m_LayerMask(layerMask), m_MinDepth(minDepth), m_MaxDepth(maxDepth), m_Results(results)
        {
        }

        bool ReportFixture(b2Fixture* fixture) override
        {
            Collider2D* collider = AcceptedCollider(fixture, m_LayerMask, m_MinDepth, m_MaxDepth);
            // A collider is listed only after one of its fixtures passes the exact test below, so
            // a miss on one fixture does not stop the others from being tried.
            if (collider == nullptr || std::find(m_Results.begin(), m_Results.end(), collider) != m_Results.end())
                return true;
            // The box query reports fixtures whose bounding boxes overlap, so the shape itself
            // still has to be tested.
            if (fixture->TestPoint(b2Vec2(m_Point.x, m_Point.y)))
                m_Results.push_back(collider);
            return true;
        }

        int RunQuery()
        {
            m_Results.clear();
            b2AABB box;
            box.lowerBound.Set(m_Point.x, m_Point.y);
            // A box with no size is enough, since only the point itself is looked for.
            box.upperBound = box.lowerBound;
            GetPhysics2DWorld()->QueryAABB(this, box);
            std::sort(m_Results.begin(), m_Results.end(), [](const Collider2D* a, const Collider2D* b) { return a->GetDepth() < b->GetDepth(); });
            return static_cast<int>(m_Results.size());
        }

    private:
        Vector2f m_Point;
        uint32_t m_LayerMask;
        float m_MinDepth;
        float m_MaxDepth;
        std::vector<Collider2D*>& m_Results;
    };
}

int Physics2DManager::RunRaycastQuery(const Vector2f& origin, const Vector2f& end, uint32_t layerMask, float minDepth, float maxDepth, bool startInColliders, std::vector<RaycastHit2D>& hits)
{
    if (GetPhysics2DWorld() == nullptr)
        return 0;
    // This works on the by-value copies, so the query below gets ordered limits and the caller's
    // values do not change.
    NormaliseDepths(minDepth, maxDepth);
    Raycast2DQuery query(layerMask, minDepth, maxDepth, origin, end, hits);
    return query.RunQuery(*this, startInColliders);
}

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, uint32_t layerMask, float minDepth, float maxDepth, bool startInColliders, std::vector<RaycastHit2D>& hits)
{
    const Vector2f unit = Normalised(direction);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const float length = infinite ? kInfiniteDistance : distance;
    Vector2f end(origin.x + unit.x * length, origin.y + unit.y * length);
    // A very large or NaN distance can make the end point or the ray's length non-finite. The ray
    // then uses the same 100000 units as an infinite one, but its fractions are not rescaled
    // below.
    if (!std::isfinite(end.x - origin.x) || !std::isfinite(end.y - origin.y) || !std::isfinite(std::hypot(end.x - origin.x, end.y - origin.y)))
        end = Vector2f(origin.x + unit.x * kInfiniteDistance, origin.y + unit.y * kInfiniteDistance);
    const size_t first = hits.size();
    const int count = RunRaycastQuery(origin, end, layerMask, minDepth, maxDepth, startInColliders, hits);
    if (infinite)
    {
        for (size_t i = first; i < hits.size(); ++i)
            hits[i].fraction *= kInfiniteDistance;
    }
    return count;
}

int Physics2DManager::Raycast2D(const Vector2f& origin, const Vector2f& direction, float distance, uint32_t layerMask, float minDepth, float maxDepth, bool startInColliders, RaycastHit2D* hits, int maxHits)
{
    if (maxHits <= 0)
        return 0;
    std::vector<RaycastHit2D> all;
    const int found = RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth, startInColliders, all);
    const int count = std::min(found, maxHits);
    // The hits are already sorted by fraction, so cutting the list at maxHits keeps the nearest
    // ones.
    std::copy(all.begin(), all.begin() + count, hits);
    return count;
}

int Physics2DManager::OverlapPoint(const Vector2f& point, uint32_t layerMask, float minDepth, float maxDepth, std::vector<Collider2D*>& colliders)
{
    if (GetPhysics2DWorld() == nullptr)
    {
        // The output is emptied here as well, so a caller never sees results left over from an
        // earlier query.
        colliders.clear();
        return 0;
    }
    NormaliseDepths(minDepth, maxDepth);
    OverlapPointQuery2D query(point, layerMask, minDepth, maxDepth, colliders);
    return query.RunQuery();
}

int Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask, std::vector<RaycastHit2D>& hits)
{
    const float length3 = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    const Vector3f unit = length3 > 0.0f ? direction / length3 : Vector3f(0.0f, 0.0f, 0.0f);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const float scale = infinite ? 1.0f : 1.0f / distance;
    const float length = infinite ? kInfiniteDistance : distance;
    const Vector3f end = origin + unit * length;
    // A ray that stays at one depth crosses no collider's plane, so it hits nothing. This also
    // covers a zero direction or distance.
    if (std::fabs(origin.z - end.z) <= 0.000001f)
        return 0;
    std::vector<RaycastHit2D> candidates;
    // Start-inside hits are requested because a ray straight along Z has no length in XY, and the
    // overlap at its start is then the only source of candidates.
    if (RunRaycastQuery(Vector2f(origin.x, origin.y), Vector2f(end.x, end.y), layerMask, origin.z, end.z, true, candidates) == 0)
        return 0;
    const bool forward = origin.z < end.z;
    // Candidates are put in the order in which the ray meets their depths: ascending when it
    // travels towards +z, descending otherwise.
    std::sort(candidates.begin(), candidates.end(), [forward](const RaycastHit2D& a, const RaycastHit2D& b) {
        return forward ? a.collider->GetDepth() < b.collider->GetDepth() : a.collider->GetDepth() > b.collider->GetDepth();
    });
    const float sigma = forward ? 1.0f : -1.0f;
    const size_t first = hits.size();
    for (RaycastHit2D& hit : candidates)
    {
        // The plane through the collider's depth, facing along the ray.
        const float denominator = unit.z * sigma;
        if (denominator == 0.0f)
            continue;
        // t is the distance along the ray to the collider's depth. From (0, 0, -8) along (0.6, 0,
        // 0.8), a collider at depth 0 gives t = 8 / 0.8 = 10, and the crossing point is x = 6, y =
        // 0.
        const float t = (hit.collider->GetDepth() - origin.z) * sigma / denominator;
        const Vector2f p(origin.x + unit.x * t, origin.y + unit.y * t);
        // The candidates come from the whole projected segment, so the ray may pass over a
        // collider's outline at some other depth. Only a crossing point inside the collider
        // counts.
        if (!hit.collider->ContainsPoint(p))
            continue;
        hit.point = p;
        hit.distance = t * scale;
        hit.fraction = t * scale;
        hits.push_back(hit);
    }
    return static_cast<int>(hits.size() - first);
}

int Physics2DManager::GetRayIntersectionHits(const Vector3f& origin, const Vector3f& direction, float distance, uint32_t layerMask, RaycastHit2D* hits, int maxHits)
{
    std::vector<RaycastHit2D> all;
    const int found = GetRayIntersection(origin, direction, distance, layerMask, all);
    // A negative maxHits is raised to 0, so the copy below never gets a negative length.
    const int count = std::max(0, std::min(found, maxHits));
    std::copy(all.begin(), all.begin() + count, hits);
    return count;
}
