// The portraits the friends board and the character cards show: a small sprite per picture path
// of the built-in opponents, the player and the characters that name one.
#pragma once

#include <string>
#include <vector>

struct GameResources;

// The resource paths given a portrait, in the order they are written.
const std::vector<std::string>& GetPortraitPaths();
// Adds each portrait at its path. False, logged, when one cannot be made.
bool AddPortraits(GameResources& resources);
