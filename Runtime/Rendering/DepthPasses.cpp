// The depth and depth-normals passes over cull results and node queues.
#include "Runtime/Rendering/DepthPasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Rendering/RenderNodeBatcher.h"
#include "Runtime/Rendering/DeferredShading.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Shaders/PropertySheet.h"

using Orvix::Material;

namespace
{
    // One material slot waiting to be drawn, the unit of work for both the depth and the
    // replacement draws. The functions that read a cull array or a node queue build a local list
    // of these, with AddDepthItem or AddReplacementItem dropping the slots that do not qualify;
    // DrawDepthItems or DrawReplacementItems then sorts the list and issues the draws into
    // whichever target is bound. Items keep plain pointers and own nothing, so the visible
    // renderers, materials and shaders must outlive the call.
    struct ShaderReplaceItem
    {
        // Packed by MakeDepthSortKey. It orders items and may be equal for items that differ.
        uint32_t key;
        int32_t subShaderIndex;
        Material* material;
        const VisibleRenderer* visible;
        Shader* shader;
        int32_t materialIndex;
        // Read by the replacement sort; the depth sort looks at key alone.
        uint32_t sortingKey;
        int16_t customSortOrder;
    };
    typedef std::vector<ShaderReplaceItem, LabelAllocator<ShaderReplaceItem, kMemRenderer>> ItemArray;

    // View-space z of a point, from the third row of a column-major matrix (elements 2, 6, 10 and
    // 14). It is signed, not a length: under a matrix that only moves by -5 in z, the point (0, 0,
    // 2) gives 2 - 5 = -3.
    float ViewDepth(const Matrix4x4f& m, const Vector3f& c)
    {
        return m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
    }

    // The result may be null, and the two callers treat that differently: AddDepthItem skips the
    // slot, AddReplacementItem falls back to the default material.
    Material* SlotMaterial(BaseRenderer& renderer, int32_t slot)
    {
        return PPtr<Material>(renderer.GetMaterial(slot)).Dereference();
    }

    // One slot into the depth items: opaque, with a sub-shader and a shadow-caster pass.
    void AddDepthItem(ItemArray& items, const VisibleRenderer& visible, int32_t slot, float distance, const ShaderReplaceData& replace)
    {
        BaseRenderer& renderer = *visible.renderer;
        Material* material = SlotMaterial(renderer, slot);
        if (material == nullptr || material->GetActualRenderQueue() > kLastOpaqueRenderQueue)
            return;
        Shader* shader = material->GetShader();
        if (shader == nullptr)
            return;
        // A negative tag means none was asked for, so the material is not queried and -1 is handed
        // on as its value.
        const int32_t tagValue = replace.tag >= 0 ? material->FindTag(replace.tag) : -1;
        const int32_t subShader = GetReplacementSubShaderIndex(shader, replace.shader, replace.tag, tagValue);
        if (subShader < 0)
            return;
        int32_t passIndex = -1;
        if (shader->GetShadowCasterPass(subShader, passIndex) == nullptr)
            return;
        ShaderReplaceItem item;
        item.key = MakeDepthSortKey(subShader, renderer.GetStaticBatchMeshID(), distance, material->GetInstanceID());
        item.subShaderIndex = subShader;
        item.material = material;
        item.visible = &visible;
        // The shader travels with the item because DrawDepthItems fetches the pass from it again
        // by sub-shader index.
        item.shader = replace.shader != nullptr ? replace.shader : shader;
        item.materialIndex = slot;
        item.sortingKey = renderer.GetSortingKey();
        item.customSortOrder = int16_t(renderer.GetCustomSortOrder());
        items.push_back(item);
    }

    // Unlike AddDepthItem, this tests neither the render queue nor a shadow-caster pass, so
    // transparent slots are taken too. The replacement must not be null; both callers return on
    // null before they build a list.
    void AddReplacementItem(ItemArray& items, const VisibleRenderer& visible, int32_t slot, float distance, Shader* replacement, int32_t tag)
    {
        BaseRenderer& renderer = *visible.renderer;
        Material* slotMaterial = SlotMaterial(renderer, slot);
        // An empty slot still draws, with the default material. Its tag value stays -1, because
        // only a slot's own material is asked for one.
        Material* material = slotMaterial != nullptr ? slotMaterial : Material::GetDefault();
        if (material == nullptr)
            return;
        const int32_t tagValue = slotMaterial != nullptr && tag >= 0 ? slotMaterial->FindTag(tag) : -1;
        const int32_t subShader = GetReplacementSubShaderIndex(material->GetShader(), replacement, tag, tagValue);
        if (subShader < 0)
            return;
        ShaderReplaceItem item;
        item.key = MakeDepthSortKey(subShader, renderer.GetStaticBatchMeshID(), distance, material->GetInstanceID());
        item.subShaderIndex = subShader;
        item.material = material;
        item.visible = &visible;
        item.shader = replacement;
        item.materialIndex = slot;
        item.sortingKey = renderer.GetSortingKey();
        item.customSortOrder = int16_t(renderer.GetCustomSortOrder());
        items.push_back(item);
    }

