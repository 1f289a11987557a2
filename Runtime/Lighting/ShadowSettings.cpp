/*
 * Supplies the shadow quality values lighting reads: each query starts from the struct's defaults,
 * takes `shadows` from the quality level and lets one installed callback adjust the result.
 */
#include "Runtime/Lighting/ShadowSettings.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/Shadows.h"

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
    // Runs last, so the source can override `shadows` too; fields it leaves alone keep their
    // defaults.
    if (s_Source != nullptr)
        s_Source(quality);
    return quality;
}

bool ScreenSpaceShadowsSupported()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasRenderToTexture || !caps.hasCubeRenderTextures || caps.npotRenderTextures == 0 || !caps.supportsScreenSpaceShadows)
        return false;
    const ShadowQuality quality = GetShadowQuality();
    return quality.shadows != 0 && quality.shadowDistance > 0.0f;
}
