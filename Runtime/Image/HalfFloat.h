// IEEE half-precision conversion for the float pixel path: exact widening and float-to-half rounding
// to nearest with ties away from zero, from two tables built once.
#pragma once

#include <cstdint>

uint16_t FloatToHalfRounded(float value);
float HalfToFloat(uint16_t half);