    // Decides whether two LOD fades can share one state set-up. Fades from zero up are compared in
    // steps of 1/16: 0.50 and 0.55 both floor to 8 and match, while 0.57 floors to 9 and does not.
    // Negative fades must agree within 1e-6, and a negative never matches a non-negative. NaN
    // fails each test, so it matches nothing and costs an extra set-up.
    bool LODFadesMatch(float a, float b)
    {
        if (a < 0.0f && b < 0.0f)
            return std::fabs(a - b) <= 1e-6f;
        if (a >= 0.0f && b >= 0.0f)
            return std::floor(16.0f * a) == std::floor(16.0f * b);
        return false;
    }

    // What DrawDepthItems compares between consecutive items. While it is equal, the pass already
    // set is reused; a difference flushes the batcher and sets the pass again.
    struct DepthDrawState
    {
        float lodFade;
        Material* material;
        Shader* shader;
        int32_t subShaderIndex;
        // Hash of the renderer's custom property block, 0 when it has none, which spares comparing
        // the blocks value by value.
        uint32_t propertiesHash;

        bool operator==(const DepthDrawState& o) const
        {
            return LODFadesMatch(lodFade, o.lodFade) && material == o.material && shader == o.shader && subShaderIndex == o.subShaderIndex
                && propertiesHash == o.propertiesHash;
        }
    };

    // Sorts the caller's list in place, then walks it in runs of equal DepthDrawState: the first
    // item of a run sets the pass and the rest are added under it. The view matrix is replaced and
    // left that way, so a caller that goes on drawing has to set its own again, as
    // AddNodesToDepthTextures does by setting the camera up afresh.
    void DrawDepthItems(const DrawContext& draw, ItemArray& items, const Matrix4x4f& worldToCamera, bool staticBatchOnly, ShaderPassContext& context)
    {
        if (items.empty())
            return;
        // Being stable, the sort keeps items with equal keys in the order they were collected, so
        // the same input gives the same draw order.
        std::stable_sort(items.begin(), items.end(), [](const ShaderReplaceItem& a, const ShaderReplaceItem& b) { return a.key < b.key; });
        GfxDevice& device = draw.device;
        RenderNodeBatcher batcher(draw);
        device.SetViewMatrix(worldToCamera.GetPtr());
        // The static makes the lookup run once, on the first call that has items. Writing zero
        // keeps a bias set earlier from carrying over into these shadow-caster passes; a negative
        // ID skips the write.
        static const int32_t s_ShadowBias = FindBuiltinVectorParam("orvix_LightShadowBias");
        if (s_ShadowBias >= 0)
            device.GetBuiltinParamValues().SetVector(s_ShadowBias, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));

