// The collision module: the frame's planes, each step's detection against the planes or the world's
// colliders (segment casts and the plane cache), and the response with its kills, collision
// sub-emitters and events.
#include "Runtime/Particles/Modules/CollisionModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/Managers/IRaycast.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"

CollisionModule::CollisionModule()
    : ParticleSystemModule(false)
    , type(0)
    , dampen(0.0f)
    , bounce(1.0f)
    , energyLossOnCollision(0.0f)
    , minKillSpeed(0.0f)
    , particleRadius(0.01f)
    , quality(0)
    , voxelSize(0.5f)
    , collisionMessages(false)
{
}

void CollisionModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    context.ReplaceNonFinite(dampen, 0.0f, "collision dampen");
    context.ReplaceNonFinite(bounce, 1.0f, "collision bounce");
    context.ReplaceNonFinite(energyLossOnCollision, 0.0f, "collision energy loss");
    context.ReplaceNonFinite(particleRadius, 0.01f, "collision particle radius");
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    bounce = std::clamp(bounce, 0.0f, 2.0f);
    energyLossOnCollision = std::clamp(energyLossOnCollision, 0.0f, 1.0f);
    particleRadius = std::max(particleRadius, 0.01f);
}

namespace
{
    // The 3x3 part of m applied to a direction.
    Vector3f TransformNormal(const Matrix4x4f& m, const Vector3f& n) { return m.MultiplyVector3(n); }

    // A plane through point q with normal n, both taken through m (a direction by its 3x3 part) and
    // normalised; false when the normal vanishes.
    bool TransformPlane(const Matrix4x4f& m, const Vector3f& n, const Vector3f& q, Vector3f& outNormal, float& outW)
    {
        const Vector3f tn = TransformNormal(m, n);
        const float length = Magnitude(tn);
        if (!(length > 0.0f) || !std::isfinite(length))
            return false;
        outNormal = tn / length;
        outW = -Dot(outNormal, m.MultiplyPoint3(q));
        return true;
    }
}

void CollisionModule::PreparePlanes(const ParticleSystemReadOnlyState& settings, ParticleSystemState& state) const
{
    ReleasePlanes(state);
    Transform* found[kMaxPlanes];
    int32_t count = 0;
    for (int i = 0; i < kMaxPlanes; ++i)
    {
        if (Transform* transform = planes[i].Dereference())
            found[count++] = transform;
    }
    if (count == 0)
        return;
    float* out = static_cast<float*>(ORVIX_MALLOC_ALIGNED(kMemParticles, sizeof(float) * 4 * size_t(count), 16));
    int32_t stored = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Vector3f position;
        Quaternionf rotation;
        found[i]->GetPositionAndRotation(position, rotation);
        Vector3f n = RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f));
        if (settings.moveWithTransform)
        {
            n = TransformNormal(state.worldToLocal, n);
            position = state.worldToLocal.MultiplyPoint3(position);
        }
        const float length = Magnitude(n);
        if (!(length > 0.0f) || !std::isfinite(length))
            continue;
        n = n / length;
        float* plane = out + 4 * stored++;
        plane[0] = n.x;
        plane[1] = n.y;
        plane[2] = n.z;
        plane[3] = -Dot(n, position);
    }
    state.collisionPlanes = out;
    state.collisionPlaneCount = stored;
}

void CollisionModule::ReleasePlanes(ParticleSystemState& state)
{
    if (state.collisionPlanes != nullptr)
        ORVIX_FREE(kMemParticles, const_cast<float*>(state.collisionPlanes));
    state.collisionPlanes = nullptr;
    state.collisionPlaneCount = 0;
}

