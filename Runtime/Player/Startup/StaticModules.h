// The engine modules linked into the player, started and stopped by name.
#pragma once

// Creates the modules in this order: animation, audio, particles, 3D physics, 2D physics, text
// rendering, immediate-mode GUI; each fills its module slot. The UI has no module step: its
// start-up and clean-up are the canvas class's (Canvas::InitializeClass, Canvas::CleanupClass).
void StartStaticallyLinkedModules();
// Destroys them in the same order, emptying their slots.
void StopStaticallyLinkedModules();
