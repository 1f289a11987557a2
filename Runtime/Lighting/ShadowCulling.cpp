// Shadow caster culling: the camera's shadow data, the caster planes of a light (the frustum planes
// facing away from the light plus the silhouette edges), and the directional and local caster jobs.
#include <algorithm>
#include <cmath>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/Core/Math/Simd/MatrixKernels.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/ShadowSettings.h"
#include "Runtime/Lighting/Shadows.h"

namespace
{
    // Read directly by the caster jobs without a lock, so it must not be replaced while such jobs
    // are running.
    ShadowOcclusionInterface s_Occlusion;

    // Normalised device axes of the six planes.
    const Vector3f kPlaneAxes[6] = { Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f),
        Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, -1.0f), Vector3f(0.0f, 0.0f, 1.0f) };
    // Side planes in their cycle: left, bottom, right, top.
    const int32_t kSideCycle[4] = { kPlaneLeft, kPlaneBottom, kPlaneRight, kPlaneTop };

    // Takes a point in normalised device coordinates back to world space. The matrix is stored by
    // columns, so elements 3, 7, 11 and 15 form the row that gives w. A w near zero has no finite
    // point, and the origin is returned.
    Vector3f ClipToWorldPoint(const Matrix4x4f& clipToWorld, const Vector3f& p)
    {
        const float* m = clipToWorld.GetPtr();
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        if (std::fabs(w) <= 1e-7f)
            return Vector3f(0.0f, 0.0f, 0.0f);
        return clipToWorld.MultiplyPoint3(p) / w;
    }

    // What BuildEdgePlane needs about the frustum and the light. The pointers refer to the
    // caller's arguments, so the struct must not outlive that call. lightVector is a direction for
    // directional lights and a world position for the others.
    struct EdgeInput
    {
        bool orthographic;
        const Matrix4x4f* clipToWorld;
        Vector3f eye;
        float nearFactor, farFactor;
        bool directional;
        Vector3f lightVector;
        const Plane* frustum;
    };

    // Builds the plane through the frustum edge shared by planes a and b and through the light. c
    // is a plane that meets this edge at one end, and its axis tells the two corners apart.
    // Returns false, with out untouched, when edge and light span no plane.
    bool BuildEdgePlane(const EdgeInput& in, int32_t a, int32_t b, int32_t c, Plane& out)
    {
        const Vector3f axisSum = kPlaneAxes[a] + kPlaneAxes[b];
        // For left, bottom and far the sum is (-1, -1, 0), and the ends are the corners (-1, -1,
        // -1) and (-1, -1, 1).
        Vector3f ends[2] = { axisSum - kPlaneAxes[c], axisSum + kPlaneAxes[c] };
        for (Vector3f& end : ends)
        {
            // Has to be read before the next statement replaces the device coordinates with a
            // world position.
            const bool nearEnd = end.z < 0.0f;
            end = ClipToWorldPoint(*in.clipToWorld, end);
            // Slides a perspective corner along its ray from the eye. With a shadow distance of
            // 150 and a far distance of 1000 the far factor is 0.15, which puts the far corner at
            // the shadow distance.
            if (!in.orthographic)
                end = in.eye + (end - in.eye) * (nearEnd ? in.nearFactor : in.farFactor);
        }
        Vector3f normal;
        if (in.directional)
        {
            Vector3f edge = ends[1] - ends[0];
            const float length = Magnitude(edge);
            edge = length > 1e-5f ? edge / length : Vector3f(0.0f, 0.0f, 0.0f);
            normal = Cross(edge, in.lightVector);
            const float n = Magnitude(normal);
            // The edge is a unit vector or zero, so for a unit light direction n is the sine of
            // the angle between them. An edge nearly parallel to the light gives no dependable
            // normal and is dropped.
            if (n < 0.001f)
                return false;
            normal = normal / n;
        }
        else
        {
            // The cross product is zero when the light lies on the line of the edge or both ends
            // coincide.
            normal = Cross(ends[1] - ends[0], in.lightVector - ends[0]);
            const float n = Magnitude(normal);
            if (n <= 0.0f)
                return false;
            normal = normal / n;
        }
        // The cross product can point either way. The frustum normals point inwards, so the plane
        // is turned to agree with the sum of its two neighbours.
        if (Dot(normal, in.frustum[a].normal + in.frustum[b].normal) < 0.0f)
            normal = -normal;
        out.normal = normal;
        // Gives the first corner a signed distance of 0, so the plane passes through the edge.
        out.distance = -Dot(normal, ends[0]);
        return true;
    }

    // The low 16 bits hold the lightmap index, and 0xFFFF there means the renderer has none.
    bool IsNodeLightmapped(const SceneNode& node)
    {
        return (node.renderer->GetLightmapIndices() & 0xFFFFu) != 0xFFFFu;
    }

    // One job's range of one node list for one light.
    struct CasterCullJobData
    {
        // The pointers refer to the shadowed light and the shared cull data, both of which must
        // stay in place until the light's fence has completed.
        const CullParams* lightParams;
        const ShadowCullData* cullData;
        const Light* light;
        uint32_t occlusionQuery;
        uint32_t layerMask;
        bool excludeLightmapped;
        bool spot;
        bool point;
        Sphere sphere;
        Plane spotPlanes[6];
        int32_t list;
        CullIndexList* result;
        BlockRange ranges[kMaxBlockRangeJobs];
        // Each job writes the entry at its own index, so the jobs need no lock; CasterCullCombine
        // reads them afterwards.
        int32_t survivors[kMaxBlockRangeJobs];
        int32_t rangeCount;
    };

    // Writes the indices of the nodes that pass into the part of the result array that matches the
    // range. A range cannot yield more indices than it has nodes, so neighbouring jobs do not
    // overwrite each other.
    void CullRangeAgainstPlanes(const CasterCullJobData& data, const BlockRange& range, int32_t& count)
    {
        const CullParams& params = *data.lightParams;
        const CullNodeList& list = params.nodeLists[data.list];
        int32_t* out = data.result->indices + range.startIndex;
        count = 0;
        const int32_t end = range.startIndex + range.rangeSize;
        // With occlusion data and a query function installed, the query takes the place of the
        // plane test below; both ways end in the same visibility filter.
        if (params.occlusionData != nullptr && s_Occlusion.queryRange != nullptr)
        {
            CullIndexList slice{ out, 0, range.rangeSize };
            s_Occlusion.queryRange(data.occlusionQuery, list.nodes, list.bounds, range.startIndex, end, slice);
            FilterVisibleIndices(params, list.nodes, list.bounds, slice);
            count = slice.count;
            return;
        }
        for (int32_t i = range.startIndex; i < end; ++i)
            if (AABBIntersectsPackedPlanes(list.bounds[i], params.packedPlanes, params.packedPlaneCount))
                out[count++] = i;
        CullIndexList slice{ out, count, range.rangeSize };
        FilterVisibleIndices(params, list.nodes, list.bounds, slice);
        count = slice.count;
    }

    // Narrows one range down to the nodes that cast a shadow for this light. The survivors are
    // written back over the same indices, which works because kept never runs ahead of k.
    void CasterCullJob(void* userData, uint32_t index)
    {
        CasterCullJobData& data = *static_cast<CasterCullJobData*>(userData);
        const BlockRange& range = data.ranges[index];
        int32_t count = 0;
        CullRangeAgainstPlanes(data, range, count);
        const CullNodeList& list = data.lightParams->nodeLists[data.list];
        int32_t* out = data.result->indices + range.startIndex;
        int32_t kept = 0;
        for (int32_t k = 0; k < count; ++k)
        {
            const int32_t i = out[k];
            const SceneNode& node = list.nodes[i];
            const AABB& bounds = list.bounds[i];
            if (data.spot)
            {
                if (!AABBIntersectsPlanes(bounds, data.spotPlanes, 6))
                    continue;
                // The node's own box against the planes carried into its local space.
                const Matrix4x4f& world = node.renderer->GetWorldMatrix();
                Plane local[6];
                for (int32_t p = 0; p < 6; ++p)
                {
                    // Taking the dot product with the world axes carries the plane into local
                    // space without inverting the matrix. With an X axis of (2, 0, 0), position
                    // (10, 0, 0) and the plane x = 5, the local normal is (2, 0, 0) and the
                    // distance 5, so the plane lies at local x = -2.5, which is world x = 5.
                    // Normal and distance scale together, so the normal is not made unit length.
                    const Plane& w = data.spotPlanes[p];
                    local[p].normal = Vector3f(Dot(w.normal, world.GetAxisX()), Dot(w.normal, world.GetAxisY()), Dot(w.normal, world.GetAxisZ()));
                    local[p].distance = w.GetDistanceToPoint(world.GetPosition());
                }
                if (!AABBIntersectsPlanes(node.renderer->GetLocalAABB(), local, 6))
                    continue;
            }
            if (!PassesShadowCasterTest(node, bounds, *data.cullData, data.excludeLightmapped, data.layerMask))
                continue;
            if (data.point && !SphereIntersectsAABB(bounds, data.sphere))
                continue;
            out[kept++] = i;
        }
        data.survivors[index] = kept;
    }

    // Runs once after the jobs of a list and closes the gaps between their ranges. With ranges
    // starting at 0 and 64 and survivors 10 and 5, the second block moves from 64 to 10 and the
    // count becomes 15.
    void CasterCullCombine(void* userData)
    {
        CasterCullJobData* data = static_cast<CasterCullJobData*>(userData);
        CullIndexList& list = *data->result;
        list.count = 0;
        for (int32_t r = 0; r < data->rangeCount; ++r)
        {
            const int32_t* from = list.indices + data->ranges[r].startIndex;
            int32_t* to = list.indices + list.count;
            // The target is never behind the source, so a forward copy works even where the two
            // overlap.
            if (from != to)
                std::copy(from, from + data->survivors[r], to);
            list.count += data->survivors[r];
        }
        // The job data belongs to this step once scheduled, so nothing may use it after the
        // combine has run.
        ORVIX_DELETE(data, kMemTempJobAlloc);
    }

    // Starts the culling of every non-empty node list for one light. The results land in
    // shadowed.casterLists and can be read once shadowed.cullFence is done.
    void ScheduleCasterJobs(ShadowedLight& shadowed, const ShadowCullData& cullData, const Light& light, const ActiveLight& active,
        bool local, bool isForwardPath, uint32_t cameraMask)
    {
        bool any = false;
        for (int32_t l = 0; l < kCullListCount; ++l)
            any = any || shadowed.lightCullParams.nodeLists[l].count > 0;
        if (!any)
            return;
        // Set for lights that are themselves lightmapped and rendered in the forward path;
        // renderers with a lightmap are then left out of the casters.
        const bool excludeLightmapped = light.GetType() != kLightArea && light.IsActuallyLightmapped()
            && light.GetLightmapping() == 1 && isForwardPath;
        for (int32_t l = 0; l < kCullListCount; ++l)
        {
            const int32_t count = shadowed.lightCullParams.nodeLists[l].count;
            if (count == 0)
                continue;
            CasterCullJobData* data = ORVIX_NEW(CasterCullJobData, kMemTempJobAlloc)();
            data->lightParams = &shadowed.lightCullParams;
            data->cullData = &cullData;
            data->light = &light;
            data->occlusionQuery = shadowed.occlusionQuery;
            // A caster has to be on a layer that both the camera and the light include.
            data->layerMask = cameraMask & light.GetCullingMask();
            data->excludeLightmapped = excludeLightmapped;
            // The exact shape tests apply to local lights alone; for directional lights the caster
            // planes are the whole volume test.
            data->spot = local && light.GetType() == kLightSpot;
            data->point = local && light.GetType() == kLightPoint;
            data->sphere = Sphere{ active.position, active.range };
            if (data->spot)
            {
                Matrix4x4f projection;
                projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0001f, light.GetRange());
                Matrix4x4f flip;
                // The light's local space looks along +Z and the projection looks along -Z, so Z
                // is mirrored between the two.
                flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
                Matrix4x4f view;
                MultiplyMatrices4x4(&flip, &light.GetWorldToLocalMatrix(), &view);
                Matrix4x4f clip;
                MultiplyMatrices4x4(&projection, &view, &clip);
                ExtractProjectionPlanes(clip, data->spotPlanes);
            }
            data->list = l;
            data->result = &shadowed.casterLists[l];
            data->rangeCount = ConfigureBlockRangesWithMinItems(data->ranges, count, kMinNodesPerShadowCullJob);
            // Without a scheduler the same job and combine functions run here in order, so the
            // list is finished and the data freed before the next list starts.
            if (!JobSchedulerExists())
            {
                for (int32_t r = 0; r < data->rangeCount; ++r)
                    CasterCullJob(data, uint32_t(r));
                CasterCullCombine(data);
                continue;
            }
            // Each node list's jobs join the light's fence one after the other.
            JobFence previous = shadowed.cullFence;
            ScheduleJobParallelForDepends(shadowed.cullFence, &CasterCullJob, data, data->rangeCount, previous, &CasterCullCombine);
        }
    }

    void MakeStandardProjection(Camera& camera, float nearClip, float farClip, Matrix4x4f& out)
    {
        if (camera.GetOrthographic())
        {
            // The size is half the view height: size 5 with aspect 2 covers -10 to 10 across and
            // -5 to 5 upwards.
            const float size = camera.GetOrthographicSize();
            const float aspect = camera.GetAspect();
            out.SetOrtho(-size * aspect, size * aspect, -size, size, nearClip, farClip);
        }
        else
        {
            out.SetPerspective(camera.GetFieldOfView(), camera.GetAspect(), nearClip, farClip);
        }
    }
}

