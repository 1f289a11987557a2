// The light prepass path: a base pass writes normals and specular power of every prepass-capable
// node into one target, the lights accumulate into a light buffer (a white or black 16 x 16 stand-in
// when no light was drawn), and a final pass draws the nodes again with their own shaders over it.
// Nodes without prepass passes go back to the caller for the forward loop.
#pragma once

#include <cstdint>

class RenderNodeQueue;
struct RenderLoopContext;
struct RenderPathOutputs;

// Base-pass stencil byte: 192, 128 for probe-lit or lightmapped renderers, +32 beyond the
// shadow distance, + the layer's stencil bit.
uint8_t PrepassStencilValue(bool probeLitOrLightmapped, bool beyondShadowDistance, int32_t layerStencilBit);

void LightPrepassRenderLoop(RenderLoopContext& context, RenderNodeQueue& queue, RenderNodeQueue& forwardOnly, RenderPathOutputs& outputs);
