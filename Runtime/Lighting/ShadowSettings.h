// The quality level's shadow values, as lighting reads them. The player installs a source; without
// one shadows see a fresh project's defaults with shadows off.
#pragma once

#include <cstdint>

struct ShadowQuality
{
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    // 0 close fit, 1 stable fit.
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 2.0f;
    float shadowCascade2Split = 0.33333334f;
    float shadowCascade4Split[3] = { 0.06666667f, 0.2f, 0.46666667f };
};

typedef void (*ShadowQualitySource)(ShadowQuality& out);
void SetShadowQualitySource(ShadowQualitySource source);
// The source's answer, else the defaults with `shadows` from the current quality level.
ShadowQuality GetShadowQuality();