void SetShadowOcclusionInterface(const ShadowOcclusionInterface& occlusion)
{
    s_Occlusion = occlusion;
}

const ShadowOcclusionInterface& GetShadowOcclusionInterface()
{
    return s_Occlusion;
}

// Collects once per camera what the caster culling of all its lights reads. The camera and params
// are kept as pointers and have to outlive out.
void PrepareShadowCullData(Camera& camera, const Vector3f& cameraPosition, const void* replacementShader, int32_t replacementTag,
    const CullParams& params, ShadowCullData& out)
{
    out.camera = &camera;
    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    out.eyePosition = cameraPosition;
    out.shadowWorldToClip = out.cameraWorldToClip;
    // The far-corner check: a custom or oblique projection whose far corners are not the near corners
    // scaled from the eye gets the standard projection instead.
    Matrix4x4f clipToWorld;
    if (!InvertMatrix4x4Full(out.cameraWorldToClip, clipToWorld))
        clipToWorld.SetIdentity();
    // The corner scaling below holds for perspective views, and the division needs a near distance
    // above zero.
    if (!camera.GetOrthographic() && out.projectionNear > 0.0f)
    {
        const float scale = out.projectionFar / out.projectionNear;
        bool rebuild = false;
        for (int32_t c = 0; c < 4 && !rebuild; ++c)
        {
            // The two low bits of c select the sign of x and y, so the loop visits the four near
            // corners.
            const Vector3f ndc((c & 1) != 0 ? 1.0f : -1.0f, (c & 2) != 0 ? 1.0f : -1.0f, -1.0f);
            const Vector3f nearCorner = ClipToWorldPoint(clipToWorld, ndc);
            const Vector3f farCorner = ClipToWorldPoint(clipToWorld, Vector3f(ndc.x, ndc.y, 1.0f));
            const Vector3f predicted = out.eyePosition + (nearCorner - out.eyePosition) * scale;
            // Both sides are squared, so 0.01 stands for an error of a tenth of the distance from
            // the near to the far corner. One corner beyond that is enough to rebuild.
            rebuild = SqrMagnitude(predicted - farCorner) > 0.01f * SqrMagnitude(farCorner - nearCorner);
        }
        if (rebuild)
        {
            Matrix4x4f projection;
            MakeStandardProjection(camera, camera.GetNear(), camera.GetFar(), projection);
            // Replaces just the matrix used for shadow planes; cameraWorldToClip keeps the
            // camera's real projection.
            MultiplyMatrices4x4(&projection, &camera.GetWorldToCameraMatrix(), &out.shadowWorldToClip);
        }
    }
    if (!InvertMatrix4x4Full(out.shadowWorldToClip, out.shadowClipToWorld))
        out.shadowClipToWorld.SetIdentity();
    const Vector3f axis = -camera.GetCameraToWorldMatrix().GetAxisZ();
    const float axisLength = Magnitude(axis);
    out.viewDirection = axisLength > 1e-5f ? axis / axisLength : Vector3f(0.0f, 0.0f, 0.0f);
    const Rectf viewport = camera.GetScreenViewportRect();
    out.viewportWidth = viewport.width;
    out.viewportHeight = viewport.height;
    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + 32, out.layerCullDistances);
    out.layerCullSpherical = camera.GetLayerCullSpherical() ? 1 : 0;
    // Shadows end at the nearer of the two distances: a far plane at 1000 and a shadow distance of
    // 150 give 150.
    out.shadowDistance = std::min(camera.GetFar(), camera.GetShadowDistance());
    float base = 0.0f;
    camera.CalculateFrustumPlanes(out.shadowRangePlanes, out.shadowWorldToClip, out.shadowDistance, base, 0);
    out.farPlaneBase = base;
    std::copy(out.shadowRangePlanes, out.shadowRangePlanes + 6, out.cameraPlanes);
    // The far plane's distance is the base plus the reach along the view, so swapping the reach
    // turns the shadow range planes into the camera's full range. PassesShadowCasterTest uses the
    // same base for its layer distances.
    out.cameraPlanes[kPlaneFar].distance = base + camera.GetFar();
    Vector3f centre;
    float fadeDistance = 0.0f;
    out.useSphereFade = CalculateSphereShadowCenter(camera, centre, fadeDistance) ? 1 : 0;
    out.fadeSphereCentre = out.useSphereFade != 0 ? centre : Vector3f(0.0f, 0.0f, 0.0f);
    // Without sphere fading the radius is large enough to exclude nothing in practice, and its
    // square of 1e30 still fits in a float.
    out.fadeSphereRadius = out.useSphereFade != 0 ? fadeDistance : 1e15f;
    out.fadeSphereRadiusSq = out.fadeSphereRadius * out.fadeSphereRadius;
    // Used as the far factor that pulls the frustum corners in to the shadow distance; 0 when
    // there is no positive far distance.
    out.shadowDistanceRatio = out.projectionFar > 0.0f ? out.shadowDistance / out.projectionFar : 0.0f;
    out.cullParams = &params;
    out.replacementShader = replacementShader;
    out.replacementTag = replacementShader != nullptr ? replacementTag : -1;
    out.shadowRangePlane = out.shadowRangePlanes[kPlaneFar];
}

