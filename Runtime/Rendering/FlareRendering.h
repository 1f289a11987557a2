// Drawing the lens flares of the flare manager for the camera being drawn.
#pragma once

#include <cstdint>

#include "Runtime/Lighting/FlareManager.h"

class Flare;
struct DrawContext;
struct ShaderPassContext;

// Updates the draw camera's brightness of each flare and draws its flares; nothing without the
// "Hidden/Internal-Flare" shader or a camera.
void RenderFlares(const DrawContext& draw, FlareManager& manager, ShaderPassContext& passContext);

// Writes the four corners of every element of the flare (view position, brightness b before fog
// and gamma, fog amount at the flare's depth); returns the vertex count. out holds four vertices
// per element.
int32_t WriteFlareVertices(Flare& flare, const Vector3f& viewPosition, float brightness, const FlareEntry& entry, float fogAmount, bool linear,
    FlareVertex* out);
