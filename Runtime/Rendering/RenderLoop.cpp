// Node building, the node orders and the path dispatch of a camera render.
#include "Runtime/Rendering/RenderLoop.h"

#include <cstring>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Rendering/CameraRenderer.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/DeferredShading.h"
#include "Runtime/Rendering/DepthPasses.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/LightPrepass.h"
#include "Runtime/Rendering/LightVolumes.h"
#include "Runtime/Rendering/ScreenSpaceShadows.h"
#include "Runtime/Rendering/SkyboxRendering.h"
#include "Runtime/Rendering/VertexLitRenderLoop.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Logging/FrameTrace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // The top 8 bits of the float are its sign and the upper 7 exponent bits, so one bucket spans
    // a factor of 4. For the negative distances of a perspective camera, -2 down to just above -8
    // share bucket 0xC0 and -8 falls into 0xC1: nearer nodes get lower buckets.
    uint32_t DistanceBucket(const RenderNode& node)
    {
        return FloatBits(node.sortDistance) >> 24;
    }

    // The batch-state keys both pass orders end with; 0 when equal.
    int32_t CompareBatchState(const RenderNode& a, const RenderNode& b, uint32_t flagsA, uint32_t flagsB)
    {
        if (a.lightmapIndices != b.lightmapIndices)
            return a.lightmapIndices < b.lightmapIndices ? -1 : 1;
        // Higher batch IDs go first, the reverse of the other keys here.
        if (a.staticBatchMeshID != b.staticBatchMeshID)
            return a.staticBatchMeshID > b.staticBatchMeshID ? -1 : 1;
        // The pointers are a quick test for equality; the order comes from the IDs, so it does not
        // depend on where the objects lie in memory. Equal IDs fall through to the next key.
        if (a.shader != b.shader)
        {
            const int32_t ia = IDOf(a.shader);
            const int32_t ib = IDOf(b.shader);
            if (ia != ib)
                return ia < ib ? -1 : 1;
        }
        if (a.material != b.material)
        {
            const int32_t ia = IDOf(a.material);
            const int32_t ib = IDOf(b.material);
            if (ia != ib)
                return ia < ib ? -1 : 1;
        }
        // The mask drops the light mode and the first and multi-pass bits: flags 0x01000002
        // compare as pass 2.
        const uint32_t passA = flagsA & kPassRecordPassIndexMask;
        const uint32_t passB = flagsB & kPassRecordPassIndexMask;
        if (passA != passB)
            return passA < passB ? -1 : 1;
        return 0;
    }

    // The keys both pass orders share, in this order: a node's first pass before its others, the
    // distance bucket when the camera sorts by buckets, then the batch state. 0 when equal.
    int32_t ComparePassOrder(const NodeSortContext& context, const ForwardPassRecord& ra, const ForwardPassRecord& rb, const RenderNode& a,
        const RenderNode& b)
    {
        // Within a layer and queue, first passes of all opaque nodes come before any additional
        // pass, which can then build on finished first passes.
        const bool firstA = (ra.flags & kPassRecordFirstPass) != 0;
        const bool firstB = (rb.flags & kPassRecordFirstPass) != 0;
        if (firstA != firstB)
            return firstA ? -1 : 1;
        if (context.distanceBuckets)
        {
            const uint32_t ba = DistanceBucket(a), bb = DistanceBucket(b);
            if (ba != bb)
                return ba < bb ? -1 : 1;
        }
        return CompareBatchState(a, b, ra.flags, rb.flags);
    }

    // Indexed by rendering path. An entry without an opaque function makes DoRenderLoop use the
    // forward loop.
    RenderPathEntry s_PathTable[4];
    const RenderPathEntry kNoPath;
}

// The entry is copied, so the caller's may be a temporary. Paths outside 0 to 3 are ignored.
void SetRenderPathEntry(int32_t renderingPath, const RenderPathEntry& entry)
{
    if (renderingPath >= 0 && renderingPath < 4)
        s_PathTable[renderingPath] = entry;
}

