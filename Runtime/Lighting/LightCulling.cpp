// One camera's light culling: candidates, directional lights with the main light first, local
// lights tested against the culling planes on jobs (with the off-screen fade band and screen
// rectangles), then the local active lights with their depth and shadow-range flags.
#include "Runtime/Lighting/LightCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Lighting/Light.h"

// Builds one camera's list of active lights in two stages around a set of jobs.
// ScheduleLightCulling sorts the candidates into directional and local lights, appends the
// directional records and starts LightCullingJob on blocks of the local ones; LightCullingCombine
// then packs the results and frees this job block. FinishLightCulling waits on the fence and turns
// those results into records, so it has to follow each schedule call. CullLightData carries all
// state between the stages and must outlive the jobs, as must the lights, which are held as raw
// pointers.
struct LightCullJobData
{
    const Plane* planes;
    int32_t planeCount;
    CullLightData* data;
    BlockRange ranges[kMaxBlockRangeJobs];
    int32_t visibleCounts[kMaxBlockRangeJobs];
    int32_t offscreenCounts[kMaxBlockRangeJobs];
    int32_t jobCount;
    Plane planeCopy[16];
};

namespace
{
    enum
    {
        kMinLightsPerJob = 16,
    };

    // The inverse of a rotation-and-translation matrix.
    Matrix4x4f InvertRigid(const Matrix4x4f& m)
    {
        Matrix4x4f out;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                out.Get(r, c) = m.Get(c, r);
        const Vector3f t = m.GetPosition();
        out.Get(0, 3) = -(out.Get(0, 0) * t.x + out.Get(0, 1) * t.y + out.Get(0, 2) * t.z);
        out.Get(1, 3) = -(out.Get(1, 0) * t.x + out.Get(1, 1) * t.y + out.Get(1, 2) * t.z);
        out.Get(2, 3) = -(out.Get(2, 0) * t.x + out.Get(2, 1) * t.y + out.Get(2, 2) * t.z);
        return out;
    }

    // Sets just the fields that directional and local records fill alike. Bounds, fade, screen
    // rectangle and the visibility and shadow-range flags are left to the caller.
    void FillCommon(ActiveLight& active, Light& light)
    {
        active.light = &light;
        active.shadowedLight = nullptr;
        active.lightmapBakeMode = GetLightmapBakeMode(light);
        active.cullingMask = light.GetCullingMask();
        active.hasCookie = light.HasCookie() ? 1 : 0;
        active.renderMode = light.GetRenderMode();
        active.lightType = light.GetType();
        active.visibilityIntensity = GetLightVisibilityIntensity(light);
    }

