// The reflection probes' shader values of a renderer as the render loops draw it.
#pragma once

class RenderNodeBatcher;
struct ReflectionProbeBlend;

// Clears the record and applies it, so the loop starts from a known shader state.
void ApplyClearedReflectionProbes(ReflectionProbeBlend& record, RenderNodeBatcher& batcher);
// The "orvix_SpecCube0"/"orvix_SpecCube1" textures and vectors of a blend record, written to the
// batcher's pending block and the device's built-in values after the queued nodes are flushed.
void SetReflectionProbeProperties(RenderNodeBatcher& batcher, const ReflectionProbeBlend& record);
