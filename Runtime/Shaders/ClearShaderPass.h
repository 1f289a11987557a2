// Clearing the device's current viewport: by the device where it can, else by drawing a quad with
// the built-in clear shader.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
namespace PassForge { class PropertySheet; }

// Applies pass passIndex of the clear shader's active sub-shader with the sheet; false, with
// nothing applied, when the shader is missing or its active sub-shader does not have exactly 8 passes.
bool ApplyClearShaderPass(int32_t passIndex, const PassForge::PropertySheet* sheet, const VertexChannelBindings** channels);

// Clears the device's current viewport: by the device when it can clear part of a target or the
// viewport covers the whole target, else by drawing with the clear shader (depth and stencil unused
// then).
void GraphicsClear(GfxDevice& device, uint32_t clearFlags, const float color[4], float depth, int32_t stencil, const PassForge::PropertySheet* sheet);
// A quad at the far plane over the viewport, drawn with clear-shader pass (clearFlags & 7); nothing
// when that pass cannot be applied.
void ClearWithShader(GfxDevice& device, uint32_t clearFlags, const float color[4], const PassForge::PropertySheet* sheet);
