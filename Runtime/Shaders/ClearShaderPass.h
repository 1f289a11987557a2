// The render-texture layer clears part of a target by drawing with the built-in clear shader; this
// is the shaders' side of that, handed to it at class registration.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace PassForge { class PropertySheet; }

// Applies pass passIndex of the clear shader's active sub-shader with the sheet; false, with
// nothing applied, when the shader is missing or its active sub-shader does not have exactly 8 passes.
bool ApplyClearShaderPass(int32_t passIndex, const PassForge::PropertySheet* sheet, const VertexChannelBindings** channels);
// Hands ApplyClearShaderPass to the render-texture layer.
void InstallClearShaderPass();
