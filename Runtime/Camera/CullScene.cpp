// The culling core: node tests on worker jobs over consecutive ranges, the combine of each list's
// ranges, the visible-renderer build, and the main-thread steps after the jobs.
#include "Runtime/Camera/CullResults.h"


#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Turns a cull's node lists into index lists of visible nodes, then into one entry per visible
    // renderer. BeginCullScene locks the scene and cuts the lists into ranges; each range writes
    // its survivors to its own slice of the list's index array, and SceneCullCombine closes the
    // gaps between slices. BuildVisibleRenderersJob reads the compacted lists, either on a job or
    // inside FinishCullScene, which then runs the callbacks and copies the transforms. The steps
    // share CullParams and CullOutput by pointer, so both must stay in place until FinishCullScene
    // returns. EndCullScene must follow to release the lock.
    AfterCullCallbacks s_AfterCullJobs;
    VisibleRenderersCallbacks s_VisibleRenderers[kRendererTypeCount];
    RendererMessageFunction s_WillRenderObject = nullptr;

    // One job's range of one node list.
    struct CullRange
    {
        int32_t list;
        BlockRange range;
        // Written by the range's own job and read only by the combine, so it needs no lock.
        int32_t survivors;
    };

    // Heap data shared by the range jobs and the combine. SceneCullCombine deletes it, so nothing
    // may touch it after the combine has run.
    struct SceneCullJobData
    {
        const CullParams* params;
        CullOutput* output;
        // Each list gives at most kMaxBlockRangeJobs ranges, so this size holds even when every
        // list is split as far as it can be.
        CullRange ranges[int32_t(kCullListCount) * int32_t(kMaxBlockRangeJobs)];
        int32_t rangeCount;
    };

    // Tests the nodes of one range and writes the indices that pass at the start of the range's
    // slice. AllocateIndexList must already have given the list room for all its nodes.
    void CullRangeOfList(SceneCullJobData& data, CullRange& job)
    {
        const CullParams& params = *data.params;
        const CullNodeList& list = params.nodeLists[job.list];
        CullIndexList& indices = data.output->visibleIndices[job.list];
        // The slice starts at the range's own first node, and a range writes at most one index per
        // node. Parallel jobs therefore never write to the same slot.
        int32_t* out = indices.indices + job.range.startIndex;
        int32_t count = 0;
        const int32_t end = job.range.startIndex + job.range.rangeSize;
        for (int32_t i = job.range.startIndex; i < end; ++i)
        {
            const SceneNode& node = list.nodes[i];
            // This test goes first because it rejects layers of 32 and above and nodes without a
            // renderer before the later tests look at them.
            if (!NodePassesBasicTest(node, params))
                continue;
            if (!AABBIntersectsPackedPlanes(list.bounds[i], params.packedPlanes, params.packedPlaneCount))
                continue;
            if (!NodePassesLayerDistance(node, list.bounds[i], params))
                continue;
            // The stored value is the node's index in the whole list, not in the range, so the
            // combine can move it without changing it.
            out[count++] = i;
        }
        // The callback sees only this range's survivors and may run on several workers at once.
        // Only the slice's count is read back, so a callback that drops entries must move the kept
        // ones to the front of the same storage.
        if (data.output->cullCallback != nullptr)
        {
            CullIndexList slice;
            slice.indices = out;
            slice.count = count;
            slice.capacity = job.range.rangeSize;
            data.output->cullCallback(list.nodes, list.bounds, slice, data.output->cullUserData);
            count = slice.count;
        }
        job.survivors = count;
    }

    void SceneCullJob(void* userData, uint32_t index)
    {
        SceneCullJobData& data = *static_cast<SceneCullJobData*>(userData);
        CullRangeOfList(data, data.ranges[index]);
    }

    // Example: ranges starting at 0 and 300 keep 100 and 50 indices. The first stays where it is,
    // the second moves from slot 300 to slot 100, and the list ends with a count of 150.
    void SceneCullCombine(void* userData)
    {
        SceneCullJobData* data = static_cast<SceneCullJobData*>(userData);
        // Ranges of one list are consecutive and in order: each range's survivors move down behind
        // those of the ranges before it.
        for (int32_t i = 0; i < data->rangeCount; ++i)
        {
            const CullRange& job = data->ranges[i];
            CullIndexList& list = data->output->visibleIndices[job.list];
            const int32_t* from = list.indices + job.range.startIndex;
            int32_t* to = list.indices + list.count;
            // The target is never behind the source, since earlier ranges cannot keep more than
            // they hold. A forward copy is therefore correct even when the two areas overlap.
            // Equal pointers mean that nothing was dropped so far.
            if (from != to)
                for (int32_t k = 0; k < job.survivors; ++k)
                    to[k] = from[k];
            list.count += job.survivors;
        }
        ORVIX_DELETE(data, kMemTempJobAlloc);
    }

    // True when the cull ran here and the visible renderers are left for FinishCullScene to build.
    bool ScheduleSceneCullingJobs(CullParams& params, CullOutput& output)
    {
        SceneCullJobData* data = ORVIX_NEW(SceneCullJobData, kMemTempJobAlloc)();
        data->params = &params;
        data->output = &output;
        data->rangeCount = 0;
        for (int32_t list = 0; list < kCullListCount; ++list)
        {
            // The combine adds to this count, so it must start at zero. It is also the final
            // result for a list without nodes, which gets no range.
            output.visibleIndices[list].count = 0;
            const int32_t count = params.nodeLists[list].count;
            if (count == 0)
                continue;
            BlockRange ranges[kMaxBlockRangeJobs];
            const int32_t rangeCount = ConfigureBlockRangesWithMinItems(ranges, count, kMinNodesPerCullJob);
            for (int32_t r = 0; r < rangeCount; ++r)
                data->ranges[data->rangeCount++] = CullRange{list, ranges[r], 0};
        }
        if (data->rangeCount == 0)
        {
            // With no ranges the combine never runs, so the data is freed here.
            ORVIX_DELETE(data, kMemTempJobAlloc);
            return true;
        }
        // A lone range runs here as it would without workers: a worker woken for it would only
        // delay the wait that follows, and the build after it would wake another.
        const bool lone = data->rangeCount == 1 && output.occlusionFence.IsEmpty();
        if (!JobSchedulerExists() || lone)
        {
            for (int32_t i = 0; i < data->rangeCount; ++i)
                SceneCullJob(data, uint32_t(i));
            SceneCullCombine(data);
            return true;
        }
        // The combine runs after the last range and takes over the deletion of the data.
        ScheduleJobParallelForDepends(output.sceneCullJobs, &SceneCullJob, data, data->rangeCount, output.occlusionFence, &SceneCullCombine);
        return false;
    }

    struct BuildJobData
    {
        const CullParams* params;
        CullOutput* output;
    };

    // Walks the compacted lists in list order, so visibleRenderers keeps the order of the lists
    // and of the nodes within them. It appends to arrays that BeginCullScene has cleared.
    void BuildVisibleRenderersJob(void* userData)
    {
        BuildJobData* data = static_cast<BuildJobData*>(userData);
        const CullParams& params = *data->params;
        CullOutput& output = *data->output;
        // Looked up once per type, so that renderers of types without callbacks are not collected.
        bool typeHasCallbacks[kRendererTypeCount];
        for (int32_t t = 0; t < kRendererTypeCount; ++t)
            typeHasCallbacks[t] = s_VisibleRenderers[t].GetCount() > 0;
        for (int32_t list = 0; list < kCullListCount; ++list)
        {
            const CullIndexList& indices = output.visibleIndices[list];
            const CullNodeList& nodes = params.nodeLists[list];
            output.visibleRenderers.reserve(output.visibleRenderers.size() + size_t(indices.count));
            for (int32_t k = 0; k < indices.count; ++k)
            {
                const SceneNode& node = nodes.nodes[indices.indices[k]];
                BaseRenderer* renderer = node.renderer;
                if (node.willRender != 0)
                    output.willRenderRenderers.push_back(renderer);
                const uint8_t type = renderer->GetRendererType();
                // A type outside the table is left out of the per-type lists but still gets its
                // entry in visibleRenderers.
                if (type < kRendererTypeCount && typeHasCallbacks[type])
                    output.visibleByType[type].push_back(renderer);
                // The transform info keeps its defaults here; FinishCullScene fills it in on the
                // main thread.
                VisibleRenderer entry;
                entry.renderer = renderer;
                entry.lodFade = GetNodeLODFade(node.lodGroupSet, node.lodGroup, node.lodMask, params.lodData, output.lodData.size());
                output.visibleRenderers.push_back(entry);
            }
        }
        ORVIX_DELETE(data, kMemTempJobAlloc);
    }

    // The build job frees it.
    BuildJobData* NewBuildJobData(const CullParams& params, CullOutput& output)
    {
        BuildJobData* data = ORVIX_NEW(BuildJobData, kMemTempJobAlloc)();
        data->params = &params;
        data->output = &output;
        return data;
    }
}

