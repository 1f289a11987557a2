// The forward loop: every node's lights are assigned from the cull's per-object lists, base passes
// get the main light, four vertex lights and the object's SH, each pixel light draws the additive
// pass once (local ones under their scissor), vertex-lit passes get up to eight vertex lights.
// Shadowed lights get their maps before the first pass; receiving passes get their shadow values.
#include "Runtime/Rendering/ForwardRenderLoop.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/ReflectionProbeProperties.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Rendering/RenderNodeBatcher.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Rendering/BatchKey.h"
#include "Runtime/Rendering/ForwardRenderLoopShadows.h"
#include "Runtime/Rendering/ParallelPassSort.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/LightShaderParams.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/LightmapState.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // Draws one node queue in two walks: the first turns nodes into light blocks and pass records,
    // the second goes through the sorted records and issues the draws. The sort is started between
    // the two and runs alongside shadow rendering and the clear, so the records must stay
    // untouched until its fence is synced. Light blocks share one growing byte buffer and are
    // found by offset in the first walk; the second keeps pointers into it, as it no longer grows.
    // Additive records draw at once, the others through the batcher, which is flushed before
    // shared state changes.
    enum : uint32_t
    {
        kOptionSoftVegetation = 1u << 1,
    };

    typedef std::vector<ForwardPassRecord, LabelAllocator<ForwardPassRecord, kMemRenderer>> RecordArray;

    // Holds what must match for a record to reuse the pass already set. The lights pointer goes
    // into the loop's light buffer, so a state may be built only after that buffer has stopped
    // growing.
    struct ForwardDrawState
    {
        BatchKey key;
        bool receivesShadows = false;
        const PassForge::Pass* pass = nullptr;
        const ForwardLightsBlock* lights = nullptr;
    };

    // Compares the cheap key and pointers first, then the light blocks by content, because two
    // nodes lit by the same lights still have separate blocks. A state with null lights equals
    // nothing but itself.
    bool DrawStatesEqual(const ForwardDrawState& a, const ForwardDrawState& b)
    {
        if (&a == &b)
            return true;
        if (!CanShareBatch(a.key, b.key) || a.receivesShadows != b.receivesShadows || a.pass != b.pass || a.lights == nullptr || b.lights == nullptr)
            return false;
        const ForwardLightsBlock& la = *a.lights;
        const ForwardLightsBlock& lb = *b.lights;
        // The counts must agree before the lists are compared, or the second list could be read
        // past its end. Fades may differ by up to 1e-6: 0.5 and 0.5000005 still match, 0.5 and
        // 0.51 do not.
        if (la.mainLight != lb.mainLight || la.numPixelLights != lb.numPixelLights || la.numVertexLights != lb.numVertexLights
            || std::fabs(la.lastPixelLightFade - lb.lastPixelLightFade) > 1e-6f || std::fabs(la.lastVertexLightFade - lb.lastVertexLightFade) > 1e-6f)
            return false;
        // Compares light pointers in order, so the same lights in another order count as a
        // different state.
        return std::equal(la.GetLights(), la.GetLights() + la.numPixelLights + la.numVertexLights, lb.GetLights());
    }

    // Calls the render-queue callbacks from `next` on whose queue is at most `upTo` (inclusive) or
    // below `below` (exclusive), in ascending queue order; each runs once per loop call.
    void InvokeRenderables(RenderManager::Renderables::const_iterator& next, const RenderManager::Renderables& renderables, int32_t limit,
        bool inclusive, const DrawContext& draw, CullOutput& output, ShaderPassContext& passContext)
    {
        // With a limit of 2000 the inclusive form runs a callback at queue 2000, while the
        // exclusive form stops before it.
        while (next != renderables.end() && (inclusive ? next->first <= limit : next->first < limit))
        {
            Renderable* renderable = next->second;
            // Advanced before the call, so the caller's iterator no longer refers to the entry
            // whose callback is running.
            ++next;
            renderable->RenderRenderable(draw, output, passContext);
        }
    }
}