void CollisionModule::Update(ParticleSystem& system, size_t from, float dt)
{
    ParticleSystemParticles& ps = system.GetParticles();
    ParticleSystemState& state = system.GetState();
    const size_t count = ps.GetParticleCount();
    if (count <= from)
        return;
    ps.SetUsesCollisionEvents(collisionMessages);

    CollisionParams params;
    params.bounceFactor = 1.0f - bounce;
    params.energyLoss = energyLossOnCollision;
    params.minKillSpeedSqr = minKillSpeed * minKillSpeed;
    params.particleRadius = particleRadius;
    params.dampenFactor = 1.0f - dampen;
    params.cache = quality > 0 ? &m_PlaneCache : nullptr;
    params.raycaster = GetRaycastModule();
    params.raycastBudget = std::max(state.stepRaycastBudget, 0);
    // The window goes on where the last step left it, and starts again at from once past the end.
    const size_t lastWindowEnd = size_t(std::max(state.raycastWindowStart, 0));
    params.windowStart = lastWindowEnd < count ? std::max(lastWindowEnd, from) : from;
    params.voxelSize = voxelSize;

    CollisionResult result;
    Detect(params, system, from, dt, result);

    const int64_t nextWindow = int64_t(params.windowStart) + params.raycastBudget;
    state.raycastWindowStart = int32_t(std::min<int64_t>(nextWindow, std::numeric_limits<int32_t>::max()));
    state.stepRaycastBudget = int64_t(result.numRaycast) >= params.raycastBudget ? 0 : params.raycastBudget - int32_t(result.numRaycast);

    if (result.numRaycast + result.numCached + result.numCollided != 0)
        Respond(params, system, from, dt, result);
    if (ps.GetUsesCollisionEvents())
        ps.SortCollisionEvents();
}

void CollisionModule::Detect(const CollisionParams& params, ParticleSystem& system, size_t from, float dt, CollisionResult& result)
{
    if (type != 0)
    {
        if (params.raycaster != nullptr)
            DetectWorld(params, system, from, dt, result);
    }
    else
        DetectPlanes(params, system.GetState(), system.GetParticles(), from, result);
}

void CollisionModule::DetectPlanes(const CollisionParams& params, const ParticleSystemState& state, const ParticleSystemParticles& ps, size_t from,
    CollisionResult& result) const
{
    const size_t count = ps.GetParticleCount();
    result.records.resize_uninitialized(count);
    for (size_t i = from; i < count; ++i)
    {
        ParticleCollisionRecord& record = result.records[i];
        record.Set(Vector3f(0.0f, 0.0f, 0.0f), ParticleCollisionRecord::kNone, false, 0, 0);
        for (int32_t k = 0; k < state.collisionPlaneCount; ++k)
        {
            const float* plane = state.collisionPlanes + 4 * k;
            const Vector3f n(plane[0], plane[1], plane[2]);
            if (Dot(n, ps.position[i]) + plane[3] <= params.particleRadius)
            {
                record.Set(n, plane[3], false, 0, 0);
                ++result.numCollided;
                break;
            }
        }
    }
}