AfterCullCallbacks& GetAfterCullJobsCallbacks()
{
    return s_AfterCullJobs;
}

VisibleRenderersCallbacks& GetVisibleRenderersCallbacks(int32_t rendererType)
{
    return s_VisibleRenderers[rendererType];
}

void SetWillRenderObjectFunction(RendererMessageFunction function)
{
    s_WillRenderObject = function;
}

CullOutput::CullOutput()
{
}

// WaitForJobs does not cover the cull and build fences, so they are waited for here as well. All
// waits come before the deletion and before the members are freed, since jobs may still use them.
CullOutput::~CullOutput()
{
    WaitForJobs();
    SyncFence(sceneCullJobs);
    SyncFence(buildJobFence);
    ORVIX_DELETE(lightData, kMemTempJobAlloc);
}

CullAttachment::~CullAttachment()
{
}

// The pointer is taken again after the resize because resizing can move the storage. Calling this
// while jobs use the list would leave them with a stale pointer.
void CullOutput::AllocateIndexList(int32_t list, int32_t capacity)
{
    m_IndexStorage[list].resize(size_t(capacity));
    visibleIndices[list].indices = m_IndexStorage[list].data();
    visibleIndices[list].count = 0;
    visibleIndices[list].capacity = capacity;
}

void CullOutput::WaitForJobs()
{
    SyncFence(occlusionFence);
    SyncFence(objectLightFence);
    SyncFence(shadowOcclusionFence);
}

