// The deferred shading path's driver, its G-buffer pass and its final copy.
#include "Runtime/Rendering/DeferredShading.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/RenderNodeBatcher.h"
#include "Runtime/Rendering/BatchKey.h"
#include "Runtime/Rendering/DeferredLightPass.h"
#include "Runtime/Rendering/DeferredReflections.h"
#include "Runtime/Rendering/DepthPasses.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/LightVolumes.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/LightmapState.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Meshes/BoundsGeometry.h"
#include "Runtime/Camera/LightShadowTable.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

using Orvix::Material;

namespace
{
    // Null until SetRenderPathMaterialSource is called. Until then every material request answers
    // null, and DeferredShadingRenderLoop returns before it draws anything.
    RenderPathMaterialSource s_MaterialSource = nullptr;
    // Limits the warning to one per run; the forward fallback itself is still chosen in every
    // frame that fails.
    bool s_GBufferFailureLogged = false;

    struct DeferredNames
    {
        DeferredNames()
        {
            // The position in this list is the target index, and DeferredShadingRenderLoop pairs
            // name i with texture i, so the two orders must stay the same.
            const char* texts[kGBufferTargetCount] = { "_CameraGBufferTexture0", "_CameraGBufferTexture1", "_CameraGBufferTexture2",
                "_CameraGBufferTexture3" };
            for (int32_t i = 0; i < kGBufferTargetCount; ++i)
                gbuffer[i].Init(texts[i]);
            depthTexture.Init("_CameraDepthTexture");
            normalsTexture.Init("_CameraNormalsTexture");
            lightBuffer.Init("_LightBuffer");
            stencilNonBackground.Init("_StencilNonBackground");
        }
        FastPropertyName gbuffer[kGBufferTargetCount];
        FastPropertyName depthTexture, normalsTexture, lightBuffer, stencilNonBackground;
    };

    const DeferredNames& GetDeferredNames()
    {
        static const DeferredNames s_Names;
        return s_Names;
    }

    // The sRGB to linear curve, with a plain 2.2 power from 1 upwards for values brighter than
    // white. 0.5 becomes about 0.214, and at 1 both curves give 1, so there is no jump.
    float Linearised(float x)
    {
        if (x <= 0.04045f)
            return x / 12.92f;
        if (x < 1.0f)
            return std::pow((x + 0.055f) / 1.055f, 2.4f);
        return std::pow(x, 2.2f);
    }

    // What the G-buffer pass took: released all at once when a target is refused.
    struct GBufferTargets
    {
        RenderTexture* textures[kGBufferTargetCount] = {};
        // Tells pool buffers from a borrowed one. With HDR, entry 3 of the textures is the
        // camera's own target and its flag stays false, so it is never handed to the pool.
        bool temporary[kGBufferTargetCount] = {};

        // The builtin slot is emptied before the buffer goes back, so the slot cannot keep
        // pointing at a texture the pool may hand to someone else. Every entry is reset as well,
        // which makes a second call harmless.
        void ReleaseTemporaries(RenderLoopContext& context)
        {
            for (int32_t i = 0; i < kGBufferTargetCount; ++i)
            {
                if (temporary[i] && textures[i] != nullptr)
                {
                    context.SetBuiltinTexture(kBuiltinSlotGBuffer0 + i, nullptr);
                    GetRenderBufferManager().ReleaseTempBuffer(textures[i]);
                }
                textures[i] = nullptr;
                temporary[i] = false;
            }
        }
    };

