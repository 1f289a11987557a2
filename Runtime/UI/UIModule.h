// The UI's start-up: its classes with their class hooks. Everything else of the UI hangs on the
// canvas class's initialisation (the manager, its standalone-render and device-reset hooks).
#pragma once

class ClassRegistry;

namespace UI
{
// Registers the canvas renderer (222) and the canvas (223) with their hooks.
void RegisterUIClasses(ClassRegistry& registry);
} // namespace UI
