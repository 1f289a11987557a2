// The per-object light lists (jobs of about 500 light-renderer pairs, then a combine) and forward
// light assignment.
#include "Runtime/Lighting/ForwardLights.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"

namespace
{
    // Finds which active lights touch each visible renderer and ranks them, then turns one
    // renderer's ranked run into a compact record for drawing. ScheduleObjectLightLists splits the
    // renderers into ranges; the jobs write job-local pairs and offsets, and the combine joins
    // them into objectLights and frees the job data. AssignForwardLights and WriteLightPointerList
    // work on one such run, so the fence must have completed first. They depend on the run being
    // sorted by falling importance, and what they append holds raw pointers into the active
    // lights, which must outlive the use of the buffer.
    const float kLightImportanceBias[3] = { 0.0f, 1000.0f, -1000.0f };

    typedef std::vector<ObjectLight, LabelAllocator<ObjectLight, kMemTempJobAlloc>> PairArray;

    // Shared by the range jobs and the combine. A job writes just its own slot of pairs, so no
    // lock is needed; the combine deletes the whole struct.
    struct ObjectLightJobData
    {
        CullLightData* data;
        const VisibleRenderer* renderers;
        int32_t rendererCount;
        int32_t renderingPath;
        // The scene's two light-probe flags, read once on the main thread.
        uint8_t probeFlags;
        BlockRange ranges[kMaxBlockRangeJobs];
        int32_t jobCount;
        PairArray pairs[kMaxBlockRangeJobs];
    };

    // A lightmap index below 0xFFFE counts on any path; being probe-lit counts only when
    // renderingPath is not 0. Baked renderers then skip lights whose lightmapBakeMode is 1.
    bool CountsAsBaked(const VisibleRenderer& visible, int32_t renderingPath, uint8_t probeFlags)
    {
        const BaseRenderer& renderer = *visible.renderer;
        if (renderer.m_LightmapIndex < 0xFFFE)
            return true;
        return renderingPath != 0 && UsesLightProbes(visible, probeFlags);
    }

    float Importance(const ActiveLight& active, const VisibleRenderer& visible)
    {
        const Light& light = *active.light;
        float v;
        if (active.lightType == kLightDirectional)
        {
            // A directional light has no distance falloff. A shadow-casting one is lifted 16
            // times: 0.5 ranks as 8.
            v = active.visibilityIntensity;
            if (light.GetShadowType() != 0)
                v *= 16.0f;
        }
        else
        {
            const Vector3f d = active.position - visible.transformInfo.worldAABB.m_Center;
            v = active.visibilityIntensity * LightAttenuationAt(light, Dot(d, d));
        }
        // The bias of 1000 keeps modes 1 and 2 apart from mode 0 in the sort as long as plain
        // values stay well below it; AssignForwardLights reads a gap of 1000 as such a boundary.
        const int32_t mode = std::clamp(active.renderMode, 0, 2);
        return v + kLightImportanceBias[mode];
    }

