// The lit spheres scene's layout as data: the fixture writer makes its objects from it, and
// in-process tests build the same scene from it.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector3f.h"

struct LitSpheresLight
{
    const char* name;
    int32_t type;
    Vector3f position;
    // Directional and spot lights shine from the position towards it.
    Vector3f target;
    ColorRGBAf color;
    float intensity;
    float range;
    float spotAngle;
    int32_t renderMode;
};

struct LitSpheresLayout
{
    Vector3f cameraPosition;
    Vector3f cameraTarget;
    // Sphere 0 is the nearest to the camera.
    std::vector<Vector3f> spheres;
    std::vector<LitSpheresLight> lights;
    ColorRGBAf sphereColor;
    int32_t pixelLightCount;
    uint32_t sphereSegments;
    uint32_t sphereRings;
};

const LitSpheresLayout& GetLitSpheresLayout();