    // Takes the four targets; false (and nothing kept) when one cannot be had.
    bool AcquireGBuffer(RenderLoopContext& context, RenderTexture* lightTarget, bool hdr, GBufferTargets& targets)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        const int32_t wideFormat = caps.supportsRenderTextureFormat[kRTFormatA2R10G10B10] ? kRTFormatA2R10G10B10 : kRTFormatARGB32;
        const int32_t formats[kGBufferTargetCount] = { kRTFormatARGB32, kRTFormatARGB32, wideFormat, wideFormat };
        // No device forbids sRGB writes to the G-buffer here: targets 0 and 1 take the default.
        const int32_t readWrite[kGBufferTargetCount] = { kTempBufferReadWriteDefault, kTempBufferReadWriteDefault, kTempBufferReadWriteLinear,
            kTempBufferReadWriteLinear };
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        for (int32_t i = 0; i < kGBufferTargetCount; ++i)
        {
            // With HDR the light buffer is the camera's target, so no fourth buffer is taken. The
            // caller turns HDR off when there is no target, so the pointer stored here is not
            // null.
            if (i == 3 && hdr)
            {
                targets.textures[i] = lightTarget;
                continue;
            }
            RenderTexture* texture = pool != nullptr ? pool->GetTempBuffer(kTempBufferCameraSize, kTempBufferCameraSize, kDepthFormatNone, formats[i], kTempBufferNoFlags, readWrite[i], kTempBufferOneSample) : nullptr;
            if (texture == nullptr)
            {
                // A refusal part way through undoes the earlier ones: if target 2 fails, targets 0
                // and 1 go back to the pool.
                targets.ReleaseTemporaries(context);
                return false;
            }
            texture->SetName("Deferred GBuffer");
            texture->SetFilterMode(0);
            texture->Create();
            targets.textures[i] = texture;
            targets.temporary[i] = true;
            context.SetBuiltinTexture(kBuiltinSlotGBuffer0 + i, texture);
        }
        return true;
    }

    // The count must not exceed kGBufferTargetCount, the size of the local array, and each of the
    // first count textures must be non-null because its surface is read directly.
    void BindTargets(RenderTexture* const* textures, int32_t count, RenderSurfaceHandle depth, uint32_t flags)
    {
        RenderSurfaceHandle colors[kGBufferTargetCount];
        for (int32_t i = 0; i < count; ++i)
            colors[i] = textures[i]->GetColorSurfaceHandle();
        RenderTexture::SetRenderTargetSurfaces(count, colors, depth, textures, 0, -1, flags);
    }

    // Only the pass outcome gets a different operation, so a fragment hidden by depth leaves the
    // stencil as it was. The write mask protects the bits the G-buffer does not own, and the
    // reference comes per node from DeferredStencilValue.
    const DeviceStencilState* GBufferStencilState(GfxDevice& device)
    {
        GfxStencilState state;
        state.stencilEnable = 1;
        state.readMask = 0xFF;
        state.writeMask = kStencilGBufferWriteMask;
        state.stencilFuncFront = state.stencilFuncBack = 8;
        state.stencilPassOpFront = state.stencilPassOpBack = 2;
        state.stencilFailOpFront = state.stencilFailOpBack = 0;
        state.stencilZFailOpFront = state.stencilZFailOpBack = 0;
        return device.CreateStencilState(state);
    }

    // The G-buffer pass: deferred nodes into the targets, the rest into forwardOnly.
    void RenderDeferredGBuffer(RenderLoopContext& context, RenderNodeQueue& queue, RenderTexture* lightTarget, const LightLayerStencilMap& layers,
        RenderNodeQueue& forwardOnly, bool& receiversFound, Vector3f& boundsMin, Vector3f& boundsMax, GBufferTargets& targets, bool hdr)
    {
        Camera& camera = *context.camera;
        GfxDevice& device = *context.device;
        ShaderPassContext& passContext = GetDefaultPassContext();
        device.SetUserBackfaceMode(false);
        const DeviceStencilState* stencil = GBufferStencilState(device);

        RenderSurfaceHandle depth = lightTarget != nullptr ? lightTarget->GetDepthSurfaceHandle() : device.GetActiveRenderDepthSurface();
        // A camera that clears nothing keeps the depth and stencil already in its target. This
        // flag therefore affects both the load flags and the clear below, and the two must agree.
        const bool clearNothing = camera.GetClearFlags() == kClearNothing;
        const uint32_t load = (clearNothing ? 4u : 12u) | (hdr ? 1u : 0u);
        if (hdr)
        {
            // With HDR the fourth target is the camera's own image. It is cleared the camera's way
            // first, and then only the other three are bound, so the black clear below cannot wipe
            // that background.
            RenderTexture::SetActive(lightTarget, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
            CameraRenderer::Clear(device, camera, true);
            BindTargets(targets.textures, 3, depth, load);
        }
        else
        {
            BindTargets(targets.textures, kGBufferTargetCount, depth, load);
        }
        const float black[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        device.Clear(clearNothing ? kClearColor : (kClearColor | kClearDepth | kClearStencil), black, 1.0f, 0);
        // The clear is done, so the camera's target can now join as the fourth output for the
        // draws.
        if (hdr)
            BindTargets(targets.textures, kGBufferTargetCount, depth, load);

        device.SetViewMatrix(context.worldToCamera.GetPtr());
        ExecuteCameraEvent(device, camera, kCameraEventBeforeGBuffer);

        const LightmapSettings* lightmapSettings = GetLightmapSettings();
        SetLightmapShaderProperties(lightmapSettings, passContext);
        RenderNodeBatcher batcher(context.Draw());
        LightmapSTState lightmapST(batcher);
        lightmapST.Init();
        float appliedSH[kSHCoefficientCount] = {};
        const RenderSettings* settings = GetRenderSettingsPtr();
        const SphericalHarmonicsL2 ambient = settings != nullptr ? settings->GetAmbientProbeForRendering() : SphericalHarmonicsL2();
        const uint8_t probeFlags = GetSceneLightProbeFlags();
        const bool probesPresent = (probeFlags & kForwardLightHasProbes) != 0;
        const bool tetrahedra = (probeFlags & kForwardLightProbeTetrahedra) != 0;
        // The zeroed coefficients are handed to the batcher at the start so that the comparison in
        // the loop begins from what was really applied.
        batcher.SetSHProperties(appliedSH);
        // Reserves for one node in sixteen going forward, for example 100 out of 1600. It is only
        // a starting size.
        forwardOnly.Reserve(queue.GetSize() / 16);

        const float shadowDistance = DeferredShadowDistance(context);
        BatchKey lastKey;
        bool haveKey = false;
        // -1 matches neither a pass index nor a stencil value, since both are 0 or more, so the
        // first deferred pass always applies its state.
        int32_t lastPass = -1;
        int32_t lastReference = -1;
        const VertexChannelBindings* channels = nullptr;
        for (uint32_t k = 0; k < queue.GetSize(); ++k)
        {
            RenderNode& node = queue[k];
            const VisibleRenderer& visible = *node.visibleRenderer;
            BaseRenderer& renderer = *visible.renderer;
            PassForge::RuntimeShader* runtime = node.shader != nullptr ? node.shader->GetRuntimeShader() : nullptr;
            // Resolves the subshader in three ways: an index not yet chosen asks the runtime
            // shader for its deferred one, an index beyond the subshader count becomes -1, and a
            // valid index is kept. -1 sends the node to the forward queue.
            int32_t subShader = node.subShaderIndex & kSubShaderIndexMask;
            if (subShader == kSubShaderIndexNotChosen)
                subShader = runtime != nullptr ? runtime->GetPathSubShader(kPathGroupDeferred) : -1;
            else if (runtime == nullptr || subShader >= runtime->GetSubShaderCount())
                subShader = -1;
            const bool inRange = IsNodeInShadowRange(node, context.worldToCamera.GetPtr(), shadowDistance);
            const bool receiver = inRange && renderer.GetReceiveShadows();
            if (subShader < 0)
            {
                // A node drawn forward can still receive shadows, so its box widens the receiver
                // bounds as well. Without this, shadows could be cut to the deferred receivers
                // alone.
                if (receiver)
                {
                    WidenReceiverBounds(boundsMin, boundsMax, visible.transformInfo.worldAABB);
                    receiversFound = true;
                }
                // Stores a copy of the node; the source queue stays complete for RenderPathDepth,
                // which walks it later.
                forwardOnly.EmplaceBack() = node;
                continue;
            }

            BatchKey key;
            MakeBatchKey(key, node);
            bool stateChanged = false;
            if (haveKey && CanShareBatch(lastKey, key))
            {
                if (node.shader->IsBatchingDisabled(visible.lodFade))
                    batcher.Flush();
            }
            else
            {
                // Pending draws were collected under the old state, so they are issued before the
                // fade and transform sign change.
                batcher.Flush();
                lastKey = key;
                haveKey = true;
                SetLODFadeState(device, passContext, visible.lodFade);
                SetWorldTransformSign(device, (node.subShaderIndex & kSubShaderOddNegativeScale) != 0);
                stateChanged = true;
            }
            lightmapST.Apply(renderer, node.staticBatchMeshID);
            SphericalHarmonicsL2 sh;
            GetRendererSH(visible, ambient, probesPresent, sh);
            // A bitwise comparison against the last applied coefficients, so neighbouring nodes
            // with identical ambient light do not set the properties again.
            if (std::memcmp(sh.sh, appliedSH, sizeof(appliedSH)) != 0)
            {
                std::memcpy(appliedSH, sh.sh, sizeof(appliedSH));
                batcher.SetSHProperties(appliedSH);
            }

            const PassForge::SubShader& sub = runtime->GetSubShader(subShader);
            const bool realtimeOnly = !IsNodeLightmapped(node) && !RendererUsesLightProbes(renderer, tetrahedra, probesPresent);
            // Masking to five bits keeps the index within 0 to 31, one entry per layer.
            const uint32_t layer = renderer.GetLayer() & 31u;
            // These bits are what the light passes test afterwards: the realtime-only bit for
            // nodes with neither lightmap nor probe light, the shadow-range bit, and the layer's
            // bit for lights that exclude it.
            const int32_t reference = DeferredStencilValue(realtimeOnly, !inRange, layers.stencilBit[layer]);
            for (int32_t p = 0; p < sub.GetPassCount(); ++p)
            {
                PassForge::Pass* pass = sub.GetPass(p);
                if (pass->GetLightMode() != PassForge::kLightModeDeferred)
                    continue;
                // A new pass or stencil value has to flush the batch. A plain state change does
                // not, because that branch flushed already, but it still needs the pass set again,
                // hence the wider condition below.
                const bool apply = p != lastPass || reference != lastReference;
                if (apply)
                    batcher.Flush();
                if (apply || stateChanged)
                {
                    // Two lightmap indices share one 32-bit value. 0x00020005 gives 5 from the low
                    // half and 2 from the high half.
                    SetupLightmapState(lightmapSettings, uint16_t(node.lightmapIndices & 0xFFFFu), uint16_t(node.lightmapIndices >> 16), passContext,
                        device.GetBuiltinParamValues());
                    // The channels outlive this iteration: following nodes with the same state
                    // reuse them. If the pass cannot be set they are null, and nothing is added
                    // until a later call succeeds.
                    channels = node.material->SetPassWithShader(pass, passContext, node.shader);
                    device.SetStencilState(stencil, reference);
                    lastPass = p;
                    lastReference = reference;
                }
                if (receiver)
                {
                    WidenReceiverBounds(boundsMin, boundsMax, visible.transformInfo.worldAABB);
                    receiversFound = true;
                }
                if (channels != nullptr)
                    batcher.Add(renderer, visible, node.subsetIndex, *channels, kPassAllowsBatching);
            }
        }
        // Issues the last batch, which no later state change would flush, before the
        // after-G-buffer commands run.
        batcher.Flush();
        ExecuteCameraEvent(device, camera, kCameraEventAfterGBuffer);
    }

    void SortDeferredNodesJob(void* userData)
    {
        DeferredNodeSort& sort = *static_cast<DeferredNodeSort*>(userData);
        const bool buckets = sort.distanceBuckets;
        std::sort(sort.nodes, sort.nodes + sort.count, [buckets](const RenderNode& a, const RenderNode& b) { return CompareDeferredNodes(a, b, buckets); });
    }
}

// Sorts the queue in place, on a worker when it is large enough. The job keeps raw pointers to the
// queue's nodes and to the sort object, so until WaitDeferredNodeSort returns the queue must not
// be read, resized or destroyed, and the sort object must stay alive.
void StartDeferredNodeSort(DeferredNodeSort& sort, RenderNodeQueue& queue, bool distanceBuckets)
{
    sort.nodes = queue.GetData();
    sort.count = queue.GetSize();
    sort.distanceBuckets = distanceBuckets;
    // Small queues, or no workers: sorted here at once.
    if (sort.count < 64 || !JobSchedulerExists())
    {
        SortDeferredNodesJob(&sort);
        return;
    }
    ScheduleJob(sort.fence, &SortDeferredNodesJob, &sort);
}

void WaitDeferredNodeSort(DeferredNodeSort& sort)
{
    SyncFence(sort.fence);
}

// Without shadow data the distance is infinite, which places every node in shadow range and leaves
// the beyond-shadows bit unset.
float DeferredShadowDistance(const RenderLoopContext& context)
{
    const CullShadowData* shadows = context.cullOutput != nullptr ? GetCullShadowData(*context.cullOutput) : nullptr;
    return shadows != nullptr ? shadows->cullData.shadowDistance : std::numeric_limits<float>::infinity();
}

// Grows the bounds by one world box. Starting from the reversed infinite bounds of
// BeginDeferredPath, the first box simply replaces them: centre 0 and extent 1 give -1 to 1.
void WidenReceiverBounds(Vector3f& boundsMin, Vector3f& boundsMax, const AABB& box)
{
    const Vector3f lo = box.m_Center - box.m_Extent, hi = box.m_Center + box.m_Extent;
    boundsMin = Vector3f(std::min(boundsMin.x, lo.x), std::min(boundsMin.y, lo.y), std::min(boundsMin.z, lo.z));
    boundsMax = Vector3f(std::max(boundsMax.x, hi.x), std::max(boundsMax.y, hi.y), std::max(boundsMax.z, hi.z));
}

void BeginDeferredPath(RenderLoopContext& context, RenderNodeQueue& queue, DeferredPathFrame& frame)
{
    Camera& camera = *context.camera;
    GfxDevice& device = *context.device;
    DeferredNodeSort sort;
    // The sort may run on a worker while this function sets up fade, ambient, target and layers,
    // none of which reads the queue. The wait at the end is required because the sort object is a
    // local and the caller walks the queue next.
    StartDeferredNodeSort(sort, queue, UsesDistanceBuckets(camera.GetOpaqueSortMode()));
    ComputeDeferredShadowFade(camera, frame.fade, frame.centreAndType);
    SetBuiltinVectorByName(device, "orvix_ShadowFadeCenterAndType", frame.centreAndType);
    SetBuiltinVectorByName(device, "orvix_Ambient", DeferredAmbientColor());
    frame.cameraTarget = camera.GetCurrentTarget();
    // The target's depth surface is taken soon afterwards, so the texture is created here first.
    if (frame.cameraTarget != nullptr)
        frame.cameraTarget->Create();
    BuildLightLayerStencilMap(frame.layers, LayersExcludedByLights());
    const float inf = std::numeric_limits<float>::infinity();
    // Minimum above maximum stands for "no receiver yet". PadReceiverBounds recognises the same
    // pattern.
    frame.boundsMin = Vector3f(inf, inf, inf);
    frame.boundsMax = Vector3f(-inf, -inf, -inf);
    WaitDeferredNodeSort(sort);
}

// Has to run after the G-buffer pass, which widens the receiver bounds that limit the shadows
// prepared here.
void PrepareDeferredPathLights(RenderLoopContext& context, DeferredPathFrame& frame)
{
    PadReceiverBounds(frame.boundsMin, frame.boundsMax);
    frame.receiverBounds = MinMaxAABB(frame.boundsMin, frame.boundsMax);
    const CullLightData* lightData = context.cullOutput != nullptr ? GetCullLightData(*context.cullOutput) : nullptr;
    // A shared empty list stands in when culling produced no light data, so frame.activeLights can
    // be dereferenced without a check.
    static const ActiveLights kNoLights;
    frame.activeLights = lightData != nullptr ? &lightData->activeLights : &kNoLights;
    PrepareDeferredLightShadows(frame.lights, frame.mainLight, *frame.activeLights, context.cullOutput, &context.camera->GetLightShadowTable(),
        frame.receiverBounds);
}

void InitDeferredLightStage(DeferredLightStage& stage, RenderLoopContext& context, const DeferredPathFrame& frame, Material* material, bool hdr,
    RenderTexture* lightBuffer, RenderSurfaceHandle lightColor, RenderSurfaceHandle depth)
{
    stage.camera = context.camera;
    stage.device = context.device;
    stage.passContext = &GetDefaultPassContext();
    stage.material = material;
    stage.hdr = hdr;
    stage.lightBuffer = lightBuffer;
    stage.lightColorSurface = lightColor;
    stage.depthSurface = depth;
    // Points into the frame, so the frame must outlive the stage. The prepass flag keeps its
    // default here, and RenderDeferredLights fills in the disabled stencil state.
    stage.layers = &frame.layers;
    stage.fade = frame.fade;
}

// Puts the view matrix, backface mode and transform sign back and gives up the shadow data of the
// frame's lights, so it belongs after the last light has been drawn.
void EndDeferredPath(RenderLoopContext& context, DeferredPathFrame& frame)
{
    GfxDevice& device = *context.device;
    device.SetViewMatrix(context.worldToCamera.GetPtr());
    device.SetUserBackfaceMode(false);
    SetWorldTransformSign(device, false);
    ReleaseDeferredLightShadows(frame.lights, frame.mainLight);
}

void SetRenderPathMaterialSource(RenderPathMaterialSource source)
{
    s_MaterialSource = source;
}

Material* GetRenderPathMaterial(int32_t kind, int32_t requiredPasses)
{
    return s_MaterialSource != nullptr ? s_MaterialSource(kind, requiredPasses) : nullptr;
}

// Packs what the light passes need to know about a pixel. The deferred-object bit is always set. A
// layer bit outside the valid range, such as -1, adds nothing; layer bit 2 adds 4.
uint8_t DeferredStencilValue(bool realtimeOnly, bool beyondShadowDistance, int32_t layerStencilBit)
{
    uint32_t value = kStencilDeferredObject;
    if (realtimeOnly)
        value |= kStencilRealtimeOnly;
    if (beyondShadowDistance)
        value |= kStencilBeyondShadows;
    if (layerStencilBit >= 0 && layerStencilBit < kLightLayerStencilBitCount)
        value |= 1u << layerStencilBit;
    return uint8_t(value);
}

bool IsNodeInShadowRange(const RenderNode& node, const float m[16], float shadowDistance)
{
    if (node.cameraDepth <= shadowDistance)
        return true;
    const Vector3f& e = node.visibleRenderer->transformInfo.worldAABB.m_Extent;
    // Steps back from the node's depth by the box's half size along the view axis, using the
    // absolute values of the view matrix's third row. With distance 50, depth 53 and a half size
    // of 5 towards the camera, the near side is at 48, so the node counts as in range.
    const float nearDepth = node.cameraDepth - (std::fabs(m[2]) * e.x + std::fabs(m[6]) * e.y + std::fabs(m[10]) * e.z);
    return nearDepth <= shadowDistance;
}

void PadReceiverBounds(Vector3f& boundsMin, Vector3f& boundsMax)
{
    // Empty bounds are left as they are. Testing x is enough, since every widening changes all
    // three axes at once.
    if (boundsMin.x > boundsMax.x)
        return;
    // Gives flat receivers some thickness: a ground plane at y = 0 becomes a box from -0.01 to
    // 0.01.
    boundsMin = boundsMin - Vector3f(0.01f, 0.01f, 0.01f);
    boundsMax = boundsMax + Vector3f(0.01f, 0.01f, 0.01f);
}

Vector4f DeferredAmbientColor()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    const ColorRGBAf& sky = settings->GetAmbientSkyColor();
    const float intensity = settings->GetAmbientIntensity();
    Vector4f c(sky.r * intensity, sky.g * intensity, sky.b * intensity, sky.a * intensity);
    // Intensity is multiplied in before the conversion, so 0.25 at intensity 2 is converted as
    // 0.5. Alpha is scaled by the intensity but not converted.
    if (GetActiveColorSpace() == 1)
        c = Vector4f(Linearised(c.x), Linearised(c.y), Linearised(c.z), c.w);
    return c;
}

