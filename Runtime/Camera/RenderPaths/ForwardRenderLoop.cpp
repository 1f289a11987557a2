// The forward loop before lights: every node's light block is the empty block, so ALWAYS passes
// and the vertex-lit fallback draw as they will with lights, FORWARDBASE passes see no light and
// FORWARDADD passes never run.
#include "Runtime/Camera/RenderPaths/ForwardRenderLoop.h"

#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoopHooks.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeBatcher.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/RenderPaths/BatchKey.h"
#include "Runtime/Camera/RenderPaths/ParallelPassSort.h"
#include "Runtime/Camera/RenderPaths/RenderLoop.h"
#include "Runtime/Camera/RenderPaths/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    enum : uint32_t
    {
        kOptionSoftVegetation = 1u << 1,
    };

    enum : int32_t
    {
        kPathGroupVertex = 0,
        kPathGroupVertexLightmapped = 1,
        kPathGroupForward = 2,
    };

    typedef std::vector<ForwardPassRecord, LabelAllocator<ForwardPassRecord, kMemRenderer>> RecordArray;

    // What a node's light block says; every field stays empty until the lighting library fills
    // the blocks.
    struct ForwardLightsBlock
    {
        const void* mainLight = nullptr;
        int32_t pixelLightCount = 0;
        int32_t vertexLightCount = 0;
        float lastAddLightFade = 1.0f;
        float lastVertexLightFade = 1.0f;
    };

    struct ForwardDrawState
    {
        BatchKey key;
        const PassForge::Pass* pass = nullptr;
        const ForwardLightsBlock* lights = nullptr;
    };

    bool DrawStatesEqual(const ForwardDrawState& a, const ForwardDrawState& b)
    {
        if (&a == &b)
            return true;
        if (!CanShareBatch(a.key, b.key) || a.pass != b.pass || a.lights == nullptr || b.lights == nullptr)
            return false;
        const ForwardLightsBlock& la = *a.lights;
        const ForwardLightsBlock& lb = *b.lights;
        return la.mainLight == lb.mainLight && la.pixelLightCount == lb.pixelLightCount && la.vertexLightCount == lb.vertexLightCount
            && std::fabs(la.lastAddLightFade - lb.lastAddLightFade) <= 1e-6f && std::fabs(la.lastVertexLightFade - lb.lastVertexLightFade) <= 1e-6f;
    }

    // Calls the render-queue callbacks from `next` on whose queue is at most `upTo` (inclusive) or
    // below `below` (exclusive), in ascending queue order; each runs once per loop call.
    void InvokeRenderables(RenderManager::Renderables::const_iterator& next, const RenderManager::Renderables& renderables, int32_t limit,
        bool inclusive, CullOutput& output, ShaderPassContext& passContext)
    {
        while (next != renderables.end() && (inclusive ? next->first <= limit : next->first < limit))
        {
            Renderable* renderable = next->second;
            ++next;
            renderable->RenderRenderable(output, passContext);
        }
    }
}

