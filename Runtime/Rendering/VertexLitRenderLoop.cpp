// The vertex-lit loop over one node queue.
#include "Runtime/Rendering/VertexLitRenderLoop.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Rendering/RenderNodeBatcher.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Rendering/BatchKey.h"
#include "Runtime/Rendering/LightVolumes.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightShaderParams.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/LightmapState.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"

namespace
{
    // Sizes the light arrays of the draw loop; ReadLights() clamps to it before copying.
    enum : int32_t
    {
        kMaxVertexLitLights = 8,
    };

    // The batch keys both orders end with (lightmap, static batch, material, pass); 0 when equal.
    int32_t CompareBatchTail(const VertexLitSortContext& context, const VertexLitPassRecord& ra, const VertexLitPassRecord& rb, const RenderNode& a,
        const RenderNode& b)
    {
        // The top byte of the float holds the sign and the upper seven exponent bits, so one
        // bucket spans a factor of four: distances from 2 up to but not including 8 all give 0x40,
        // and 8 gives 0x41. Nodes in one bucket are then ordered by state instead of exact
        // distance.
        if (context.distanceBuckets)
        {
            const uint32_t ba = FloatBits(a.sortDistance) >> 24, bb = FloatBits(b.sortDistance) >> 24;
            if (ba != bb)
                return ba < bb ? -1 : 1;
        }
        // Only the low half, the static lightmap index, takes part in the order.
        const uint32_t la = a.lightmapIndices & 0xFFFFu, lb = b.lightmapIndices & 0xFFFFu;
        if (la != lb)
            return la < lb ? -1 : 1;
        if (a.staticBatchMeshID != b.staticBatchMeshID)
            return a.staticBatchMeshID < b.staticBatchMeshID ? -1 : 1;
        // The pointers are compared first so that the IDs are looked up only for different
        // materials. Ordering by ID rather than by address keeps the result independent of where
        // the materials were allocated.
        if (a.material != b.material)
        {
            const int32_t ia = IDOf(a.material), ib = IDOf(b.material);
            if (ia != ib)
                return ia < ib ? -1 : 1;
        }
        const uint32_t pa = ra.flags & kVertexLitPassIndexMask, pb = rb.flags & kVertexLitPassIndexMask;
        if (pa != pb)
            return pa < pb ? -1 : 1;
        return 0;
    }

    // Puts the records of first passes ahead of those of later passes; 0 means that both are of
    // the same kind.
    int32_t CompareFirstPass(const VertexLitPassRecord& ra, const VertexLitPassRecord& rb)
    {
        const bool fa = (ra.flags & kVertexLitFirstPass) != 0, fb = (rb.flags & kVertexLitFirstPass) != 0;
        if (fa != fb)
            return fa ? -1 : 1;
        return 0;
    }

    // An index at or beyond the entry count selects the default entry, which has no texture.
    bool HasLightmapTexture(const LightmapSettings* settings, uint32_t staticIndex)
    {
        // Indices from 0xFFFE up are markers and not positions in the lightmap array.
        if (settings == nullptr || staticIndex >= 0xFFFEu)
            return false;
        const std::vector<LightmapData>& lightmaps = settings->GetLightmaps();
        return staticIndex < lightmaps.size() && !lightmaps[staticIndex].m_Lightmap.IsNull();
    }

    typedef std::vector<VertexLitPassRecord, LabelAllocator<VertexLitPassRecord, kMemTempAlloc>> RecordArray;
    typedef std::vector<int32_t, LabelAllocator<int32_t, kMemTempAlloc>> OffsetArray;

    // The list's pointers follow its 32-bit count unaligned: they are copied out.
    int32_t ReadLights(const ForwardLightBuffer& buffer, int32_t offset, const ActiveLight* (&out)[kMaxVertexLitLights])
    {
        // Reads the list that begins at offset: a 32-bit count, then that many pointers. For
        // offset 40 the pointers start at byte 44, which is not a multiple of eight, hence the
        // memcpy. A negative offset, or one with no room for the count, yields no lights.
        int32_t count = 0;
        if (offset < 0 || size_t(offset) + sizeof(int32_t) > buffer.size())
            return 0;
        std::memcpy(&count, buffer.data() + offset, sizeof(int32_t));
        // Keeps the copy within the eight entries of out.
        count = std::clamp(count, 0, int32_t(kMaxVertexLitLights));
        std::memcpy(out, buffer.data() + offset + sizeof(int32_t), size_t(count) * sizeof(const ActiveLight*));
        return count;
    }

