// The rink's content: the level layout (rows whose envelopes rise through the difficulty buckets),
// the main pieces across the buckets (open ice, coin lines and arcs on layer 9, boards across lanes
// on layer 8, cones and loose pucks and a hole as contact targets on layer 10, a goal, a patrolling
// enemy and a crossing skater), the side pieces of sets B and C (boards and stands), the first
// play's piece, the threat and the piece factory's prefab with its friend marker; and the
// play scene's trailing vehicle. Ice, boards, coins and cones are boxes of the kit.
#pragma once

#include <string>
#include <vector>

struct CharacterKit;
class GameObject;
class Object;

// The first play's piece: its length and where its coins, its loose pucks, its enemy and its goal
// stand from its near end. The builder lays it 4 units past the start line; the play scene's hint
// marker stands at 36, so the pucks lie just beyond it, where the evade step points.
constexpr float kFirstRunLength = 68.0f;
constexpr float kFirstRunCoins = 6.0f;
constexpr float kFirstRunPucks = 37.0f;
constexpr float kFirstRunEnemy = 48.0f;
constexpr float kFirstRunGoal = 62.0f;

// The layout as JSON text.
const std::string& GetDefaultLevelLayout();

struct RinkPrefab
{
    // The resources path (folder and name) the prefab is listed under.
    std::string path;
    GameObject* root = nullptr;
};

// Appends every rink prefab to prefabs (the goal is the one given, laid into its piece); the
// friend marker's text meshes name the font. False, logged, when one cannot be made; what was made
// is in made.
bool MakeRinkPrefabs(CharacterKit& kit, Object* font, std::vector<RinkPrefab>& prefabs, std::vector<GameObject*>& made);
