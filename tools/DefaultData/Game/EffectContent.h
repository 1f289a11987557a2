// The game's particle effects, described in Data/Effects.json: sparks, a smoke puff, ice spray, a
// snow flurry, a flickering torch, orbiting sparks, ballistic debris, a rotating ring, a looping
// fire, a firework whose sparks fall, a spinning trail and a glow burst, each on the particle
// shaders with the life-cycle and mover components its kind needs; the celebrations the prefab
// placer draws from for the run's formations (confetti, streamers and a flare, each gone once spent)
// with the placer's prefab; the run's effects and the skater's spray.
#pragma once

#include <string>
#include <vector>

#include "Scripts/Game/Effects/RunEffects.h"
#include "Scripts/Game/GameTexts.h"

struct CharacterKit;
class GameDataFile;
class GameObject;
struct UiTreeDesc;
namespace Orvix
{
    class Material;
}

// The data file, and its reader (a scene tree without outside objects; false, logged with the
// file, line and field, when it is wrong).
std::string GetEffectDataPath();
bool ReadEffectData(GameDataFile& file, UiTreeDesc& tree);
// The effects' blended and additive particle materials over the soft round dot: the kit's when it
// has them, otherwise made and appended to its assets. False, logged, when one cannot be made.
bool FindOrMakeParticleMaterials(CharacterKit& kit, Orvix::Material*& blended, Orvix::Material*& additive);

// Where the celebrations and the placer that lists them are found in the resources.
constexpr const char* kCelebrationFolder = "Rink/Celebration";
constexpr const char* kCelebrationPlacerPath = "Rink/CelebrationPlacer";

struct EffectPrefab
{
    // The resources path (folder and name) the effect is listed under.
    std::string path;
    GameObject* root = nullptr;
};

// Appends every effect the file lists in the resources (the showcase's, the celebrations and their
// placer) to prefabs, each under its resources path; its shader and materials go with the kit's assets. False,
// logged, when one cannot be made; what was made is in made.
bool MakeEffectPrefabs(CharacterKit& kit, std::vector<EffectPrefab>& prefabs, std::vector<GameObject*>& made);

// The run's effects, each clearing itself away once spent: the smash of an obstacle, the goal's
// confetti and flash on the puck, the ice a contact throws up, the glints of a coin, and the skater's
// spray (a looping system of snow thrown up behind the blades, spent once stopped).
enum class RunEffect
{
    Smash,
    Goal,
    Hit,
    Coin,
    SkateSpray,
};
// Where the run's effects other than the smash are found in the resources (the spray where the
// skater's outfit looks for it).
constexpr const char* kGoalEffectPath = "Effects/Run/GoalBurst";
constexpr const char* kHitEffectPath = "Effects/Run/HitSpray";
constexpr const char* kCoinEffectPath = GameTexts::kCoinEffectPath;
GameObject* MakeRunEffect(CharacterKit& kit, RunEffect which, std::vector<GameObject*>& made);
constexpr const char* kSkateSprayPath = Game::kSkateSprayPath;
