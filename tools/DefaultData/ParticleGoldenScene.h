// The particle golden image's scene, as level 0 holds it: "Main Camera" at (0, 3.5, -8) looking at the
// origin and seven systems of fixed seeds in a row along x, each a burst at the start of a cycle that
// does not loop: camera-facing billboards, stretched billboards, horizontal billboards, vertical
// billboards, billboards sorted by distance with overlapping half-transparent colours, the 4 x 2 sheet
// (eight renderer-less child systems, one on each frame), and mesh particles. All draw with the
// alpha-blended particle shader; the sheet's material holds the sheet texture, whose eight frames are
// flat colours.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"

class GameObject;
class Object;
class SerializedFileWriter;

constexpr int kParticleSheetTilesX = 4;
constexpr int kParticleSheetTilesY = 2;
// The sheet's frame colours, frames counted row by row from the top left.
extern const ColorRGBA32 kParticleSheetFrameColors[kParticleSheetTilesX * kParticleSheetTilesY];

struct ParticleGoldenSceneObjects
{
    GameObject* camera = nullptr;
    // The seven systems in the row, left to right; the sheet's children hang below its system.
    std::vector<GameObject*> systems;
    std::vector<Object*> assets;
};

// False, logged, when a part cannot be made (what was made stays for DestroyParticleGoldenScene).
bool MakeParticleGoldenScene(ParticleGoldenSceneObjects& scene);
bool AddParticleGoldenScene(SerializedFileWriter& writer, const ParticleGoldenSceneObjects& scene);
void DestroyParticleGoldenScene(ParticleGoldenSceneObjects& scene);
// The default folder with the scene as level 0; inspect, when given, sees the scene before it is
// written (and may veto it).
bool WriteParticleGoldenDataFolder(const std::string& dataFolder, const std::function<bool(ParticleGoldenSceneObjects&)>& inspect = {});