    // Rejects on world bounds first, then tests the renderer's local box against the spot frustum
    // brought into its local space, which is tighter for a rotated object than the world box.
    bool SpotTouches(const ActiveLight& active, const VisibleRenderer& visible)
    {
        const RendererTransformInfo& info = visible.transformInfo;
        if (!IntersectAABBAABB(active.bounds, info.worldAABB))
            return false;
        const Light& light = *active.light;
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), std::max(0.0001f, light.GetRange() * 0.00001f), light.GetRange());
        // The light shines along its local +z while the projection looks down -z, hence the flip.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        Matrix4x4f m = projection;
        m.MultiplyInto(flip);
        m.MultiplyInto(light.GetWorldToLocalMatrix());
        // The chain takes a point from renderer local space to world, light and clip space, so the
        // extracted planes are in renderer local space, like localAABB.
        m.MultiplyInto(info.worldMatrix);
        Plane planes[kPlaneFrustumCount];
        ExtractProjectionPlanes(m, planes);
        return AABBIntersectsPlanes(info.localAABB, planes, 6);
    }

    bool PointTouches(const ActiveLight& active, const VisibleRenderer& visible)
    {
        const RendererTransformInfo& info = visible.transformInfo;
        const Sphere sphere{ active.position, active.range };
        if (!SphereIntersectsAABB(info.worldAABB, sphere))
            return false;
        return IntersectSphereTransformedAABB(info.localAABB, info.worldMatrix, info.transformType, sphere);
    }

    void ObjectLightJob(void* userData, uint32_t jobIndex)
    {
        ObjectLightJobData& job = *static_cast<ObjectLightJobData*>(userData);
        const ActiveLights& active = job.data->activeLights;
        const BlockRange& range = job.ranges[jobIndex];
        PairArray& pairs = job.pairs[jobIndex];
        int32_t* offsets = job.data->objectLights.offsets.data();
        // Ends of the five consecutive groups in the active list: with 1 directional, 2 spot, 3
        // point, 1 off-screen spot and 8 lights in all, they are 1, 3, 6, 7, 8.
        const int32_t groupEnd[5] = { active.numDirLights, active.numDirLights + active.numSpotLights,
            active.numDirLights + active.numSpotLights + active.numPointLights,
            active.numDirLights + active.numSpotLights + active.numPointLights + active.numOffScreenSpotLights,
            int32_t(active.lights.size()) };
        for (int32_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
        {
            VisibleRenderer& visible = const_cast<VisibleRenderer&>(job.renderers[i]);
            // Counts from the start of this job's own pairs; ObjectLightCombine adds the shift.
            offsets[i] = int32_t(pairs.size());
            visible.hasOffscreenLights = 0;
            const uint32_t layerMask = 1u << (visible.renderer->GetLayer() & 31u);
            const bool baked = CountsAsBaked(visible, job.renderingPath, job.probeFlags);
            const size_t start = pairs.size();
            size_t beforeOffscreen = start;
            int32_t from = 0;
            for (int32_t group = 0; group < 5; ++group)
            {
                if (group == 3)
                    beforeOffscreen = pairs.size();
                for (int32_t a = from; a < groupEnd[group]; ++a)
                {
                    const ActiveLight& light = active.lights[size_t(a)];
                    if ((baked && light.lightmapBakeMode == 1) || (light.cullingMask & layerMask) == 0)
                        continue;
                    bool touches;
                    if (group == 0)
                        touches = true;
                    else if (light.lightType == kLightSpot)
                        touches = SpotTouches(light, visible);
                    else
                        touches = PointTouches(light, visible);
                    if (touches)
                        pairs.push_back(ObjectLight{ a, Importance(light, visible) });
                }
                from = groupEnd[group];
            }
            // Sorts only this renderer's run, strongest first. Off-screen lights get mixed in
            // here, so their presence is taken from the pair counts, not from positions.
            std::sort(pairs.begin() + std::ptrdiff_t(start), pairs.end(),
                [](const ObjectLight& x, const ObjectLight& y) { return x.importance > y.importance; });
            visible.hasOffscreenLights = pairs.size() > beforeOffscreen ? 1 : 0;
        }
    }

    // Runs after the range jobs. Their pairs are joined in job order, so an offset gains the
    // number of pairs before its job: with 7 pairs from job 0, offset 3 in job 1 becomes 10.
    void ObjectLightCombine(void* userData)
    {
        ObjectLightJobData* job = static_cast<ObjectLightJobData*>(userData);
        ObjectLightLists& lists = job->data->objectLights;
        size_t total = 0;
        for (int32_t j = 0; j < job->jobCount; ++j)
            total += job->pairs[j].size();
        lists.pairs.clear();
        lists.pairs.reserve(total);
        for (int32_t j = 0; j < job->jobCount; ++j)
        {
            const BlockRange& range = job->ranges[j];
            const int32_t shift = int32_t(lists.pairs.size());
            for (int32_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
                lists.offsets[size_t(i)] += shift;
            lists.pairs.insert(lists.pairs.end(), job->pairs[j].begin(), job->pairs[j].end());
        }
        // One extra offset closes the last run, so renderer i owns the pairs from offsets[i] up to
        // offsets[i + 1].
        lists.offsets[size_t(job->rendererCount)] = int32_t(lists.pairs.size());
        ORVIX_DELETE(job, kMemTempJobAlloc);
    }

    void Append(ForwardLightBuffer& buffer, const void* data, size_t size)
    {
        // An index, since resize may move the storage; pointers taken into the buffer earlier do
        // not survive an append that reallocates it.
        const size_t at = buffer.size();
        buffer.resize(at + size);
        std::memcpy(buffer.data() + at, data, size);
    }
}

// Falls from 1 at the light to 1/26 at its range; it does not reach 0 there.
float LightAttenuationAt(const Light& light, float squaredDistance)
{
    const float range = light.GetRange();
    return 1.0f / (1.0f + 25.0f * squaredDistance / (range * range));
}

uint8_t GetSceneLightProbeFlags()
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr || !settings->HasLightProbes())
        return 0;
    return uint8_t(kForwardLightHasProbes | (settings->HasLightProbeTetrahedra() ? kForwardLightProbeTetrahedra : 0));
}

