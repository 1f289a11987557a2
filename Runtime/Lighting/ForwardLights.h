// Forward light assignment: how one object's touching lights split into the main light, pixel
// lights, vertex lights and the spherical-harmonics term, with the fades at the pixel and vertex
// cuts. The blocks are appended to one byte buffer per camera render.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/SphericalHarmonics/SphericalHarmonicsL2.h"

class Light;
struct ActiveLight;
struct ActiveLights;
struct ObjectLight;
struct VisibleRenderer;

enum ForwardLightFlags : uint8_t
{
    kForwardLightLightmapped = 1,
    kForwardLightVertexLit = 2,
    kForwardLightNoAddPass = 4,
    kForwardLightProbeTetrahedra = 8,
    kForwardLightHasProbes = 16,
};

struct ForwardLightParams
{
    uint8_t flags = 0;
    int32_t pixelLightLimit = 4;
    SphericalHarmonicsL2 ambientSH;
};

struct ForwardLightsBlock
{
    SphericalHarmonicsL2 sh;
    const ActiveLight* mainLight;
    int32_t numPixelLights;
    int32_t numVertexLights;
    float lastPixelLightFade;
    float lastVertexLightFade;

    // Pixel lights first, then vertex lights, right after the block.
    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const ActiveLight* const* GetVertexLights() const { return GetLights() + numPixelLights; }
};

typedef std::vector<uint8_t, LabelAllocator<uint8_t, kMemTempAlloc>> ForwardLightBuffer;

void AssignForwardLights(ForwardLightBuffer& buffer, const ObjectLight* run, int32_t runLength, const ActiveLights& lights,
    const VisibleRenderer& renderer, const ForwardLightParams& params);
void AddLightToSH(const VisibleRenderer& renderer, const Light& light, ForwardLightsBlock& block, float weight);
// min(runLength, 8) as int32, then that many active-light pointers.
void WriteLightPointerList(ForwardLightBuffer& buffer, const ObjectLight* run, int32_t runLength, const ActiveLight* lights);
// 1 / (1 + 25 x squared distance / range²).
float LightAttenuationAt(const Light& light, float squaredDistance);
// The two light-probe flags of the active lightmap settings (0 without probes).
uint8_t GetSceneLightProbeFlags();
// Whether the renderer counts as probe-lit for the two light-probe flags.
bool UsesLightProbes(const VisibleRenderer& renderer, uint8_t flags);
