// A scene light as the realtime GI kit's input light: kit type, position and direction, linear
// colour times intensity and bounce, range and the two spot angles, with the shared falloff table.
#pragma once

#include "Platform/GIKit/GIKit.h"

class Light;

// False for area lights and lights without bounce: the kit never sees them.
bool ConvertGILight(const Light& light, const Enlighten::DefaultLightMethodSelector* selector, Enlighten::InputLight& out);
