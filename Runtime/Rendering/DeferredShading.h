// The deferred shading path: the G-buffer pass writes every deferred-capable node's surface into
// four targets (the fourth collects light), each light is added from a screen quad or its volume,
// and the final pass copies the light buffer to the camera's target. Nodes without deferred passes
// go back to the caller for the forward loop; when a G-buffer target cannot be had the whole opaque
// queue does, for that frame.
#pragma once

#include <cstdint>

#include "Runtime/Rendering/LightVolumes.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/BoundsGeometry.h"

class Camera;
class GfxDevice;
class RenderNodeQueue;
class RenderTexture;
struct ActiveLights;
struct AABB;
struct DeferredLightStage;
struct RenderLoopContext;
struct RenderNode;
struct RenderPathOutputs;
namespace Orvix { class Material; }

enum : int32_t
{
    kGBufferTargetCount = 4,
    // The render loop context's built-in texture slots the deferred paths fill.
    kBuiltinSlotDepthNormals = 4,
    kBuiltinSlotDeferredDepth = 5,
    kBuiltinSlotBasePassDepth = 6,
    kBuiltinSlotNormalsSpec = 7,
    kBuiltinSlotLightBuffer = 8,
    kBuiltinSlotGBuffer0 = 10,
    kBuiltinSlotReflections = 14,
};

// The three materials the deferred paths draw their lights, reflections and final copies with.
enum RenderPathMaterialKind : int32_t
{
    kPathMaterialDeferredShading = 0,
    kPathMaterialDeferredReflections = 1,
    kPathMaterialLightPrepass = 2,
};
// The settings' material of the kind when its shader has at least requiredPasses passes; null
// otherwise. The player installs the source; without one every path material is missing.
typedef Orvix::Material* (*RenderPathMaterialSource)(int32_t kind, int32_t requiredPasses);
void SetRenderPathMaterialSource(RenderPathMaterialSource source);
Orvix::Material* GetRenderPathMaterial(int32_t kind, int32_t requiredPasses);

// The opaque queue's sort in the deferred nodes' order, on a job while the path sets up: nothing
// may touch the queue until WaitDeferredNodeSort has returned.
struct DeferredNodeSort
{
    RenderNode* nodes = nullptr;
    uint32_t count = 0;
    bool distanceBuckets = false;
    JobFence fence;
};
void StartDeferredNodeSort(DeferredNodeSort& sort, RenderNodeQueue& queue, bool distanceBuckets);
void WaitDeferredNodeSort(DeferredNodeSort& sort);

// What both deferred paths set up around their geometry pass and keep until they end.
struct DeferredPathFrame
{
    Vector4f fade;
    Vector4f centreAndType;
    RenderTexture* cameraTarget = nullptr;
    LightLayerStencilMap layers;
    // The shadow receivers' bounds the geometry pass widens (+inf to -inf while none).
    Vector3f boundsMin;
    Vector3f boundsMax;
    // The padded bounds the lights' shadow map jobs were prepared with: a job reads them when its
    // map is drawn in the light stage, so they live as long as the frame.
    MinMaxAABB receiverBounds;
    const ActiveLights* activeLights = nullptr;
    DeferredLightList lights;
    DeferredLightRecord mainLight;
};
// Sorts the opaque queue on a job while it writes the shadow fade and ambient values, creates the
// camera target and builds the layer map; the sort has ended when it returns.
void BeginDeferredPath(RenderLoopContext& context, RenderNodeQueue& queue, DeferredPathFrame& frame);
// After the geometry pass: pads the receiver bounds and lists the lights with their shadow maps.
void PrepareDeferredPathLights(RenderLoopContext& context, DeferredPathFrame& frame);
// The light stage over the frame's layers and fade, drawing into the light buffer's colour with the
// depth surface given.
void InitDeferredLightStage(DeferredLightStage& stage, RenderLoopContext& context, const DeferredPathFrame& frame, Orvix::Material* material, bool hdr,
    RenderTexture* lightBuffer, RenderSurfaceHandle lightColor, RenderSurfaceHandle depth);
// The view matrix, back-face mode and world-transform sign back, the shadow maps handed back.
void EndDeferredPath(RenderLoopContext& context, DeferredPathFrame& frame);
// The cull's shadow distance; without shadow cull data every object is inside the range.
float DeferredShadowDistance(const RenderLoopContext& context);
// Widens the receiver bounds by the box.
void WidenReceiverBounds(Vector3f& boundsMin, Vector3f& boundsMax, const AABB& box);

// The stencil byte of a G-buffer or base-pass pixel (before the device's base reference).
uint8_t DeferredStencilValue(bool realtimeOnly, bool beyondShadowDistance, int32_t layerStencilBit);
// Inside the shadow distance by the node's depth or by the near side of its world bounds.
bool IsNodeInShadowRange(const RenderNode& node, const float worldToCamera[16], float shadowDistance);

// Widens the receiver bounds by 0.01 a side unless nothing widened them.
void PadReceiverBounds(Vector3f& boundsMin, Vector3f& boundsMax);

// The path's depth texture, after its geometry pass: where the device makes one, the "Deferred
// Depth" target holds the shadow receivers' depth (every opaque node when the camera asks for depth
// or depth-normals) and becomes the first output; "_CameraDepthTexture" is set to what holds depth.
// rebindTarget binds the camera target again after drawing; everyNode draws every node whatever the
// camera asks (for a light stage that reads its positions from this depth); a baseDepth given (the
// light prepass's on ES 2) takes the depth target's place.
void RenderPathDepth(RenderLoopContext& context, const RenderNodeQueue& queue, const ActiveLights& lights, RenderTexture* cameraTarget, bool rebindTarget,
    bool everyNode, RenderTexture* baseDepth, RenderPathOutputs& outputs);

void DeferredShadingRenderLoop(RenderLoopContext& context, RenderNodeQueue& queue, RenderNodeQueue& forwardOnly, RenderPathOutputs& outputs);

// The no-HDR final copy of the light buffer (white without one) into the camera's target.
void RenderDeferredFinalPass(GfxDevice& device, Camera& camera, Orvix::Material& material, RenderTexture* cameraTarget, RenderTexture* lightBuffer);

// "orvix_Ambient": the render settings' sky colour times intensity, linearised in linear space.
Vector4f DeferredAmbientColor();
// The shadow fade values (x = 1 - strength, y, z, w) and the fade centre and type.
void ComputeDeferredShadowFade(Camera& camera, Vector4f& fade, Vector4f& centreAndType);