        // Without this flag the first item would be compared with a zeroed state that was never
        // set on the device.
        bool haveLast = false;
        DepthDrawState last = {};
        // Null while the current run has no usable pass; its items are then passed over instead of
        // being drawn with the channels of an earlier run.
        const VertexChannelBindings* channels = nullptr;
        for (const ShaderReplaceItem& item : items)
        {
            const VisibleRenderer& visible = *item.visible;
            BaseRenderer& renderer = *visible.renderer;
            const ShaderPropertyBlock* custom = renderer.GetCustomProperties();
            const DepthDrawState state = { visible.lodFade, item.material, item.shader, item.subShaderIndex, custom != nullptr ? custom->GetHash() : 0u };
            // With equal state the pass is kept. Under staticBatchOnly, a renderer whose static
            // batch mesh ID is 0 still flushes first, so that it does not join the batch pending
            // before it.
            if (!haveLast || !(state == last))
            {
                // Pending draws belong to the old state, so they have to go out before the fade
                // and the pass change.
                batcher.Flush();
                last = state;
                haveLast = true;
                SetLODFadeState(device, context, visible.lodFade);
                SetWorldTransformSign(device, (visible.transformInfo.transformType & 4) != 0);
                int32_t passIndex = -1;
                PassForge::Pass* pass = item.shader->GetShadowCasterPass(item.subShaderIndex, passIndex);
                channels = pass != nullptr ? item.material->SetPassWithShader(pass, context, item.shader) : nullptr;
            }
            else if (staticBatchOnly && renderer.GetStaticBatchMeshID() == 0)
                batcher.Flush();
            if (channels != nullptr)
                batcher.Add(renderer, visible, renderer.GetSubsetIndex(item.materialIndex), *channels, kPassAllowsBatching);
        }
        // The last run has no state change after it, so it must be flushed here.
        batcher.Flush();
    }

    // Draws item by item, with the passes of its sub-shader in order and no batcher. Unlike
    // DrawDepthItems it sets no view matrix, so the device must already hold the right one.
    void DrawReplacementItems(const DrawContext& draw, ItemArray& items, Shader* replacement, ShaderPassContext& context)
    {
        if (items.empty())
            return;
        std::stable_sort(items.begin(), items.end(), [](const ShaderReplaceItem& a, const ShaderReplaceItem& b) {
            // The renderers' sorting key leads, so it wins over the sub-shader, batch and distance
            // grouping packed into key.
            if (a.sortingKey != b.sortingKey)
                return a.sortingKey < b.sortingKey;
            if (a.key != b.key)
                return a.key < b.key;
            return a.customSortOrder > b.customSortOrder;
        });
        GfxDevice& device = draw.device;
        PassForge::RuntimeShader* runtime = replacement->GetRuntimeShader();
        if (runtime == nullptr)
            return;
        for (const ShaderReplaceItem& item : items)
        {
            const VisibleRenderer& visible = *item.visible;
            // Keeps GetSubShader from being asked for an index past the end of the runtime shader.
            if (item.subShaderIndex >= runtime->GetSubShaderCount())
                continue;
            // Nothing is tracked from one item to the next here, so fade and transform sign are
            // set for each.
            SetLODFadeState(device, context, visible.lodFade);
            SetWorldTransformSign(device, (visible.transformInfo.transformType & 4) != 0);
            PassForge::SubShader& subShader = runtime->GetSubShader(item.subShaderIndex);
            for (int32_t p = 0; p < subShader.GetPassCount(); ++p)
            {
                const VertexChannelBindings* channels = item.material->SetPassWithShader(subShader.GetPass(p), context, replacement);
                // A pass that cannot be set is skipped alone; the item's later passes still draw.
                if (channels == nullptr)
                    continue;
                SetDeviceWorldMatrix(device, visible.transformInfo.worldMatrix, visible.transformInfo.transformType);
                visible.renderer->Render(draw, visible.renderer->GetSubsetIndex(item.materialIndex), *channels);
            }
        }
    }

    // Maps a null or empty name to -1, which AddReplacementItem takes as no tag.
    int32_t TagID(const char* tagName)
    {
        return tagName != nullptr && tagName[0] != '\0' ? PassForge::GetShaderTagID(tagName) : -1;
    }

    // Binds the texture's colour surface with the camera's target depth surface.
    void BindWithCameraDepth(Camera& camera, RenderTexture* texture)
    {
        // If the texture cannot be created, the current binding is left as it was.
        RenderTexture* created = RenderTexture::EnsureCreated(texture);
        if (created == nullptr)
            return;
        RenderSurfaceHandle color = created->GetColorSurfaceHandle();
        RenderSurfaceHandle depth = camera.GetTargetDepthSurface();
        // A camera with no target depth surface borrows the one of its current target. If there is
        // no current target either, depth stays null.
        if (depth == nullptr && camera.GetCurrentTarget() != nullptr)
            depth = camera.GetCurrentTarget()->GetDepthSurfaceHandle();
        RenderTexture::SetRenderTargetSurfaces(1, &color, depth, &created, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
    }
}