// Gives a reference into the table, so a later SetRenderPathEntry shows through it; a path outside
// 0 to 3 gets the empty entry, which means forward.
const RenderPathEntry& GetRenderPathEntry(int32_t renderingPath)
{
    return renderingPath >= 0 && renderingPath < 4 ? s_PathTable[renderingPath] : kNoPath;
}

bool UsesDistanceBuckets(int32_t opaqueSortMode)
{
    // Modes 0 (by device) and 1 sort opaque objects front to back in distance buckets; 2 does not.
    return opaqueSortMode == 1 || opaqueSortMode == 0;
}

namespace
{
    // Called only once the keys differ, so unordered distances (NaN) fall on the "after" side.
    template<class T>
    int32_t Order(const T& a, const T& b) { return a < b ? -1 : 1; }
}

// Sorting key first, then render queue; the sign tells which node is drawn first and 0 leaves it
// to the finer keys. Both forward comparators begin with it, so no distance or batch key can move
// a node out of its layer or queue.
int32_t CompareNodeLayerAndQueue(const RenderNode& a, const RenderNode& b)
{
    if (a.sortingKey != b.sortingKey)
        return Order(a.sortingKey, b.sortingKey);
    return a.queueIndex != b.queueIndex ? Order(a.queueIndex, b.queueIndex) : 0;
}

// Front to back. Sort distances grow towards the camera, so the arguments are swapped to put the
// larger first: a node at -1 is drawn before one at -9. The custom order is reversed with it.
int32_t CompareOpaqueNodeDistance(const RenderNode& a, const RenderNode& b)
{
    if (a.sortDistance != b.sortDistance)
        return Order(b.sortDistance, a.sortDistance);
    return a.customSortOrder != b.customSortOrder ? Order(b.customSortOrder, a.customSortOrder) : 0;
}

// Back to front, the opposite of the opaque order: -9 is drawn before -1, so nearer surfaces blend
// over farther ones. The material index keeps the slots of one renderer, which share a distance,
// in their order.
int32_t CompareTransparentNodeDistance(const RenderNode& a, const RenderNode& b)
{
    if (a.sortDistance != b.sortDistance)
        return Order(a.sortDistance, b.sortDistance);
    if (a.customSortOrder != b.customSortOrder)
        return Order(a.customSortOrder, b.customSortOrder);
    return a.materialIndex != b.materialIndex ? Order(a.materialIndex, b.materialIndex) : 0;
}

// Batch state ranks above exact distance here, as opaque draws come out the same in either order
// while state changes cost time. The userData must be a NodeSortContext whose nodes are the ones
// the records index.
bool CompareOpaquePassRecords(const ForwardPassRecord& ra, const ForwardPassRecord& rb, const void* userData)
{
    const NodeSortContext& context = *static_cast<const NodeSortContext*>(userData);
    const RenderNode& a = context.nodes[ra.nodeIndex];
    const RenderNode& b = context.nodes[rb.nodeIndex];
    if (const int32_t group = CompareNodeLayerAndQueue(a, b))
        return group < 0;
    if (const int32_t pass = ComparePassOrder(context, ra, rb, a, b))
        return pass < 0;
    if (const int32_t distance = CompareOpaqueNodeDistance(a, b))
        return distance < 0;
    // An introsort does not keep equal records in place, so the node index settles ties and the
    // draw order stays the same from frame to frame for the same nodes.
    return ra.nodeIndex < rb.nodeIndex;
}

// Same keys as the opaque order, but distance comes before the pass keys: blending is right only
// back to front, so it may not be given up for better batches.
bool CompareTransparentPassRecords(const ForwardPassRecord& ra, const ForwardPassRecord& rb, const void* userData)
{
    const NodeSortContext& context = *static_cast<const NodeSortContext*>(userData);
    const RenderNode& a = context.nodes[ra.nodeIndex];
    const RenderNode& b = context.nodes[rb.nodeIndex];
    if (const int32_t group = CompareNodeLayerAndQueue(a, b))
        return group < 0;
    if (const int32_t distance = CompareTransparentNodeDistance(a, b))
        return distance < 0;
    if (const int32_t pass = ComparePassOrder(context, ra, rb, a, b))
        return pass < 0;
    return ra.nodeIndex < rb.nodeIndex;
}

