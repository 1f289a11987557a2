// Where procedural textures meet the engine: their classes, the procedural system made at graphics
// start-up with the scene-loading entries that reach it, and the reload after the textures'.
#pragma once

class ClassRegistry;

// Classes 184 (ProceduralArchive), 185 (ProceduralMaterial) and 186 (ProceduralTexture).
void RegisterProceduralTexturesClasses(ClassRegistry& registry);

// Set to 1, the kit's line per computation ("compute <graph> outputs <count>") and per refused call
// goes to standard output as "procedural kit: <line>": what a run computed, for diagnosis and tests.
constexpr const char* kProceduralKitLogVariable = "ORVIX_PROCEDURAL_KIT_LOG";

// After the graphics device exists: makes the system and fills the scene-loading and reload
// entries; false (logged) when the kit refuses, and every caller then skips its procedural step.
bool StartProceduralTextures();
// After the loaded textures were reloaded: the procedural materials unload and/or compute and
// upload theirs again. Does nothing while the system is not started.
void ReloadProceduralTextures(bool unload, bool upload, bool forceUnloadAll);
// Before the device goes: empties the entries and destroys the system.
void StopProceduralTextures();
