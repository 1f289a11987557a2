// The five precomputed data formats of the realtime GI kit, as the offline generator writes them and
// the kit's readers take them. Every file is little-endian and starts with the same 32-byte header:
//
//   offset  size  field
//   0       4     magic: "GIWS" (iws), "GIVS" (vis), "GIAW" (taw), "GIRC" (rsc), "GIPC" (rpc)
//   4       4     version (kGIFormatVersion)
//   8       16    GUID of the system or probe set (two uint64: first half, second half)
//   24      4     platform index (the platform name table of the GI files; 0 for none)
//   28      4     reserved, 0
//
// The counts that follow are uint32. Readers take arrays in chunks as the stream delivers them, so a
// count larger than the file allocates no more than the file holds; any count past its limit below,
// a short read, a failed stream or a wrong magic or version gives no object.
//
// "iws": input workspace of a system.
//   uint32 sampleCount (<= kMaxSamples), uint32 outputWidth, uint32 outputHeight (each 1..kMaxOutputSize)
//   sampleCount × { uint16 x, uint16 y (output texel, inside the output), float position[3], float normal[3] }
//
// "vis": visibility of a system's samples towards the environment cube.
//   uint32 sampleCount (<= kMaxSamples), uint32 resolution (1..kMaxEnvironmentResolution)
//   sampleCount × 6 × resolution² bytes: 0 (blocked) .. 255 (open sky), faces +X, -X, +Y, -Y, +Z, -Z,
//   rows of texels as the environment buffer orders them.
//
// "rsc": radiosity system core.
//   uint32 sampleCount, uint32 outputWidth, uint32 outputHeight, uint32 albedoWidth, uint32 albedoHeight
//   (albedo size = output size), uint32 dependencyCount (<= kMaxDependencies),
//   dependencyCount × 16-byte GUID (systems whose light bounces onto this one; index 0 is itself),
//   uint32 formFactorCount (<= kMaxFormFactors),
//   formFactorCount × { uint32 targetSample, uint16 dependency, uint16 reserved, uint32 sourceSample, float weight }
//   sorted by targetSample. A form factor adds weight × albedo(source) / pi × irradiance(source) to the
//   target's irradiance; weight is the cosine-weighted solid angle of the fixed rays that hit the source.
//
// "taw": albedo workspace material data.
//   uint32 albedoWidth, uint32 albedoHeight (each 1..kMaxOutputSize), uint32 materialCount (<= kMaxMaterials)
//   materialCount × 16-byte material GUID, then albedoWidth × albedoHeight uint16 material indices
//   (0xFFFF: the texel belongs to no material).
//
// "rpc": radiosity probe set core.
//   uint32 probeCount (<= kMaxProbes), uint32 resolution (1..kMaxEnvironmentResolution)
//   probeCount × float position[3]
//   probeCount × 6 × resolution² visibility bytes as in "vis"
//   uint32 dependencyCount, dependencyCount × 16-byte GUID
//   uint32 formFactorCount, formFactorCount × { uint32 probe, uint16 dependency, uint16 reserved,
//   uint32 sourceSample, float weight, float direction[3] } (direction from the probe to the source)
//
// Output: 8-bit RGBM in RGBA32 texels, value = rgb × m × kRGBMRange with m = alpha / 255. Probe output:
// 12 floats a probe, per channel (r, g, b) the L1 coefficients constant, x, y, z of the incoming
// radiance (basis 0.282095 and 0.488603 × direction).
#pragma once

#include <cstdint>

namespace Enlighten
{
    const uint32_t kGIFormatVersion = 1;
    const uint32_t kMaxSamples = 1u << 20;
    const uint32_t kMaxOutputSize = 4096;
    const uint32_t kMaxEnvironmentResolution = 64;
    const uint32_t kMaxDependencies = 4096;
    const uint32_t kMaxFormFactors = 1u << 26;
    const uint32_t kMaxMaterials = 65535;
    const uint32_t kMaxProbes = 1u << 20;
    const float kRGBMRange = 5.0f;

    const uint32_t kMagicInputWorkspace = 0x53574947;   // "GIWS"
    const uint32_t kMagicVisibility = 0x53564947;       // "GIVS"
    const uint32_t kMagicAlbedoWorkspace = 0x57414947;  // "GIAW"
    const uint32_t kMagicSystemCore = 0x43524947;       // "GIRC"
    const uint32_t kMagicProbeSetCore = 0x43504947;     // "GIPC"
}
