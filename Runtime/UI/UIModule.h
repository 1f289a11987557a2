// The UI's start-up: its classes with their class hooks. Everything else of the UI hangs on the
// canvas class's initialisation (the manager, its standalone-render and device-reset hooks).
#pragma once

class ClassRegistry;
struct GlobalCallbacks;

// The module's registration: only the empty entry of the second list, because the UI's start-up
// and clean-up are the canvas class's (Canvas::InitializeClass and Canvas::CleanupClass).
void RegisterUIModule(GlobalCallbacks& record);

namespace UI
{
// Registers the canvas renderer (222) and the canvas (223) with their hooks.
void RegisterUIClasses(ClassRegistry& registry);
} // namespace UI
