// Registers the lighting classes (skybox, render settings, light, reflection probe, flare, flare
// layer, lightmap settings, light probes).
#pragma once

class ClassRegistry;

void RegisterLightingClasses(ClassRegistry& registry);
