// Colour names and "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" texts, as rich-text colour tags use them.
#pragma once

#include "Runtime/Core/Color/ColorRGBA32.h"

// outColor is opaque white first, and stays so when the text is not a colour (false).
bool ParseColorString(const char* text, ColorRGBA32& outColor);
