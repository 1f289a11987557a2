// The vertex-lit loop: each node's vertex-lit passes (the ones that fit whether it is lightmapped)
// with up to eight vertex lights, sorted into the opaque or the transparent order and batched while
// material, lightmap, LOD fade step and light list stay the same.
#pragma once

#include <cstdint>

namespace PassForge { class Pass; }
class BaseRenderer;
class GfxDevice;
class RenderNodeQueue;
struct ActiveLight;
struct RenderLoopContext;
struct RenderNode;

enum VertexLitRecordFlags : uint32_t
{
    kVertexLitPassIndexMask = 0xFFu,
    kVertexLitFirstPass = 1u << 16,
    kVertexLitMultiPass = 1u << 17,
};

struct VertexLitPassRecord
{
    PassForge::Pass* pass;
    int32_t nodeIndex;
    uint32_t flags;
};

// What the two orders read.
struct VertexLitSortContext
{
    const RenderNode* nodes;
    bool distanceBuckets;
};

bool IsVertexLitPassUsable(uint32_t optionMask, uint32_t passRequiredOptions, int32_t lightMode, bool lightmapped, bool rgbmLightmaps);
bool CompareVertexLitOpaque(const VertexLitSortContext& context, const VertexLitPassRecord& a, const VertexLitPassRecord& b);
bool CompareVertexLitTransparent(const VertexLitSortContext& context, const VertexLitPassRecord& a, const VertexLitPassRecord& b);
// The same batch key and the same lights in the same order (null lists count as empty).
bool SameVertexLitDrawState(const RenderNode& a, const ActiveLight* const* lightsA, int32_t countA, const RenderNode& b,
    const ActiveLight* const* lightsB, int32_t countB);
// "orvix_LightmapMatrix": the renderer's static scale and offset for a lightmapped, not statically
// batched node, else identity.
void SetLightmapMatrix(GfxDevice& device, const BaseRenderer& renderer, bool staticallyBatched);

void VertexLitRenderLoop(RenderLoopContext& context, RenderNodeQueue& queue, bool opaque, bool mainPass);
