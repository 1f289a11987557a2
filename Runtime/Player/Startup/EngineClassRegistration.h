// The one list of class tables the engine registers, shared by start-up and by the tools that
// write data for it, so a class the player knows is always a class the tools can store.
#pragma once

class ClassRegistry;

// Hands every library's class table to the registry in start-up's order; BuildClassTables then
// registers them.
void RegisterEngineClasses(ClassRegistry& registry);