bool NodePassesBasicTest(const SceneNode& node, const CullParams& params)
{
    // A shift by 32 or more is undefined: such layers never match.
    if (node.layer >= 32u || (params.cullingMask & (1u << node.layer)) == 0)
        return false;
    if (node.renderer == nullptr || node.pendingRemoval != 0)
        return false;
    // A zero mask means that the node has no LOD condition. Otherwise the node needs a bit in
    // common with its group's mask: node mask 2 passes against group mask 3 and fails against 4.
    // Without LOD data, or with a group index past the end, a node with a mask is hidden.
    if (node.lodMask != 0)
    {
        if (params.lodData == nullptr)
            return false;
        const LODDataView& record = params.lodData[node.lodGroupSet];
        if (record.masks == nullptr || node.lodGroup >= record.count || (record.masks[node.lodGroup] & node.lodMask) == 0)
            return false;
    }
    return true;
}

bool NodePassesLayerDistance(const SceneNode& node, const AABB& bounds, const CullParams& params)
{
    // Keeps the table index in range for direct callers; NodePassesBasicTest already rejects such
    // layers.
    const uint32_t layer = node.layer < 32u ? node.layer : 0u;
    switch (params.layerCullMode)
    {
        // Measures from the camera to the centre of the bounds and ignores their size. Squares are
        // compared to avoid a root: with a limit of 10, an offset of (6, 8, 0) gives 100 and still
        // passes. A limit of zero means no limit.
        case kLayerCullSpherical:
        {
            const float d = params.layerCullDistances[layer];
            if (d == 0.0f)
                return true;
            const Vector3f offset = bounds.m_Center - params.cameraPosition;
            return SqrMagnitude(offset) <= d * d;
        }
        case kLayerCullPlanar:
        {
            // Keeps the far plane's normal and replaces its distance term with the layer's value,
            // which is used as it stands. The planes must be in FrustumPlane order with the far
            // plane filled in.
            Plane farPlane = params.planes[kPlaneFar];
            farPlane.distance = params.layerCullDistances[layer];
            return AABBIntersectsPlanes(bounds, &farPlane, 1);
        }
        default:
            return true;
    }
}

void FilterVisibleIndices(const CullParams& params, const SceneNode* nodes, const AABB* bounds, CullIndexList& list)
{
    // The write position never passes the read position, so no unread index is overwritten.
    // Example: if 5 fails in 2, 5, 9, the list becomes 2, 9 with a count of 2.
    int32_t kept = 0;
    for (int32_t k = 0; k < list.count; ++k)
    {
        const int32_t i = list.indices[k];
        if (NodePassesBasicTest(nodes[i], params) && NodePassesLayerDistance(nodes[i], bounds[i], params))
            list.indices[kept++] = i;
    }
    list.count = kept;
}