// Both the counting and the recording walk over a sub-shader's passes call this, so the result
// must depend on the arguments alone; otherwise the multi-pass flag would disagree with the
// records made.
bool IsForwardPassUsable(uint32_t optionMask, uint32_t passRequiredOptions, int32_t lightMode, bool lightmapped, bool rgbmLightmaps,
    bool vertexLitSubShader, bool hasPixelLights)
{
    // Every required bit must be on in the mask: required 2 against mask 0 gives 0, which is not
    // 2, so the pass is dropped. A pass requiring 0 gets through with any mask.
    if ((passRequiredOptions & optionMask) != passRequiredOptions)
        return false;
    if (!vertexLitSubShader)
    {
        // Without a pixel light the additive draw loop would run zero times, so no record is made
        // at all.
        if (lightMode == PassForge::kLightModeForwardAdd)
            return hasPixelLights;
        return lightMode == PassForge::kLightModeAlways || lightMode == PassForge::kLightModeForwardBase;
    }
    // The lightmap state selects one of the three vertex modes, so a sub-shader that has a pass
    // for each of them still draws the object with only one kind.
    switch (lightMode)
    {
    case PassForge::kLightModeAlways:
        return true;
    case PassForge::kLightModeVertex:
        return !lightmapped;
    case PassForge::kLightModeVertexLM:
        return lightmapped && !rgbmLightmaps;
    case PassForge::kLightModeVertexLMRGBM:
        return lightmapped && rgbmLightmaps;
    default:
        return false;
    }
}