// Builds the volume in which an object can throw a shadow into the frustum. It keeps the frustum
// planes on the far side from the light and closes the opening towards the light with planes
// through the silhouette edges. A null skip array leaves out no plane. Planes beyond the limit are
// dropped, which widens the volume and so keeps more casters.
void CalculateShadowCasterCullPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
    float nearFactor, float farFactor, int32_t lightType, const Vector3f& lightVector, ShadowCasterCullPlanes& out, const bool* skip)
{
    const bool directional = lightType == kLightDirectional;
    bool valid[6];
    bool facing[6];
    out.count = 0;
    for (int32_t i = 0; i < 6; ++i)
    {
        Plane plane = frustum[i];
        const float d = Dot(plane.normal, lightVector);
        bool add;
        if (directional)
        {
            valid[i] = true;
            // Normals point inwards, so a negative product means light leaves the frustum through
            // this plane, and an object beyond it cannot shadow the inside. For light shining
            // straight down on a level view, the bottom plane is kept and the top one is not.
            facing[i] = d < 0.0f;
            add = facing[i];
        }
        else
        {
            const float dist = d + plane.distance;
            facing[i] = false;
            valid[i] = true;
            add = false;
            // A local light on the inner side keeps the plane, because nothing beyond it can come
            // between the light and the frustum. Within 0.01 of the plane the side is uncertain,
            // so the plane is kept but marked invalid, and no edge is built from it.
            if (dist > -0.01f)
            {
                facing[i] = true;
                valid[i] = dist >= 0.01f;
                if (dist < 0.0f)
                    plane.distance -= dist;
                add = true;
            }
        }
        if (add && (skip == nullptr || !skip[i]) && out.count < kMaxShadowCasterPlanes)
            out.planes[out.count++] = plane;
    }
    const EdgeInput in{ orthographic, &clipToWorld, eye, nearFactor, farFactor, directional, lightVector, frustum };
    auto addEdge = [&](int32_t a, int32_t b, int32_t c) {
        Plane plane;
        if (out.count < kMaxShadowCasterPlanes && BuildEdgePlane(in, a, b, c, plane))
            out.planes[out.count++] = plane;
    };
    for (int32_t s = 0; s < 4; ++s)
    {
        const int32_t a = kSideCycle[s];
        const int32_t b = kSideCycle[(s + 1) % 4];
        // An edge belongs to the silhouette when one of its planes is kept and the other is not.
        // This loop covers the four edges that run from near to far.
        if ((skip == nullptr || !skip[a]) && valid[a] && valid[b] && facing[a] != facing[b])
            addEdge(a, b, kPlaneFar);
    }
    // Covers the remaining eight edges, four around the near plane and four around the far one.
    // The next side in the cycle supplies the corners at the ends of each edge.
    for (int32_t p = kPlaneNear; p <= kPlaneFar; ++p)
    {
        if (skip != nullptr && skip[p])
            continue;
        for (int32_t s = 0; s < 4; ++s)
        {
            const int32_t side = kSideCycle[s];
            if (facing[p] != facing[side] && valid[p] && valid[side])
                addEdge(p, side, kSideCycle[(s + 1) % 4]);
        }
    }
}

