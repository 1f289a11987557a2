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
        TARMIC_METHOD(CompareBaseObjects)
        TARMIC_METHOD(IsNativeObjectAlive)
        TARMIC_METHOD_NAMED("op_Equality", OpEquality)
        TARMIC_METHOD_NAMED("op_Inequality", OpInequality)
        TARMIC_METHOD(Equals, Tarmic::kOverride)

        // Identity by instance ID; a destroyed object (cached pointer zero) compares equal to null.
        static bool CompareBaseObjects(Object* a, Object* b);
        // Raises NullReferenceException for null.
        static bool IsNativeObjectAlive(Object* object);
        static bool OpEquality(Object* a, Object* b) { return CompareBaseObjects(a, b); }
        static bool OpInequality(Object* a, Object* b) { return !CompareBaseObjects(a, b); }
        // Anything that is not an engine object counts as null.
        bool Equals(TarmicObject* other);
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
