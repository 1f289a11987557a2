// What a UI element's hit test asks of the components above it: whether a screen point may hit.
// Canvas groups answer it here; the UI library's images and masks answer it too.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    struct RaycastFilter : TarmicObject
    {
        TARMIC_INTERFACE(RaycastFilter, "OrvixEngine", "RaycastFilter")
        TARMIC_ABSTRACT_METHOD(IsLocationValid, bool(Vector2, Camera*))
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::RaycastFilter)
