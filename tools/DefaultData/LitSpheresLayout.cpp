// The lit spheres scene's layout.
#include "tools/DefaultData/LitSpheresLayout.h"

#include "Runtime/Lighting/Light.h"

const LitSpheresLayout& GetLitSpheresLayout()
{
    static const LitSpheresLayout s_Layout = {
        Vector3f(0.0f, 1.3f, -5.6f),
        Vector3f(0.0f, -0.1f, -0.4f),
        { Vector3f(0.0f, 0.0f, -2.0f), Vector3f(-1.6f, 0.0f, 0.4f), Vector3f(1.6f, 0.0f, 0.4f), Vector3f(-3.1f, 0.0f, 1.2f), Vector3f(3.1f, 0.0f, 1.2f) },
        {
            { "Sun", kLightDirectional, Vector3f(0.0f, 5.0f, -3.0f), Vector3f(2.0f, 0.0f, 1.0f), ColorRGBAf(1.0f, 0.95f, 0.85f, 1.0f), 0.5f, 10.0f, 30.0f,
                kLightRenderAuto },
            { "Spot", kLightSpot, Vector3f(-0.8f, 2.4f, -3.2f), Vector3f(0.0f, 0.0f, -2.0f), ColorRGBAf(0.3f, 0.5f, 1.0f, 1.0f), 2.2f, 5.0f, 36.0f,
                kLightRenderImportant },
            { "Red Point", kLightPoint, Vector3f(1.0f, 0.4f, -2.9f), Vector3f(0.0f, 0.0f, 0.0f), ColorRGBAf(1.0f, 0.25f, 0.15f, 1.0f), 2.5f, 1.8f, 30.0f,
                kLightRenderAuto },
            { "Green Point", kLightPoint, Vector3f(0.0f, 3.0f, 2.5f), Vector3f(0.0f, 0.0f, 0.0f), ColorRGBAf(0.3f, 1.0f, 0.4f, 1.0f), 1.4f, 9.0f, 30.0f,
                kLightRenderNotImportant },
        },
        ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f),
        2,
        24,
        16,
    };
    return s_Layout;
}
