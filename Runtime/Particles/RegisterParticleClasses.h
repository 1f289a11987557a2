// The registration of the particle system and particle renderer classes.
#pragma once

class ClassRegistry;

void RegisterParticleClasses(ClassRegistry& registry);