// Works on nodes instead of pass records, so it has no pass keys. The material decides before the
// exact distance, which matters just among nodes of one material, nearer first.
bool CompareDeferredNodes(const RenderNode& a, const RenderNode& b, bool distanceBuckets)
{
    if (a.sortingKey != b.sortingKey)
        return a.sortingKey < b.sortingKey;
    if (a.queueIndex != b.queueIndex)
        return a.queueIndex < b.queueIndex;
    if (distanceBuckets)
    {
        const uint32_t ba = DistanceBucket(a), bb = DistanceBucket(b);
        if (ba != bb)
            return ba < bb;
    }
    if (a.lightmapIndices != b.lightmapIndices)
        return a.lightmapIndices < b.lightmapIndices;
    if (a.staticBatchMeshID != b.staticBatchMeshID)
        return a.staticBatchMeshID > b.staticBatchMeshID;
    if (a.material != b.material)
        return IDOf(a.material) < IDOf(b.material);
    return a.sortDistance > b.sortDistance;
}

// Turns each material slot of each visible renderer into one node, placed in the opaque or
// transparent queue. Nodes point into the cull output, so its renderer list must neither change
// nor go away while the queues are in use.
void BuildRenderNodeQueues(RenderLoopContext& context, CullOutput& output)
{
    Shader* replacement = static_cast<Shader*>(const_cast<void*>(output.replacementShader));
    const int32_t replacementTag = output.replacementTag;
    const Matrix4x4f& m = context.worldToCamera;
    for (const VisibleRenderer& visible : output.visibleRenderers)
    {
        BaseRenderer* renderer = visible.renderer;
        if (renderer == nullptr || renderer->GetCastShadows() == kShadowCastingShadowsOnly)
            continue;
        const Vector3f c = visible.transformInfo.worldAABB.m_Center;
        // The third row of the column-major view matrix times the box centre: the view-space z,
        // which is negative in front of the camera.
        const float z = m[2] * c.x + m[6] * c.y + m[10] * c.z + m[14];
        // Both forms grow towards the camera, so the comparators need not know which is in use. A
        // centre 3 units away gives -9 in perspective; a fudge of 2 then makes the sort distance
        // -11, as if the node were farther off.
        const float d = context.orthographicSorting ? z : -SqrMagnitude(c - context.cameraPosition);
        const float fudge = renderer->GetSortingFudge();
        const int32_t count = renderer->GetMaterialCount();
        if (count < 1)
            continue;
        const int32_t staticBatchID = renderer->GetStaticBatchMeshID();
        const uint16_t oddNegative = (visible.transformInfo.transformType & 4) != 0 ? kSubShaderOddNegativeScale : 0;
        for (int32_t i = 0; i < count; ++i)
        {
            Orvix::Material* slotMaterial = PPtr<Orvix::Material>(renderer->GetMaterial(i)).Dereference();
            // An empty slot is still drawn, with the default material. The tag lookup below uses
            // the slot's own material instead, so an empty slot counts as having no tag.
            Orvix::Material* material = slotMaterial != nullptr ? slotMaterial : Orvix::Material::GetDefault();
            if (material == nullptr)
                continue;
            Shader* shader = material->GetShader();
            int32_t subShader = -1;
            if (replacement != nullptr)
            {
                const int32_t tagValue = slotMaterial != nullptr && replacementTag >= 0 ? slotMaterial->FindTag(replacementTag) : -1;
                subShader = GetReplacementSubShaderIndex(shader, replacement, replacementTag, tagValue);
                // The replacement shader has no subshader for this slot, so the slot is left out
                // of the render.
                if (subShader < 0)
                    continue;
            }
            // The material's own queue wins; a negative value means it sets none, and the queue
            // comes from the shader in use, or is 2000 when there is no runtime shader.
            int32_t queue = material->GetCustomRenderQueue();
            if (queue < 0)
            {
                if (replacement != nullptr)
                    queue = replacement->GetRuntimeShader() != nullptr ? replacement->GetRuntimeShader()->GetSubShaderQueue(subShader) : 2000;
                else
                    queue = shader != nullptr && shader->GetRuntimeShader() != nullptr ? shader->GetRuntimeShader()->GetRenderQueue() : 2000;
            }
            // Added after the last check that can skip the slot, so the queues hold no half-filled
            // nodes.
            RenderNode& node = (queue <= kLastOpaqueRenderQueue ? context.opaqueQueue : context.transparentQueue).EmplaceBack();
            node.material = material;
            node.queueIndex = int16_t(queue);
            node.subsetIndex = uint16_t(renderer->GetSubsetIndex(i));
            // Index and mirror flag share 16 bits. Without a replacement the index is -1, which is
            // stored as all bits of the mask set.
            node.subShaderIndex = uint16_t((uint16_t(subShader) & kSubShaderIndexMask) | oddNegative);
            node.materialIndex = uint16_t(i);
            node.lightmapIndices = renderer->GetLightmapIndices();
            node.staticBatchMeshID = staticBatchID;
            node.sortDistance = d - fudge;
            node.cameraDepth = -z;
            node.visibleRenderer = &visible;
            node.shader = replacement != nullptr ? replacement : shader;
            node.customSortOrder = renderer->GetCustomSortOrder();
            node.sortingKey = renderer->GetSortingKey();
        }
    }
}

