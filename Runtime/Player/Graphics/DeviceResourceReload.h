// What the engine rebuilds when a graphics device lost its resources. The devices' own recovery asks
// for it by name from the point where their rebuild needs it (the GLES device's lost-context reload,
// the threaded client's invalid state); the player's graphics start-up turns it on.
#pragma once

#include <cstdint>

// Flag 4: every texture re-uploads its image and what is built on textures follows
// (ReloadAllTexturesAndDependents); flag 2: every shader is reloaded; flag 1: every render texture
// releases its surfaces (made again on their next use). Then, whatever the flags, while the UI
// module is up the canvases let go of their batch buffers and build them again. Nothing happens
// before the graphics start-up turned the reload on.
void ReloadDeviceResources(uint32_t flags);
// Called by the graphics start-up once what the reload rebuilds exists; it stays on.
void EnableDeviceResourceReload();

// A texture reload and what is built on textures after it, in this order: the loaded textures, the
// procedural materials (while their system runs), the sprites' UVs. The device's lost-resources
// reload and a changed mip limit go through here.
void ReloadAllTexturesAndDependents(bool unload, bool upload, bool forceUnloadAll);
