// "Soft.psd", the built-in spot-light cookie: a square image whose value falls off from 1 at the
// centre to 0 at the inscribed circle, computed rather than stored.
#pragma once

#include <cstdint>

class Texture2D;

enum : int32_t
{
    kSoftFalloffSize = 64,
};

// The falloff at a point of the unit square (0..1 on both axes).
float SoftFalloffValue(float u, float v);
// Makes the texture's image the falloff (alpha and grey, clamped, bilinear); false when it cannot.
bool MakeSoftFalloffTexture(Texture2D& texture);
