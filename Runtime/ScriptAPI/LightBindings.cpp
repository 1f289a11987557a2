// Lights reached from script.
#include "Runtime/ScriptAPI/LightBindings.h"

#include "Runtime/Lighting/Light.h"
#include "Runtime/ScriptAPI/InternalCallSupport.h"

namespace
{
    ::Light& NativeLight(OrvixEngine::Light* self) { return *ScriptingObjectToNative<::Light>(self); }
}

namespace LightBindings
{
    // Resolves the script light to its native object on each call, then reads or writes one
    // property. Colours are copied component by component, in r, g, b, a order, so the two colour
    // types need not share a memory layout.
    void GetColor(OrvixEngine::Light* self, OrvixEngine::Color& value)
    {
        const ColorRGBAf& color = NativeLight(self).GetColor();
        value = OrvixEngine::Color::Make(color.r, color.g, color.b, color.a);
    }

    void SetColor(OrvixEngine::Light* self, OrvixEngine::Color& value)
    {
        NativeLight(self).SetColor(ColorRGBAf(value.r, value.g, value.b, value.a));
    }

    float GetIntensity(OrvixEngine::Light* self) { return NativeLight(self).GetIntensity(); }
    void SetIntensity(OrvixEngine::Light* self, float value) { NativeLight(self).SetIntensity(value); }
}