    // Classifies one block of local lights. Each job writes its results from its own range's start
    // onwards, so jobs need no locking as long as their ranges don't overlap; a range can't
    // overflow because a light goes into at most one of the two lists.
    void LightCullingJob(void* userData, uint32_t jobIndex)
    {
        LightCullJobData& job = *static_cast<LightCullJobData*>(userData);
        CullLightData& data = *job.data;
        const BlockRange& range = job.ranges[jobIndex];
        int32_t visibleCount = 0;
        int32_t offscreenCount = 0;
        for (int32_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
        {
            // Cleared for every light first, since the rectangle is computed only for those that
            // pass the plane test.
            data.screenRects[size_t(i)].valid = 0;
            const Sphere& sphere = data.spheres[size_t(i)];
            float closest = -std::numeric_limits<float>::infinity();
            bool outside = false;
            for (int32_t p = 0; p < job.planeCount; ++p)
            {
                const float e = job.planes[p].GetDistanceToPoint(sphere.center);
                // Among the planes the centre lies behind, this keeps the distance nearest to
                // zero: with -5 and -2, closest ends as -2 and d as 2. A centre behind no plane
                // gives d = 0.
                if (e < 0.0f && e > closest)
                {
                    closest = e;
                    outside = true;
                }
            }
            const float d = outside ? -closest : 0.0f;
            const float r = sphere.radius;
            // The sphere reaches across the plane. A light of radius 0 fails both this test and
            // the next, so it is dropped and the division by r below never sees zero.
            if (d < r)
            {
                data.visible[size_t(range.startIndex + visibleCount++)] = i;
                LightScreenRect& rect = data.screenRects[size_t(i)];
                rect.valid = ComputeLightScreenRect(*data.localCandidates[size_t(i)], data.camera, rect) ? 1 : 0;
            }
            else if (d < 2.0f * r)
            {
                const size_t slot = size_t(range.startIndex + offscreenCount++);
                data.offscreen[slot] = i;
                // Fades from 1 where the sphere just touches the plane to 0 one radius further
                // out. With r = 10, d = 15 gives 0.5, while d = 20 is already outside the band and
                // the light is dropped.
                data.offscreenFades[slot] = 1.0f - (d - r) / r;
            }
        }
        job.visibleCounts[jobIndex] = visibleCount;
        job.offscreenCounts[jobIndex] = offscreenCount;
    }

    // Closes the gaps between the jobs' blocks in place. Going through the ranges in ascending
    // order keeps the write index from passing the read index, so no unread entry is overwritten.
    // With blocks starting at 0 and 16 and 3 and 2 hits, entries 16 and 17 move to 3 and 4.
    void LightCullingCombine(void* userData)
    {
        LightCullJobData* job = static_cast<LightCullJobData*>(userData);
        CullLightData& data = *job->data;
        int32_t visible = 0;
        for (int32_t j = 0; j < job->jobCount; ++j)
            for (int32_t k = 0; k < job->visibleCounts[j]; ++k)
                data.visible[size_t(visible++)] = data.visible[size_t(job->ranges[j].startIndex + k)];
        int32_t offscreen = 0;
        for (int32_t j = 0; j < job->jobCount; ++j)
            for (int32_t k = 0; k < job->offscreenCounts[j]; ++k)
            {
                const size_t from = size_t(job->ranges[j].startIndex + k);
                data.offscreen[size_t(offscreen)] = data.offscreen[from];
                // Moved in step with the index, because FinishLightCulling reads both arrays at
                // the same position.
                data.offscreenFades[size_t(offscreen)] = data.offscreenFades[from];
                ++offscreen;
            }
        data.visible.resize(size_t(visible));
        data.offscreen.resize(size_t(offscreen));
        data.offscreenFades.resize(size_t(offscreen));
        data.jobData = nullptr;
        // The job block ends its life here, so nothing may use it once the combine step has run.
        ORVIX_DELETE(job, kMemTempJobAlloc);
    }

    // Signed distance along the view direction, negative behind the camera. It is a true distance
    // because FillLightCullCamera normalises forward.
    float Depth(const LightCullCamera& camera, const Vector3f& p)
    {
        return Dot(camera.forward, p - camera.position);
    }

    // Appends exactly one record, even when a later test hides the light, so the counts kept by
    // FinishLightCulling still match the list. localIndex addresses localCandidates and spheres
    // alike.
    void AddLocalActiveLight(CullLightData& data, int32_t localIndex, bool onScreen, const LightScreenRect* rect, float fade)
    {
        Light& light = *data.localCandidates[size_t(localIndex)];
        const Sphere& sphere = data.spheres[size_t(localIndex)];
        const LightCullCamera& camera = data.camera;
        ActiveLight active;
        FillCommon(active, light);
        active.visibleOnScreen = onScreen ? 1 : 0;
        active.isOffscreen = onScreen ? 0 : 1;
        if (onScreen && rect != nullptr)
        {
            active.screenRect[0] = rect->x;
            active.screenRect[1] = rect->y;
            active.screenRect[2] = rect->width;
            active.screenRect[3] = rect->height;
        }
        active.fade = onScreen ? 1.0f : fade;
        active.localLightIndex = localIndex;
        active.position = light.GetWorldPosition();
        active.range = light.GetRange();
        const Vector3f c = sphere.center;
        const float r = sphere.radius;
        const float depthC = Depth(camera, c);
        float minDepth;
        if (light.GetType() == kLightPoint)
        {
            active.bounds = AABB(c, Vector3f(r, r, r));
            // The near and far tests widen the radius to 1.27 r and the clip distances by a
            // thousandth, so the flags are set slightly early. With r = 10 and a near clip of 0.3,
            // the near flag is set up to a centre depth of about 13.
            active.intersectsNear = depthC - 1.27f * r <= 1.001f * camera.nearClip ? 1 : 0;
            active.intersectsFar = depthC + 1.27f * r >= 0.999f * camera.farClip ? 1 : 0;
            minDepth = depthC - r;
        }
        else
        {
            Vector3f points[5];
            // The light stores only its world-to-local matrix, so it is inverted to get the
            // pyramid's corners in world space.
            GetSpotLightPyramid(light.GetRange(), light.GetCotanHalfSpotAngle(), InvertRigid(light.GetWorldToLocalMatrix()), points);
            float lo = std::numeric_limits<float>::infinity();
            float hi = -lo;
            Vector3f boxMin = points[0];
            Vector3f boxMax = points[0];
            for (const Vector3f& p : points)
            {
                const float depth = Depth(camera, p);
                lo = std::min(lo, depth);
                hi = std::max(hi, depth);
                boxMin = Vector3f(std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z));
                boxMax = Vector3f(std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z));
            }
            active.intersectsNear = lo <= 1.001f * camera.nearClip ? 1 : 0;
            active.intersectsFar = hi >= 0.999f * camera.farClip ? 1 : 0;
            // Both the nearest pyramid point and the front of the sphere are lower limits for the
            // light's depth, so the larger is the tighter one.
            minDepth = std::max(lo, depthC - r);
            if (minDepth > camera.farClip)
            {
                // A spot wholly beyond the far plane keeps its record but loses its visibility and
                // rectangle.
                active.visibleOnScreen = 0;
                std::fill(active.screenRect, active.screenRect + 4, 0.0f);
            }
            active.bounds = AABB((boxMin + boxMax) * 0.5f, (boxMax - boxMin) * 0.5f);
        }
        const ShadowCullData& shadow = camera.shadow;
        // When the near plane is already at or past the shadow distance, nothing the camera sees
        // can be in shadow range.
        const bool shadowsPossible = camera.nearClip < shadow.shadowDistance;
        active.insideShadowRange = 0;
        if (minDepth < shadow.shadowDistance)
        {
            active.insideShadowRange = shadowsPossible ? 1 : 0;
            if (shadowsPossible && shadow.useSphereFade != 0)
            {
                const Vector3f d = c - shadow.fadeSphereCentre;
                const float reach = r + shadow.fadeSphereRadius;
                // Compares squared lengths to avoid a square root: a light of radius 10 and a fade
                // sphere of radius 50 touch up to 60 apart. The bounds test must pass as well,
                // which is why active.bounds has to be filled before this point.
                active.insideShadowRange = (Dot(d, d) <= reach * reach && IsBoundsInShadowRange(shadow, active.bounds)) ? 1 : 0;
            }
        }
        // Bake mode 1 lights outside the shadow range are hidden rather than removed, which again
        // keeps the record count intact.
        if (active.lightmapBakeMode == 1 && active.insideShadowRange == 0)
        {
            active.visibleOnScreen = 0;
            std::fill(active.screenRect, active.screenRect + 4, 0.0f);
        }
        data.activeLights.lights.push_back(active);
    }
}

