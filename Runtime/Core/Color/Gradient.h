// GradientNEW: a colour gradient of up to 8 colour and 8 alpha keys, and its fixed-point lookup table.
#pragma once

#include <cstdint>

#include "Runtime/Core/Color/ColorRGBA32.h"

// Words 0-15 colours at the merged key times, 16-31 the times, 32-47 fixed-point reciprocals of the
// time steps (from word 33 on), 48 the number of merged times.
const int kGradientTableSize = 49;
const int kGradientTableColors = 0;
const int kGradientTableTimes = 16;
const int kGradientTableReciprocals = 32;
const int kGradientTableCount = 48;

class GradientNEW
{
public:
    static constexpr int kMaxKeys = 8;
    static constexpr uint16_t kTimeOne = 65535;

    // Two opaque white keys at times 0 and 1.
    GradientNEW();

    // Colour keys supply r, g, b; the alpha of alpha key i is m_Keys[i].a. Times run 0..65535 for
    // 0..1, ascending as the writer stored them. Valid counts are 2..kMaxKeys.
    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;

    // Run after every read: counts above kMaxKeys are clamped with a logged error, and fewer than
    // two keys become a constant gradient of the first key.
    void ValidateKeysAfterRead();

    // Fills `table` (kGradientTableSize words). Counts above kMaxKeys are not trusted.
    static void BuildFixedPointTable(const GradientNEW& gradient, uint32_t* table);
};

static_assert(sizeof(GradientNEW) == 66, "GradientNEW holds 66 bytes of key data and nothing else");
