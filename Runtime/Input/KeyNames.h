// The process-wide map from key name to key code behind InputManager::KeyNameToCode.
#pragma once

// Fills the map from the key name table; a second call does nothing until the map is freed.
// Run by the InputManager class's init hook, before any manager exists.
void BuildKeyNameMap();
// Frees the map (the class's cleanup hook); names convert to 0 until it is built again.
void FreeKeyNameMap();
bool IsKeyNameMapBuilt();