int32_t GetLightCullJobCount(int32_t localCount)
{
    return CalculateJobCount(localCount, kMinLightsPerJob);
}

// Clips the light's outline to the near plane and projects it to a rectangle in 0 to 1 screen
// units. It returns false when nothing survives clipping, in which case out isn't written, or when
// the rectangle has neither width nor height.
bool ComputeLightScreenRect(const Light& light, const LightCullCamera& camera, LightScreenRect& out)
{
    // Sized for the larger case, a box with 6 faces of 4 points. A spot needs 16 points: a 4-point
    // base and 4 triangles.
    Vector3f points[24];
    uint8_t sizes[6];
    int32_t polygons = 0;
    const float range = light.GetRange();
    if (light.GetType() == kLightSpot)
    {
        Vector3f pyramid[5];
        GetSpotLightPyramid(range, light.GetCotanHalfSpotAngle(), InvertRigid(light.GetWorldToLocalMatrix()), pyramid);
        int32_t at = 0;
        for (int k = 1; k <= 4; ++k)
            points[at++] = pyramid[k];
        sizes[polygons++] = 4;
        for (int k = 1; k <= 4; ++k)
        {
            points[at++] = pyramid[0];
            points[at++] = pyramid[k];
            // The last side wraps round to base corner 1 to close the pyramid.
            points[at++] = pyramid[k == 4 ? 1 : k + 1];
            sizes[polygons++] = 3;
        }
    }
    else
    {
        const Vector3f c = light.GetWorldPosition();
        Vector3f corners[8];
        MinMaxAABB(c - Vector3f(range, range, range), c + Vector3f(range, range, range)).GetCorners(corners);
        // Corners in box order: 0-3 at min z (counter-clockwise), 4-7 at max z.
        static const uint8_t kFaces[6][4] = { { 0, 1, 2, 3 }, { 4, 7, 6, 5 }, { 0, 4, 5, 1 }, { 3, 2, 6, 7 }, { 0, 3, 7, 4 }, { 1, 5, 6, 2 } };
        int32_t at = 0;
        for (const auto& face : kFaces)
        {
            for (uint8_t v : face)
                points[at++] = corners[v];
            sizes[polygons++] = 4;
        }
    }
    Plane nearPlane;
    nearPlane.normal = camera.forward;
    nearPlane.distance = -Dot(camera.forward, camera.position + camera.forward * camera.nearClip);
    // Shifts the plane slightly forward, so that clipped points end up just past the near plane
    // rather than on it.
    nearPlane.distance -= std::fabs(nearPlane.distance) * 0.0001f;
    const float inf = std::numeric_limits<float>::infinity();
    // Starts inverted, so the first projected point sets both limits.
    MinMaxAABB rect(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    if (!ProjectedRectOfClippedPolygons(points, sizes, polygons, nearPlane, camera.worldToClip, rect))
        return false;
    // Maps the -1 to 1 clip range to 0 to 1. A rectangle from -0.5 to 0.5 gives x = 0.25 and width
    // = 0.5; the offset cancels out in the sizes.
    out.x = (rect.m_Min.x + 1.0f) * 0.5f;
    out.y = (rect.m_Min.y + 1.0f) * 0.5f;
    out.width = (rect.m_Max.x - rect.m_Min.x) * 0.5f;
    out.height = (rect.m_Max.y - rect.m_Min.y) * 0.5f;
    return rect.m_Max.x > rect.m_Min.x || rect.m_Max.y > rect.m_Min.y;
}

// Returns while jobs may still be running, so data's arrays and the candidate lights must be left
// alone until FinishLightCulling has waited.
void ScheduleLightCulling(CullLightData& data, const Plane* planes, int32_t planeCount, uint32_t cullingMask)
{
    ActiveLights& active = data.activeLights;
    active.Reset();
    data.dirCandidates.clear();
    data.localCandidates.clear();
    data.spheres.clear();
    data.shadowFlags.clear();
    data.visible.clear();
    data.offscreen.clear();
    data.offscreenFades.clear();
    LightManager* manager = GetLightManagerPtr();
    const int32_t total = manager != nullptr ? manager->GetLightCount() : 0;
    if (total == 0)
        return;
    // A light yields at most one record, so this capacity covers the local records appended later
    // too.
    active.lights.reserve(size_t(total));
    data.dirCandidates.reserve(size_t(total));
    data.localCandidates.reserve(size_t(total));
    data.spheres.reserve(size_t(total));
    data.shadowFlags.reserve(size_t(total));

    // Step 2: collection in manager order.
    bool reported = false;
    const LightManager::LightList& list = manager->GetAllLights();
    for (const LightManager::LightList::Node* n = list.First(); n != list.End(); n = n->GetNext())
    {
        Light* light = n->GetData();
        if (!IsLightCulledCandidate(*light, cullingMask))
            continue;
        const int32_t type = light->GetType();
        if (type == kLightDirectional)
        {
            data.dirCandidates.push_back(light);
        }
        else if (type == kLightSpot || type == kLightPoint)
        {
            // A spot's sphere is centred on its tip and reaches along the cone's slanted edge:
            // range 10 with a half angle of 60 degrees gives a radius of 20.
            const float radius = type == kLightPoint ? light->GetRange() : light->GetRange() * light->GetInvCosHalfSpotAngle();
            // This list, spheres and shadowFlags are filled together, so one local index is valid
            // for all three.
            data.localCandidates.push_back(light);
            data.spheres.push_back(Sphere{ light->GetWorldPosition(), radius });
            data.shadowFlags.push_back(light->GetShadowType() != 0 ? 1 : 0);
        }
        else if (!reported)
        {
            // Limits the message to one per culling call, however many such lights there are.
            reported = true;
            ErrorStringObject("Unsupported light type", light->GetInstanceID());
        }
    }

    // Step 3: directional lights, the main one first.
    const int32_t dirCount = int32_t(data.dirCandidates.size());
    const int32_t main = FindMainDirectionalLight(data.dirCandidates.data(), dirCount);
    auto addDirectional = [&](Light* light) {
        ActiveLight record;
        FillCommon(record, *light);
        // Directional lights skip the depth and fade-sphere tests that local lights go through.
        record.insideShadowRange = 1;
        record.visibleOnScreen = 1;
        const float inf = std::numeric_limits<float>::infinity();
        // With no position to bound, the light gets infinite extents and, below, a rectangle of
        // full width and height.
        record.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(inf, inf, inf));
        record.screenRect[2] = record.screenRect[3] = 1.0f;
        record.isOffscreen = 0;
        record.fade = 1.0f;
        active.lights.push_back(record);
        if (light->GetShadowType() != 0)
            active.dirLightsCastShadows = 1;
    };
    active.hasMainLight = main >= 0 ? 1 : 0;
    if (main >= 0)
        addDirectional(data.dirCandidates[size_t(main)]);
    // A negative main matches no index, so without a main light every directional light is added
    // here in manager order.
    for (int32_t i = 0; i < dirCount; ++i)
        if (i != main)
            addDirectional(data.dirCandidates[size_t(i)]);
    // Correct only because no local light has been appended yet.
    active.numDirLights = int32_t(active.lights.size());

    // Step 4: local lights on jobs.
    const int32_t localCount = int32_t(data.localCandidates.size());
    if (localCount == 0)
        return;
    data.screenRects.resize(size_t(localCount));
    // Full size up front, since jobs write by index into their own blocks; the combine step
    // shrinks the arrays to the real counts.
    data.visible.resize(size_t(localCount));
    data.offscreen.resize(size_t(localCount));
    data.offscreenFades.resize(size_t(localCount));
    LightCullJobData* job = ORVIX_NEW(LightCullJobData, kMemTempJobAlloc)();
    job->planeCount = std::min(planeCount, 16);
    // The planes are copied because the caller's array may be gone by the time the jobs run. At
    // most 16 are used.
    std::copy(planes, planes + job->planeCount, job->planeCopy);
    job->planes = job->planeCopy;
    job->data = &data;
    job->jobCount = ConfigureBlockRanges(job->ranges, localCount, GetLightCullJobCount(localCount));
    for (int32_t j = 0; j < job->jobCount; ++j)
        job->visibleCounts[j] = job->offscreenCounts[j] = 0;
    // Set before scheduling, because the combine step clears it and deletes the job, possibly
    // before the schedule call returns.
    data.jobData = job;
    if (JobSchedulerExists())
    {
        ScheduleJobParallelFor(data.localJobs, &LightCullingJob, job, job->jobCount, &LightCullingCombine);
    }
    else
    {
        // Without a scheduler the same blocks run in turn on this thread, and the combine step
        // still has to come last.
        for (int32_t j = 0; j < job->jobCount; ++j)
            LightCullingJob(job, uint32_t(j));
        LightCullingCombine(job);
    }
}