void CopyCullingPlanes(CullParams& params, const Plane* planes, int32_t count)
{
    // Twelve planes given means that the first ten are used. Ten fill three groups of four, which
    // is what packedPlanes has room for.
    count = count < kMaxCullingPlanes ? count : int32_t(kMaxCullingPlanes);
    for (int32_t i = 0; i < count; ++i)
        params.planes[i] = planes[i];
    params.planeCount = count;
    // Packs from the stored copy, so the plain and the packed planes describe the same set. Code
    // that changes params.planes directly must pack again.
    params.packedPlaneCount = PackPlanes(params.planes, count, params.packedPlanes);
}

void SendWillRenderObject(const BaseRenderer* const* renderers, size_t count)
{
    if (count == 0 || s_WillRenderObject == nullptr)
        return;
    RendererScene& scene = GetRendererScene();
    scene.Lock(true);
    for (size_t i = 0; i < count; ++i)
        s_WillRenderObject(*const_cast<BaseRenderer*>(renderers[i]));
    scene.Lock(false);
}

// The caller must have allocated the index lists and filled the node lists and planes. On return
// jobs may still be running, so the results are not readable until FinishCullScene.
void BeginCullScene(CullParams& params, CullOutput& output)
{
    FrameTraceMark("BeginCullScene");
    RendererScene& scene = GetRendererScene();
    output.visibleRenderers.clear();
    output.willRenderRenderers.clear();
    for (int32_t t = 0; t < kRendererTypeCount; ++t)
        output.visibleByType[t].clear();
    params.visibleIndexLists = output.visibleIndices;

    // The jobs and the callbacks after them read the nodes: removals wait, additions are refused.
    scene.Lock(true);
    // After a cull on jobs the visible renderers are built on a job after the cull's; after one run
    // here, in FinishCullScene.
    output.buildOnMainThread = ScheduleSceneCullingJobs(params, output) ? 1 : 0;
    // Waits on the cull's fence because the build reads the lists that the combine has compacted.
    if (output.buildOnMainThread == 0)
        ScheduleJobDepends(output.buildJobFence, &BuildVisibleRenderersJob, NewBuildJobData(params, output), output.sceneCullJobs);
    output.hasMainLight = 0;
    output.dirLightsCastShadows = 0;
}

void FinishCullScene(CullParams& params, Camera* camera, CullOutput& output)
{
    SyncFence(output.sceneCullJobs);
    // The index lists are complete here, but visibleRenderers may still be under construction on
    // its job, so the callbacks get only the lists.
    s_AfterCullJobs.Invoke(output.visibleIndices, params.nodeLists);
    if (output.buildOnMainThread == 0)
        SyncFence(output.buildJobFence);
    else
        BuildVisibleRenderersJob(NewBuildJobData(params, output));
    for (int32_t t = 0; t < kRendererTypeCount; ++t)
        if (s_VisibleRenderers[t].GetCount() > 0)
            s_VisibleRenderers[t].Invoke(output.visibleByType[t].data(), int32_t(output.visibleByType[t].size()), camera);
    // The messages go out before the transforms are copied, so a renderer moved by its handler is
    // drawn with its new matrix and bounds.
    SendWillRenderObject(output.willRenderRenderers.data(), output.willRenderRenderers.size());
    // Transform info on the main thread: a renderer changed during the frame gets fresh values.
    for (VisibleRenderer& entry : output.visibleRenderers)
    {
        BaseRenderer& renderer = *entry.renderer;
        renderer.GetWorldBounds();
        entry.transformInfo.worldMatrix = renderer.GetWorldMatrix();
        entry.transformInfo.worldAABB = renderer.GetWorldBounds();
        entry.transformInfo.localAABB = renderer.GetLocalAABB();
        entry.transformInfo.transformType = uint32_t(renderer.GetTransformType());
    }
}

void EndCullScene()
{
    GetRendererScene().Lock(false);
}

void CullScene(CullParams& params, Camera* camera, CullOutput& output)
{
    BeginCullScene(params, output);
    FinishCullScene(params, camera, output);
    EndCullScene();
}