void CollisionModule::DetectWorld(const CollisionParams& params, ParticleSystem& system, size_t from, float dt, CollisionResult& result)
{
    const ParticleSystemParticles& ps = system.GetParticles();
    const ParticleSystemState& state = system.GetState();
    const bool local = system.GetReadOnlyState().moveWithTransform;
    const size_t count = ps.GetParticleCount();
    const bool cached = params.cache != nullptr;
    const size_t start = cached ? std::min(params.windowStart, count) : from;
    const size_t end = cached ? std::min(count, start + size_t(params.raycastBudget)) : count;
    result.numRaycast = uint32_t(end - start);
    result.numCached = uint32_t((start - from) + (count - end));
    result.records.resize_uninitialized(count);

    if (end > start)
    {
        const size_t rayCount = end - start;
        ParticleArray<RaycastSegment> rays;
        ParticleArray<RaycastSegmentHit> hits;
        rays.resize_uninitialized(rayCount);
        hits.resize_uninitialized(rayCount);
        const float length = std::max(params.voxelSize, 4.0f * params.voxelSize);
        for (size_t i = start; i < end; ++i)
        {
            const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
            const Vector3f p = ps.position[i];
            const Vector3f p0 = p - v * dt;
            RaycastSegment& ray = rays[i - start];
            ray.userWord = uint32_t(i);
            ray.start = p0;
            ray.end = cached ? p0 + NormalizeSafe(p - p0, Vector3f(0.0f, 0.0f, 0.0f)) * length : p;
            if (local)
            {
                ray.start = state.localToWorld.MultiplyPoint3(ray.start);
                ray.end = state.localToWorld.MultiplyPoint3(ray.end);
            }
            result.records[i].Set(Vector3f(0.0f, 0.0f, 0.0f), ParticleCollisionRecord::kNone, !cached, -1, -1);
        }
        const size_t hitCount = std::min(rayCount,
            params.raycaster->CastSegments(rays.data(), rayCount, hits.data(), rayCount, collidesWith.m_Bits, cached, 0));
        for (size_t h = 0; h < hitCount; ++h)
        {
            const RaycastSegmentHit& hit = hits[h];
            if (hit.segmentIndex < 0 || size_t(hit.segmentIndex) >= rayCount)
                continue;
            const RaycastSegment& ray = rays[size_t(hit.segmentIndex)];
            // The cache keeps world-space planes: a local-space system that moves on still meets the
            // colliders where they are.
            if (cached)
                CachePlane(ray.start, ray.end - ray.start, Vector4f(hit.normal, -Dot(hit.normal, hit.point)), hit.colliderInstanceID,
                    hit.bodyInstanceID, params.voxelSize);
            Vector3f n = hit.normal;
            float w = -Dot(hit.normal, hit.point);
            if (local && !TransformPlane(state.worldToLocal, hit.normal, hit.point, n, w))
                continue;
            ParticleCollisionRecord& record = result.records[ray.userWord];
            record.Set(n, w, record.IsExact(), hit.colliderInstanceID, hit.bodyInstanceID);
        }
    }
    if (cached)
    {
        if (start != from)
            QueryCache(params, system, from, start, dt, result);
        if (end != count)
            QueryCache(params, system, end, count, dt, result);
    }
}

void CollisionModule::CachePlane(const Vector3f& from, const Vector3f& direction, const Vector4f& worldPlane, int32_t collider, int32_t body,
    float cellSize)
{
    if (m_PlaneCache.GetEntryCount() >= kMaxCachedPlanes)
    {
        Vector4f existing;
        int32_t a = 0, b = 0;
        if (!m_PlaneCache.Find(from, direction, existing, a, b, cellSize))
            m_PlaneCache.Clear();
    }
    m_PlaneCache.Insert(from, direction, worldPlane, collider, body, cellSize);
}

void CollisionModule::QueryCache(const CollisionParams& params, const ParticleSystem& system, size_t begin, size_t end, float dt,
    CollisionResult& result)
{
    const ParticleSystemParticles& ps = system.GetParticles();
    const ParticleSystemState& state = system.GetState();
    const bool local = system.GetReadOnlyState().moveWithTransform;
    for (size_t i = begin; i < end; ++i)
    {
        ParticleCollisionRecord& record = result.records[i];
        record.Set(Vector3f(0.0f, 0.0f, 0.0f), ParticleCollisionRecord::kNone, false, -1, -1);
        Vector3f p = ps.position[i];
        Vector3f p0 = p - (ps.velocity[i] + ps.animatedVelocity[i]) * dt;
        if (local)
        {
            p = state.localToWorld.MultiplyPoint3(p);
            p0 = state.localToWorld.MultiplyPoint3(p0);
        }
        Vector4f plane;
        int32_t collider = -1, body = -1;
        if (!params.cache->Find(p0, p - p0, plane, collider, body, params.voxelSize))
            continue;
        Vector3f n(plane.x, plane.y, plane.z);
        float w = plane.w;
        if (local && !TransformPlane(state.worldToLocal, n, n * -w, n, w))
            continue;
        record.Set(n, w, false, collider, body);
    }
}