// Draws one camera from its cull output: opaque nodes through the path's own loop or the forward
// loop, then the sky, the opaque image effects and the transparent nodes. The output and shadow
// table are lent to the context for the length of the call.
void DoRenderLoop(GfxDevice& device, RenderLoopContext& context, int32_t renderingPath, CullOutput& output, LightShadowTable* shadows)
{
    FrameTraceMark("DoRenderLoop");
    context.device = &device;
    context.cullOutput = &output;
    context.shadowCullData = nullptr;
    context.shadowTable = shadows;
    const bool savedSRGBWrite = device.GetSRGBWrite();
    // The context is initialised before the queues are filled, and the queues before any path
    // function runs, since those read them from the context.
    context.Init(output.replacementShader != nullptr);
    BuildRenderNodeQueues(context, output);
    device.SetSRGBWrite(GetActiveColorSpace() == 1);

    Camera& camera = *context.camera;
    context.queueRange = RenderQueueRange{ 0, kFirstTransparentRenderQueue };
    const RenderPathEntry& path = GetRenderPathEntry(renderingPath);
    RenderPathOutputs outputs;
    const bool deferred = renderingPath == kRenderPathLightPrepass || renderingPath == kRenderPathDeferredShading;
    // Forward has an empty entry, so it takes the branch below, as does a path that was not
    // registered.
    if (renderingPath != kRenderPathForward && path.opaque != nullptr)
    {
        // Collects the nodes the path's loop could not draw itself; they are drawn right after it,
        // before this queue goes out of scope.
        RenderNodeQueue forwardOnly(kMemRenderer);
        path.opaque(context, forwardOnly, outputs);
        // The path can hand the whole opaque queue back to the forward loop by setting this; the
        // depth texture steps here and at the end are then skipped.
        if (outputs.drawForward)
            ForwardRenderLoop(context, context.opaqueQueue, true, false, true);
        else if (deferred)
            ForwardObjectsForDepthTextures(renderingPath, context, output, outputs.depthFromPath, outputs.depthTexture, outputs.depthNormalsTexture,
                forwardOnly, GetDefaultPassContext());
    }
    else
    {
        ForwardRenderLoop(context, context.opaqueQueue, true, false, true);
    }
    // The sky and the effects come between the queues: transparent nodes have to blend over the
    // sky, and these effects work on the picture without them.
    CameraRenderer::RenderSkybox(device, camera);
    ApplyCameraImageEffects(device, camera, camera.GetTargetTexture(), true);
    context.queueRange = RenderQueueRange{ kFirstTransparentRenderQueue, kLastRenderQueue };
    // The vertex-lit path alone draws its own transparent nodes; the deferred paths use the
    // forward loop for theirs.
    if (renderingPath == kRenderPathVertexLit && path.transparent != nullptr)
        path.transparent(context, context.transparentQueue);
    else
        ForwardRenderLoop(context, context.transparentQueue, false, false, false);
    if (deferred && !outputs.drawForward)
        AddNodesToDepthTextures(device, camera, outputs.depthTexture, outputs.depthNormalsTexture, context.transparentQueue, ShaderReplaceData(),
            outputs.depthFromPath, false, false, GetDefaultPassContext());

    // The context outlives this call as the camera's render state, while the cull output and
    // shadow table belong to the caller, so the pointers are cleared.
    context.cullOutput = nullptr;
    context.shadowCullData = nullptr;
    context.shadowTable = nullptr;
    device.SetSRGBWrite(savedSRGBWrite);
}

