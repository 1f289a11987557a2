// The light prepass path: base pass, light buffer, final pass.
#include "Runtime/Rendering/LightPrepass.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/ReflectionProbeProperties.h"
#include "Runtime/Rendering/RenderNodeBatcher.h"
#include "Runtime/Rendering/BatchKey.h"
#include "Runtime/Rendering/DeferredLightPass.h"
#include "Runtime/Rendering/DeferredShading.h"
#include "Runtime/Rendering/DepthPasses.h"
#include "Runtime/Rendering/LightVolumes.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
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
#include "Runtime/Lighting/ReflectionProbes.h"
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
    enum : int32_t
    {
        // Width and height of the neutral light buffer made when no light draws. It holds one flat
        // colour, so its size does not have to follow the camera target.
        kFakeLightBufferSize = 16,
    };

    // Property names looked up once. GetPrepassNames holds the only instance as a function-local
    // static, so the names are initialised on the first call and not during static initialisation.
    struct PrepassNames
    {
        PrepassNames()
        {
            lightBuffer.Init("_LightBuffer");
            depthTexture.Init("_CameraDepthTexture");
            normalsTexture.Init("_CameraNormalsTexture");
        }
        FastPropertyName lightBuffer, depthTexture, normalsTexture;
    };

    const PrepassNames& GetPrepassNames()
    {
        static const PrepassNames s_Names;
        return s_Names;
    }

    // Index of the sub-shader this path draws the node with, or negative when the path cannot draw
    // it. The base, base-depth and final walks all ask here, so they agree on which nodes belong
    // to the path; a node drawn in one walk but not in another would lack normals or lighting.
    int32_t PrepassSubShader(const RenderNode& node)
    {
        PassForge::RuntimeShader* runtime = node.shader != nullptr ? node.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            return -1;
        // The field also carries flag bits, such as kSubShaderOddNegativeScale, so it has to be
        // masked before it is compared or used as an index.
        const int32_t chosen = node.subShaderIndex & kSubShaderIndexMask;
        if (chosen == kSubShaderIndexNotChosen)
            return runtime->GetPathSubShader(kPathGroupPrepass);
        // A stored choice past the end of this shader's sub-shaders gives -1, which sends the node
        // to the forward-only queue instead of indexing out of range.
        return chosen < runtime->GetSubShaderCount() ? chosen : -1;
    }

    // One stencil state serves the whole base pass; what differs from node to node is the
    // reference value given to SetStencilState. Front and back faces get the same function and
    // operation, and the write mask limits which stencil bits the pass can change.
    const DeviceStencilState* BaseStencilState(GfxDevice& device)
    {
        GfxStencilState state;
        state.stencilEnable = 1;
        state.readMask = 0xFF;
        state.writeMask = kStencilGBufferWriteMask;
        state.stencilFuncFront = state.stencilFuncBack = 8;
        state.stencilPassOpFront = state.stencilPassOpBack = 2;
        return device.CreateStencilState(state);
    }

    // Takes a colour-only, linear, single-sample target from the pool; a caller that needs depth
    // binds a separate surface beside it. Gives null when there is no pool or the pool has no
    // buffer to give, so callers must check the result.
    RenderTexture* TakeTarget(int32_t width, int32_t height, int32_t format, const char* name, bool point)
    {
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        RenderTexture* texture = pool != nullptr ? pool->GetTempBuffer(width, height, kDepthFormatNone, format, kTempBufferNoFlags, kTempBufferReadWriteLinear, kTempBufferOneSample) : nullptr;
        if (texture == nullptr)
            return nullptr;
        texture->SetName(name);
        if (point)
            texture->SetFilterMode(0);
        texture->Create();
        return texture;
    }

    // Draws the prepass-base passes into a normals target and marks each drawn node in the
    // stencil. Along the way it copies nodes without a usable sub-shader into forwardOnly and
    // widens the bounds by the shadow receivers in range. Null means the target could not be
    // taken; nothing has been drawn or queued by then.
    RenderTexture* RenderPrepassBase(RenderLoopContext& context, RenderNodeQueue& queue, RenderTexture* cameraTarget, const LightLayerStencilMap& layers,
        RenderNodeQueue& forwardOnly, Vector3f& boundsMin, Vector3f& boundsMax)
    {
        Camera& camera = *context.camera;
        GfxDevice& device = *context.device;
        ShaderPassContext& passContext = GetDefaultPassContext();
        RenderTexture* normals = TakeTarget(-1, -1, kRTFormatARGB32, "Deferred NormalsSpec", true);
        if (normals == nullptr)
            return nullptr;
        context.SetBuiltinTexture(kBuiltinSlotNormalsSpec, normals);
        const bool clearNothing = camera.GetClearFlags() == kClearNothing;
        RenderSurfaceHandle color = normals->GetColorSurfaceHandle();
        // The camera target's own depth surface is bound beside the normals, so the depth and
        // stencil written here are still there when the lights are drawn against the same surface.
        // Without a camera target the device's active depth surface is used.
        RenderSurfaceHandle depth = cameraTarget != nullptr ? cameraTarget->GetDepthSurfaceHandle() : device.GetActiveRenderDepthSurface();
        RenderTexture::SetRenderTargetSurfaces(1, &color, depth, &normals, 0, -1, clearNothing ? 4u : 12u);
        const float black[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        // The normals target comes from the pool, so its colour is cleared in either case. Depth
        // and stencil belong to the camera's target and are kept when the camera is set to clear
        // nothing.
        device.Clear(clearNothing ? kClearColor : (kClearColor | kClearDepth | kClearStencil), black, 1.0f, 0);
        device.SetViewMatrix(context.worldToCamera.GetPtr());
        ExecuteCameraEvent(device, camera, kCameraEventBeforeGBuffer);

        // A starting capacity of one node in sixteen: a queue of 160 nodes reserves room for 10,
        // and one of fewer than 16 reserves none.
        forwardOnly.Reserve(queue.GetSize() / 16);
        const uint8_t probeFlags = GetSceneLightProbeFlags();
        const bool probesPresent = (probeFlags & kForwardLightHasProbes) != 0;
        const bool tetrahedra = (probeFlags & kForwardLightProbeTetrahedra) != 0;
        RenderNodeBatcher batcher(context.Draw());
        const DeviceStencilState* stencil = BaseStencilState(device);
        const float shadowDistance = DeferredShadowDistance(context);
        BatchKey lastKey;
        bool haveKey = false;
        // Neither a pass index nor a stencil value (0 to 255) can be -1, so the first base pass
        // met always sets its state.
        int32_t lastPass = -1;
        int32_t lastValue = -1;
        const VertexChannelBindings* channels = nullptr;
        for (uint32_t k = 0; k < queue.GetSize(); ++k)
        {
            RenderNode& node = queue[k];
            const VisibleRenderer& visible = *node.visibleRenderer;
            BaseRenderer& renderer = *visible.renderer;
            const int32_t subShader = PrepassSubShader(node);
            const bool inRange = IsNodeInShadowRange(node, context.worldToCamera.GetPtr(), shadowDistance);
            // Done before the sub-shader test, so receivers that will be drawn forward widen the
            // bounds as well.
            if (inRange && renderer.GetReceiveShadows())
                WidenReceiverBounds(boundsMin, boundsMax, visible.transformInfo.worldAABB);
            if (subShader < 0)
            {
                forwardOnly.EmplaceBack() = node;
                continue;
            }
            BatchKey key;
            MakeBatchKey(key, node);
            bool keyChanged = false;
            if (!haveKey || !CanShareBatch(lastKey, key))
            {
                // Draws already collected belong to the previous key. They have to go out before
                // the LOD fade and the transform sign change on the device, or they would be drawn
                // with the next node's state.
                batcher.Flush();
                lastKey = key;
                haveKey = true;
                SetLODFadeState(device, passContext, visible.lodFade);
                SetWorldTransformSign(device, (node.subShaderIndex & kSubShaderOddNegativeScale) != 0);
                keyChanged = true;
            }
            const bool probeOrLightmap = RendererUsesLightProbes(renderer, tetrahedra, probesPresent) || IsNodeLightmapped(node);
            // The layer is masked to 0..31 to stay inside the 32-layer stencil table. The same
            // range test that widened the bounds decides the beyond-shadows bit, so the two cannot
            // disagree about a node.
            const int32_t value = PrepassStencilValue(probeOrLightmap, !inRange, layers.stencilBit[renderer.GetLayer() & 31u]);
            const PassForge::SubShader& sub = node.shader->GetRuntimeShader()->GetSubShader(subShader);
            for (int32_t p = 0; p < sub.GetPassCount(); ++p)
            {
                PassForge::Pass* pass = sub.GetPass(p);
                if (pass->GetLightMode() != PassForge::kLightModePrepassBase)
                    continue;
                // With a single base pass, nodes of equal key and stencil value skip this block
                // and share a batch. With two base passes the index runs 0, 1, 0, 1, so each step
                // flushes and sets its pass again.
                if (p != lastPass || value != lastValue)
                {
                    batcher.Flush();
                    channels = node.material->SetPassWithShader(pass, passContext, node.shader);
                    device.SetStencilState(stencil, value);
                    lastPass = p;
                    lastValue = value;
                }
                else if (keyChanged)
                {
                    // No flush here: the key change above has already emptied the batcher. The
                    // pass still has to be set, because the new key can bring another material or
                    // shader at the same pass index.
                    channels = node.material->SetPassWithShader(pass, passContext, node.shader);
                    device.SetStencilState(stencil, value);
                }
                // Null channels mean the pass could not be set up, and nothing is added. The
                // variable outlives the node, so later nodes that reuse the same state are skipped
                // too.
                if (channels != nullptr)
                    batcher.Add(renderer, visible, node.subsetIndex, *channels, kPassAllowsBatching);
            }
        }
        // The last batch is still pending when the loop ends and has to be drawn before the
        // event's commands run.
        batcher.Flush();
        ExecuteCameraEvent(device, camera, kCameraEventAfterGBuffer);
        return normals;
    }

    // ES 2 cannot sample the camera target's depth: the base passes draw again into a depth
    // texture of their own, which the lights read. Built-in slot 6.
    RenderTexture* RenderPrePassBaseDepth(RenderLoopContext& context, const RenderNodeQueue& queue)
    {
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        RenderTexture* texture = pool != nullptr ? pool->GetTempBuffer(kTempBufferCameraSize, kTempBufferCameraSize, kDepthFormat24, kRTFormatDepth, kTempBufferNoFlags, kTempBufferReadWriteDefault, kTempBufferOneSample) : nullptr;
        if (texture == nullptr)
            return nullptr;
        texture->SetName("Deferred BasePassDepth");
        texture->SetFilterMode(0);
        texture->Create();
        RenderTexture::SetActive(texture, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
        context.SetBuiltinTexture(kBuiltinSlotBasePassDepth, texture);
        GfxDevice& device = *context.device;
        const float black[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        device.Clear(kClearColor | kClearDepth | kClearStencil, black, 1.0f, 0);
        device.SetViewMatrix(context.worldToCamera.GetPtr());
        ShaderPassContext& passContext = GetDefaultPassContext();
        for (uint32_t k = 0; k < queue.GetSize(); ++k)
        {
            // Nodes the base pass passed on to the forward-only queue are skipped by the same
            // test, so this depth holds only what the path itself draws.
            const RenderNode& node = queue[k];
            const int32_t subShader = PrepassSubShader(node);
            if (subShader < 0)
                continue;
            const VisibleRenderer& visible = *node.visibleRenderer;
            SetLODFadeState(device, passContext, visible.lodFade);
            SetWorldTransformSign(device, (node.subShaderIndex & kSubShaderOddNegativeScale) != 0);
            const PassForge::SubShader& sub = node.shader->GetRuntimeShader()->GetSubShader(subShader);
            for (int32_t p = 0; p < sub.GetPassCount(); ++p)
            {
                PassForge::Pass* pass = sub.GetPass(p);
                if (pass->GetLightMode() != PassForge::kLightModePrepassBase)
                    continue;
                const VertexChannelBindings* channels = node.material->SetPassWithShader(pass, passContext, node.shader);
                if (channels == nullptr)
                    continue;
                // There is no batcher in this walk: each node is drawn at once, so its world
                // matrix has to be on the device before Render is called.
                SetDeviceWorldMatrix(device, visible.transformInfo.worldMatrix, visible.transformInfo.transformType);
                visible.renderer->Render(context.Draw(), node.subsetIndex, *channels);
            }
        }
        return texture;
    }

    // Fills the light buffer with its no-light colour: black in HDR, white otherwise.
    // RenderPrepassFinal chooses its fallback texture by the same rule, so the two must change
    // together.
    void ClearLightBuffer(GfxDevice& device, bool hdr)
    {
        const float white[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
        const float black[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        device.Clear(kClearColor, hdr ? black : white, 1.0f, 0);
    }

    // Draws the path's nodes a second time, now into the camera target, with the finished light
    // buffer bound for their materials. Lightmaps, ambient light and reflection probes are added
    // per renderer. Nodes without a prepass sub-shader are skipped; they wait in the forward-only
    // queue.
    void RenderPrepassFinal(RenderLoopContext& context, RenderNodeQueue& queue, RenderTexture* cameraTarget, RenderTexture* lightBuffer, bool hdr)
    {
        Camera& camera = *context.camera;
        GfxDevice& device = *context.device;
        ShaderPassContext& passContext = GetDefaultPassContext();
        device.SetUserBackfaceMode(false);
        RenderTexture::SetActive(cameraTarget, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
        CameraRenderer::Clear(device, camera, true);
        // A null light buffer is replaced by a plain texture of the no-light colour, so the final
        // passes have a texture to read even when no target could be taken.
        Texture* light = lightBuffer != nullptr ? static_cast<Texture*>(lightBuffer)
                                                : static_cast<Texture*>(hdr ? GetBlackTexture() : GetWhiteTexture());
        passContext.properties.SetTexture(GetPrepassNames().lightBuffer, light);
        ExecuteCameraEvent(device, camera, kCameraEventBeforeFinalPass);
        device.SetViewMatrix(context.worldToCamera.GetPtr());
        const LightmapSettings* lightmapSettings = GetLightmapSettings();
        SetLightmapShaderProperties(lightmapSettings, passContext);
        RenderNodeBatcher batcher(context.Draw());
        LightmapSTState lightmapST(batcher);
        lightmapST.Init();
        // The zeros are also handed to the batcher, so this copy and the batcher's values agree
        // from the start. Without that, a first renderer whose coefficients are all zero would
        // compare equal and never have them set.
        float appliedSH[kSHCoefficientCount] = {};
        batcher.SetSHProperties(appliedSH);
        const RenderSettings* settings = GetRenderSettingsPtr();
        const SphericalHarmonicsL2 ambient = settings != nullptr ? settings->GetAmbientProbeForRendering() : SphericalHarmonicsL2();
        const bool probesPresent = (GetSceneLightProbeFlags() & kForwardLightHasProbes) != 0;
        ReflectionProbeBlend appliedProbes;
        // Brings the batcher and appliedProbes to the same cleared state, so the comparison in the
        // loop can skip updates from the first node on.
        ApplyClearedReflectionProbes(appliedProbes, batcher);
        ReflectionProbeBlend defaultProbes;
        const ReflectionProbes* probes = GetReflectionProbesPtr();
        // The default blend is copied once, for renderers that use no probes. Without a probe
        // manager it is cleared, and every renderer then gets that cleared blend.
        if (probes != nullptr)
            std::memcpy(static_cast<void*>(&defaultProbes), &probes->GetDefaultBlend(), sizeof(defaultProbes));
        else
            defaultProbes.Clear();
        BatchKey lastKey;
        bool haveKey = false;
        int32_t lastPass = -1;
        const VertexChannelBindings* channels = nullptr;
        for (uint32_t k = 0; k < queue.GetSize(); ++k)
        {
            RenderNode& node = queue[k];
            const int32_t subShader = PrepassSubShader(node);
            if (subShader < 0)
                continue;
            const VisibleRenderer& visible = *node.visibleRenderer;
            BaseRenderer& renderer = *visible.renderer;
            BatchKey key;
            MakeBatchKey(key, node);
            bool keyChanged = false;
            if (!haveKey || !CanShareBatch(lastKey, key))
            {
                batcher.Flush();
                lastKey = key;
                haveKey = true;
                SetLODFadeState(device, passContext, visible.lodFade);
                SetWorldTransformSign(device, (node.subShaderIndex & kSubShaderOddNegativeScale) != 0);
                keyChanged = true;
            }
            // Lightmap transform, ambient coefficients and probe blend are handed to the batcher
            // ahead of the Add that queues this node, so they must stay above the pass loop.
            lightmapST.Apply(renderer, node.staticBatchMeshID);
            SphericalHarmonicsL2 sh;
            GetRendererSH(visible, ambient, probesPresent, sh);
            // A byte comparison, so 0.0 and -0.0 count as different; that costs one extra update
            // and never misses a change.
            if (std::memcmp(sh.sh, appliedSH, sizeof(appliedSH)) != 0)
            {
                std::memcpy(appliedSH, sh.sh, sizeof(appliedSH));
                batcher.SetSHProperties(appliedSH);
            }
            // The final pass mixes the renderer's reflection probes in, as the forward base pass does.
            {
                ReflectionProbeBlend blend;
                // Testing for the null manager here is what allows the other branch to use the
                // pointer unchecked.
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
            const PassForge::SubShader& sub = node.shader->GetRuntimeShader()->GetSubShader(subShader);
            for (int32_t p = 0; p < sub.GetPassCount(); ++p)
            {
                PassForge::Pass* pass = sub.GetPass(p);
                if (pass->GetLightMode() != PassForge::kLightModePrepassFinal)
                    continue;
                // A key change has flushed already, so only a change of pass needs a flush here
                // before the lightmap and material state are replaced.
                if (p != lastPass)
                    batcher.Flush();
                if (p != lastPass || keyChanged)
                {
                    // Two 16-bit lightmap indices share one field: 0x00020005 gives 5 from the low
                    // half and 2 from the high half. They are bound only on a pass or key change,
                    // so nodes that can share a batch must also share their lightmaps.
                    SetupLightmapState(lightmapSettings, uint16_t(node.lightmapIndices & 0xFFFFu), uint16_t(node.lightmapIndices >> 16), passContext,
                        device.GetBuiltinParamValues());
                    channels = node.material->SetPassWithShader(pass, passContext, node.shader);
                    lastPass = p;
                }
                if (channels != nullptr)
                    batcher.Add(renderer, visible, node.subsetIndex, *channels, kPassAllowsBatching);
            }
        }
        batcher.Flush();
        ExecuteCameraEvent(device, camera, kCameraEventAfterFinalPass);
    }
}

// Builds the stencil reference the base pass writes for a node. The realtime-only bit is added
// only when the object has neither probe light nor a lightmap, the beyond-shadows bit when it lies
// outside the shadow distance, and one further bit for its layer if it has one.
uint8_t PrepassStencilValue(bool probeLitOrLightmapped, bool beyondShadowDistance, int32_t layerStencilBit)
{
    uint32_t value = probeLitOrLightmapped ? kStencilDeferredObject : kStencilDeferredObject | kStencilRealtimeOnly;
    if (beyondShadowDistance)
        value |= kStencilBeyondShadows;
    // Layer bit 2 adds 1 << 2 = 4. A negative index adds nothing and may not reach the shift,
    // where it would be undefined; one at or past the count would set a bit outside those kept for
    // layers.
    if (layerStencilBit >= 0 && layerStencilBit < kLightLayerStencilBitCount)
        value |= 1u << layerStencilBit;
    return uint8_t(value);
}

// Runs the path in an order its steps depend on: the base pass gives normals, depth and stencil;
// the lights read these and fill the light buffer; the final pass reads that buffer while drawing
// the materials. On return forwardOnly holds the nodes left to draw forward, and outputs tells the
// caller which textures were made or, through drawForward, that the whole queue still has to be
// drawn.
void LightPrepassRenderLoop(RenderLoopContext& context, RenderNodeQueue& queue, RenderNodeQueue& forwardOnly, RenderPathOutputs& outputs)
{
    outputs = RenderPathOutputs();
    Camera& camera = *context.camera;
    GfxDevice& device = *context.device;
    ShaderPassContext& passContext = GetDefaultPassContext();
    const PrepassNames& names = GetPrepassNames();
    DeferredPathFrame frame;
    BeginDeferredPath(context, queue, frame);
    SetBuiltinVectorByName(device, "orvix_LightmapFade", frame.fade);
    RenderTexture* cameraTarget = frame.cameraTarget;
    const bool hdr = camera.GetUsingHDR();

    RenderTexture* normals = RenderPrepassBase(context, queue, cameraTarget, frame.layers, forwardOnly, frame.boundsMin, frame.boundsMax);
    if (normals == nullptr)
    {
        // The caller will draw the complete queue forward, so no node may stay in this list and be
        // drawn twice.
        forwardOnly.Clear();
        WarningString("The light prepass could not create its normals target; the camera draws with the forward path");
        outputs.drawForward = true;
        return;
    }
    outputs.depthTexture = normals;
    // Has to follow the base pass, which widens the receiver bounds held in the frame.
    PrepareDeferredPathLights(context, frame);

    // The lights' depth source: ES 2's base-pass depth; elsewhere the camera target's depth surface
    // when the device gave it a texture, else the path's own depth target, which then holds every
    // node.
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool targetDepthTexture = cameraTarget != nullptr && cameraTarget->IsSecondaryTextureIDUsed();
    RenderTexture* baseDepth = device.GetRenderer() == kGfxRendererOpenGLES20 && caps.hasDepthTextures ? RenderPrePassBaseDepth(context, queue) : nullptr;
    RenderPathDepth(context, queue, *frame.activeLights, cameraTarget, false, !targetDepthTexture, baseDepth, outputs);

    RenderTexture* lightBuffer = nullptr;
    // Without this material no lights are drawn and lightBuffer stays null, which the final pass
    // accepts.
    if (Material* material = GetRenderPathMaterial(kPathMaterialLightPrepass, 2))
    {
        if (baseDepth == nullptr && caps.hasDepthTextures && targetDepthTexture)
        {
            // The size goes in with its reciprocals: 1920 by 1080 gives 1/1920 and 1/1080. The
            // lower limit of 1 keeps a zero size from dividing by zero.
            const int32_t w = std::max(cameraTarget->GetWidth(), 1), h = std::max(cameraTarget->GetHeight(), 1);
            passContext.properties.SetTextureWithScaleOffset(names.depthTexture, cameraTarget->GetSecondaryTextureID(), w, h,
                1.0f / float(w), 1.0f / float(h), 1.0f, 1.0f);
        }
        passContext.properties.SetTexture(names.normalsTexture, normals);
        // The light buffer has no depth of its own. Binding the surface the base pass used lets
        // the lights test against the depth and stencil values written there.
        RenderSurfaceHandle depth = cameraTarget != nullptr ? cameraTarget->GetDepthSurfaceHandle() : device.GetActiveRenderDepthSurface();
        // The main light is held apart from the list, so an empty list alone does not mean there
        // is nothing to draw.
        const bool anyLight = !frame.lights.empty() || frame.mainLight.light != nullptr;
        if (anyLight)
            lightBuffer = TakeTarget(-1, -1, hdr ? device.GetDefaultHDRRenderTextureFormat() : kRTFormatARGB32, "Light Buffer", true);
        if (lightBuffer != nullptr)
        {
            RenderSurfaceHandle color = lightBuffer->GetColorSurfaceHandle();
            RenderTexture::SetRenderTargetSurfaces(1, &color, depth, &lightBuffer, 0, -1, 4);
            // Pixels that no light covers keep this colour, so it has to be the no-light value and
            // not whatever the pooled target held before.
            ClearLightBuffer(device, hdr);
            DeferredLightStage stage;
            InitDeferredLightStage(stage, context, frame, material, hdr, lightBuffer, color, depth);
            // Set after InitDeferredLightStage has filled the stage and before
            // RenderDeferredLights reads it.
            stage.prepass = true;
            RenderDeferredLights(stage, frame.lights, frame.mainLight);
        }
        else
        {
            // No light drew: the final pass still reads a light buffer, a small neutral one.
            lightBuffer = TakeTarget(kFakeLightBufferSize, kFakeLightBufferSize, kRTFormatARGB32, "Fake Light Buffer", false);
            // Also reached when there were lights but the full-size target could not be taken. If
            // the small one fails as well, the pointer stays null and the final pass uses its
            // plain texture.
            if (lightBuffer != nullptr)
            {
                RenderTexture::SetActive(lightBuffer, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
                ClearLightBuffer(device, hdr);
            }
        }
        if (lightBuffer != nullptr)
            context.SetBuiltinTexture(kBuiltinSlotLightBuffer, lightBuffer);
    }
    // Scripts and the passes after the lights read the path's own depth texture.
    if (outputs.depthFromPath)
        passContext.properties.SetTexture(names.depthTexture, outputs.depthTexture);

    RenderPrepassFinal(context, queue, cameraTarget, lightBuffer, hdr);
    if ((camera.GetDepthTextureMode() & 2u) != 0)
    {
        outputs.depthNormalsTexture = CombineDepthNormals(context);
        // The camera target is made active again after the combine step, so that draws following
        // this path land in it.
        RenderTexture::SetActive(cameraTarget, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
    }
    EndDeferredPath(context, frame);
}
