// The light's internal calls, one row each, in the form of InternalCallTables.h, which joins them
// into the whole table.
#pragma once

#include "Scripts/Engine/Light.h"

#define ORVIX_LIGHT_INTERNAL_CALLS(ROW) \
    ROW(Light_INTERNAL_get_color, Instance, "OrvixEngine.Light", "INTERNAL_get_color", LightBindings::GetColor, void, Light*, Color&) \
    ROW(Light_INTERNAL_set_color, Instance, "OrvixEngine.Light", "INTERNAL_set_color", LightBindings::SetColor, void, Light*, Color&) \
    ROW(Light_get_intensity, Instance, "OrvixEngine.Light", "get_intensity", LightBindings::GetIntensity, float, Light*) \
    ROW(Light_set_intensity, Instance, "OrvixEngine.Light", "set_intensity", LightBindings::SetIntensity, void, Light*, float)