void ComputeDeferredShadowFade(Camera& camera, Vector4f& fade, Vector4f& centreAndType)
{
    float shadowDistance = 0.0f, fadeDistance = 0.0f;
    GetShadowFadeCenterAndType(camera, centreAndType, shadowDistance, fadeDistance);
    fade = ComputeShadowFadeParams(camera, 1.0f, shadowDistance, fadeDistance);
}

// Copies a separate light buffer to the camera's target through the material. The target is bound
// before the clear, and the source texture is set before the event, so the camera's commands
// already see it. A null light buffer is replaced by the white texture.
void RenderDeferredFinalPass(GfxDevice& device, Camera& camera, Material& material, RenderTexture* cameraTarget, RenderTexture* lightBuffer)
{
    const DeferredNames& names = GetDeferredNames();
    device.SetUserBackfaceMode(false);
    RenderTexture::SetActive(cameraTarget, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
    const bool savedSRGBWrite = device.GetSRGBWrite();
    // sRGB writing stays off through the clear, both events and the copy, and returns to the
    // caller's setting at the end.
    device.SetSRGBWrite(false);
    ShaderPassContext& passContext = GetDefaultPassContext();
    passContext.properties.SetFloat(names.stencilNonBackground, 128.0f);
    CameraRenderer::Clear(device, camera, true);
    Texture* source = lightBuffer != nullptr ? static_cast<Texture*>(lightBuffer) : static_cast<Texture*>(GetWhiteTexture());
    passContext.properties.SetTexture(names.lightBuffer, source);
    ExecuteCameraEvent(device, camera, kCameraEventBeforeFinalPass);
    Blit(device, nullptr, cameraTarget, &material, 1, false, 0);
    ExecuteCameraEvent(device, camera, kCameraEventAfterFinalPass);
    device.SetSRGBWrite(savedSRGBWrite);
}

void RenderPathDepth(RenderLoopContext& context, const RenderNodeQueue& queue, const ActiveLights& lights, RenderTexture* cameraTarget, bool rebindTarget,
    bool everyNode, RenderTexture* baseDepth, RenderPathOutputs& outputs)
{
    Camera& camera = *context.camera;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The depth target comes first and the receivers' depth goes into it: drawn into the path's
    // first output before that, it would land on G-buffer 0's albedo.
    RenderTexture* depthTexture = baseDepth;
    RenderSurfaceHandle depthSurface = baseDepth != nullptr ? baseDepth->GetDepthSurfaceHandle() : nullptr;
    // Tries to create a target only when no base depth was given. If that succeeds it is cleared
    // to depth 1 and white, so pixels without geometry read as farthest.
    if (depthTexture == nullptr && CreateDeferredDepthTarget(context, kRTFormatDepth, depthTexture, depthSurface))
    {
        const float white[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
        context.device->Clear(kClearColor | kClearDepth | kClearStencil, white, 1.0f, 0);
    }
    if (depthTexture != nullptr)
    {
        outputs.depthTexture = depthTexture;
        outputs.depthFromPath = true;
    }
    const uint32_t mode = camera.GetDepthTextureMode();
    // The main light, when there is one, is the first entry. Both conditions are checked so that
    // an empty list is never indexed.
    const ActiveLight* main = lights.hasMainLight != 0 && !lights.lights.empty() ? &lights.lights[0] : nullptr;
    const bool shadowedSun = main != nullptr && main->light->GetType() == kLightDirectional && main->light->GetShadowType() != 0;
    // The depth-normals combine reads the same depth: it needs every object too.
    const bool all = everyNode || (mode & 3u) != 0;
    // Draws depth only if something will read it. Either every object is wanted, or a shadowed
    // directional main light needs just the receivers for its screen-space collection.
    if (depthTexture != nullptr && caps.hasDepthTextures && (all || shadowedSun))
    {
        RenderReceiverDepth(context, depthSurface, queue, depthTexture, all);
        if (rebindTarget && cameraTarget != nullptr)
            RenderTexture::SetActive(cameraTarget, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
    }
    if (!caps.hasDepthTextures)
        return;
    // Readers of "_CameraDepthTexture" (shadow collection among them) want depth, which G-buffer 0
    // is not: without a target of the path's own the camera target's depth surface texture goes
    // there when the device made one, else the camera's own depth texture stands.
    ShaderPassContext& passContext = GetDefaultPassContext();
    const FastPropertyName& name = GetDeferredNames().depthTexture;
    // The path's own depth target takes priority. Otherwise the camera target's secondary texture
    // is used if it exists, and failing that the property is left untouched.
    if (outputs.depthFromPath)
    {
        passContext.properties.SetTexture(name, outputs.depthTexture);
    }
    else if (cameraTarget != nullptr && cameraTarget->IsSecondaryTextureIDUsed())
    {
        // A size of at least 1 keeps the texel sizes finite: 1920 by 1080 gives 1/1920 and 1/1080.
        const int32_t w = std::max(cameraTarget->GetWidth(), 1), h = std::max(cameraTarget->GetHeight(), 1);
        passContext.properties.SetTextureWithScaleOffset(name, cameraTarget->GetSecondaryTextureID(), w, h, 1.0f / float(w), 1.0f / float(h), 1.0f,
            1.0f);
    }
}

// Runs the path in dependency order: sort and constants, G-buffer, light and shadow preparation,
// depth, reflections, lights, final copy. Each stage reads what earlier ones left on the shared
// device and pass context, so reordering them breaks the later ones. Nodes without a deferred
// subshader end up in forwardOnly for the caller to draw.
void DeferredShadingRenderLoop(RenderLoopContext& context, RenderNodeQueue& queue, RenderNodeQueue& forwardOnly, RenderPathOutputs& outputs)
{
    // Resets the outputs before any early return, so values from an earlier frame cannot be
    // mistaken for results of this one.
    outputs = RenderPathOutputs();
    Material* material = GetRenderPathMaterial(kPathMaterialDeferredShading, 2);
    if (material == nullptr)
        return;
    Camera& camera = *context.camera;
    GfxDevice& device = *context.device;
    ShaderPassContext& passContext = GetDefaultPassContext();
    const DeferredNames& names = GetDeferredNames();

    DeferredPathFrame frame;
    BeginDeferredPath(context, queue, frame);
    RenderTexture* lightTarget = frame.cameraTarget;
    // With HDR the camera's own target is the light buffer; a camera drawing straight to the
    // screen has none to lend.
    const bool hdr = camera.GetUsingHDR() && lightTarget != nullptr;
    // The G-buffer pass gets 1 in the last two components; the full fade replaces them after the
    // reflections, before the lights are drawn.
    SetBuiltinVectorByName(device, "orvix_LightmapFade", Vector4f(frame.fade.x, frame.fade.y, 1.0f, 1.0f));

    GBufferTargets targets;
    if (!AcquireGBuffer(context, lightTarget, hdr, targets))
    {
        // Drawing on with a missing target would land the other targets' writes on the screen;
        // this frame the camera's opaque nodes draw forward instead.
        if (!s_GBufferFailureLogged)
        {
            s_GBufferFailureLogged = true;
            WarningString("Deferred shading could not create its G-buffer; the camera draws with the forward path");
        }
        outputs.drawForward = true;
        return;
    }
    bool receiversFound = false;
    // Fills the receiver bounds in the frame as it draws, which is why the lights are prepared
    // only afterwards.
    RenderDeferredGBuffer(context, queue, lightTarget, frame.layers, forwardOnly, receiversFound, frame.boundsMin, frame.boundsMax, targets, hdr);
    // A provisional answer. RenderPathDepth replaces it if it gets a depth target, and only then
    // sets depthFromPath, so that flag tells whether the texture really holds depth.
    outputs.depthTexture = targets.textures[0];
    PrepareDeferredPathLights(context, frame);

    RenderPathDepth(context, queue, *frame.activeLights, lightTarget, hdr, false, nullptr, outputs);
    for (int32_t i = 0; i < kGBufferTargetCount; ++i)
        passContext.properties.SetTexture(names.gbuffer[i], targets.textures[i]);

    // Stays null if the reflections stage fails. Compositing then does nothing, and the lights are
    // still drawn.
    RenderTexture* reflections = nullptr;
    RenderDeferredReflections(context, lightTarget, hdr, reflections);
    CompositeDeferredReflections(device, camera, reflections, targets.textures[3], hdr);

    SetBuiltinVectorByName(device, "orvix_LightmapFade", frame.fade);
    // With HDR this is the camera's target itself, so lights add straight onto the image. Without
    // HDR it is a temporary that the final pass copies.
    RenderTexture* lightBuffer = targets.textures[3];
    if (targets.textures[2] != nullptr)
        passContext.properties.SetTexture(names.normalsTexture, targets.textures[2]);
    DeferredLightStage stage;
    InitDeferredLightStage(stage, context, frame, material, hdr, lightBuffer, lightBuffer != nullptr ? lightBuffer->GetColorSurfaceHandle() : nullptr,
        lightTarget != nullptr ? lightTarget->GetDepthSurfaceHandle() : device.GetActiveRenderDepthSurface());
    RenderDeferredLights(stage, frame.lights, frame.mainLight);

    // With HDR there is nothing to copy, but both final-pass events still run, so commands
    // attached to them are executed either way.
    if (hdr)
    {
        ExecuteCameraEvent(device, camera, kCameraEventBeforeFinalPass);
        ExecuteCameraEvent(device, camera, kCameraEventAfterFinalPass);
    }
    else
    {
        RenderDeferredFinalPass(device, camera, *material, lightTarget, lightBuffer);
    }
    if ((camera.GetDepthTextureMode() & 2u) != 0)
        outputs.depthNormalsTexture = CombineDepthNormals(context);
    // The stages above bind targets of their own, so the camera's target is made active again for
    // whatever draws next.
    RenderTexture::SetActive(lightTarget, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
    EndDeferredPath(context, frame);
}
