// Light's script members.
#include "Scripts/Engine/Light.h"

#include "Scripts/Engine/InternalCallTables.h"

namespace OrvixEngine
{
    // Forwards a light's colour and intensity to the engine's internal calls: the colour getter
    // passes a zeroed local for the call to fill and then returns it, while intensity travels
    // directly as a float.
    Color Light::get_color()
    {
        Color value{};
        CallInternal<InternalCalls::Light_INTERNAL_get_color>(this, value);
        return value;
    }

    void Light::set_color(Color value)
    {
        Color copy = value;
        CallInternal<InternalCalls::Light_INTERNAL_set_color>(this, copy);
    }

    float Light::get_intensity() { return CallInternal<InternalCalls::Light_get_intensity>(this); }
    void Light::set_intensity(float value) { CallInternal<InternalCalls::Light_set_intensity>(this, value); }
}

TARMIC_DEFINE_TABLE(OrvixEngine::Light)
