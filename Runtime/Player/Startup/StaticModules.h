// The engine modules linked into the player, registered by name into the global callbacks.
#pragma once

struct GlobalCallbacks;

// Registers the modules in this order: animation, audio, particles, 3D physics, 2D physics, text
// rendering, UI, immediate-mode GUI; each adds its empty entry to the second list, and its
// initialise and clean-up functions to the first and third. Only the first call for a record acts,
// and only before the record's one-time initialisation, which then runs the static initialisers
// after the modules are in place.
void RegisterStaticallyLinkedModules(GlobalCallbacks& record);
