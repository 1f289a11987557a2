// The engine side of OrvixEngine.Light.
#pragma once

#include "Scripts/Engine/Light.h"

namespace LightBindings
{
    // A null or destroyed light raises the null reference of the object converter.
    void GetColor(OrvixEngine::Light* self, OrvixEngine::Color& value);
    void SetColor(OrvixEngine::Light* self, OrvixEngine::Color& value);
    float GetIntensity(OrvixEngine::Light* self);
    void SetIntensity(OrvixEngine::Light* self, float value);
}