void ForwardRenderLoop(RenderLoopContext& context, RenderNodeQueue& queue, bool opaque, bool forwardOnly, bool mainPass)
{
    // A context without a camera (benchmarks, tools) draws without clears or camera events.
    Camera* camera = context.camera;
    GfxDevice& device = *context.device;
    ShaderPassContext& passContext = GetDefaultPassContext();
    CullOutput* output = context.cullOutput;
    const uint32_t optionMask = GetSoftVegetation() ? uint32_t(kOptionSoftVegetation) : 0u;
    // No device reports RGBM lightmaps until the lightmap settings arrive.
    const bool rgbmLightmaps = false;
    // The cull's lights: their jobs are done before any light is assigned.
    CullLightData* lightData = output != nullptr ? GetCullLightData(*output) : nullptr;
    if (lightData != nullptr)
        SyncFence(output->objectLightFence);
    // The offsets need one entry more than there are renderers, so that offsets[index + 1] also
    // exists for the last one. If the sizes disagree, nodes are assigned lights from an empty run.
    const bool haveLists = lightData != nullptr && lightData->objectLights.offsets.size() == output->visibleRenderers.size() + 1;
    ForwardLightParams lightParams;
    lightParams.pixelLightLimit = GetQualityPixelLightCount();
    if (RenderSettings* settings = GetRenderSettingsPtr())
        lightParams.ambientSH = settings->GetAmbientProbeForRendering();
    const uint8_t probeFlags = GetSceneLightProbeFlags();
    const LightmapSettings* lightmapSettings = GetLightmapSettings();
    static const ActiveLights kNoLights;
    const ActiveLights& activeLights = lightData != nullptr ? lightData->activeLights : kNoLights;
    ForwardLightBuffer lightBuffer;
    lightBuffer.reserve(size_t(queue.GetSize()) * (sizeof(ForwardLightsBlock) + 3 * sizeof(void*)));
    // Skipped nodes keep -1. They get no pass record either, so the draw walk does not look their
    // offset up.
    std::vector<int32_t, LabelAllocator<int32_t, kMemTempAlloc>> lightOffsets(queue.GetSize(), -1);

    // Shadow receivers, gathered per node below.
    ForwardShadowState shadows;
    BeginForwardShadows(shadows, device, output, camera, opaque, context.worldToCamera);

    // Sub-shaders and pass records.
    RecordArray records;
    records.reserve(queue.GetSize() + queue.GetSize() / 2);
    for (uint32_t k = 0; k < queue.GetSize(); ++k)
    {
        RenderNode& node = queue[k];
        const bool lightmapped = IsNodeLightmapped(node);
        PassForge::RuntimeShader* runtime = node.shader != nullptr ? node.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            continue;
        int32_t subShader = node.subShaderIndex & kSubShaderIndexMask;
        bool vertexLit = false;
        if (subShader == kSubShaderIndexNotChosen)
        {
            // The forward group is tried first; only when it has no sub-shader does the node fall
            // back to a vertex-lit one, picked by whether it is lightmapped. With neither, the
            // node is not drawn.
            subShader = runtime->GetPathSubShader(kPathGroupForward);
            if (subShader < 0)
            {
                subShader = runtime->GetPathSubShader(lightmapped ? kPathGroupVertexLightmapped : kPathGroupVertex);
                vertexLit = true;
            }
            if (subShader < 0)
                continue;
            // The choice is written back into the queue with the odd-negative-scale bit kept,
            // because the draw walk reads that bit from the same field. A later loop over this
            // queue then takes the index as already chosen.
            node.subShaderIndex = uint16_t((node.subShaderIndex & kSubShaderOddNegativeScale) | uint16_t(subShader));
        }
        else if (subShader >= runtime->GetSubShaderCount())
        {
            continue;
        }
        else
        {
            // A sub-shader chosen earlier counts as vertex-lit only if its path mask names some
            // path but not forward. An empty mask is treated as forward.
            vertexLit = runtime->GetSubShader(subShader).GetPathMask() != 0 && (runtime->GetSubShader(subShader).GetPathMask() & (1 << kPathGroupForward)) == 0;
        }
        const PassForge::SubShader& sub = runtime->GetSubShader(subShader);
        // The node's lights.
        lightOffsets[k] = int32_t(lightBuffer.size());
        {
            ForwardLightParams params = lightParams;
            params.flags = uint8_t((lightmapped ? kForwardLightLightmapped : 0) | (vertexLit ? kForwardLightVertexLit : 0)
                | (!vertexLit && !sub.HasForwardAddPass() ? kForwardLightNoAddPass : 0) | probeFlags);
            const ObjectLight* run = nullptr;
            int32_t runLength = 0;
            if (haveLists)
            {
                // The index comes from the pointer's distance to the start of the cull's array, so
                // it also selects the node's light run. With offsets 0, 2, 5, index 1 starts at
                // pair 2 and has length 3.
                const size_t index = size_t(node.visibleRenderer - output->visibleRenderers.data());
                if (index < output->visibleRenderers.size())
                {
                    const ObjectLightLists& lists = lightData->objectLights;
                    run = lists.pairs.data() + lists.offsets[index];
                    runLength = lists.offsets[index + 1] - lists.offsets[index];
                }
            }
            AssignForwardLights(lightBuffer, run, runLength, activeLights, *node.visibleRenderer, params);
            // The block is looked up by offset after the assignment, since appending to the buffer
            // may have moved it. Receivers have to be gathered here, before PrepareForwardShadows
            // uses the combined bounds.
            GatherForwardShadowReceivers(shadows, node.visibleRenderer->transformInfo.worldAABB, node.visibleRenderer->renderer->GetReceiveShadows(),
                *reinterpret_cast<const ForwardLightsBlock*>(lightBuffer.data() + lightOffsets[k]), !vertexLit && sub.ForwardAddNeedsShadows());
        }
        const bool hasPixelLights = reinterpret_cast<const ForwardLightsBlock*>(lightBuffer.data() + lightOffsets[k])->numPixelLights > 0;
        int32_t usable = 0;
        // Counted ahead of the recording walk because the first record must already carry the
        // multi-pass flag. Two is enough to know, so the count stops there.
        for (int32_t p = 0; p < sub.GetPassCount() && usable < 2; ++p)
        {
            const PassForge::Pass* pass = sub.GetPass(p);
            const uint32_t required = pass->RequiresSoftVegetation() ? uint32_t(kOptionSoftVegetation) : 0u;
            if (IsForwardPassUsable(optionMask, required, pass->GetLightMode(), lightmapped, rgbmLightmaps, vertexLit, hasPixelLights))
                ++usable;
        }
        bool first = true;
        // The pass index is packed into the low bits of the record's flags, so passes beyond the
        // mask are left out rather than spilling into the light mode bits.
        for (int32_t p = 0; p < sub.GetPassCount() && p <= int32_t(kPassRecordPassIndexMask); ++p)
        {
            PassForge::Pass* pass = sub.GetPass(p);
            const uint32_t required = pass->RequiresSoftVegetation() ? uint32_t(kOptionSoftVegetation) : 0u;
            if (!IsForwardPassUsable(optionMask, required, pass->GetLightMode(), lightmapped, rgbmLightmaps, vertexLit, hasPixelLights))
                continue;
            ForwardPassRecord record;
            record.pass = pass;
            record.nodeIndex = int32_t(k);
            record.flags = uint32_t(p) | (uint32_t(pass->GetLightMode()) << kPassRecordLightModeShift) | (first ? kPassRecordFirstPass : 0u)
                | (usable >= 2 ? kPassRecordMultiPass : 0u);
            first = false;
            records.push_back(record);
        }
    }

    // Has to wait until the last node is gathered: the shadow map jobs are given the receiver
    // bounds as they stand at this point.
    if (camera != nullptr && output != nullptr)
        PrepareForwardShadows(shadows, *output, *camera);

    // The sort job works through this context and the queue's data, so both, like the records,
    // must stay alive and unchanged until sortFence is synced.
    NodeSortContext sortContext{ queue.GetData(), UsesDistanceBuckets(camera != nullptr ? camera->GetOpaqueSortMode() : 0) };
    JobFence sortFence = ParallelPassSort(records.data(), records.size(), opaque ? &CompareOpaquePassRecords : &CompareTransparentPassRecords, &sortContext);

    // Drawing.
    const bool scissorWasOn = device.IsScissorEnabled();
    const RectInt savedScissor = device.GetScissorRect();
    ResetLightKeywordBits(passContext.keywords);
    // Done before the view matrix, clear and camera event below, because rendering the maps
    // changes the view and the targets.
    if (camera != nullptr)
        RenderForwardShadows(shadows, *camera, passContext);
    device.SetViewMatrix(context.worldToCamera.GetPtr());
    if (mainPass && camera != nullptr)
    {
        FrameTraceMark("ForwardRenderLoop:clear");
        CameraRenderer::Clear(device, *camera, false);
    }
    if (camera != nullptr)
        ExecuteCameraEvent(device, *camera, opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha);

    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    ResetLightTypeKeywords(passContext.keywords);
    RenderNodeBatcher batcher(context.Draw());
    const float zeroSH[kSHCoefficientCount] = {};
    // Starts out equal to the zeros given to the batcher just below, so the comparison in the draw
    // walk is right from the first record on.
    float appliedSH[kSHCoefficientCount] = {};
    batcher.SetSHProperties(zeroSH);
    LightmapSTState lightmapST(batcher);
    lightmapST.Init();
    SetLightmapShaderProperties(lightmapSettings, passContext);
    ReflectionProbeBlend appliedProbes;
    ApplyClearedReflectionProbes(appliedProbes, batcher);
    ReflectionProbeBlend defaultProbes;
    const ReflectionProbes* probes = GetReflectionProbesPtr();
    // Copied as raw bytes, since the blends are later compared with memcmp, which sees padding as
    // well.
    if (probes != nullptr)
        std::memcpy(static_cast<void*>(&defaultProbes), &probes->GetDefaultBlend(), sizeof(defaultProbes));
    else
        defaultProbes.Clear();
    SyncFence(sortFence);

    static const RenderManager::Renderables kNoRenderables;
    RenderManager* manager = GetRenderManagerPtr();
    const RenderManager::Renderables& renderables = manager != nullptr ? manager->GetRenderables() : kNoRenderables;
    // Callbacks below the range's first queue are skipped here and do not run in this call.
    RenderManager::Renderables::const_iterator nextRenderable = renderables.lower_bound(context.queueRange.first);
    const bool callbacks = context.usesReplacement == 0 && output != nullptr;

    int32_t currentQueue = context.queueRange.first;
    ForwardDrawState last;
    bool haveLast = false;
    const VertexChannelBindings* channels = nullptr;
    for (const ForwardPassRecord& record : records)
    {
        const RenderNode& node = queue[size_t(record.nodeIndex)];
        const VisibleRenderer& visible = *node.visibleRenderer;
        BaseRenderer& renderer = *visible.renderer;
        const int32_t lightMode = int32_t((record.flags >> kPassRecordLightModeShift) & 0xFFu);
        // Callbacks run when the queue number rises. With nodes at 1000 and 2000 and a callback at
        // 1500, the callback runs after the last node of 1000 and before the first of 2000.
        if (node.queueIndex > currentQueue)
        {
            // Draws still pending from the lower queue must go out before the callbacks draw.
            batcher.Flush();
            if (callbacks)
                InvokeRenderables(nextRenderable, renderables, node.queueIndex, true, context.Draw(), *output, passContext);
            currentQueue = node.queueIndex;
        }

        ForwardDrawState state;
        MakeBatchKey(state.key, node);
        state.receivesShadows = renderer.GetReceiveShadows();
        state.pass = record.pass;
        const ForwardLightsBlock& lights = *reinterpret_cast<const ForwardLightsBlock*>(lightBuffer.data() + lightOffsets[size_t(record.nodeIndex)]);
        state.lights = &lights;
        bool changed = false;
        // Additive records take this branch every time, as they change lights and pass per draw.
        // They also overwrite last, so the base record after them differs in its pass and sets
        // everything up again.
        if (lightMode == PassForge::kLightModeForwardAdd || !haveLast || !DrawStatesEqual(state, last))
        {
            batcher.Flush();
            last = state;
            haveLast = true;
            SetLODFadeState(device, passContext, visible.lodFade);
            SetWorldTransformSign(device, (node.subShaderIndex & kSubShaderOddNegativeScale) != 0);
            SetupLightmapState(lightmapSettings, uint16_t(node.lightmapIndices & 0xFFFFu), uint16_t(node.lightmapIndices >> 16), passContext,
                device.GetBuiltinParamValues());
            changed = true;
        }
        else if ((node.staticBatchMeshID == 0 && (forwardOnly || (record.flags & kPassRecordMultiPass) != 0)) || node.shader->IsBatchingDisabled(visible.lodFade))
        {
            // The pass and its state stay set; only the batch is cut, so this record is not merged
            // with the ones before it.
            batcher.Flush();
        }
        lightmapST.Apply(renderer, node.staticBatchMeshID);
        // Base passes take the object's SH, every other pass zeros; written only when they change.
        const float* sh = lightMode == PassForge::kLightModeForwardBase ? lights.sh.sh : zeroSH;
        if (std::memcmp(sh, appliedSH, sizeof(appliedSH)) != 0)
        {
            std::memcpy(appliedSH, sh, sizeof(appliedSH));
            batcher.SetSHProperties(appliedSH);
        }
        // The renderer's two reflection probes, written only when the record changes.
        {
            ReflectionProbeBlend blend;
            if (renderer.GetReflectionProbeUsage() == 0 || probes == nullptr)
                std::memcpy(static_cast<void*>(&blend), &defaultProbes, sizeof(blend));
            else
                probes->GetBlendData(visible.transformInfo.worldAABB, renderer.GetProbeAnchorRef(), renderer.GetReflectionProbeUsage(), blend);
            if (std::memcmp(&blend, &appliedProbes, sizeof(blend)) != 0)
            {
                std::memcpy(static_cast<void*>(&appliedProbes), &blend, sizeof(blend));
                SetReflectionProbeProperties(batcher, appliedProbes);
            }
        }
        if (lightMode == PassForge::kLightModeForwardAdd)
        {
            // One draw per pixel light, the local ones under their screen rectangles.
            const Rectf viewport = camera != nullptr ? camera->GetScreenViewportRect() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
            for (int32_t j = 0; j < lights.numPixelLights; ++j)
            {
                const ActiveLight& active = *lights.GetLights()[j];
                // Only the last pixel light is faded: with three lights, the first two draw at 1.0
                // and the third at lastPixelLightFade.
                const float fade = j == lights.numPixelLights - 1 ? lights.lastPixelLightFade : 1.0f;
                SetupForwardAddLight(device, *active.light, fade, passContext);
                const bool local = active.lightType != kLightDirectional;
                if (local && camera != nullptr)
                    SetLightScissorRect(active.screenRect, viewport, false, device);
                // True only if shadow values and keywords were really set, which tells the code
                // after the draw whether to clear them for the next light.
                const bool lightShadows = camera != nullptr && state.receivesShadows && active.shadowedLight != nullptr
                    && SetForwardLightShadows(shadows, active, true, false, passContext, *camera);
                FrameTraceMark("ForwardRenderLoop:pass");
                const VertexChannelBindings* addChannels = node.material->SetPassWithShader(record.pass, passContext, node.shader);
                // Drawn without batching, because the next turn of the loop replaces the light,
                // scissor and keywords this draw depends on.
                if (addChannels != nullptr)
                    batcher.DrawImmediately(renderer, visible, node.subsetIndex, *addChannels);
                if (lightShadows)
                    ResetLightKeywordBits(passContext.keywords);
                if (local && camera != nullptr)
                    EnableLightScissor(scissorWasOn, savedScissor, device);
            }
            continue;
        }
        if (changed)
        {
            // The range test relies on the three vertex light modes having consecutive values.
            if (lightMode >= PassForge::kLightModeVertex && lightMode <= PassForge::kLightModeVertexLMRGBM)
            {
                Matrix4x4f identity;
                identity.SetIdentity();
                device.SetWorldMatrix(identity.GetPtr());
                SetupVertexLights(device, lights.numVertexLights, lights.GetVertexLights(), passContext.keywords);
            }
            else if (lightMode == PassForge::kLightModeForwardBase)
            {
                SetupForwardBaseLights(device, lights, passContext);
                // The main light's shadows: screen-space for the main record (and any directional one).
                if (camera != nullptr && state.receivesShadows && lights.mainLight != nullptr)
                    SetForwardLightShadows(shadows, *lights.mainLight, true, true, passContext, *camera);
            }
            else
            {
                // Passes that take no lights get a count of zero, which replaces the vertex lights
                // left by an earlier pass.
                SetVertexLightParams(device, 0, nullptr, passContext.keywords);
            }
            FrameTraceMark("ForwardRenderLoop:pass");
            // Set after the lights and shadows, as it is passed the keywords they change. The
            // channels are kept for following records with an equal state; if null, those records
            // add nothing either.
            channels = node.material->SetPassWithShader(record.pass, passContext, node.shader);
        }
        if (channels != nullptr)
            batcher.Add(renderer, visible, node.subsetIndex, *channels, kPassAllowsBatching);
        if (lightMode == PassForge::kLightModeForwardBase)
            ResetLightKeywordBits(passContext.keywords);
    }
    FrameTraceMark("ForwardRenderLoop:batcher");
    // The last batch must go out before the keywords and scissor it was set up with are changed.
    batcher.Flush();
    ResetLightTypeKeywords(passContext.keywords);
    ResetLightKeywordBits(passContext.keywords);
    if (scissorWasOn)
        device.SetScissorRect(savedScissor);
    else
        device.DisableScissor();
    // Runs the callbacks above the last drawn queue. The end is exclusive: with a range ending at
    // 2500, a callback at 2499 runs here and one at 2500 does not.
    if (callbacks)
        InvokeRenderables(nextRenderable, renderables, context.queueRange.last, false, context.Draw(), *output, passContext);
    // Set again because the callbacks may have left another view matrix behind for the camera
    // event.
    device.SetViewMatrix(context.worldToCamera.GetPtr());
    if (camera != nullptr)
        ExecuteCameraEvent(device, *camera, opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha);
    ReleaseForwardShadowJobs(shadows);
}
