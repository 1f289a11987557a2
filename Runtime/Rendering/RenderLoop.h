// The top of every camera's render: the cull's visible renderers become the opaque and the
// transparent node queues, the camera's path runs over the opaque queue, then the skybox, the
// opaque image filters and the transparent queue. Also the three node orders.
#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Rendering/ParallelPassSort.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Core/BaseClasses/Object.h"

// The pass sorts compare floats by their bits and objects by instance ID (0 for none).
inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline int32_t IDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

class GfxDevice;
class RenderTexture;
class Shader;
class LightShadowTable;
struct CullOutput;

// What the order comparators read: the queue's nodes and whether opaque distance bucketing is on.
struct NodeSortContext
{
    const RenderNode* nodes;
    bool distanceBuckets;
};

bool CompareOpaquePassRecords(const ForwardPassRecord& a, const ForwardPassRecord& b, const void* sortContext);
bool CompareTransparentPassRecords(const ForwardPassRecord& a, const ForwardPassRecord& b, const void* sortContext);
bool CompareDeferredNodes(const RenderNode& a, const RenderNode& b, bool distanceBuckets);
// Bucketing by distance for opaque sorting: the camera's opaque sort mode 1, or its default (0)
// when the device does not ask to skip distance sorting.
bool UsesDistanceBuckets(int32_t opaqueSortMode);

// The node keys every pass order shares, each answering <0, 0 or >0: the sorting layer and queue
// come first; opaque passes then go larger distance and custom order first; transparent passes go
// smaller distance, custom order and material index first.
int32_t CompareNodeLayerAndQueue(const RenderNode& a, const RenderNode& b);
int32_t CompareOpaqueNodeDistance(const RenderNode& a, const RenderNode& b);
int32_t CompareTransparentNodeDistance(const RenderNode& a, const RenderNode& b);

// The path groups a shader's runtime form picks a sub-shader for (`GetPathSubShader`).
enum RenderPathGroup : int32_t
{
    kPathGroupVertex = 0,
    kPathGroupVertexLightmapped = 1,
    kPathGroupForward = 2,
    kPathGroupPrepass = 3,
    kPathGroupDeferred = 4,
};

// Builds the two queues of the context from the cull (the context's first half of DoRenderLoop).
void BuildRenderNodeQueues(RenderLoopContext& context, CullOutput& output);

// What a path's opaque loop hands back: its depth textures, whether it made the depth texture
// itself, and whether it could not draw at all this frame (its opaque queue then goes forward).
struct RenderPathOutputs
{
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    bool depthFromPath = false;
    bool drawForward = false;
};

// One rendering path: its opaque loop (the deferred paths fill forwardOnly with the nodes they
// cannot draw) and, for paths that draw it themselves, the transparent loop.
// Not an upward call: this library registers its own paths at start-up.
struct RenderPathEntry
{
    void (*opaque)(RenderLoopContext& context, RenderNodeQueue& forwardOnly, RenderPathOutputs& outputs) = nullptr;
    void (*transparent)(RenderLoopContext& context, RenderNodeQueue& queue) = nullptr;
};
// Paths 0 to 3; an empty entry draws through the forward loop.
void SetRenderPathEntry(int32_t renderingPath, const RenderPathEntry& entry);
const RenderPathEntry& GetRenderPathEntry(int32_t renderingPath);

// The render loop: 0 vertex lit, 1 forward, 2 light prepass, 3 deferred shading.
void DoRenderLoop(GfxDevice& device, RenderLoopContext& context, int32_t renderingPath, CullOutput& output, LightShadowTable* shadows);

// The camera's context, made on first use; the camera deletes it.
RenderLoopContext* GetRenderLoopContext(Camera& camera);

// Fills the path table with the vertex-lit, light prepass and deferred shading loops (forward
// draws through the forward loop); Unregister empties it and forgets the light volume meshes, the
// screen-space shadow material and the skybox geometry.
void RegisterRenderPaths();
void UnregisterRenderPaths();
