// What the game's benchmarks run in: the engine's classes as the data writer registers them, the
// script runtime with the engine's and the game's images, their internal calls, and a time
// manager; the console stays quiet while it starts.
#pragma once

// Once a process; later calls do nothing.
void StartGameBenchWorld();
