// Script classes whose value lives in a native object they point to; the field serialization
// reaches their data through that pointer.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicObject.h"
#include "Scripts/Engine/Animator.h"

namespace OrvixEngine
{
    struct AnimationCurve : TarmicObject
    {
        TARMIC_CLASS(AnimationCurve, TarmicObject, "OrvixEngine", "AnimationCurve", Tarmic::kTypeSealed)
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
        TARMIC_CONSTRUCTOR(ConstructWithKeys)
        TARMIC_CONSTRUCTOR(Construct)
        TARMIC_FINALIZER(Finalize)

        static AnimationCurve* New(Tarmic::Array<Keyframe>* keys);
        // The native curve with the keys sorted by time (or none for null).
        void ConstructWithKeys(Tarmic::Array<Keyframe>* keys);
        void Construct();
        // Frees the native curve, then the base finalizer runs even when that raised.
        void Finalize();
    };

    struct Gradient : TarmicObject
    {
        TARMIC_CLASS(Gradient, TarmicObject, "OrvixEngine", "Gradient", Tarmic::kTypeSealed)
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::AnimationCurve)
TARMIC_EXTERN_TABLE(OrvixEngine::Gradient)