void CollisionModule::Respond(const CollisionParams& params, ParticleSystem& system, size_t from, float dt, CollisionResult& result) const
{
    ParticleSystemParticles& ps = system.GetParticles();
    size_t count = ps.GetParticleCount();
    const bool world = type != 0;
    for (size_t i = from; i < count;)
    {
        const ParticleCollisionRecord record = result.records[i];
        if (record.w == ParticleCollisionRecord::kNone)
        {
            ++i;
            continue;
        }
        const Vector3f n = record.normal;
        const Vector3f p = ps.position[i];
        const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
        Vector3f contact;
        if (!world)
        {
            const float dist = Dot(n, p) + record.w;
            const float vn = Dot(n, v);
            // Only a particle moving towards the plane answers: one that has just bounced and is
            // still within reach would otherwise be pulled back into it.
            if (dist > params.particleRadius || !(vn < 0.0f))
            {
                ++i;
                continue;
            }
            contact = p + v * (-(dist - params.particleRadius) / vn);
        }
        else
        {
            const Vector3f m = v * dt;
            const float dn = Dot(n, m);
            // dn = 0: the motion runs along the surface and never crosses it.
            if ((!record.IsExact() && dn >= 0.0f) || dn == 0.0f)
            {
                ++i;
                continue;
            }
            const Vector3f p0 = p - m;
            const float t = -(Dot(n, p0) + record.w) / dn;
            if (!record.IsExact() && !(t >= 0.0f && t <= 1.0f))
            {
                ++i;
                continue;
            }
            contact = p0 + m * t + n * 0.00001f;
        }
        ApplyResponse(params, system, i, p, v, contact, n, record.GetColliderInstanceID(), record.rigidBodyOrColliderInstanceID);
        if (ps.age[i] > 100.0f || SqrMagnitude(ps.velocity[i] + ps.animatedVelocity[i]) < params.minKillSpeedSqr)
        {
            result.records[i] = result.records[count - 1];
            system.KillParticle(i, count);
            continue;
        }
        ++i;
    }
    ps.SetParticleCount(count);
}

void CollisionModule::ApplyResponse(const CollisionParams& params, ParticleSystem& system, size_t i, const Vector3f& p, const Vector3f& v,
    const Vector3f& contact, const Vector3f& n, int32_t colliderInstanceID, int32_t rigidBodyOrColliderInstanceID) const
{
    ParticleSystemParticles& ps = system.GetParticles();
    ParticleSystemState& state = system.GetState();

    const Vector3f a = p - contact;
    const Vector3f r = (a - n * (2.0f * Dot(a, n))) * params.dampenFactor;
    ps.position[i] = contact + r - n * (params.bounceFactor * Dot(r, n));

    const Vector3f reflected = (v - n * (2.0f * Dot(v, n))) * params.dampenFactor;
    const Vector3f after = reflected - n * (params.bounceFactor * Dot(reflected, n));
    ps.velocity[i] = after - ps.animatedVelocity[i];

    for (int32_t l = 0; l < state.subEmitterCacheCount[kSubEmitterCollision]; ++l)
    {
        EmissionProgress progress;
        system.TriggerSubEmitter(progress, state.subEmitterCaches[kSubEmitterCollision][l], kSubEmitterCollision, l, i,
            ParticleSystem::kSubEmitterTriggerWindow, ParticleSystem::kSubEmitterTriggerWindow, 1.0f);
    }
    ps.age[i] += params.energyLoss * 100.0f;

    if (ps.GetUsesCollisionEvents() && colliderInstanceID != 0)
    {
        ParticleCollisionEventRecord event;
        event.intersection = contact;
        event.normal = n;
        event.velocity = v;
        if (system.GetReadOnlyState().moveWithTransform)
        {
            event.intersection = state.localToWorld.MultiplyPoint3(contact);
            event.normal = state.localToWorld.MultiplyVector3(n);
            event.velocity = state.localToWorld.MultiplyVector3(v);
        }
        event.colliderInstanceID = colliderInstanceID;
        event.rigidBodyOrColliderInstanceID = rigidBodyOrColliderInstanceID;
        ps.AddCollisionEvent(event);
    }
}
