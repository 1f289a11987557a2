// Class registration for the tools that write data for the player: the engine's one list, so a tool
// stores every class the player loads and no other.
#pragma once

// Registers the engine's classes the way start-up does, builds the class tables, sets up the
// manager context and runs the classes' post-registration hooks; once per process.
void RegisterEngineClassesForTools();
