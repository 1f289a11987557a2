// Drawing a light's shadow map: the temporary "Shadowmap", the cube faces, cascade cells or spot
// view with their bias values, and the casters of each view sorted by state, then depth.
#include "Runtime/Rendering/ShadowRendering.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Rendering/RenderNodeBatcher.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/Shadows.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
    enum : int32_t
    {
        // An item is 16 bytes, so 124 of them put just under 2 KB on the stack for each
        // RenderShadowCasters call.
        kStackShadowItems = 124,
    };

    // One caster pass to draw in one view. It holds indices into the header's arrays, so sorting
    // moves 16 bytes and leaves the caster data where it is.
    struct ShadowDrawItem
    {
        uint32_t sortKey;
        // The low 31 bits come from the material's state hash. The top bit is set for cast mode 2,
        // which puts those casters after all others.
        uint32_t stateKey;
        // Index into header.casterData, not header.casters; the renderer is reached through that
        // entry's casterIndex.
        int32_t casterDataIndex;
        int32_t passIndex;
    };

    // State comes first so that items sharing a pass stand next to each other. Items equal in both
    // keys may end up in either order, since std::sort is not stable.
    bool ItemLess(const ShadowDrawItem& a, const ShadowDrawItem& b)
    {
        if (a.stateKey != b.stateKey)
            return a.stateKey < b.stateKey;
        return a.sortKey < b.sortKey;
    }

    // LOD fades batch together when they share a sign and, for non-negative fades, a 1/16 bucket.
    bool LODFadeDiffers(float a, float b)
    {
        if ((a < 0.0f) != (b < 0.0f))
            return true;
        if (a < 0.0f)
            return std::fabs(a - b) > 1e-6f;
        // 0.50 and 0.55 both fall in bucket 8 and may share a batch; 0.57 gives 9.12, bucket 9,
        // and starts a new one.
        return int32_t(a * 16.0f) != int32_t(b * 16.0f);
    }

    void SetViewAndProjection(GfxDevice& device, const Matrix4x4f& view, const Matrix4x4f& projection)
    {
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view.GetPtr());
    }

    // The values go into the context's sheet, so this has to run before RenderShadowCasters
    // applies a pass. RenderShadowMap puts the sheet back at its end.
    void SetProjectionParams(ShaderPassContext& context, float nearClip, float farClip)
    {
        context.properties.SetVector(GetShadowProjectionParamsName(), Vector4f(0.0f, nearClip, farClip, 0.0f));
    }
}

// Takes the number of passes before visibility is tested: 124 still fits, 125 goes to the heap.
bool ShadowDrawItemsFitOnStack(size_t passCount)
{
    return passCount <= size_t(kStackShadowItems);
}