// The sub-shader sits highest so that items sharing one come together, then batch, distance and
// material. Ten bits of a float hold its sign, exponent and one mantissa bit, so distances from 8
// up to 12 fall into one step. Sub-shader 1, batch 3, distance 10 and instance ID 12 give 1 << 27
// | 3 << 19 | 260 << 9 | 6 << 4 = 0x081A0860. Masked fields wrap, so batch IDs 1 and 257 look
// alike: use the key for ordering, not for identity.
uint32_t MakeDepthSortKey(int32_t subShaderIndex, int32_t staticBatchMeshID, float distance, int32_t materialInstanceID)
{
    uint32_t distanceBits;
    // Copies the bit pattern, where a cast would convert the value. Among floats of one sign the
    // pattern grows with magnitude, and negatives sort after positives because the sign is the top
    // bit.
    std::memcpy(&distanceBits, &distance, sizeof(distanceBits));
    return (uint32_t(subShaderIndex) & 0x1Fu) << 27 | (uint32_t(staticBatchMeshID) & 0xFFu) << 19 | (distanceBits >> 22) << 9
        | ((uint32_t(materialInstanceID) >> 1) & 0x1Fu) << 4;
}

// Depth is measured once per renderer, at the centre of its world bounds, so the slots of one
// renderer differ in key only by sub-shader and material.
void RenderDepthFromCulling(const DrawContext& draw, const CullOutput::VisibleRendererArray& visible, const Matrix4x4f& worldToCamera, const ShaderReplaceData& replace,
    bool staticBatchOnly, ShaderPassContext& context)
{
    ItemArray items;
    // Only a starting guess; the list grows when more slots qualify.
    items.reserve(visible.size() / 2);
    for (const VisibleRenderer& v : visible)
    {
        if (v.renderer == nullptr)
            continue;
        const float distance = ViewDepth(worldToCamera, v.transformInfo.worldAABB.m_Center);
        for (int32_t slot = 0; slot < v.renderer->GetMaterialCount(); ++slot)
            AddDepthItem(items, v, slot, distance, replace);
    }
    DrawDepthItems(draw, items, worldToCamera, staticBatchOnly, context);
}

// A node stands for one slot and brings its own sortDistance for the key, so worldToCamera serves
// only as the view matrix of the draw.
void RenderDepthFromNodes(const DrawContext& draw, const RenderNodeQueue& queue, const Matrix4x4f& worldToCamera, const ShaderReplaceData& replace, bool staticBatchOnly,
    ShaderPassContext& context)
{
    ItemArray items;
    items.reserve(queue.GetSize() / 2);
    for (uint32_t i = 0; i < queue.GetSize(); ++i)
    {
        const RenderNode& node = queue[i];
        if (node.visibleRenderer != nullptr && node.visibleRenderer->renderer != nullptr)
            AddDepthItem(items, *node.visibleRenderer, node.materialIndex, node.sortDistance, replace);
    }
    DrawDepthItems(draw, items, worldToCamera, staticBatchOnly, context);
}

// Here worldToCamera feeds only the sort distance. The draw uses the view matrix already on the
// device, so the caller must have set a matching one.
void RenderReplacementFromCulling(const DrawContext& draw, const CullOutput::VisibleRendererArray& visible, const Matrix4x4f& worldToCamera, Shader* replacement,
    const char* tagName, ShaderPassContext& context)
{
    if (replacement == nullptr)
        return;
    const int32_t tag = TagID(tagName);
    ItemArray items;
    items.reserve(visible.size() / 4);
    for (const VisibleRenderer& v : visible)
    {
        if (v.renderer == nullptr)
            continue;
        const float distance = ViewDepth(worldToCamera, v.transformInfo.worldAABB.m_Center);
        for (int32_t slot = 0; slot < v.renderer->GetMaterialCount(); ++slot)
            AddReplacementItem(items, v, slot, distance, replacement, tag);
    }
    DrawReplacementItems(draw, items, replacement, context);
}

// Distances come from the nodes, so no matrix is needed for sorting; the draw uses the view matrix
// the device holds.
void RenderReplacementFromNodes(const DrawContext& draw, const RenderNodeQueue& queue, Shader* replacement, const char* tagName, ShaderPassContext& context)
{
    if (replacement == nullptr)
        return;
    const int32_t tag = TagID(tagName);
    ItemArray items;
    items.reserve(queue.GetSize() / 4);
    for (uint32_t i = 0; i < queue.GetSize(); ++i)
    {
        const RenderNode& node = queue[i];
        if (node.visibleRenderer != nullptr && node.visibleRenderer->renderer != nullptr)
            AddReplacementItem(items, *node.visibleRenderer, node.materialIndex, node.sortDistance, replacement, tag);
    }
    DrawReplacementItems(draw, items, replacement, context);
}