// Appends local records in a fixed order after the directional ones: on-screen spots, on-screen
// points, off-screen spots, off-screen points. The counts let a reader find each section.
void FinishLightCulling(CullLightData& data)
{
    // Must come before any read of the result arrays, which the combine step is still packing and
    // resizing until then.
    SyncFence(data.localJobs);
    ActiveLights& active = data.activeLights;
    if (data.localCandidates.empty())
        return;
    // On-screen lights by type; an invalid rectangle moves the light to the off-screen list.
    const int32_t types[2] = { kLightSpot, kLightPoint };
    for (int32_t t = 0; t < 2; ++t)
    {
        int32_t added = 0;
        for (size_t k = 0; k < data.visible.size(); ++k)
        {
            const int32_t index = data.visible[k];
            if (data.localCandidates[size_t(index)]->GetType() != types[t])
                continue;
            const LightScreenRect& rect = data.screenRects[size_t(index)];
            if (rect.valid == 0)
            {
                // Such a light passed the plane test, so it joins the off-screen list at full
                // strength. The off-screen loop must run after this one to pick it up.
                data.offscreen.push_back(index);
                data.offscreenFades.push_back(1.0f);
                continue;
            }
            // A rectangle that is valid but practically without width or height gets no record in
            // either list. Writing the test this way round also rejects NaN sizes.
            if (!(rect.width > 0.00001f && rect.height > 0.00001f))
                continue;
            AddLocalActiveLight(data, index, true, &rect, 1.0f);
            ++added;
        }
        (t == 0 ? active.numSpotLights : active.numPointLights) = added;
    }
    for (int32_t t = 0; t < 2; ++t)
    {
        int32_t added = 0;
        for (size_t k = 0; k < data.offscreen.size(); ++k)
        {
            const int32_t index = data.offscreen[k];
            if (data.localCandidates[size_t(index)]->GetType() != types[t])
                continue;
            AddLocalActiveLight(data, index, false, nullptr, data.offscreenFades[k]);
            ++added;
        }
        (t == 0 ? active.numOffScreenSpotLights : active.numOffScreenPointLights) = added;
    }
}

