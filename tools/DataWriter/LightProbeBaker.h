// The writer's small offline probe baker: a box lattice of probes, each cell split into six
// tetrahedra, the hull closed by outer cells along per-probe hull rays, and every probe's SH from the
// level's ambient colour and lights. Deterministic: the same input gives the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/SphericalHarmonics/SphericalHarmonicsL2.h"

class LightProbes;
struct LightProbeData;

struct BakeLight
{
    // 1 directional, 2 point (the light types' codes).
    int32_t type = 1;
    // Directional: the unit direction towards the light. Point: unused.
    Vector3f toLight = Vector3f(0.0f, 1.0f, 0.0f);
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    float range = 10.0f;
};

struct BakeScene
{
    ColorRGBAf ambient = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    std::vector<BakeLight> lights;
};

// The light a surface or probe at the position receives from one light: colour times attenuation
// (1 for directional lights, 1 / (1 + 25 d^2 / range^2) inside a point light's range, else 0), and
// the unit direction towards the light.
ColorRGBAf BakeLightArriving(const BakeLight& light, const Vector3f& position, Vector3f& toLight);
SphericalHarmonicsL2 BakeProbeSH(const BakeScene& scene, const Vector3f& position);

// nx x ny x nz probes evenly from min to max (x fastest). False, with nothing written, when a count
// is below 2 or the box is empty along an axis.
bool BakeLightProbeLattice(const Vector3f& min, const Vector3f& max, int32_t nx, int32_t ny, int32_t nz, const BakeScene& scene,
    LightProbeData& data, std::vector<SphericalHarmonicsL2>& coefficients);
// The same as a LightProbes object named "LightProbes" (the caller's to destroy), or null.
LightProbes* MakeLightProbeLattice(const Vector3f& min, const Vector3f& max, int32_t nx, int32_t ny, int32_t nz, const BakeScene& scene);
