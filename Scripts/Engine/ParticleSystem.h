// OrvixEngine.ParticleSystem: play, stop and the alive test of a particle system, alone or with the
// systems of its child objects, and its emission switch and looping setting.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace OrvixEngine
{
    struct ParticleSystem : Component
    {
        TARMIC_CLASS(ParticleSystem, Component, "OrvixEngine", "ParticleSystem", Tarmic::kTypeSealed)
        TARMIC_METHOD(Play)
        TARMIC_METHOD(Stop)
        TARMIC_METHOD(IsAlive)
        TARMIC_METHOD(set_enableEmission)
        TARMIC_METHOD(get_loop)
        TARMIC_METHOD(Internal_Play, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_Stop, Tarmic::kMethodPrivate)
        TARMIC_METHOD(Internal_IsAlive, Tarmic::kMethodPrivate)

        // With children, the systems of the child objects too, depth-first in child order, descending
        // only through children that carry a system.
        void Play(bool withChildren);
        void Stop(bool withChildren);
        // With children: true when any of the systems is alive.
        bool IsAlive(bool withChildren);
        void set_enableEmission(bool value);
        bool get_loop();

        static void Internal_Play(ParticleSystem* self);
        static void Internal_Stop(ParticleSystem* self);
        static bool Internal_IsAlive(ParticleSystem* self);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::ParticleSystem)