// Usage 1 needs the tetrahedra flag, usage 2 only the probes flag. A static or dynamic lightmap
// index below 0xFFFE rules probes out either way.
bool UsesLightProbes(const VisibleRenderer& visible, uint8_t flags)
{
    const BaseRenderer& renderer = *visible.renderer;
    const int32_t usage = renderer.GetLightProbeUsage();
    const bool haveProbes = (usage == 1 && (flags & kForwardLightProbeTetrahedra) != 0) || (usage == 2 && (flags & kForwardLightHasProbes) != 0);
    return haveProbes && renderer.m_LightmapIndex >= 0xFFFE && renderer.m_LightmapIndexDynamic >= 0xFFFE;
}

// data and renderers must stay in place until the fence completes. With count 0 nothing is
// scheduled, the fence is left alone and offsets holds a single 0.
void ScheduleObjectLightLists(CullLightData& data, const VisibleRenderer* renderers, int32_t count, int32_t renderingPath, JobFence& fence)
{
    ObjectLightLists& lists = data.objectLights;
    lists.pairs.clear();
    lists.offsets.assign(size_t(count) + 1, 0);
    if (count == 0)
        return;
    const int64_t lightCount = int64_t(data.activeLights.lights.size());
    // 100 renderers and 20 lights make 2000 pairs, a divisor of 4 and 25 renderers per job. The
    // lower bound of 1 keeps the divisor above 0 when there are no lights; 64 bits keep the
    // product from overflowing.
    const int64_t pairCount = std::max<int64_t>(1, lightCount * count);
    const int64_t perJobDivisor = (pairCount + 499) / 500;
    const int32_t itemsPerJob = std::max<int32_t>(1, int32_t(int64_t(count) / perJobDivisor));
    ObjectLightJobData* job = ORVIX_NEW(ObjectLightJobData, kMemTempJobAlloc)();
    job->data = &data;
    job->renderers = renderers;
    job->rendererCount = count;
    job->renderingPath = renderingPath;
    job->probeFlags = GetSceneLightProbeFlags();
    job->jobCount = ConfigureBlockRanges(job->ranges, count, CalculateJobCount(count, itemsPerJob));
    for (int32_t j = 0; j < job->jobCount; ++j)
        job->pairs[j].reserve(size_t(job->ranges[j].rangeSize) * 5);
    if (JobSchedulerExists())
    {
        // From here the combine owns job and may already have deleted it, so it must not be
        // touched after this call.
        ScheduleJobParallelFor(fence, &ObjectLightJob, job, job->jobCount, &ObjectLightCombine);
    }
    else
    {
        for (int32_t j = 0; j < job->jobCount; ++j)
            ObjectLightJob(job, uint32_t(j));
        ObjectLightCombine(job);
    }
}

// Adds a light to the block's spherical harmonics as a directional one. For a positional light the
// direction runs from the bounds' centre to the light, or is zero when the two nearly coincide.
void AddLightToSH(const VisibleRenderer& visible, const Light& light, ForwardLightsBlock& block, float weight)
{
    const ColorRGBAf& final = light.GetFinalColor();
    if (light.GetType() == kLightDirectional)
    {
        const Vector3f direction = -light.GetWorldDirection();
        block.sh.AddDirectionalLight(direction, ColorRGBAf(final.r * weight, final.g * weight, final.b * weight, final.a * weight));
        return;
    }
    const AABB& bounds = visible.transformInfo.worldAABB;
    const Vector3f v = light.GetWorldPosition() - bounds.m_Center;
    const float length = Magnitude(v);
    const Vector3f direction = length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
    const float extentSq = SqrMagnitude(bounds.m_Extent);
    // Distance is not taken below the bounds' half diagonal, so a light inside a large object does
    // not count at full strength. Half diagonal 20 and range 10 give 1/101 at most, and the range
    // step below scales that by 100/400.
    const float d2 = std::max(length * length, extentSq);
    float scale = LightAttenuationAt(light, d2) * weight;
    const float rangeSq = light.GetRange() * light.GetRange();
    if (extentSq > rangeSq)
        scale *= rangeSq / extentSq;
    block.sh.AddDirectionalLight(direction, ColorRGBAf(final.r * scale, final.g * scale, final.b * scale, final.a * scale));
}

