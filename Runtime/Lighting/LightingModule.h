// Registers the lighting classes (Skybox, RenderSettings, Light) and installs the lighting hooks
// the camera library calls.
#pragma once

class ClassRegistry;

void RegisterLightingClasses(ClassRegistry& registry);
