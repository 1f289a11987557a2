// OrvixEngine.Light: the light component's colour and intensity as scripts change them.
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ValueTypes.h"

namespace OrvixEngine
{
    struct Light : Behaviour
    {
        TARMIC_CLASS(Light, Behaviour, "OrvixEngine", "Light", Tarmic::kTypeSealed)
        TARMIC_METHOD(get_color)
        TARMIC_METHOD(set_color)
        TARMIC_METHOD(get_intensity)
        TARMIC_METHOD(set_intensity)

        // Through a local, as the colour crosses by reference.
        Color get_color();
        void set_color(Color value);
        float get_intensity();
        // The engine keeps it within 0..8.
        void set_intensity(float value);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::Light)