namespace
{
    // Leaves the forward-only queue and the outputs untouched, as it draws the opaque queue
    // itself.
    void VertexLitOpaque(RenderLoopContext& context, RenderNodeQueue&, RenderPathOutputs&)
    {
        VertexLitRenderLoop(context, context.opaqueQueue, true, true);
    }

    void VertexLitTransparent(RenderLoopContext& context, RenderNodeQueue& queue)
    {
        VertexLitRenderLoop(context, queue, false, false);
    }

    void DeferredShadingOpaque(RenderLoopContext& context, RenderNodeQueue& forwardOnly, RenderPathOutputs& outputs)
    {
        DeferredShadingRenderLoop(context, context.opaqueQueue, forwardOnly, outputs);
    }

    void LightPrepassOpaque(RenderLoopContext& context, RenderNodeQueue& forwardOnly, RenderPathOutputs& outputs)
    {
        LightPrepassRenderLoop(context, context.opaqueQueue, forwardOnly, outputs);
    }
}

// Made on the first request and kept by the camera, so later calls get the same context. The cast
// is unchecked: a render state set on a camera elsewhere must be a RenderLoopContext too.
RenderLoopContext* GetRenderLoopContext(Camera& camera)
{
    if (CameraRenderState* state = camera.GetRenderState())
        return static_cast<RenderLoopContext*>(state);
    RenderLoopContext* context = ORVIX_NEW(RenderLoopContext, kMemRenderer)(&camera);
    camera.SetRenderState(context);
    return context;
}

// Has to run before the first camera is drawn, or every path falls back to the forward loop.
void RegisterRenderPaths()
{
    RenderPathEntry vertexLit;
    vertexLit.opaque = &VertexLitOpaque;
    vertexLit.transparent = &VertexLitTransparent;
    SetRenderPathEntry(kRenderPathVertexLit, vertexLit);
    // An empty entry on purpose: DoRenderLoop reads it as the forward loop.
    SetRenderPathEntry(kRenderPathForward, RenderPathEntry());
    RenderPathEntry prepass;
    prepass.opaque = &LightPrepassOpaque;
    SetRenderPathEntry(kRenderPathLightPrepass, prepass);
    RenderPathEntry deferred;
    deferred.opaque = &DeferredShadingOpaque;
    SetRenderPathEntry(kRenderPathDeferredShading, deferred);
}

// Empties the table, which turns later renders into forward ones, and then lets go of the geometry
// and shadow resources the loops hold between frames.
void UnregisterRenderPaths()
{
    for (int32_t path = 0; path < 4; ++path)
        SetRenderPathEntry(path, RenderPathEntry());
    // The volume meshes belong to the resource file, which may go before the next start.
    ForgetLightVolumeMeshes();
    CleanupScreenSpaceShadows();
    ReleaseSkyboxGeometry();
}
