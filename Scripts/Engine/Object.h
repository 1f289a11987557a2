// The engine's object family as scripts see it: every script object bound to an engine object
// derives from OrvixEngine.Object, whose first two fields are the link to the native object.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicObject.h"

namespace OrvixEngine
{
    struct Object : TarmicObject
    {
        TARMIC_CLASS(Object, TarmicObject, "OrvixEngine", "Object")
        TARMIC_FIELD(int32_t, m_InstanceID, Tarmic::kFieldPrivate)
        TARMIC_FIELD(void*, m_CachedPtr, Tarmic::kFieldPrivate)
    };

    static_assert(TARMIC_OFFSETOF(Object, m_InstanceID) == Tarmic::kInstanceIDOffset, "the engine reads the instance ID here");
    static_assert(TARMIC_OFFSETOF(Object, m_CachedPtr) == Tarmic::kCachedPtrOffset, "the engine reads the native pointer here");

    struct Component : Object
    {
        TARMIC_CLASS(Component, Object, "OrvixEngine", "Component")
    };

    struct Behaviour : Component
    {
        TARMIC_CLASS(Behaviour, Component, "OrvixEngine", "Behaviour")
    };

    // Base of the game's script components.
    struct TarmicBehaviour : Behaviour
    {
        TARMIC_CLASS(TarmicBehaviour, Behaviour, "OrvixEngine", "TarmicBehaviour")
    };

    struct ScriptableObject : Object
    {
        TARMIC_CLASS(ScriptableObject, Object, "OrvixEngine", "ScriptableObject")
    };
}
