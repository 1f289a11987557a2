// Gizmos: debug lines in a colour. The device build accepts the calls and draws nothing.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    struct Gizmos : TarmicObject
    {
        TARMIC_CLASS(Gizmos, TarmicObject, "OrvixEngine", "Gizmos", Tarmic::kTypeSealed)
        TARMIC_METHOD(DrawLine)
        TARMIC_METHOD(set_color)

        static void DrawLine(Vector3 from, Vector3 to);
        static void set_color(Color value);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Gizmos)
