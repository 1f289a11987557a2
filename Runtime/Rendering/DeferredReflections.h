// The deferred shading path's reflections: the default (skybox) reflection as a screen quad, then
// every reflection probe of the scene in CompareReflectionProbes order, as its box or a screen quad,
// blended into a screen-sized reflections texture that is then composited into the light buffer.
#pragma once

#include <cstdint>

class Camera;
class GfxDevice;
class RenderTexture;
struct RenderLoopContext;

struct GraphicsCaps;

// Half-float with HDR where the device has it, else 10:10:10:2 where it has that, else 32-bit.
int32_t ChooseDeferredReflectionsFormat(bool hdr, const GraphicsCaps& caps);
// Leaves reflections null when the material or the texture cannot be had (each said once).
void RenderDeferredReflections(RenderLoopContext& context, RenderTexture* lightTarget, bool hdr, RenderTexture*& reflections);
// Only with a two-pass reflections shader and a reflections texture.
void CompositeDeferredReflections(GfxDevice& device, Camera& camera, RenderTexture* reflections, RenderTexture* lightBuffer, bool hdr);
