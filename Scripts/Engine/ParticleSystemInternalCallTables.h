// The particle system's internal calls, one row each, in the form of InternalCallTables.h, which
// joins them into the whole table.
#pragma once

#include "Scripts/Engine/ParticleSystem.h"

#define ORVIX_PARTICLESYSTEM_INTERNAL_CALLS(ROW) \
    ROW(ParticleSystem_get_loop, Instance, "OrvixEngine.ParticleSystem", "get_loop", ParticleSystemBindings::GetLoop, bool, ParticleSystem*) \
    ROW(ParticleSystem_set_enableEmission, Instance, "OrvixEngine.ParticleSystem", "set_enableEmission", \
        ParticleSystemBindings::SetEnableEmission, void, ParticleSystem*, bool) \
    ROW(ParticleSystem_Internal_Play, Static, "OrvixEngine.ParticleSystem", "Internal_Play", ParticleSystemBindings::InternalPlay, void, \
        ParticleSystem*) \
    ROW(ParticleSystem_Internal_Stop, Static, "OrvixEngine.ParticleSystem", "Internal_Stop", ParticleSystemBindings::InternalStop, void, \
        ParticleSystem*) \
    ROW(ParticleSystem_Internal_IsAlive, Static, "OrvixEngine.ParticleSystem", "Internal_IsAlive", ParticleSystemBindings::InternalIsAlive, \
        bool, ParticleSystem*)
