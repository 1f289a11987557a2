// GradientNEW: a colour gradient of up to 8 colour and 8 alpha keys, and its fixed-point lookup table.
#pragma once

#include <cstdint>

#include "Runtime/Core/Color/ColorRGBA32.h"

// The fixed-point lookup form of a gradient: the colours at the merged colour and alpha key times
// (ascending, duplicates removed), and for i >= 1 the reciprocal 2^24 / (times[i] - times[i-1]) + 1.
struct OptimizedGradient
{
    static constexpr int kMaxTimes = 16;
    uint32_t colors[kMaxTimes];
    uint32_t times[kMaxTimes];
    uint32_t reciprocals[kMaxTimes];
    uint32_t count;
};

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

    // Fills the lookup form. Counts above kMaxKeys are not trusted.
    static void BuildOptimized(const GradientNEW& gradient, OptimizedGradient& out);

    // Serialized as "key0".."key7" (one "rgba" word each), "ctime0".."ctime7", "atime0".."atime7",
    // "m_NumColorKeys", "m_NumAlphaKeys", then padding to 68 bytes. Counts read from data are
    // repaired by ValidateKeysAfterRead.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kKeyNames[kMaxKeys] = { "key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7" };
        static const char* const kColorTimeNames[kMaxKeys] = { "ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6", "ctime7" };
        static const char* const kAlphaTimeNames[kMaxKeys] = { "atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6", "atime7" };
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_Keys[i], kKeyNames[i]);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i]);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i]);
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys");
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys");
        transfer.Align();
        if (transfer.IsReading())
            ValidateKeysAfterRead();
    }
    static const char* GetTypeString() { return "GradientNEW"; }
};

static_assert(sizeof(GradientNEW) == 66, "GradientNEW holds 66 bytes of key data and nothing else");