// Picks the vector that the plane builder expects: the direction of a directional light or the
// position of another light.
void CalculateLightCasterCullPlanes(bool orthographic, const Plane frustum[6], const Matrix4x4f& clipToWorld, const Vector3f& eye,
    float nearFactor, float farFactor, const Light& light, ShadowCasterCullPlanes& out)
{
    const bool directional = light.GetType() == kLightDirectional;
    const Vector3f vector = directional ? light.GetWorldDirection() : light.GetWorldPosition();
    CalculateShadowCasterCullPlanes(orthographic, frustum, clipToWorld, eye, nearFactor, farFactor, light.GetType(), vector, out, nullptr);
}

// Turns a copy of the camera's cull parameters into those of one light and gives its caster lists
// their storage. It has to run before ScheduleCasterJobs, which uses both.
void SetupShadowedLightCullParams(const ActiveLight& active, const ShadowCullData& data, CullParams& params, ShadowedLight& shadowed)
{
    for (int32_t l = 0; l < kCullListCount; ++l)
    {
        const int32_t capacity = params.nodeLists[l].count;
        // One slot per node, so the job ranges over the nodes are also valid ranges of the result.
        // The list keeps a raw pointer, so the storage must not be resized while it is in use.
        shadowed.storage[l].resize(size_t(capacity));
        shadowed.casterLists[l] = CullIndexList{ shadowed.storage[l].data(), 0, capacity };
    }
    const Light& light = *active.light;
    ShadowCasterCullPlanes planes;
    CalculateLightCasterCullPlanes(params.isOrthographic != 0, data.shadowRangePlanes, data.shadowClipToWorld, data.eyePosition, 1.0f,
        data.shadowDistanceRatio, light, planes);
    params.worldToClip = data.cameraWorldToClip;
    params.cameraPosition = data.eyePosition;
    CopyCullingPlanes(params, planes.planes, planes.count);
    // Layer distances are tested per caster in PassesShadowCasterTest, against the camera and the
    // shadow planes, so the general culling skips them.
    params.layerCullMode = kLayerCullNone;
    if (data.camera != nullptr)
        params.cullingMask = data.camera->GetCullingMask();
    if (light.GetType() == kLightDirectional)
        shadowed.directionToLight = -light.GetWorldDirection();
}

