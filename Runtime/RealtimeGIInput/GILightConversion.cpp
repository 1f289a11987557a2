// The conversion of scene lights for the realtime GI kit.
#include "Runtime/RealtimeGIInput/GILightConversion.h"

#include <cmath>

#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Lighting/Light.h"

// Converts a scene light in a single pass. A rejected light returns before the output is reset, so
// the record then keeps its earlier contents and the caller has to test the result. An accepted
// one starts from a fresh record, so nothing from a previous light survives.
bool ConvertGILight(const Light& light, const Enlighten::DefaultLightMethodSelector* selector, Enlighten::InputLight& out)
{
    const int32_t type = light.GetType();
    if (type == kLightArea || light.GetBounceIntensity() == 0.0f)
        return false;
    out = Enlighten::InputLight();
    // Any type that is neither spot nor point becomes directional here.
    out.type = type == kLightSpot ? Enlighten::kSpotLight : type == kLightPoint ? Enlighten::kPointLight : Enlighten::kDirectionalLight;
    out.flag = 1;
    const Vector3f p = light.GetWorldPosition();
    out.position[0] = p.x;
    out.position[1] = p.y;
    out.position[2] = p.z;
    out.position[3] = 1.0f;
    const Vector3f d = type == kLightPoint ? Vector3f(0.0f, 0.0f, 0.0f) : light.GetWorldDirection();
    out.direction[0] = d.x;
    out.direction[1] = d.y;
    out.direction[2] = d.z;
    out.direction[3] = 0.0f;
    const float k = light.GetIntensity() * light.GetBounceIntensity();
    const ColorRGBAf& c = light.GetColor();
    // Intensity and bounce are multiplied in before the conversion, so they are converted along
    // with the colour; alpha is scaled but not converted.
    out.colour[0] = GammaToLinearSpace(c.r * k);
    out.colour[1] = GammaToLinearSpace(c.g * k);
    out.colour[2] = GammaToLinearSpace(c.b * k);
    out.colour[3] = c.a * k;
    out.zero = 0.0f;
    out.range = light.GetRange();
    if (type == kLightSpot)
    {
        const float angle = light.GetSpotAngle() * 3.14159265358979f / 180.0f;
        out.spotAngle = angle;
        // The tangent of the half angle is scaled, not the angle: for a 90 degree spot tan 45 is
        // 1, atan(0.71875) is about 35.7 degrees, and the inner cone is about 71.4 degrees, stored
        // in radians.
        out.innerSpotAngle = 2.0f * std::atan(0.71875f * std::tan(0.5f * angle));
    }
    else
    {
        out.spotAngle = 0.0f;
        out.innerSpotAngle = 0.0f;
    }
    out.selector = selector;
    return true;
}
