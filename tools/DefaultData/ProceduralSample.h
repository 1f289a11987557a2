// The procedural textures sample: one package of two graphs ("ice": noise with scratches through a
// blue-white gradient map, with diffuse and normal outputs; "bricks"), three procedural materials
// on it and a level that shows each on a quad before an orthographic camera:
// - "IceLive" is generated after the level loads and animated by its time input every 42 ms;
// - "BricksBaked" holds pixels the builder generated through the kit: nothing is computed for it;
// - "IceCached" is generated once and kept in the output cache, so a second run computes nothing.
// The game's default data holds no procedural material.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The screen the sample is drawn for and each quad's rectangle on it (pixels, origin at the
// bottom left), in the order above. Each texel of a quad's texture covers 2 x 2 pixels.
constexpr int kProceduralSampleScreenWidth = 640;
constexpr int kProceduralSampleScreenHeight = 360;
constexpr int kProceduralSampleTextureSize = 64;
struct ProceduralSampleQuad
{
    const char* material;
    int x, y, size;
};
extern const ProceduralSampleQuad kProceduralSampleQuads[3];

// The whole data folder with the sample as level 0. The engine's classes must be registered
// (RegisterEngineClassesForTools) and the file system made. A given inspect sees the baked
// material's diffuse pixels (RGBA, bottom row first) before they are stored; a false return fails
// the write. False, logged, on the first failure.
typedef std::function<bool(const std::vector<uint8_t>& bakedDiffuse)> ProceduralSampleInspect;
bool WriteProceduralSampleDataFolder(const std::string& dataFolder, const ProceduralSampleInspect& inspect = {});