bool PassesShadowCasterTest(const SceneNode& node, const AABB& bounds, const ShadowCullData& data, bool excludeLightmapped, uint32_t layerMask)
{
    if (node.renderer == nullptr || node.castShadows == 0)
        return false;
    if (excludeLightmapped && IsNodeLightmapped(node))
        return false;
    // The range check comes first because shifting a 32-bit value by 32 or more is undefined.
    if (node.layer >= 32u || (layerMask & (1u << node.layer)) == 0)
        return false;
    const float distance = data.layerCullDistances[node.layer];
    // A layer distance of 0 means the layer has no limit of its own.
    if (distance == 0.0f)
        return true;
    if (data.layerCullSpherical != 0)
        return SqrMagnitude(bounds.m_Center - data.eyePosition) <= distance * distance;
    Plane plane;
    plane.normal = data.shadowRangePlanes[kPlaneFar].normal;
    // Puts a plane parallel to the far plane at the layer's distance; bounds that reach across it
    // still pass.
    plane.distance = data.farPlaneBase + distance;
    return AABBIntersectsPlanes(bounds, &plane, 1);
}

CullShadowData* GetCullShadowData(const CullOutput& output)
{
    CullLightData* lights = GetCullLightData(output);
    return lights != nullptr ? lights->shadowData : nullptr;
}