    // Runs the callbacks whose queue lies up to the limit. The iterator belongs to the caller and
    // only moves forward, so successive calls with rising limits run each entry at most once.
    void InvokeRenderablesUpTo(RenderManager::Renderables::const_iterator& next, const RenderManager::Renderables& renderables, int32_t limit,
        bool inclusive, const DrawContext& draw, CullOutput& output, ShaderPassContext& passContext)
    {
        while (next != renderables.end() && (inclusive ? next->first <= limit : next->first < limit))
        {
            Renderable* renderable = next->second;
            // Moves on before the call, so the iterator no longer refers to the entry whose
            // callback is running.
            ++next;
            renderable->RenderRenderable(draw, output, passContext);
        }
    }
}

// Decides whether a pass takes part for a node. Both the counting and the recording loop of
// VertexLitRenderLoop() call it with the same arguments, so their results agree.
bool IsVertexLitPassUsable(uint32_t optionMask, uint32_t passRequiredOptions, int32_t lightMode, bool lightmapped, bool rgbmLightmaps)
{
    // Every option the pass requires must be on: a requirement of 2 fails against a mask of 0,
    // while a requirement of 0 passes with any mask.
    if ((passRequiredOptions & optionMask) != passRequiredOptions)
        return false;
    // Relies on the order of the light mode values: whatever comes after the last vertex-lit mode
    // is rejected.
    if (lightMode > PassForge::kLightModeVertexLMRGBM)
        return false;
    // Plain vertex passes serve nodes without a lightmap and the two lightmap modes serve nodes
    // with one, so a node does not get both kinds.
    if (lightMode == PassForge::kLightModeVertex && lightmapped)
        return false;
    if ((lightMode == PassForge::kLightModeVertexLM || lightMode == PassForge::kLightModeVertexLMRGBM) && !lightmapped)
        return false;
    if (lightMode == PassForge::kLightModeAlways)
        return true;
    // Of the two lightmap modes only the one that matches the encoding is kept. With rgbmLightmaps
    // false, kLightModeVertexLM is accepted and kLightModeVertexLMRGBM is not.
    return rgbmLightmaps ? lightMode != PassForge::kLightModeVertexLM : lightMode != PassForge::kLightModeVertexLMRGBM;
}

// State comes before distance here, so records that share lightmap, static batch and material end
// up next to each other, and the distance only orders records with equal state.
bool CompareVertexLitOpaque(const VertexLitSortContext& context, const VertexLitPassRecord& ra, const VertexLitPassRecord& rb)
{
    const RenderNode& a = context.nodes[ra.nodeIndex];
    const RenderNode& b = context.nodes[rb.nodeIndex];
    if (const int32_t group = CompareNodeLayerAndQueue(a, b))
        return group < 0;
    if (const int32_t first = CompareFirstPass(ra, rb))
        return first < 0;
    if (const int32_t tail = CompareBatchTail(context, ra, rb, a, b))
        return tail < 0;
    if (const int32_t distance = CompareOpaqueNodeDistance(a, b))
        return distance < 0;
    // The node index breaks the last ties. std::sort is not stable, so without it equal records
    // could change places from frame to frame. Two records of one node already differ in their
    // pass index.
    return ra.nodeIndex < rb.nodeIndex;
}

// Distance comes ahead of the state keys because blended surfaces depend on the order in which
// they are drawn; state only groups nodes whose distance compares equal.
bool CompareVertexLitTransparent(const VertexLitSortContext& context, const VertexLitPassRecord& ra, const VertexLitPassRecord& rb)
{
    const RenderNode& a = context.nodes[ra.nodeIndex];
    const RenderNode& b = context.nodes[rb.nodeIndex];
    if (const int32_t group = CompareNodeLayerAndQueue(a, b))
        return group < 0;
    if (const int32_t distance = CompareTransparentNodeDistance(a, b))
        return distance < 0;
    if (const int32_t first = CompareFirstPass(ra, rb))
        return first < 0;
    if (const int32_t tail = CompareBatchTail(context, ra, rb, a, b))
        return tail < 0;
    return ra.nodeIndex < rb.nodeIndex;
}

