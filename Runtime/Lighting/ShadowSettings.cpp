#include "Runtime/Lighting/ShadowSettings.h"

#include "Runtime/Lighting/LightingSettingsHooks.h"

namespace
{
    ShadowQualitySource s_Source = nullptr;
}

void SetShadowQualitySource(ShadowQualitySource source)
{
    s_Source = source;
}

ShadowQuality GetShadowQuality()
{
    ShadowQuality quality;
    quality.shadows = GetQualityShadows();
    if (s_Source != nullptr)
        s_Source(quality);
    return quality;
}