// The link is stored untyped in the active light. It is null for a light without shadows and again
// after ReleaseShadowCullData.
ShadowedLight* GetShadowedLight(const CullOutput&, const ActiveLight& light)
{
    return static_cast<ShadowedLight*>(light.shadowedLight);
}

// Handles the first count shadowed lights, which relies on directional lights standing ahead of
// the local ones in the active light list.
void ScheduleDirectionalShadowCasterCulling(int32_t count, const CullParams& params, CullOutput& output)
{
    CullShadowData* shadows = GetCullShadowData(output);
    CullLightData* lights = GetCullLightData(output);
    if (count == 0 || shadows == nullptr || params.renderingPath == kRenderPathVertexLit)
        return;
    for (int32_t i = 0; i < count && i < int32_t(shadows->lights.size()); ++i)
    {
        ShadowedLight& shadowed = shadows->lights[size_t(i)];
        const ActiveLight& active = lights->activeLights.lights[size_t(shadowed.activeLightIndex)];
        // Each light gets its own copy, since the setup replaces the planes and the culling mask.
        shadowed.lightCullParams = params;
        SetupShadowedLightCullParams(active, shadows->cullData, shadowed.lightCullParams, shadowed);
        ScheduleCasterJobs(shadowed, shadows->cullData, *active.light, active, false, params.isForwardPath != 0, params.cullingMask);
    }
}