bool SameVertexLitDrawState(const RenderNode& a, const ActiveLight* const* lightsA, int32_t countA, const RenderNode& b,
    const ActiveLight* const* lightsB, int32_t countB)
{
    if (&a == &b)
        return true;
    BatchKey ka, kb;
    MakeBatchKey(ka, a);
    MakeBatchKey(kb, b);
    if (!CanShareBatch(ka, kb) || countA != countB)
        return false;
    // The lights are compared by pointer and in order, so the same lights in another order count
    // as a different state. The arrays are not read when both counts are 0.
    return countA == 0 || std::equal(lightsA, lightsA + countA, lightsB);
}

void SetLightmapMatrix(GfxDevice& device, const BaseRenderer& renderer, bool staticallyBatched)
{
    Matrix4x4f m;
    m.SetIdentity();
    const uint32_t indices = renderer.GetLightmapIndices();
    // A valid index in either half is enough: the low half is the static lightmap and the high
    // half the other one.
    const bool lightmapped = (indices & 0xFFFFu) < 0xFFFEu || (indices >> 16) < 0xFFFEu;
    if (!staticallyBatched && lightmapped)
    {
        // Tiling goes on the diagonal and the offset into the last column. With (0.5, 0.5, 0.25,
        // 0) the coordinate (1, 1) becomes (0.75, 0.5).
        const Vector4f& st = renderer.m_LightmapTilingOffset;
        m.Get(0, 0) = st.x;
        m.Get(1, 1) = st.y;
        m.Get(0, 3) = st.z;
        m.Get(1, 3) = st.w;
    }
    // Set in each case, as identity if need be, so that a renderer does not inherit the matrix of
    // the one before it.
    SetBuiltinMatrixByName(device, "orvix_LightmapMatrix", m);
}

