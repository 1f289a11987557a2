// Script classes whose value lives in a native object they point to; the field serialization
// reaches their data through that pointer.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicObject.h"

namespace OrvixEngine
{
    struct AnimationCurve : TarmicObject
    {
        TARMIC_CLASS(AnimationCurve, TarmicObject, "OrvixEngine", "AnimationCurve", Tarmic::kTypeSealed)
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
    };

    struct Gradient : TarmicObject
    {
        TARMIC_CLASS(Gradient, TarmicObject, "OrvixEngine", "Gradient", Tarmic::kTypeSealed)
        TARMIC_FIELD(void*, m_Ptr, Tarmic::kFieldPrivate)
    };
}
