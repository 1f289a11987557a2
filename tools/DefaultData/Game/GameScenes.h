// The game's two scenes: the start-up scene (its loader, a title over a view of the rink) and the
// play scene (the controller and every object it refers to: four cameras, the skater at the start
// line with its control HUD, the HUD canvas with its two controls and read-outs, the points popup,
// the pieces' root with the first-run piece, the prefab placer, the level spawner, the vehicle and
// the lights). Both are written with the game's script classes loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/DefaultData/DefaultData.h"

class GameDataFile;
struct UiTreeDesc;

// Where the run camera stands and what it looks at before a run (the skater stands at the origin,
// facing +x), and its vertical field of view in degrees.
constexpr float kRunCameraPosition[3] = { -5.0f, 3.2f, 0.0f };
constexpr float kRunCameraTarget[3] = { 3.0f, 0.6f, 0.0f };
constexpr float kRunCameraFieldOfView = 55.0f;
// The two on-screen controls share the screen's lower part, this much of its height.
constexpr float kControlHeightShare = 0.45f;

// The play scene's HUD parts (the read-outs, the control hint, the two hint panels, the title
// slide, the swipe's input, the play screen's host, the two counters and the message label) are
// described in Data/PlayHud.json; the reader checks the tree against the controller's, the control
// HUD's and the camera's classes.
std::string GetPlayHudDataPath();
bool ReadPlayHudData(GameDataFile& file, UiTreeDesc& tree);
// The duel screen's parts under the play screen's host beside its two controls (the banners, the
// count, the comments, the meters and the tutorial's pointers): Data/DuelScreen.json, checked
// against the play screen's class.
std::string GetDuelScreenDataPath();
// The start-up scene's title on its canvas: Data/StartupScene.json, a tree without outside objects.
std::string GetStartupSceneDataPath();
// The objects both scenes stand in (the open ice along +x from behind the start, the boards and the
// stands on both sides, the sun): Data/RinkBackdrop.json; the start-up scene's camera and its loader
// with the services' start-up components: Data/StartupObjects.json. Scene trees without outside
// objects.
std::string GetRinkBackdropDataPath();
std::string GetStartupObjectsDataPath();
// The resurfacer that trails the skater, a contact target of its own on the rink's layer:
// Data/Resurfacer.json, checked against the skater's class it follows (the outside "player").
std::string GetResurfacerDataPath();
bool ReadResurfacerData(GameDataFile& file, UiTreeDesc& tree);
bool ReadDuelScreenData(GameDataFile& file, UiTreeDesc& tree);

// The play scene's four cameras (the run's behind the skater, the goalie's and the enemy's ahead of
// it, the crash's above it), each following an anchor on the skater, and the shakes of the two that
// shake: Data/PlayCameras.json. The run camera stands where the constants above put it.
struct PlayCameraDesc
{
    std::string name;
    float position[3] = {};
    float target[3] = {};
    bool enabled = false;
    bool shakes = false;
    float amplitude[3] = {};
    float magnitude = 1.0f;
    float minFactor = 0.0f;
    float duration = 0.0f;
};
struct PlayCamerasDesc
{
    float followSpeed = 0.0f;
    float followFactors[3] = {};
    // In the order the controller's fields name them: the run's, the goalie's, the enemy's, the crash's.
    std::vector<PlayCameraDesc> cameras;
};
std::string GetPlayCamerasDataPath();
// False when a field is wrong, each one logged with its file, line and field.
bool ReadPlayCameras(GameDataFile& file, PlayCamerasDesc& desc);

// The build list of the game's data folder: the start-up scene, the play scene, then the loading
// scene the start-up loader loads by name (last, so that the play scene keeps its index).
const std::vector<std::string>& GetGameSceneNames();
constexpr int32_t kPlaySceneIndex = 1;
constexpr int32_t kLoadingSceneIndex = 2;

// Writes the game's levels into the data folder: "mainData" with every stored global manager
// (listResources fills the resource manager) and the start-up scene as level 0, "level0" with the
// play scene, "level1" with the loading scene, their shared-assets files and the built-in resource file. False, logged, on the first
// step that fails.
bool WriteGameLevels(const std::string& dataFolder, const ResourceListing& listResources);
// Writes the play scene as level 1 ("level0") of the data folder.
bool WritePlayScene(const std::string& dataFolder);
