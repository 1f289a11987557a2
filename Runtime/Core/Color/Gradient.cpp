// GradientNEW defaults, read fix-up and the fixed-point lookup form.
#include "Runtime/Core/Color/Gradient.h"

#include "Runtime/Core/Logging/LogAssert.h"

GradientNEW::GradientNEW()
    : m_ColorTimes()
    , m_AlphaTimes()
    , m_NumColorKeys(2)
    , m_NumAlphaKeys(2)
{
    m_Keys[0] = ColorRGBA32::FromUInt32(0xFFFFFFFF);
    m_Keys[1] = ColorRGBA32::FromUInt32(0xFFFFFFFF);
    // The initialiser list zeroes all times, so key 0 already stands at time 0 and only the end
    // key needs setting.
    m_ColorTimes[1] = kTimeOne;
    m_AlphaTimes[1] = kTimeOne;
}

void GradientNEW::ValidateKeysAfterRead()
{
    if (m_NumColorKeys > kMaxKeys)
    {
        ErrorString(Format("Gradient has %d color keys, more than the %d supported; the rest are ignored", m_NumColorKeys, kMaxKeys));
        m_NumColorKeys = kMaxKeys;
    }
    if (m_NumAlphaKeys > kMaxKeys)
    {
        ErrorString(Format("Gradient has %d alpha keys, more than the %d supported; the rest are ignored", m_NumAlphaKeys, kMaxKeys));
        m_NumAlphaKeys = kMaxKeys;
    }
    // This also covers a count of 0: the key array has a fixed size, so m_Keys[0] can be read
    // whatever the count says.
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        // Only r, g and b are copied, because m_Keys[1].a belongs to alpha key 1, which has its
        // own count and times.
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = kTimeOne;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = kTimeOne;
    }
}

namespace
{
    // Segment k of `times` that holds t (clamped into the key range), and the position l = 0..256 in it.
    void FindSegment(const uint16_t* times, int count, uint32_t t, int& outSegment, uint32_t& outPosition)
    {
        // Needs at least two keys, which the callers check, since a segment runs from times[k] to
        // times[k + 1].
        const uint32_t first = times[0];
        const uint32_t last = times[count - 1];
        if (t > last)
            t = last;
        if (t < first)
            t = first;

        int k = count - 2;
        for (int i = 0; i < count - 1; ++i)
        {
            // A time exactly on an inner key falls in the segment ending there: with times 0,
            // 32768, 65535, t = 32768 gives segment 0 and position 256, which yields the key's own
            // colour.
            if (t <= times[i + 1])
            {
                k = i;
                break;
            }
        }
        outSegment = k;

        // Keys out of order would otherwise give t below the segment start and a wrapped position.
        const uint32_t start = times[k];
        if (t <= start)
        {
            outPosition = 0;
            return;
        }
        uint32_t span = times[k + 1] > start ? times[k + 1] - start : 0;
        if (span == 0)
            span = 1;
        // The offset is at most 65535, so the product still fits in 32 bits. With a span of 65535,
        // t = 16384 gives 16384 / 256 = 64, a quarter of the way.
        const uint32_t position = (((t - start) * 65536u) / span) / 256u;
        outPosition = position > 256 ? 256 : position;
    }

    // c0 + floor((c1 - c0) * l / 256): rounds towards minus infinity when the channel falls.
    inline uint32_t Interpolate(uint8_t c0, uint8_t c1, uint32_t l)
    {
        // The product is signed, as a channel may fall: from 255 to 0 at l = 128 it is -32640,
        // shifted to -128, giving 127.
        const int delta = (static_cast<int>(c1) - static_cast<int>(c0)) * static_cast<int>(l);
        return static_cast<uint32_t>(static_cast<int>(c0) + (delta >> 8));
    }

    // Bounds the key loops and the merged time array for a gradient that has not been through
    // ValidateKeysAfterRead.
    inline int ClampedCount(uint8_t count)
    {
        return count > GradientNEW::kMaxKeys ? GradientNEW::kMaxKeys : count;
    }
}

void GradientNEW::BuildOptimized(const GradientNEW& gradient, OptimizedGradient& out)
{
    const int numColorKeys = ClampedCount(gradient.m_NumColorKeys);
    const int numAlphaKeys = ClampedCount(gradient.m_NumAlphaKeys);

    uint32_t times[2 * kMaxKeys];
    int count = 0;
    for (int i = 0; i < numColorKeys; ++i)
        times[count++] = gradient.m_ColorTimes[i];
    for (int i = 0; i < numAlphaKeys; ++i)
        times[count++] = gradient.m_AlphaTimes[i];

    for (int i = 0; i < count; ++i)
    {
        for (int j = i + 1; j < count;)
        {
            // The last time fills the gap and j stays put, so the moved value is compared too.
            // This breaks the order, which is why sorting comes second.
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    }
    for (int i = 0; i < count; ++i)
    {
        for (int j = i + 1; j < count; ++j)
        {
            if (times[j] < times[i])
            {
                const uint32_t swap = times[i];
                times[i] = times[j];
                times[j] = swap;
            }
        }
    }

    for (int i = 0; i < count; ++i)
    {
        // Both tracks are sampled at every merged time, so a time that only a colour key has still
        // gets an interpolated alpha, and the other way round.
        const uint32_t t = times[i];
        uint32_t r = 255, g = 255, b = 255, a = 255;
        if (numColorKeys >= 2)
        {
            int k;
            uint32_t l;
            FindSegment(gradient.m_ColorTimes, numColorKeys, t, k, l);
            const ColorRGBA32& c0 = gradient.m_Keys[k];
            const ColorRGBA32& c1 = gradient.m_Keys[k + 1];
            r = Interpolate(c0.r, c1.r, l);
            g = Interpolate(c0.g, c1.g, l);
            b = Interpolate(c0.b, c1.b, l);
            // Alpha from the colour keys stands only when there are fewer than two alpha keys;
            // otherwise the block below replaces it.
            a = Interpolate(c0.a, c1.a, l);
        }
        if (numAlphaKeys >= 2)
        {
            int k;
            uint32_t l;
            FindSegment(gradient.m_AlphaTimes, numAlphaKeys, t, k, l);
            a = Interpolate(gradient.m_Keys[k].a, gradient.m_Keys[k + 1].a, l);
        }
        // Same word layout as ColorRGBA32::AsUInt32, with red in the lowest byte.
        out.colors[i] = (a << 24) | (b << 16) | (g << 8) | r;
        out.times[i] = t;
    }

    out.count = static_cast<uint32_t>(count);
    // Starts at 1 because the first time has no predecessor; reciprocals[0] is not written.
    for (int i = 1; i < count; ++i)
    {
        uint32_t step = times[i] - times[i - 1];
        if (step == 0)
            step = 1;
        // The added 1 makes up for the truncated division, so step * reciprocal reaches at least
        // 2^24: for 65535 it is 256 + 1 = 257, and the product is 16842495.
        out.reciprocals[i] = (1u << 24) / step + 1;
    }
}
