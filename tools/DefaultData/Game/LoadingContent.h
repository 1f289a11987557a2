// The loading scene the start-up scene goes on to: a camera over a plain backdrop and a canvas
// whose loading screen pops its two parts in (the title and the puck under it) and then loads the
// play scene.
#pragma once

#include <string>

// The layout of the loading screen's two parts on the canvas, from its middle.
constexpr float kLoadingTitleY = 60.0f;
constexpr float kLoadingPuckY = -70.0f;

// Writes the loading scene as the level file of that index. False, logged, when a part cannot be
// made or the file cannot be written.
bool WriteLoadingScene(const std::string& dataFolder, int32_t levelIndex);