// Handles the shadowed lights from first up to but not including end, and an end past the list is
// cut off. Passing local as true turns on the spot and point shape tests in the jobs.
void ScheduleLocalShadowCasterCulling(int32_t first, int32_t end, bool isForwardPath, CullOutput& output)
{
    CullShadowData* shadows = GetCullShadowData(output);
    CullLightData* lights = GetCullLightData(output);
    if (shadows == nullptr)
        return;
    const CullParams& params = output.params;
    for (int32_t i = first; i < end && i < int32_t(shadows->lights.size()); ++i)
    {
        ShadowedLight& shadowed = shadows->lights[size_t(i)];
        const ActiveLight& active = lights->activeLights.lights[size_t(shadowed.activeLightIndex)];
        shadowed.lightCullParams = params;
        SetupShadowedLightCullParams(active, shadows->cullData, shadowed.lightCullParams, shadowed);
        ScheduleCasterJobs(shadowed, shadows->cullData, *active.light, active, true, isForwardPath, params.cullingMask);
    }
}

// Builds the list of shadowed lights, links it with the active lights in both directions and then
// starts the jobs. The list has to be complete before the first job starts, because jobs keep
// pointers into it.
void ScheduleShadowCasterCulling(const CullParams& params, CullOutput& output)
{
    CullLightData* lights = GetCullLightData(output);
    if (lights == nullptr)
        return;
    if (lights->shadowData == nullptr)
        lights->shadowData = ORVIX_NEW(CullShadowData, kMemTempJobAlloc)();
    CullShadowData& shadows = *lights->shadowData;
    shadows.cullData = lights->camera.shadow;
    shadows.lights.clear();
    shadows.directionalCount = 0;
    ActiveLights& active = lights->activeLights;
    // Reserved up front: the active lights point into this array.
    shadows.lights.reserve(active.lights.size());
    for (size_t i = 0; i < active.lights.size(); ++i)
    {
        ActiveLight& light = active.lights[i];
        // Cleared for lights without shadows too, so no link from an earlier run remains.
        light.shadowedLight = nullptr;
        if (light.light == nullptr || light.light->GetShadowType() == 0)
            continue;
        shadows.lights.emplace_back();
        shadows.lights.back().activeLightIndex = int32_t(i);
        light.shadowedLight = &shadows.lights.back();
        if (light.lightType == kLightDirectional)
            ++shadows.directionalCount;
    }
    if (shadows.lights.empty())
        return;
    ScheduleDirectionalShadowCasterCulling(shadows.directionalCount, params, output);
    // Local lights are skipped when the quality setting has shadows off; their entries in the list
    // then have empty caster lists.
    if (GetShadowQuality().shadows != 0 && params.renderingPath != kRenderPathVertexLit)
        ScheduleLocalShadowCasterCulling(shadows.directionalCount, int32_t(shadows.lights.size()), params.isForwardPath != 0, output);
}

// Has to run before the cull data is thrown away. A second call finds no shadow data and returns
// at once.
void ReleaseShadowCullData(CullLightData& lights)
{
    if (lights.shadowData == nullptr)
        return;
    // The jobs still write to the lists and read the parameters stored in these lights, so each
    // fence is waited for before the memory goes.
    for (ShadowedLight& shadowed : lights.shadowData->lights)
        SyncFence(shadowed.cullFence);
    for (ActiveLight& light : lights.activeLights.lights)
        light.shadowedLight = nullptr;
    ORVIX_DELETE(lights.shadowData, kMemTempJobAlloc);
    lights.shadowData = nullptr;
}
