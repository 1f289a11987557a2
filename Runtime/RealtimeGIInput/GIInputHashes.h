// The hashes that tell the realtime GI what changed: the ambient environment (skybox material and
// sun direction, gradient or flat colour), a material's saved values, and each light's GI-relevant
// properties; plus the lights the realtime GI takes. Every hash chains SpookyHash V2 from zero
// seeds; transform values are quantised to thousandths first, so jitter below that sends nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/Vector3f.h"

class Light;
struct Matrix4x4f;
class RenderSettings;
namespace Orvix { class Material; }

// The ambient colours times the ambient intensity (all four channels); black without settings.
ColorRGBAf GetScaledAmbientSkyColor();
ColorRGBAf GetScaledAmbientEquatorColor();
ColorRGBAf GetScaledAmbientGroundColor();

// Zero means "no environment to send".
Hash128 ComputeEnvironmentHash();
Hash128 ComputeSkyboxHash();
Hash128 ComputeSkyboxMaterialHash(Orvix::Material* material);
// Zero for no material; independent of the order the properties are stored in.
Hash128 ComputeMaterialHash(Orvix::Material* material);
Hash128 HashQuantizedMatrix(const Matrix4x4f& matrix);
Hash128 HashQuantizedVector3(const Vector3f& vector);
// A directional light's position is not part of it.
Hash128 ComputeLightHash(const Light& light);

// The value each float of a quantised block becomes.
int32_t QuantizeForHash(float value);

// Appends the enabled, active lights of the light manager that are not assets and whose effective
// lightmapping value v has v & mask == v (every such light with includeAll); returns how many.
int32_t CollectGILights(std::vector<Light*>& out, int32_t mask);
int32_t CollectGILightsWithMode(std::vector<Light*>& out, int32_t mask, bool includeAll);