void WriteLightPointerList(ForwardLightBuffer& buffer, const ObjectLight* run, int32_t runLength, const ActiveLight* lights)
{
    const int32_t n = std::min(runLength, 8);
    Append(buffer, &n, sizeof(n));
    for (int32_t i = 0; i < n; ++i)
    {
        const ActiveLight* pointer = &lights[run[i].activeLightIndex];
        Append(buffer, &pointer, sizeof(pointer));
    }
}

// Walks the run from most to least important, filling pixel lights up to the limit, then four
// vertex lights, then the spherical harmonics. Vertex-lit objects skip this and take the first
// eight lights as vertex lights, with no main light.
void AssignForwardLights(ForwardLightBuffer& buffer, const ObjectLight* run, int32_t n, const ActiveLights& active,
    const VisibleRenderer& visible, const ForwardLightParams& params)
{
    const uint32_t layerMask = 1u << (visible.renderer->GetLayer() & 31u);
    const bool probeLit = UsesLightProbes(visible, params.flags);
    const bool vertexLit = (params.flags & kForwardLightVertexLit) != 0;
    const bool lightmapped = (params.flags & kForwardLightLightmapped) != 0;
    const bool noAddPass = (params.flags & kForwardLightNoAddPass) != 0;

    // Without off-screen lights, unless every light becomes a vertex light.
    std::vector<ObjectLight, LabelAllocator<ObjectLight, kMemTempAlloc>> filtered;
    if (!vertexLit && visible.hasOffscreenLights != 0)
    {
        filtered.reserve(size_t(n));
        for (int32_t i = 0; i < n; ++i)
            if (active.lights[size_t(run[i].activeLightIndex)].isOffscreen == 0)
                filtered.push_back(run[i]);
        // filtered is declared outside this block because run points into it until the end.
        run = filtered.data();
        n = int32_t(filtered.size());
    }

    ForwardLightsBlock block;
    block.mainLight = nullptr;
    block.numPixelLights = 0;
    block.numVertexLights = 0;
    block.lastPixelLightFade = 1.0f;
    block.lastVertexLightFade = 1.0f;

    std::vector<const ActiveLight*, LabelAllocator<const ActiveLight*, kMemTempAlloc>> pixel;
    std::vector<const ActiveLight*, LabelAllocator<const ActiveLight*, kMemTempAlloc>> vertex;
    if (vertexLit)
    {
        block.sh.Clear();
        const int32_t count = std::min(n, 8);
        for (int32_t i = 0; i < count; ++i)
            vertex.push_back(&active.lights[size_t(run[i].activeLightIndex)]);
    }
    else
    {
        // Light 0 is the main light for this object unless its mask, a cookie, or bake mode 1 on a
        // probe-lit object rules it out.
        if (active.hasMainLight != 0 && !active.lights.empty())
        {
            const ActiveLight& main = active.lights[0];
            if ((main.cullingMask & layerMask) != 0 && main.hasCookie == 0 && !(probeLit && main.lightmapBakeMode == 1))
                block.mainLight = &main;
        }
        // Probe-lit objects start from zero because the probe is added at the end in place of the
        // ambient term.
        if (probeLit)
            block.sh.Clear();
        else
            block.sh = params.ambientSH;

        pixel.reserve(size_t(n));
        vertex.reserve(4);
        int32_t lastAutoPixel = -1;
        for (int32_t j = 0; j < n; ++j)
        {
            const ActiveLight& light = active.lights[size_t(run[j].activeLightIndex)];
            // Bake mode 0 lights on a lightmapped object are not left to the main slot: light 0
            // goes on to the pixel test even when it is mainLight.
            const bool realtimeOnLightmapped = lightmapped && light.lightmapBakeMode == 0;
            if (run[j].activeLightIndex == 0 && block.mainLight != nullptr && !realtimeOnLightmapped)
                continue;
            if (block.mainLight == nullptr && light.lightType == kLightDirectional && light.renderMode != kLightRenderNotImportant
                && light.hasCookie == 0 && !realtimeOnLightmapped)
            {
                block.mainLight = &light;
                continue;
            }
            // Important lights ignore the limit; auto lights stop at it. With a limit of 4, five
            // important lights give five pixel lights and no auto ones.
            const bool isPixel = !noAddPass
                && (light.renderMode == kLightRenderImportant
                    || (light.renderMode == kLightRenderAuto && int32_t(pixel.size()) < params.pixelLightLimit));
            if (isPixel)
            {
                pixel.push_back(&light);
                // Remembered only when an auto light fills the last pixel place, as that is the
                // light that fades against its successor.
                if (int32_t(pixel.size()) == params.pixelLightLimit && light.renderMode != kLightRenderImportant)
                    lastAutoPixel = j;
                continue;
            }
            if (lightmapped)
                continue;
            if (light.lightType == kLightDirectional)
                AddLightToSH(visible, *light.light, block, 1.0f);
            else if (vertex.size() < 4)
                vertex.push_back(&light);
            else
                AddLightToSH(visible, *light.light, block, 1.0f);
        }

        const int32_t countBeforeInsert = int32_t(pixel.size() + vertex.size());
        bool insertHitLimit = false;
        const int32_t k = lastAutoPixel;
        // Both neighbours must exist, and a gap of 1000 or more marks a change of render mode,
        // where no fade applies.
        if (k >= 1 && k < n - 1 && run[k - 1].importance - run[k + 1].importance < 1000.0f)
        {
            const float d = run[k - 1].importance - run[k + 1].importance;
            // Importances 5, 3, 1 give 2 / 4.001, about 0.5. As the light nears its successor this
            // goes to 0, so the two can swap places without a jump; 0.001 avoids dividing by 0.
            const float f = std::clamp((run[k].importance - run[k + 1].importance) / (d + 0.001f), 0.0f, 1.0f);
            block.lastPixelLightFade = f;
            if (!lightmapped)
            {
                const ActiveLight& light = active.lights[size_t(run[k].activeLightIndex)];
                if (light.lightType == kLightDirectional)
                {
                    AddLightToSH(visible, *light.light, block, 1.0f - f);
                }
                else
                {
                    insertHitLimit = vertex.size() >= 4;
                    // Put first, since it outranks the vertex lights; a fifth entry is pushed off
                    // the end.
                    vertex.insert(vertex.begin(), &light);
                    if (vertex.size() > 4)
                        vertex.resize(4);
                }
            }
        }
        if (!vertex.empty())
        {
            block.lastVertexLightFade = 1.0f;
            // Index in the run of the last vertex light. With pixel and vertex lights filling
            // places 0 to 7, that is 7, or 6 when the insert pushed one out.
            const int32_t m = insertHitLimit ? countBeforeInsert - 2 : countBeforeInsert - 1;
            if (m >= 1 && m < n - 1 && run[m - 1].importance - run[m + 1].importance < 1000.0f)
                block.lastVertexLightFade = std::clamp((run[m].importance - run[m + 1].importance)
                        / (run[m - 1].importance - run[m + 1].importance + 0.001f), 0.0f, 1.0f);
        }
    }
    // A vertex-lit object keeps its empty SH.
    if (probeLit && !vertexLit)
    {
        SphericalHarmonicsL2 probe;
        if (GetRendererLightProbe(*visible.renderer, visible.transformInfo.worldAABB.m_Center, probe))
            block.sh.Add(probe);
    }

    // The counts must be set before the block is copied, since GetVertexLights uses numPixelLights
    // to find where the vertex pointers begin.
    block.numPixelLights = int32_t(pixel.size());
    block.numVertexLights = int32_t(vertex.size());
    Append(buffer, &block, sizeof(block));
    for (const ActiveLight* light : pixel)
        Append(buffer, &light, sizeof(light));
    for (const ActiveLight* light : vertex)
        Append(buffer, &light, sizeof(light));
}
