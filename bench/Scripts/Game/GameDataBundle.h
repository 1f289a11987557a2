// The game's data folder for the benchmarks that run the player on it.
#pragma once

#include <string>

// Writes the game's data into folder/Data in a child process (the writer's class registration
// would stand in the way of the engine's own); true when it was written whole.
bool WriteGameDataBundle(const std::string& folder);
