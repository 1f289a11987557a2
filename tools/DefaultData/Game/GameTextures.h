// The game's painted textures: the rink's ice with its lines and face-off spots, the boards with
// their advertising panels, the stands' rows of spectators, a barrier's striped board, the loading screen's puck, the soft
// round particle of the effects and the showcase's frosted ground. Each is painted by code at a
// fixed seed, so the builder writes the same bytes every time.
#pragma once

#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"

class Object;
class Shader;
class Texture2D;
namespace Orvix
{
    class Material;
}

enum class GameTexture
{
    // Across the ice along u (14 m), along the run along v (an 8 m piece): lines and spots.
    Ice,
    // White boards, panels in a row, each with a coloured advert in its middle band.
    Boards,
    // Dark rows of seats filled with spectators in coloured shirts.
    Stands,
    // A black puck seen from above: a disc with a grey rim and a printed centre, clear around it.
    Puck,
    // A white disc whose alpha falls off softly to its edge.
    Particle,
    // A frosted ground of ice and snow patches.
    Ground,
    // A barrier's board on a box's side faces (up it along u, along it along v): red and white
    // stripes slanting across it, a dark edge all round and a light reflector near each end.
    Barrier,
};

// The texture, named, mipmapped and filtered, appended to assets (which own it); null, logged, when
// the texture class cannot be produced.
Texture2D* MakeGameTexture(GameTexture which, std::vector<Object*>& assets);

// A material of the shader over the texture, repeated tilesU by tilesV times across a face, so a
// long box shows its panels or seats at their size; it and the texture go to assets. Null, logged,
// when either cannot be made.
Orvix::Material* MakeGameMaterial(Shader* shader, const char* name, GameTexture which, float tilesU, float tilesV, std::vector<Object*>& assets);
// The same over a texture already made (and listed in assets).
Orvix::Material* MakeTiledMaterial(Shader* shader, const char* name, Texture2D* texture, float tilesU, float tilesV, std::vector<Object*>& assets);

// The loading screen's puck seen from a little above, for a picture three times as wide as it is
// tall: the dark side band under the lit top with its printed centre, clear around it. side x side
// texels, the first row the bottom one.
std::vector<ColorRGBA32> PaintLoadingPuck(int32_t side);

// A material of the default lit shader over the texture, tinted, repeated tiles times each way, so
// the scene's lights fall on it; the shader is made once per assets list (found there by name
// after), and all of it goes to assets. Null, logged, when a part cannot be made.
Orvix::Material* MakeLitGameMaterial(const char* name, GameTexture which, const ColorRGBA32& tint, float tiles, std::vector<Object*>& assets);