// Draws all views of one light into a pooled texture and leaves it in header.renderTexture. The
// early returns come before that field is written and before any light event runs. The branches
// set up matrices, bias and projection parameters, then RenderShadowCasters draws the view.
void RenderShadowMap(const DrawContext& draw, ShadowMapJobHeader& header, ShaderPassContext& passContext)
{
    GfxDevice& device = draw.device;
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return;
    // 1. The temporary map.
    RenderTexture* texture = pool->GetTempBuffer(header.width, header.height, kDepthFormat16, header.format,
        (header.isCube ? kTempBufferCubeMap : 0u) | kTempBufferDontCreate, kTempBufferReadWriteDefault, 1);
    if (texture == nullptr)
        return;
    texture->SetName("Shadowmap");
    // Filtering needs the native shadow map format. needsFilteredShadowMaps then decides alone,
    // even against noShadowMapFiltering; otherwise cascade support or a shadow type above 1 asks
    // for it.
    const bool filtered = header.format == kRTFormatShadowMap
        && (caps.needsFilteredShadowMaps || ((caps.hasCascadedShadowMaps || header.shadowType > 1) && !caps.noShadowMapFiltering));
    texture->SetFilterMode(filtered ? 1 : 0);
    texture->ApplySettings();
    // The pool was asked not to create the texture, so the settings are applied first and creation
    // happens here, unless a reused texture already exists. On failure it goes back before the
    // header can point to it.
    if (!texture->IsCreated() && !texture->Create())
    {
        pool->ReleaseTempBuffer(texture);
        return;
    }
    // 2.
    header.renderTexture = texture;
    header.passKeywords = passContext.keywords;
    // This copy has to be taken before the first light event: it is what the last line restores,
    // undoing the projection parameters and any globals set by the light's command buffers.
    header.properties.CopyFrom(passContext.properties);
    const Light* light = header.activeLight != nullptr ? header.activeLight->light : nullptr;
    auto runLightEvent = [&](int32_t event) {
        if (light != nullptr)
            ExecuteCommandBuffers(draw, light->GetCommandBuffers(), event, passContext);
    };
    // 3.
    SyncFence(header.jobFence);
    // 4.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    const bool backface = device.GetUserBackfaceMode();
    if (header.lightType == kLightPoint)
        device.SetUserBackfaceMode(true);
    // Copied by value, because the views below overwrite the device's projection.
    const Matrix4x4f savedProjection = [&] {
        Matrix4x4f m;
        std::copy(device.GetProjectionMatrix(), device.GetProjectionMatrix() + 16, m.GetPtr());
        return m;
    }();
    // White goes with the depth clear of 1.0, so a texel no caster covers keeps the largest value
    // in colour and depth alike.
    const float white[4] = { 1.0f, 1.0f, 1.0f, 1.0f };

    if (header.lightType == kLightPoint)
    {
        // 5. Six faces, each cleared on its own.
        device.GetBuiltinParamValues().SetVector(kShadowVecLightPositionRange,
            Vector4f(header.lightPosition.x, header.lightPosition.y, header.lightPosition.z, 1.0f / header.lightRange));
        device.GetBuiltinParamValues().SetVector(kShadowVecWorldSpaceLightPos0, Vector4f(header.lightPosition.x, header.lightPosition.y, header.lightPosition.z, 1.0f));
        // These two only feed the shader parameters; the face projections come ready in the
        // header. A range of 10 gives 0.01 and 10.1, a range of 0.5 gives 0.005 and 0.505.
        const float nearClip = std::min(0.01f, 0.01f * header.lightRange);
        const float farClip = 1.01f * header.lightRange;
        for (int32_t f = 0; f < 6; ++f)
        {
            RenderTexture::SetActive(texture, 0, f, 0);
            device.Clear(kClearColor | kClearDepth | kClearStencil, white, 1.0f, 0);
            // Runs once for the whole cube, after face 0 is bound and cleared, so the clear cannot
            // wipe what the commands draw there. The matrices are set afterwards and replace any
            // the commands leave behind.
            if (f == 0)
                runLightEvent(kLightEventBeforeShadowMap);
            SetViewAndProjection(device, header.faceViews[f], header.faceProjections[f]);
            Matrix4x4f clip;
            {
                // The projection is not affine: the full product.
                const Matrix4x4f& p = header.faceProjections[f];
                const Matrix4x4f& v = header.faceViews[f];
                for (int32_t r = 0; r < 4; ++r)
                    for (int32_t c = 0; c < 4; ++c)
                        clip.Get(r, c) = p.Get(r, 0) * v.Get(0, c) + p.Get(r, 1) * v.Get(1, c) + p.Get(r, 2) * v.Get(2, c) + p.Get(r, 3) * v.Get(3, c);
            }
            Plane planes[6];
            ExtractProjectionPlanes(clip, planes);
            // Every face overwrites the masks with its own result in bit 0, which is why
            // RenderShadowCasters gets view index 0 for all six.
            for (ShadowCasterData& data : header.casterData)
                data.visibleMask = AABBIntersectsPlanes(*data.bounds, planes, 4) ? 1u : 0u;
            SetProjectionParams(passContext, nearClip, farClip);
            RenderShadowCasters(draw, 0, header, passContext);
        }
    }
    else if (header.lightType == kLightDirectional)
    {
        // 6. Cascade cells of one atlas.
        device.GetBuiltinParamValues().SetVector(kShadowVecWorldSpaceLightPos0, Vector4f(header.lightDirection.x, header.lightDirection.y, header.lightDirection.z, 0.0f));
        RenderTexture::SetActive(texture, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
        // The atlas is cleared once, ahead of the loop, because later cells share the texture with
        // finished ones.
        device.Clear(kClearColor | kClearDepth | kClearStencil, white, 1.0f, 0);
        runLightEvent(kLightEventBeforeShadowMap);
        // Advances in the loop header, so a skipped cascade still uses up its number. With two
        // columns, row 1 column 0 is cascade 2, and the same number selects the visibility bit.
        int32_t index = 0;
        for (int32_t row = 0; row < header.cascadeRows; ++row)
        {
            for (int32_t column = 0; column < header.cascadeColumns; ++column, ++index)
            {
                const ShadowCascadeInfo& cascade = header.cascades[index];
                // An invalid cascade leaves its cell at the clear value.
                if (cascade.valid == 0)
                    continue;
                SetViewAndProjection(device, cascade.view, cascade.projection);
                // Read back after the projection is set, so the bias uses the depth scale the
                // device reports. A bias of 0.05 with a scale of -0.02 gives 0.001 in x below.
                const float p10 = device.GetProjectionMatrix()[10];
                float scale = header.shadowNormalBias;
                // ChooseCollectSubShader makes the same soft-shadow tests before it picks the
                // wider PCF_5x5 filter. A normal bias of 0.4 becomes 1.0 here, then is multiplied
                // by the larger texel side.
                if (header.shadowType == 2 && caps.shaderLevel >= 30 && caps.hasCascadedShadowMaps && AreSoftShadowsAllowed())
                    scale = 2.5f * header.shadowNormalBias;
                device.GetBuiltinParamValues().SetVector(kShadowVecLightShadowBias,
                    Vector4f(-(header.shadowBias * p10), 1.0f, scale * std::max(cascade.texelSizeX, cascade.texelSizeY), 0.0f));
                SetProjectionParams(passContext, cascade.projNear, cascade.projFar);
                RectInt cell{ column * header.cellWidth, row * header.cellHeight, header.cellWidth, header.cellHeight };
                // A single cascade keeps a one-texel frame at the clear value: a 2048 cell is
                // drawn as 2046 by 2046 starting at 1, 1.
                if (header.cascadeCount == 1)
                    cell = RectInt{ cell.x + 1, cell.y + 1, cell.width - 2, cell.height - 2 };
                device.SetViewport(cell);
                RenderShadowCasters(draw, index, header, passContext);
            }
        }
    }
    else
    {
        // 7. The spot frustum.
        device.GetBuiltinParamValues().SetVector(kShadowVecWorldSpaceLightPos0, Vector4f(header.lightPosition.x, header.lightPosition.y, header.lightPosition.z, 1.0f));
        RenderTexture::SetActive(texture, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
        device.Clear(kClearColor | kClearDepth | kClearStencil, white, 1.0f, 0);
        runLightEvent(kLightEventBeforeShadowMap);
        SetViewAndProjection(device, header.spotView, header.spotProjection);
        // Unlike the cascades, the spot bias is not scaled by the projection, and its normal bias
        // in z stays zero.
        const float bias = caps.doubleSpotShadowBias ? header.shadowBias * 2.0f : header.shadowBias;
        device.GetBuiltinParamValues().SetVector(kShadowVecLightShadowBias, Vector4f(bias, 0.0f, 0.0f, 0.0f));
        SetProjectionParams(passContext, 0.04f * header.lightRange, header.lightRange);
        RenderShadowCasters(draw, 0, header, passContext);
    }
    // 8. The bias goes back to zero: the camera's depth passes draw with the same caster passes.
    device.GetBuiltinParamValues().SetVector(kShadowVecLightShadowBias, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    device.SetUserBackfaceMode(backface);
    // Runs before the sheet is restored, so the commands still see the shadow pass's globals, and
    // globals they set there do not outlast this function.
    runLightEvent(kLightEventAfterShadowMap);
    device.SetWireframe(wireframe);
    device.SetProjectionMatrix(savedProjection);
    passContext.properties.CopyFrom(header.properties);
}

// Draws the casters whose visibleMask has the bit of viewIndex. The caller must already have set
// the target, viewport, matrices, bias and projection parameters. View and world matrices are put
// back at the end, since drawing may change them.
void RenderShadowCasters(const DrawContext& draw, int32_t viewIndex, ShadowMapJobHeader& header, ShaderPassContext& passContext)
{
    GfxDevice& device = draw.device;
    Matrix4x4f savedView, savedWorld;
    std::copy(device.GetViewMatrix(), device.GetViewMatrix() + 16, savedView.GetPtr());
    std::copy(device.GetWorldMatrix(), device.GetWorldMatrix() + 16, savedWorld.GetPtr());

    // Items: on the stack up to 124 passes, else in an aligned heap block.
    ShadowDrawItem stackItems[kStackShadowItems];
    ShadowDrawItem* items = stackItems;
    // Counts the passes of all casters, visible or not. That is enough for any view as long as the
    // casters' pass ranges do not overlap.
    const size_t capacity = header.casterPasses.size();
    if (!ShadowDrawItemsFitOnStack(capacity))
        items = static_cast<ShadowDrawItem*>(AllocateLabeled(capacity * sizeof(ShadowDrawItem), 16, kMemShadow, kAllocateOptionNone, __FILE__, __LINE__));
    size_t count = 0;
    const uint32_t bit = 1u << viewIndex;
    for (size_t d = 0; d < header.casterData.size(); ++d)
    {
        const ShadowCasterData& data = header.casterData[d];
        if ((data.visibleMask & bit) == 0)
            continue;
        BaseRenderer* renderer = header.casters[size_t(data.casterIndex)].renderer;
        Vector3f clip;
        // Stays 0 when the centre cannot be projected, so such a caster sorts to the front of its
        // state. Depth affects the order only, never whether a caster is drawn.
        float depth = 0.0f;
        if (header.cullData.shadowWorldToClip.PerspectiveMultiplyPoint3(data.bounds->m_Center, clip))
            depth = std::clamp(clip.z, 0.0f, 1.0f);
        for (int32_t p = data.firstPass; p < data.endPass; ++p)
        {
            Orvix::Material* material = header.casterPasses[size_t(p)].material;
            // Properties are built on first use, before the state hash is read and the pass
            // applied.
            if (material->GetProperties() == nullptr)
                material->BuildProperties();
            ShadowDrawItem& item = items[count++];
            // Depth as 14 bits: 0.5 becomes 8191 and 1.0 becomes 16383, which the mask leaves
            // whole.
            item.sortKey = (uint32_t(depth * 16383.0f) & 0x3FFFu);
            item.stateKey = (material->GetStateHash() & 0x7FFFFFFFu) | (renderer->GetCastShadows() == 2 ? 0x80000000u : 0u);
            item.casterDataIndex = int32_t(d);
            item.passIndex = p;
        }
    }
    std::sort(items, items + count, &ItemLess);
    if (count > 0)
    {
        device.SetGlobalDepthBias(1.0f, 1.0f);
        // Matches the starting value of lastFade, so device and bookkeeping agree before the first
        // item.
        SetLODFadeState(device, passContext, 0.0f);
        RenderNodeBatcher batcher(draw);
        const ShadowDrawItem* previous = nullptr;
        const VertexChannelBindings* channels = nullptr;
        // Neither of the two values used below, so the first item always sets the cull mode.
        int32_t forcedCull = -2;
        float lastFade = 0.0f;
        const ShaderPropertyBlock* lastBlock = nullptr;
        // Sized once, so no growth moves a node between its Add and the Flush that draws it.
        std::vector<VisibleRenderer, LabelAllocator<VisibleRenderer, kMemTempAlloc>> visible(count);
        for (size_t k = 0; k < count; ++k)
        {
            const ShadowDrawItem& item = items[k];
            const ShadowCasterData& data = header.casterData[size_t(item.casterDataIndex)];
            const ShadowCasterPass& pass = header.casterPasses[size_t(item.passIndex)];
            BaseRenderer& renderer = *header.casters[size_t(data.casterIndex)].renderer;
            // Must come before the world matrix is read into the node below.
            if (renderer.IsTransformDirty())
                renderer.UpdateTransformInfo();
            const ShaderPropertyBlock* block = renderer.GetCustomProperties();
            // A new pass is needed when state, property block or fade changes. Block and fade are
            // compared with those of the last pass set, not of the previous item.
            if (previous == nullptr || item.stateKey != previous->stateKey || block != lastBlock || LODFadeDiffers(data.lodFade, lastFade))
            {
                // Nodes still waiting belong to the old pass, fade and cull mode, so they are
                // drawn before any of these change.
                batcher.Flush();
                SetLODFadeState(device, passContext, data.lodFade);
                const int32_t cull = renderer.GetCastShadows() == 2 ? 0 : -1;
                if (cull != forcedCull)
                {
                    device.SetForceCullMode(cull);
                    forcedCull = cull;
                }
                // For these renderer types the normal bias in z is zero while the pass is applied.
                // The saved value returns right after, so later passes in the view get it again.
                const bool noBias = renderer.GetRendererType() >= 5 && renderer.GetRendererType() <= 8;
                const Vector4f savedBias = device.GetBuiltinParamValues().GetVector(kShadowVecLightShadowBias);
                if (noBias)
                    device.GetBuiltinParamValues().SetVector(kShadowVecLightShadowBias, Vector4f(savedBias.x, savedBias.y, 0.0f, savedBias.w));
                int32_t passIndex = 0;
                PassForge::Pass* shaderPass = pass.shader->GetShadowCasterPass(pass.subShaderIndex, passIndex);
                // Null makes the loop skip this item and those after it until the state changes
                // again.
                channels = shaderPass != nullptr ? pass.material->SetPassWithShader(shaderPass, passContext, pass.shader) : nullptr;
                if (noBias)
                    device.GetBuiltinParamValues().SetVector(kShadowVecLightShadowBias, savedBias);
                lastFade = data.lodFade;
                lastBlock = block;
            }
            else if (pass.shader->IsBatchingDisabled(data.lodFade))
            {
                // The pass stays as it is; flushing merely keeps this item from joining the nodes
                // before it.
                batcher.Flush();
            }
            // Set even for items that are skipped below, so a state without a usable pass is not
            // tried again for its next item.
            previous = &item;
            if (channels == nullptr)
                continue;
            VisibleRenderer& node = visible[k];
            node.renderer = &renderer;
            node.transformInfo.worldMatrix = renderer.GetWorldMatrix();
            node.transformInfo.worldAABB = *data.bounds;
            node.transformInfo.localAABB = renderer.GetLocalAABB();
            node.transformInfo.transformType = uint32_t(renderer.GetTransformType());
            node.lodFade = data.lodFade;
            batcher.Add(renderer, node, pass.subsetIndex, *channels, kPassAllowsBatching);
        }
        // The last batch must be drawn while the depth bias and cull mode still hold and the nodes
        // are alive.
        batcher.Flush();
        device.SetGlobalDepthBias(0.0f, 0.0f);
        device.SetForceCullMode(-1);
    }
    if (items != stackItems)
        FreeLabeled(items, kMemShadow);
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

// Copies the matrices and splits by value but the map as a plain pointer, taking no reference. All
// four cascade entries and five split distances are copied; cascadeCount tells how many cascades
// count.
CachedShadowData MakeCachedShadowData(const ShadowMapJobHeader& header)
{
    CachedShadowData data;
    data.shadowMap = header.renderTexture;
    std::copy(header.worldToShadow, header.worldToShadow + 4, data.worldToShadow);
    std::copy(header.splitDistances, header.splitDistances + 5, data.splitDistances);
    std::copy(header.splitSpheres, header.splitSpheres + 4, data.splitSpheres);
    data.cascadeCount = header.cascadeCount;
    return data;
}
