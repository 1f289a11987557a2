// The windows' resources: the string tables of the languages the game ships (their data files), as
// JSON text assets, and the overlay prefab.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Object;
struct TarmicClass;
struct ColorRGBA32;
struct GameResources;
namespace OrvixEngine
{
    struct Sprite;
}

// Adds each language's table (StringTableData.h) at its language's path. False, logged, when one
// cannot be made.
bool AddStringTables(GameResources& resources);

// The overlay prefab at the path the overlay loads, described in Data/Overlay.json: a screen-space
// canvas above every scene's, the full-screen fade image, the message text in the resources' font,
// the title badge and the shaking ribbon, and the four sequence pieces with the start and end
// sprites of the centre and badge pieces (small textures drawn here, the tree's outside objects).
// False, logged, when the file is wrong or a part cannot be made.
std::string GetOverlayDataPath();
const std::map<std::string, TarmicClass*>& GetOverlayOutsideClasses();
bool AddOverlayPrefab(GameResources& resources);

// A small sprite: a fill with a disc of its own colour in the middle (the same colour for a plain
// one), over a clamped texture; both are appended to assets. Null, logged, when it cannot be made.
OrvixEngine::Sprite* MakeDiscSprite(std::vector<Object*>& assets, const char* name, const ColorRGBA32& fill, const ColorRGBA32& disc);
// A small square sprite of side x side texels (the bottom row first) over a clamped texture, both
// appended to assets; a sliced image keeps the border's texels on each side unstretched. Null,
// logged, when it cannot be made (texels of another count among them).
OrvixEngine::Sprite* MakeTexelSprite(std::vector<Object*>& assets, const char* name, const std::vector<ColorRGBA32>& texels, int32_t side, float border = 0.0f);
