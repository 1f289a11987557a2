// Packing and unpacking a quaternion curve's times, values and slopes.
#include "Runtime/Meshes/Vertex/CompressedAnimationCurve.h"

#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
    // Packs a quaternion curve into three bit vectors and rebuilds it. Compression writes key
    // times as differences of whole hundredths of a second, values as quaternions, and slopes as
    // one flat float array with every in slope first and the out slopes after them only when they
    // differ. Decompression compares the three item counts before it unpacks, and reads the slope
    // layout back from the count alone, so both directions must agree on that order. Times lose
    // what lies below a hundredth.
    const int32_t kSlopeBitSize = 6;
    // Floats per quaternion, and so the stride of the flat value and slope arrays.
    const uint32_t kQuaternionFloats = 4;

    void SetComponents(Quaternionf& q, const float* f)
    {
        q = Quaternionf(f[0], f[1], f[2], f[3]);
    }
}

// Times 0.5 and 1.25 become 50 and 125, stored as 50 and 75. With keys at -0.5 and 0.25 the start
// is -0.5, so they store 0 and 75 and come back as 0 and 0.75.
void CompressedAnimationCurve::PackTimes(const AnimationCurveQuat& curve)
{
    const int n = curve.GetKeyCount();
    // Starting from 0 means only negative times shift the curve: one whose first key is at 2
    // seconds keeps that delay.
    float start = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        if (curve.GetKey(i).time < start)
            start = curve.GetKey(i).time;
    }
    std::vector<uint32_t> deltas(static_cast<size_t>(n));
    uint32_t previous = 0;
    for (int i = 0; i < n; ++i)
    {
        const float hundredths = (curve.GetKey(i).time - start) * 100.0f;
        // Keys past the 32-bit range of hundredths (or not a number) pack as the last representable time.
        uint32_t c = 0;
        // 4294967040 is 0xFFFFFF00, the largest float below 2^32, so the cast further down stays
        // in range.
        if (hundredths >= 4294967040.0f)
            c = 0xFFFFFF00u;
        else if (hundredths > 0.0f)
            c = static_cast<uint32_t>(hundredths);
        // Unsigned subtraction wraps when a key is earlier than the one before it; the wrapping
        // sum in UnpackTimes undoes that exactly.
        deltas[static_cast<size_t>(i)] = c - previous;
        previous = c;
    }
    m_Times.Pack(deltas.data(), static_cast<uint32_t>(n));
}

void CompressedAnimationCurve::UnpackTimes(AnimationCurveQuat::KeyframeContainer& keys) const
{
    const uint32_t n = m_Times.GetItemCount();
    std::vector<uint32_t> deltas(n);
    if (n != 0)
        m_Times.Unpack(deltas.data());
    keys.resize(n);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        sum += deltas[i];
        // The product is taken in double, as a float holds whole numbers exactly only up to 2^24.
        keys[i].time = static_cast<float>(static_cast<double>(sum) * 0.01);
    }
}

void CompressedAnimationCurve::CompressQuaternionCurve(const AnimationCurveQuat& curve, const std::string& path)
{
    const uint32_t n = static_cast<uint32_t>(curve.GetKeyCount());
    PackTimes(curve);

    std::vector<float> values(static_cast<size_t>(n) * kQuaternionFloats);
    std::vector<float> slopes(static_cast<size_t>(n) * kQuaternionFloats * 2);
    bool slopesEqual = true;
    for (uint32_t i = 0; i < n; ++i)
    {
        const AnimationCurveQuat::Keyframe& key = curve.GetKey(static_cast<int>(i));
        const float* value = key.value.GetPtr();
        const float* in = key.inSlope.GetPtr();
        const float* out = key.outSlope.GetPtr();
        for (uint32_t c = 0; c < kQuaternionFloats; ++c)
        {
            values[i * kQuaternionFloats + c] = value[c];
            slopes[i * kQuaternionFloats + c] = in[c];
            // Out slopes start n quaternions in, so equal slopes can be stored by packing just the
            // first half.
            slopes[(n + i) * kQuaternionFloats + c] = out[c];
            if (in[c] != out[c])
                slopesEqual = false;
        }
    }
    m_Values.Pack(values.data(), n);
    // Three keys give 12 floats when each in slope equals its out slope, otherwise 24.
    const uint32_t slopeCount = (slopesEqual ? 1 : 2) * n * kQuaternionFloats;
    m_Slopes.Pack(slopes.data(), 1, sizeof(float), slopeCount, kSlopeBitSize, false);
    m_PreInfinity = curve.GetPreInfinity();
    m_PostInfinity = curve.GetPostInfinity();
    m_Path = path;
}

bool CompressedAnimationCurve::DecompressQuaternionCurve(AnimationCurveQuat& curve, std::string& path) const
{
    AnimationCurveQuat::KeyframeContainer keys;
    const uint32_t n = m_Times.GetItemCount();
    // 64 bits, so a large stored key count cannot wrap the product and pass the check below.
    const uint64_t quaternionFloats = static_cast<uint64_t>(n) * kQuaternionFloats;
    path = m_Path;
    curve.SetPreInfinity(m_PreInfinity);
    curve.SetPostInfinity(m_PostInfinity);
    if (m_Values.GetItemCount() != n || m_Slopes.GetItemCount() < quaternionFloats)
    {
        ErrorString(Format("Compressed rotation curve '%s' has %u key times, %u values and %u slopes; it is read without keys",
            m_Path.c_str(), n, m_Values.GetItemCount(), m_Slopes.GetItemCount()));
        curve.Assign(nullptr, nullptr);
        curve.InvalidateCache();
        return false;
    }
    UnpackTimes(keys);
    std::vector<float> values(static_cast<size_t>(quaternionFloats));
    // Slopes past the out slopes are never used (and with 0 bits a count costs no stored bytes).
    const bool separateOut = m_Slopes.GetItemCount() == 2 * quaternionFloats;
    std::vector<float> slopes(static_cast<size_t>(separateOut ? 2 * quaternionFloats : quaternionFloats));
    if (n != 0)
    {
        m_Values.Unpack(values.data());
        m_Slopes.Unpack(slopes.data(), 1, sizeof(float), 0, static_cast<int32_t>(slopes.size()));
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        SetComponents(keys[i].value, &values[static_cast<size_t>(i) * kQuaternionFloats]);
        SetComponents(keys[i].inSlope, &slopes[static_cast<size_t>(i) * kQuaternionFloats]);
        // Without a separate half, the out slope reads the same floats as the in slope.
        SetComponents(keys[i].outSlope, &slopes[static_cast<size_t>(separateOut ? n + i : i) * kQuaternionFloats]);
    }
    curve.Assign(keys.data(), keys.data() + keys.size());
    curve.InvalidateCache();
    return true;
}
