// What lighting asks of the quality settings above it; the player installs the answers. Without
// them lighting sees the values of a fresh project's default quality level. A table because the
// quality settings live in the player library, which links lighting, and change at run time.
#pragma once

#include <cstdint>

struct LightingSettingsHooks
{
    int32_t (*getPixelLightCount)() = nullptr;
    int32_t (*getShadows)() = nullptr;
    int32_t (*getShadowResolution)() = nullptr;
};

void SetLightingSettingsHooks(const LightingSettingsHooks& hooks);
const LightingSettingsHooks& GetLightingSettingsHooks();
// The quality level's pixelLightCount (4 without hooks) and shadows setting (0 without).
int32_t GetQualityPixelLightCount();
int32_t GetQualityShadows();