// Works in three steps: it collects one record per usable pass of each node, sorts the records,
// and draws them while changing state only where neighbours differ. The camera and the cull output
// may be null, and the steps that need them are then skipped; the device must exist.
void VertexLitRenderLoop(RenderLoopContext& context, RenderNodeQueue& queue, bool opaque, bool mainPass)
{
    Camera* camera = context.camera;
    GfxDevice& device = *context.device;
    ShaderPassContext& passContext = GetDefaultPassContext();
    CullOutput* output = context.cullOutput;
    const uint32_t n = queue.GetSize();

    RecordArray records;
    records.reserve(n);
    // Each entry is a byte offset into lightBuffer. Offsets are kept instead of pointers because
    // the buffer may reallocate as it grows.
    OffsetArray lightOffsets(n, -1);
    ForwardLightBuffer lightBuffer;
    lightBuffer.reserve(size_t(n) * 16);
    CullLightData* lightData = output != nullptr ? GetCullLightData(*output) : nullptr;
    // The wait has to come before the list sizes and the light array are read below, since the
    // work behind the fence fills them.
    if (lightData != nullptr)
        SyncFence(output->objectLightFence);
    // The offsets hold one entry more than there are renderers, so the run of renderer i goes from
    // offsets[i] to offsets[i + 1]. Offsets 0, 3, 3, 5 give renderer 1 no lights and renderer 2
    // the pairs 3 and 4. With any other size the lists are ignored.
    const bool haveLists = lightData != nullptr && lightData->objectLights.offsets.size() == output->visibleRenderers.size() + 1;
    const ActiveLight* activeBase = lightData != nullptr && !lightData->activeLights.lights.empty() ? lightData->activeLights.lights.data() : nullptr;
    // Lightmaps decode as double-LDR: the RGBM decode is chosen for no device.
    const bool rgbmLightmaps = false;
    const LightmapSettings* lightmapSettings = GetLightmapSettings();
    // The lightmapped passes decode with these values; a camera drawn only by this loop would
    // otherwise read what an earlier camera left, or nothing.
    SetLightmapShaderProperties(lightmapSettings, passContext);
    // Bit value 2 stands for soft vegetation here and in the calls to IsVertexLitPassUsable(), and
    // the two must agree.
    const uint32_t optionMask = GetSoftVegetation() ? 2u : 0u;

    for (uint32_t k = 0; k < n; ++k)
    {
        // A reference, because the chosen subshader is written back into the queue's node.
        RenderNode& node = queue[k];
        lightOffsets[k] = int32_t(lightBuffer.size());
        const bool lightmapped = HasLightmapTexture(lightmapSettings, node.lightmapIndices & 0xFFFFu);
        PassForge::RuntimeShader* runtime = node.shader != nullptr ? node.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            continue;
        int32_t subShader = node.subShaderIndex & kSubShaderIndexMask;
        // The choice depends on whether the node has a lightmap. Storing it must keep the odd
        // negative scale bit, which shares the field and is read again when the node is drawn. A
        // node without a subshader for this path gets no records.
        if (subShader == kSubShaderIndexNotChosen)
        {
            subShader = runtime->GetPathSubShader(lightmapped ? kPathGroupVertexLightmapped : kPathGroupVertex);
            if (subShader < 0)
                continue;
            node.subShaderIndex = uint16_t((node.subShaderIndex & kSubShaderOddNegativeScale) | uint16_t(subShader));
        }
        if (subShader >= runtime->GetSubShaderCount())
            continue;
        // The node's lights (at most eight).
        const ObjectLight* run = nullptr;
        int32_t runLength = 0;
        if (haveLists)
        {
            // The index comes from the pointer's distance to the start of the array. A pointer
            // before the start turns into a huge unsigned value, so the single upper test rejects
            // that as well.
            const size_t index = size_t(node.visibleRenderer - output->visibleRenderers.data());
            if (index < output->visibleRenderers.size())
            {
                const ObjectLightLists& lists = lightData->objectLights;
                run = lists.pairs.data() + lists.offsets[index];
                runLength = lists.offsets[index + 1] - lists.offsets[index];
            }
        }
        // Without active lights the length passed is 0, since there would be no base for the pairs
        // to refer to.
        WriteLightPointerList(lightBuffer, run, activeBase != nullptr ? runLength : 0, activeBase);

        const PassForge::SubShader& sub = runtime->GetSubShader(subShader);
        // Counting stops at two, as it only matters whether the node has more than one usable
        // pass.
        int32_t usable = 0;
        for (int32_t p = 0; p < sub.GetPassCount() && usable < 2; ++p)
            if (IsVertexLitPassUsable(optionMask, sub.GetPass(p)->RequiresSoftVegetation() ? 2u : 0u, sub.GetPass(p)->GetLightMode(), lightmapped, rgbmLightmaps))
                ++usable;
        bool first = true;
        // The pass index is stored in the low bits of flags, so passes beyond the mask are left
        // out rather than spilling into the flag bits.
        for (int32_t p = 0; p < sub.GetPassCount() && p <= int32_t(kVertexLitPassIndexMask); ++p)
        {
            PassForge::Pass* pass = sub.GetPass(p);
            if (!IsVertexLitPassUsable(optionMask, pass->RequiresSoftVegetation() ? 2u : 0u, pass->GetLightMode(), lightmapped, rgbmLightmaps))
                continue;
            VertexLitPassRecord record;
            record.pass = pass;
            record.nodeIndex = int32_t(k);
            // If passes 1 and 3 of a node are usable, the first record holds 1 with the first-pass
            // and multi-pass flags, and the second holds 3 with the multi-pass flag alone.
            record.flags = uint32_t(p) | (first ? kVertexLitFirstPass : 0u) | (usable >= 2 ? kVertexLitMultiPass : 0u);
            first = false;
            records.push_back(record);
        }
    }

    // The sort moves only the records. The nodes stay where they are, so nodeIndex remains valid
    // for both the queue and lightOffsets.
    const VertexLitSortContext sortContext{ queue.GetData(), UsesDistanceBuckets(camera != nullptr ? camera->GetOpaqueSortMode() : 0) };
    if (opaque)
        std::sort(records.begin(), records.end(),
            [&](const VertexLitPassRecord& a, const VertexLitPassRecord& b) { return CompareVertexLitOpaque(sortContext, a, b); });
    else
        std::sort(records.begin(), records.end(),
            [&](const VertexLitPassRecord& a, const VertexLitPassRecord& b) { return CompareVertexLitTransparent(sortContext, a, b); });

    // Drawing.
    device.SetViewMatrix(context.worldToCamera.GetPtr());
    if (mainPass && camera != nullptr)
        CameraRenderer::Clear(device, *camera, false);
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    if (camera != nullptr)
        ExecuteCameraEvent(device, *camera, opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha);
    RenderNodeBatcher batcher(context.Draw());
    LightmapSTState lightmapST(batcher);
    lightmapST.Init();

    static const RenderManager::Renderables kNoRenderables;
    RenderManager* manager = GetRenderManagerPtr();
    const RenderManager::Renderables& renderables = manager != nullptr ? manager->GetRenderables() : kNoRenderables;
    // Starts at the first callback inside this loop's queue range and passes over those of lower
    // queues.
    RenderManager::Renderables::const_iterator nextRenderable = renderables.lower_bound(context.queueRange.first);
    // Callbacks are left out of replacement rendering, and they need a cull output to be passed
    // on.
    const bool callbacks = context.usesReplacement == 0 && output != nullptr;
    int32_t currentQueue = context.queueRange.first;

    const RenderNode* lastNode = nullptr;
    const ActiveLight* lastLights[kMaxVertexLitLights] = {};
    int32_t lastCount = 0;
    const VertexChannelBindings* channels = nullptr;
    Matrix4x4f identity;
    identity.SetIdentity();
    for (const VertexLitPassRecord& record : records)
    {
        const RenderNode& node = queue[size_t(record.nodeIndex)];
        const VisibleRenderer& visible = *node.visibleRenderer;
        BaseRenderer& renderer = *visible.renderer;
        // currentQueue only rises. When it stands at 2000 and a node of queue 2450 arrives, the
        // callbacks up to and including 2450 run before that node is drawn.
        if (node.queueIndex > currentQueue)
        {
            // Draws still held by the batcher belong to earlier queues and must be issued before
            // the callbacks draw.
            batcher.Flush();
            if (callbacks)
                InvokeRenderablesUpTo(nextRenderable, renderables, node.queueIndex, true, context.Draw(), *output, passContext);
            currentQueue = node.queueIndex;
        }
        const ActiveLight* lights[kMaxVertexLitLights] = {};
        const int32_t count = ReadLights(lightBuffer, lightOffsets[size_t(record.nodeIndex)], lights);
        bool changed = false;
        if (lastNode != nullptr && SameVertexLitDrawState(*lastNode, lastLights, lastCount, node, lights, count))
        {
            // Only ends the current batch, so that this node is not merged with the ones collected
            // before it.
            if (node.shader->IsBatchingDisabled(visible.lodFade) || (node.staticBatchMeshID == 0 && (record.flags & kVertexLitMultiPass) != 0))
                batcher.Flush();
        }
        else
        {
            // The collected draws rely on the state that is still set, so they must go out before
            // anything below changes it.
            batcher.Flush();
            lastNode = &node;
            std::copy(lights, lights + count, lastLights);
            lastCount = count;
            SetLODFadeState(device, passContext, visible.lodFade);
            SetWorldTransformSign(device, (node.subShaderIndex & kSubShaderOddNegativeScale) != 0);
            changed = true;
        }
        device.SetWorldMatrix(identity.GetPtr());
        lightmapST.Apply(renderer, node.staticBatchMeshID);
        SetLightmapMatrix(device, renderer, node.staticBatchMeshID != 0);
        if (changed)
        {
            // The lightmap and light set-up write to the pass context, so both must precede
            // SetPassWithShader(), which receives that context.
            SetupLightmapState(lightmapSettings, uint16_t(node.lightmapIndices & 0xFFFFu), uint16_t(node.lightmapIndices >> 16), passContext,
                device.GetBuiltinParamValues());
            SetupVertexLights(device, count, lights, passContext.keywords);
            channels = node.material->SetPassWithShader(record.pass, passContext, node.shader);
        }
        // The bindings carry over to the following records while the state stays the same. If the
        // pass could not be set, those records are skipped too, until the next change of state.
        if (channels != nullptr)
            batcher.Add(renderer, visible, node.subsetIndex, *channels, kPassAllowsBatching);
    }
    // Issues the last batch before the view matrix is set again and the remaining callbacks run.
    batcher.Flush();
    device.SetViewMatrix(context.worldToCamera.GetPtr());
    // Runs what the loop did not reach, which is everything in the range when there were no
    // records. The end is exclusive: with a range ending at 2500, a callback at 2500 is not run by
    // this call.
    if (callbacks)
        InvokeRenderablesUpTo(nextRenderable, renderables, context.queueRange.last, false, context.Draw(), *output, passContext);
    if (camera != nullptr)
        ExecuteCameraEvent(device, *camera, opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha);
}
