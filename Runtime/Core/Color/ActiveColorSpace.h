// The project's active colour space, and the sRGB conversions of colour values that follow it.
#pragma once

#include <cstdint>

// Start-up installs a query over the player settings and the device's sRGB support (settings'
// colour space where the device can do sRGB, else 0). Without one the answer is -1.
typedef int32_t (*ActiveColorSpaceQuery)();
void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query);
// 0 gamma, 1 linear, -1 without player settings.
int32_t GetActiveColorSpace();

// One colour component between sRGB and linear encodings.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
