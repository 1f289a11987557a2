// The forward loop over one node queue: sub-shader choice, pass records, their sort, and the draw
// with batching barriers and the render-queue callbacks, lights from the lighting library, and the
// shadows of the shadowed lights (ForwardRenderLoopShadows.h).
#pragma once

#include <cstdint>

class RenderNodeQueue;
struct RenderLoopContext;

// Whether a pass of a sub-shader draws in the forward loop (see the loop's comments).
bool IsForwardPassUsable(uint32_t optionMask, uint32_t passRequiredOptions, int32_t lightMode, bool lightmapped, bool rgbmLightmaps,
    bool vertexLitSubShader, bool hasPixelLights);

// opaque: an opaque queue; forwardOnly: the forward-only nodes of a deferred path; mainPass: the
// forward path's opaque queue (which clears the target).
void ForwardRenderLoop(RenderLoopContext& context, RenderNodeQueue& queue, bool opaque, bool forwardOnly, bool mainPass);
