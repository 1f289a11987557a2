// The loading scene the start-up scene goes on to: a camera over a plain backdrop and a canvas
// whose loading screen pops its two parts in (the title and the puck under it) and then loads the
// play scene.
#pragma once

#include <cstdint>
#include <string>

class GameDataFile;
struct UiTreeDesc;

// The canvas's two parts (the title and the puck) and the loading screen's fields that name them:
// Data/LoadingScene.json, checked against the loading screen's and the sprite's classes.
std::string GetLoadingSceneDataPath();
bool ReadLoadingSceneData(GameDataFile& file, UiTreeDesc& tree);

// Writes the loading scene as the level file of that index. False, logged, when a part cannot be
// made or the file cannot be written.
bool WriteLoadingScene(const std::string& dataFolder, int32_t levelIndex);