bool IsForwardPassUsable(uint32_t optionMask, uint32_t passRequiredOptions, int32_t lightMode, bool lightmapped, bool rgbmLightmaps,
    bool vertexLitSubShader, bool hasPixelLights)
{
    if ((passRequiredOptions & optionMask) != passRequiredOptions)
        return false;
    if (!vertexLitSubShader)
    {
        if (lightMode == PassForge::kLightModeForwardAdd)
            return hasPixelLights;
        return lightMode == PassForge::kLightModeAlways || lightMode == PassForge::kLightModeForwardBase;
    }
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
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& passContext = GetDefaultPassContext();
    CullOutput* output = context.cullOutput;
    const uint32_t optionMask = 0;
    // No device reports RGBM lightmaps until the lightmap settings arrive.
    const bool rgbmLightmaps = false;
    const ForwardLightsBlock emptyLights;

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
            subShader = runtime->GetPathSubShader(kPathGroupForward);
            if (subShader < 0)
            {
                subShader = runtime->GetPathSubShader(lightmapped ? kPathGroupVertexLightmapped : kPathGroupVertex);
                vertexLit = true;
            }
            if (subShader < 0)
                continue;
            node.subShaderIndex = uint16_t((node.subShaderIndex & kSubShaderOddNegativeScale) | uint16_t(subShader));
        }
        else if (subShader >= runtime->GetSubShaderCount())
        {
            continue;
        }
        else
        {
            vertexLit = runtime->GetSubShader(subShader).GetPathMask() != 0 && (runtime->GetSubShader(subShader).GetPathMask() & (1 << kPathGroupForward)) == 0;
        }
        const PassForge::SubShader& sub = runtime->GetSubShader(subShader);
        const bool hasPixelLights = emptyLights.pixelLightCount > 0;
        int32_t usable = 0;
        for (int32_t p = 0; p < sub.GetPassCount() && usable < 2; ++p)
        {
            const PassForge::Pass* pass = sub.GetPass(p);
            const uint32_t required = pass->RequiresSoftVegetation() ? uint32_t(kOptionSoftVegetation) : 0u;
            if (IsForwardPassUsable(optionMask, required, pass->GetLightMode(), lightmapped, rgbmLightmaps, vertexLit, hasPixelLights))
                ++usable;
        }
        bool first = true;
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

    NodeSortContext sortContext{ queue.GetData(), UsesDistanceBuckets(camera != nullptr ? camera->GetOpaqueSortMode() : 0) };
    JobFence sortFence = ParallelPassSort(records.data(), records.size(), opaque ? &CompareOpaquePassRecords : &CompareTransparentPassRecords, &sortContext);

    // Drawing.
    const bool scissorWasOn = device.IsScissorEnabled();
    const RectInt savedScissor = device.GetScissorRect();
    device.SetViewMatrix(context.worldToCamera.GetPtr());
    if (mainPass && camera != nullptr)
    {
        FrameTraceMark("ForwardRenderLoop:clear");
        camera->Clear(false);
    }
    if (camera != nullptr)
        ExecuteCameraEvent(*camera, opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha);

    RenderNodeBatcher batcher;
    {
        const float zeroSH[kSHCoefficientCount] = {};
        batcher.SetSHProperties(zeroSH);
    }
    LightmapSTState lightmapST(batcher);
    lightmapST.Init();
    SyncFence(sortFence);

    static const RenderManager::Renderables kNoRenderables;
    RenderManager* manager = GetRenderManagerPtr();
    const RenderManager::Renderables& renderables = manager != nullptr ? manager->GetRenderables() : kNoRenderables;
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
        if (node.queueIndex > currentQueue)
        {
            batcher.Flush();
            if (callbacks)
                InvokeRenderables(nextRenderable, renderables, node.queueIndex, true, *output, passContext);
            currentQueue = node.queueIndex;
        }

        ForwardDrawState state;
        MakeBatchKey(state.key, node);
        state.pass = record.pass;
        state.lights = &emptyLights;
        bool changed = false;
        if (lightMode == PassForge::kLightModeForwardAdd || !haveLast || !DrawStatesEqual(state, last))
        {
            batcher.Flush();
            last = state;
            haveLast = true;
            SetLODFadeState(device, passContext, visible.lodFade);
            SetWorldTransformSign(device, (node.subShaderIndex & kSubShaderOddNegativeScale) != 0);
            changed = true;
        }
        else if ((node.staticBatchMeshID == 0 && (forwardOnly || (record.flags & kPassRecordMultiPass) != 0)) || node.shader->IsBatchingDisabled(visible.lodFade))
        {
            batcher.Flush();
        }
        lightmapST.Apply(renderer, node.staticBatchMeshID);
        // Spherical harmonics stay the zero set of the empty light block, already applied.
        if (lightMode == PassForge::kLightModeForwardAdd)
            continue;
        if (changed)
        {
            if (lightMode >= PassForge::kLightModeVertex && lightMode <= PassForge::kLightModeVertexLMRGBM)
            {
                Matrix4x4f identity;
                identity.SetIdentity();
                device.SetWorldMatrix(identity.GetPtr());
            }
            FrameTraceMark("ForwardRenderLoop:pass");
            channels = node.material->SetPassWithShader(record.pass, passContext, node.shader);
        }
        if (channels != nullptr)
            batcher.Add(renderer, visible, node.subsetIndex, *channels, kPassAllowsBatching);
    }
    FrameTraceMark("ForwardRenderLoop:batcher");
    batcher.Flush();
    if (scissorWasOn)
        device.SetScissorRect(savedScissor);
    else
        device.DisableScissor();
    if (callbacks)
        InvokeRenderables(nextRenderable, renderables, context.queueRange.last, false, *output, passContext);
    device.SetViewMatrix(context.worldToCamera.GetPtr());
    if (camera != nullptr)
        ExecuteCameraEvent(*camera, opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha);
}
