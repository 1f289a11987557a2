// Beside a window on its object, it hears a zoom's field-of-view steps as the camera does: the
// value tween reports to every behaviour of the object.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"

namespace GamePlayer
{
    struct ZoomProbe : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ZoomProbe, OrvixEngine::TarmicBehaviour, "GameTests", "ZoomProbe")
        TARMIC_FIELD(float, last, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, steps, Tarmic::kFieldPublic)
        TARMIC_METHOD(SetFieldOfView)
        void SetFieldOfView(float value)
        {
            last = value;
            ++steps;
        }
    };
}
