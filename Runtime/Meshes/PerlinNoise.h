// Two-dimensional gradient noise: the z = 0 slice of improved gradient noise over its reference
// permutation, mirrored about both axes. Pure: no state, safe from any thread.
#pragma once

#include <cstdint>

// The 256 entries of the reference permutation, stored twice so that an index up to 511 needs no wrap.
extern const int32_t kPerlinPermutation[512];

// The raw noise value in 32-bit float arithmetic; 0 at every lattice point. The pattern repeats every
// 256 units along each axis. Infinite and NaN inputs give 0; finite inputs too large for the lattice
// index are first reduced modulo 256, which gives the same value.
float PerlinNoise(float x, float y);

// The value scripts see: (PerlinNoise(x, y) + 0.69) / 1.483, roughly within [0, 1].
float PerlinNoiseScriptValue(float x, float y);