// The blocking form, for callers with no work to do while the jobs run.
void CullLights(CullLightData& data, const Plane* planes, int32_t planeCount, uint32_t cullingMask)
{
    ScheduleLightCulling(data, planes, planeCount, cullingMask);
    FinishLightCulling(data);
}

void FillLightCullCamera(Camera& camera, int32_t renderingPath, LightCullCamera& out)
{
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    out.position = cameraToWorld.GetPosition();
    // The camera looks along its negative z axis, so the axis is negated to get forward.
    const Vector3f back = cameraToWorld.GetAxisZ();
    out.forward = NormalizeSafe(-back);
    out.nearClip = camera.GetNear();
    out.farClip = camera.GetFar();
    out.worldToClip = camera.GetWorldToClipMatrix();
    out.renderingPath = renderingPath;
    ShadowCullData& shadow = out.shadow;
    shadow.shadowDistance = camera.GetShadowDistance();
    shadow.shadowRangePlane.normal = -out.forward;
    // Together with the reversed normal, this makes a point's plane distance equal to the shadow
    // distance minus its depth. At a shadow distance of 50, a point 30 deep gives 20 and one 60
    // deep gives -10.
    shadow.shadowRangePlane.distance = Dot(out.forward, out.position) + shadow.shadowDistance;
    // With this at 0 the fade sphere isn't read during culling, so its centre and radius aren't
    // set here. A caller that turns it on must fill them too.
    shadow.useSphereFade = 0;
}