// Makes up to two additions, chosen by bits 1 and 2 of the camera's depth texture mode, so mode 3
// asks for both. Each binds its texture, draws, and then sets the camera up again, because the
// target has changed and the depth draw has replaced the view matrix. A null depthTexture or an
// empty queue ends the call before either.
void AddNodesToDepthTextures(GfxDevice& device, Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture, const RenderNodeQueue& queue,
    const ShaderReplaceData& replace, bool depthFromPath, bool skipDepth, bool afterForward, ShaderPassContext& context)
{
    if (depthTexture == nullptr || queue.GetSize() == 0)
        return;
    // Flag 0x10 makes the image filters' last output the target again; after the forward objects
    // the camera's own set-up stands.
    const int32_t restoreFlags = afterForward ? kRenderFlagBindTargets : kRenderFlagBindTargets | kRenderFlagUseFinalFilterTarget;
    if (GetGraphicsCaps().hasDepthRenderTextures && !skipDepth && (camera.GetDepthTextureMode() & 1) != 0)
    {
        // With depthFromPath the texture is bound with its own surfaces; otherwise its colour
        // surface is paired with the camera's depth surface.
        if (depthFromPath)
            RenderTexture::SetActive(depthTexture, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
        else
            BindWithCameraDepth(camera, depthTexture);
        RenderDepthFromNodes(DrawContext{ device, &camera }, queue, camera.GetWorldToCameraMatrix(), replace, false, context);
        CameraRenderer::SetupRender(device, camera, context, camera.MakeRenderParams(), restoreFlags);
    }
    if (depthNormalsTexture != nullptr && (camera.GetDepthTextureMode() & 2) != 0)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
        // Nothing has been bound for this texture yet, so there is no set-up to restore.
        if (shader == nullptr)
            return;
        BindWithCameraDepth(camera, depthNormalsTexture);
        // This call sets no view matrix itself and relies on the camera's being on the device by
        // now.
        RenderReplacementFromNodes(DrawContext{ device, &camera }, queue, shader, "RenderType", context);
        CameraRenderer::SetupRender(device, camera, context, camera.MakeRenderParams(), restoreFlags);
    }
}

// Draws the queue through the forward loop, then hands the same queue to AddNodesToDepthTextures.
// An empty queue returns before fog, cull output or targets are touched.
void ForwardObjectsForDepthTextures(int32_t renderingPath, RenderLoopContext& context, CullOutput& output, bool depthFromPath,
    RenderTexture* depthTexture, RenderTexture* depthNormalsTexture, RenderNodeQueue& forwardOnlyQueue, ShaderPassContext& passContext)
{
    if (forwardOnlyQueue.GetSize() == 0)
        return;
    // Deferred shading's light buffer already holds these pixels' surroundings unfogged: its
    // forward objects draw without fog too.
    RenderSettings* settings = renderingPath == 3 ? GetRenderSettingsPtr() : nullptr;
    // Remembers whether fog was on, so that fog which was already off is not switched on at the
    // end.
    const bool fog = settings != nullptr && settings->GetFog();
    if (fog)
        settings->SetFogEnabled(false);
    // The forward loop is given its cull output through the context, so the pointer is swapped
    // around this one call and then put back.
    CullOutput* savedOutput = context.cullOutput;
    context.cullOutput = &output;
    ForwardRenderLoop(context, forwardOnlyQueue, true, true, false);
    context.cullOutput = savedOutput;
    if (fog)
        settings->SetFogEnabled(true);
    // With skipDepth true the depth block is passed over, so the default replacement and
    // depthFromPath have no effect in this call.
    AddNodesToDepthTextures(*context.device, *context.camera, depthTexture, depthNormalsTexture, forwardOnlyQueue, ShaderReplaceData(), depthFromPath, true, true,
        passContext);
}

