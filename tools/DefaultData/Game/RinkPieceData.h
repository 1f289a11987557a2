// The rink's pieces as their data file describes them, read and checked before anything is made:
// materials by name, pieces by resources path, each a list of parts (coins, contact targets, walls,
// shapes, holders, goals, opponents, components) whose references to other parts are paths under
// the piece. Every problem is logged with the file, line and field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"

class GameDataFile;

// What a field of a component holds: a kind, a number, parts of the piece (indices of its parts) or
// other pieces (their paths).
struct RinkFieldDesc
{
    std::string name;
    int32_t number = 0;
    float value = 0.0f;
    std::vector<int> parts;
    std::vector<std::string> pieces;
};

struct RinkPartDesc
{
    enum class Type
    {
        Coin,
        Target,
        Solid,
        Shape,
        Holder,
        Goal,
        Opponent,
        Component,
        // A contact target without a box of its own: a trigger of its size under which its body's
        // shapes stand, so that the prop can move its body.
        Prop,
    };
    Type type = Type::Shape;
    std::string name;
    // The part this one stands under (its index in the piece), or -1 for the piece's root; the
    // part a component goes on likewise.
    int under = -1;
    Vector3f at = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f size = Vector3f(1.0f, 1.0f, 1.0f);
    int material = -1;
    std::string component;
    int32_t kind = 0;
    int32_t layer = 0;
    bool trigger = false;
    float x = 0.0f;
    std::vector<Vector3f> patrol;
    std::vector<RinkFieldDesc> fields;
};

struct RinkPieceDesc
{
    // The resources path; the root is named after its last part.
    std::string path;
    std::string name;
    // The level piece's component; empty for a plain object (the threat).
    std::string component;
    int32_t bucket = 0;
    int32_t gap = 0;
    float length = 0.0f;
    bool ice = true;
    std::vector<RinkPartDesc> parts;
};

struct RinkMaterialDesc
{
    std::string name;
    std::string material;
    unsigned char rgb[3] = { 0, 0, 0 };
    // The painted texture the material shows, by name ("ice", "boards", "stands", "barrier"), or
    // empty for a flat colour; a tiled one repeats tiles[0] by tiles[1] times across a face.
    std::string texture;
    bool tiled = false;
    float tiles[2] = { 1.0f, 1.0f };
};

struct RinkData
{
    std::vector<RinkMaterialDesc> materials;
    std::vector<RinkPieceDesc> pieces;
    // The materials of the ice slab under every main piece.
    int iceMaterial = -1;
};

// The components a rink part may carry, by the role of the part (a piece's root, a contact target, an
// opponent, a component of its own).
enum class RinkComponentRole
{
    Piece,
    Target,
    Opponent,
    Component,
};
// True when the component of that name is one the builder can place in that role.
bool IsRinkComponent(const std::string& name, RinkComponentRole role);

// Reads the file's pieces into data; false when any field is wrong (each one logged).
bool ReadRinkData(GameDataFile& file, RinkData& data);

// The rink's data file in the source tree.
std::string GetRinkDataPath();

// Checks the level layout's data file: its tuning numbers, the gift waits (seconds, one per gift
// step) and its rows with their envelopes. False when any field is wrong (each one logged).
bool CheckLevelLayout(GameDataFile& file);
std::string GetLevelLayoutDataPath();
