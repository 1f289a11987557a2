// The portraits the friends board and the character cards show: a small sprite per picture path
// of the built-in opponents, the player and the characters that name one.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/Color/ColorRGBA32.h"

struct GameResources;

// The resource paths given a portrait, in the order they are written.
const std::vector<std::string>& GetPortraitPaths();
// The background the portrait at the path is drawn on (its corners); black for a path not among them.
ColorRGBA32 GetPortraitBackground(const std::string& path);
// Adds each portrait at its path. False, logged, when one cannot be made.
bool AddPortraits(GameResources& resources);