// Both outputs are cleared first, so each false return leaves them null. On success the new
// texture stays bound as the render target, and the temporary is not given back to the pool here.
bool CreateDeferredDepthTarget(RenderLoopContext& context, int32_t format, RenderTexture*& texture, RenderSurfaceHandle& depthSurface)
{
    texture = nullptr;
    depthSurface = nullptr;
    const int32_t renderer = context.device->GetRenderer();
    if (renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return false;
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    RenderTexture* made = pool != nullptr ? pool->GetTempBuffer(kTempBufferCameraSize, kTempBufferCameraSize, kDepthFormat24, format, kTempBufferNoFlags, kTempBufferReadWriteDefault, kTempBufferOneSample) : nullptr;
    if (made == nullptr)
        return false;
    made->SetName("Deferred Depth");
    made->SetFilterMode(0);
    made->Create();
    context.SetBuiltinTexture(kBuiltinSlotDeferredDepth, made);
    RenderSurfaceHandle color = made->GetColorSurfaceHandle();
    RenderTexture::SetRenderTargetSurfaces(1, &color, made->GetDepthSurfaceHandle(), &made, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
    texture = made;
    depthSurface = made->GetDepthSurfaceHandle();
    return true;
}

// Selects nodes, binds the target, then draws through RenderDepthFromNodes, which still drops
// slots that are not opaque or lack a shadow-caster pass. The target and the view matrix stay
// changed on return.
void RenderReceiverDepth(RenderLoopContext& context, RenderSurfaceHandle depthSurface, const RenderNodeQueue& queue, RenderTexture* depthTexture,
    bool includeAll)
{
    if (queue.GetSize() == 0 || depthTexture == nullptr)
        return;
    // Filled only when filtering; with includeAll the caller's queue is drawn directly and this
    // one stays empty.
    RenderNodeQueue receivers(kMemTempAlloc);
    if (!includeAll)
    {
        for (uint32_t i = 0; i < queue.GetSize(); ++i)
        {
            const RenderNode& node = queue[i];
            // To count as a receiver, a node needs a sub-shader for the forward group (a negative
            // index means none) and a renderer that receives shadows.
            const PassForge::RuntimeShader* runtime = node.shader != nullptr ? node.shader->GetRuntimeShader() : nullptr;
            if (runtime != nullptr && runtime->GetPathSubShader(kPathGroupForward) >= 0 && node.visibleRenderer->renderer->GetReceiveShadows())
                receivers.EmplaceBack() = node;
        }
        // Returns before binding, so with no receivers the current target is left alone.
        if (receivers.GetSize() == 0)
            return;
    }
    RenderSurfaceHandle color = depthTexture->GetColorSurfaceHandle();
    RenderTexture::SetRenderTargetSurfaces(1, &color, depthSurface, &depthTexture, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
    RenderDepthFromNodes(context.Draw(), includeAll ? queue : receivers, context.worldToCamera, ShaderReplaceData(), true, GetDefaultPassContext());
}

namespace
{
    // Instance ID of the cached combine material, 0 while there is none. Because an ID is kept and
    // not a pointer, a material destroyed elsewhere resolves to null and is built again.
    int32_t s_CombineMaterialID = 0;
}

// Reuses or builds the material, fills a temporary texture with a blit, and publishes it both in
// the context's built-in slot and under its shader property name. The texture is still taken from
// the pool on return; nothing here releases it.
RenderTexture* CombineDepthNormals(RenderLoopContext& context)
{
    Material* material = PPtr<Material>(s_CombineMaterialID).Dereference();
    if (material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
        // Fallback when there is no mapper or it does not find the name. The dynamic_cast turns a
        // resource of another type into null, which the next test catches.
        if (shader == nullptr)
            shader = dynamic_cast<Shader*>(FindLightingBuiltinResource(Shader::kClassID, "Internal-CombineDepthNormals.shader"));
        if (shader == nullptr)
            return nullptr;
        material = Material::CreateMaterial(shader, 61);
        // A failed creation stores 0, so the next call tries again.
        s_CombineMaterialID = material != nullptr ? material->GetInstanceID() : 0;
        if (material == nullptr)
            return nullptr;
    }
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    // Linear read-write keeps sRGB conversion away from values that are data, not colour.
    RenderTexture* texture = pool != nullptr ? pool->GetTempBuffer(kTempBufferCameraSize, kTempBufferCameraSize, kDepthFormatNone, kRTFormatARGB32, kTempBufferNoFlags, kTempBufferReadWriteLinear, kTempBufferOneSample) : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->SetFilterMode(0);
    texture->SetName("Camera DepthNormals");
    RenderTexture::SetActive(texture, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
    const float white[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    context.device->Clear(kClearColor, white, 1.0f, 0);
    // The blit has no source texture, so whatever the material's pass samples must have been set
    // before this call.
    Blit(*context.device, nullptr, texture, material, 0, false, 0);
    context.SetBuiltinTexture(4, texture);
    GetDefaultPassContext().properties.SetTexture(MakePropertyName("_CameraDepthNormalsTexture"), texture);
    return texture;
}

// Drops only the ID and does not destroy the material; a later CombineDepthNormals builds a new
// one.
void CleanupCombineDepthNormals()
{
    s_CombineMaterialID = 0;
}
