// Compression and decompression of rotation curves over the packed bit vectors.
#include "Runtime/Vertex/CompressedAnimationCurve.h"

#include <cstdint>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    template<class T>
    using TempArray = std::vector<T, LabelAllocator<T, kMemTempAlloc>>;

    const int32_t kSlopeBits = 6;

    void PutQuaternion(float* out, const Quaternionf& q)
    {
        out[0] = q.x;
        out[1] = q.y;
        out[2] = q.z;
        out[3] = q.w;
    }

    Quaternionf GetQuaternion(const float* in)
    {
        return Quaternionf(in[0], in[1], in[2], in[3]);
    }
}

// Stores times as whole hundredths of a second, each as the difference from the one before.
// Fractions are cut off, so 1.239 is kept as 123.
void CompressedAnimationCurve::PackTimes(const float* times, uint32_t count)
{
    // Starting from 0 means only negative times shift the curve: -0.5, 0 and 1 become 0, 50 and
    // 150 hundredths, while a curve starting at 0.5 still starts at 50. The shift keeps the values
    // fit for an unsigned type.
    float earliest = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        if (times[i] < earliest)
            earliest = times[i];
    TempArray<uint32_t> deltas(count);
    uint32_t previous = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float hundredths = (times[i] - earliest) * 100.0f;
        // Times past the 32-bit range of hundredths keep the largest; a NaN time is stored as 0.
        const uint32_t c = hundredths >= 4294967296.0f ? 0xFFFFFFFFu : (hundredths > 0.0f ? static_cast<uint32_t>(hundredths) : 0u);
        // Times 0, 0.5 and 1.25 give 0, 50 and 125, stored as 0, 50 and 75. If a time is below the
        // one before it, the unsigned difference wraps, and the running sum in UnpackTimes wraps
        // back to the right value.
        deltas[i] = c - previous;
        previous = c;
    }
    m_Times.Pack(deltas.data(), count);
}

// The caller provides room for as many floats as m_Times holds items.
void CompressedAnimationCurve::UnpackTimes(float* times) const
{
    const uint32_t count = m_Times.GetItemCount();
    TempArray<uint32_t> deltas(count);
    m_Times.Unpack(deltas.data());
    uint32_t sum = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        sum += deltas[i];
        // The product is made in double because a float cannot hold every large 32-bit sum; it is
        // rounded to float once, at the end.
        times[i] = static_cast<float>(static_cast<double>(sum) * 0.01);
    }
}

void CompressedAnimationCurve::CompressQuaternionCurve(const AnimationCurveQuat& curve, const std::string& path)
{
    const AnimationCurveQuat::KeyframeContainer& keys = curve.GetKeys();
    const uint32_t n = static_cast<uint32_t>(keys.size());

    TempArray<float> times(n);
    for (uint32_t i = 0; i < n; ++i)
        times[i] = keys[i].time;
    PackTimes(times.data(), n);

    TempArray<float> values(size_t(n) * 4);
    for (uint32_t i = 0; i < n; ++i)
        PutQuaternion(&values[size_t(i) * 4], keys[i].value);
    m_Values.Pack(values.data(), n);

    // All in-slopes come first and all out-slopes after them: with 3 keys, floats 0 to 11 and 12
    // to 23. When both sets match, the second half can simply be left off.
    TempArray<float> slopes(size_t(n) * 8);
    bool sameSlopes = true;
    for (uint32_t i = 0; i < n; ++i)
    {
        PutQuaternion(&slopes[size_t(i) * 4], keys[i].inSlope);
        PutQuaternion(&slopes[size_t(n + i) * 4], keys[i].outSlope);
        // The comparison is exact. One differing component in one key, or a NaN, makes the whole
        // curve store both sets.
        for (int k = 0; k < 4; ++k)
            sameSlopes = sameSlopes && slopes[size_t(i) * 4 + k] == slopes[size_t(n + i) * 4 + k];
    }
    // For 3 keys this is 12 or 24 floats; the count itself later tells the reader whether
    // out-slopes were stored.
    const uint32_t slopeCount = sameSlopes ? n * 4 : n * 8;
    m_Slopes.Pack(slopes.data(), 1, sizeof(float), slopeCount, kSlopeBits, false);

    m_PreInfinity = curve.GetPreInfinity();
    m_PostInfinity = curve.GetPostInfinity();
    m_Path = path;
}

// Returns false when the stored counts do not belong together. The curve then has no keys, but its
// infinity modes and the path are still set.
bool CompressedAnimationCurve::DecompressQuaternionCurve(AnimationCurveQuat& curve, std::string& path) const
{
    const uint32_t n = m_Times.GetItemCount();
    const uint64_t slopeItems = m_Slopes.GetItemCount();
    // Only the slopes the keys use are unpacked: 8 a key when exactly that many are stored, else 4.
    const uint64_t usedSlopes = slopeItems == uint64_t(n) * 8 ? slopeItems : uint64_t(n) * 4;
    // The products are 64-bit so that a large key count cannot overflow them, and the upper limit
    // is there because Unpack is given the count as an int32_t. With 3 keys, 24 stored slopes are
    // all used, 12 or 20 give 12 used, and 11 are refused.
    const bool fits = m_Values.GetItemCount() == n && slopeItems >= uint64_t(n) * 4 && usedSlopes <= uint64_t(INT32_MAX);
    if (!fits)
    {
        ErrorString(Format("Compressed rotation curve \"%s\": %u keys need as many quaternions and %llu slopes, %u and %llu are "
            "stored; the curve is left without keys", m_Path.c_str(), n, static_cast<unsigned long long>(uint64_t(n) * 4),
            m_Values.GetItemCount(), static_cast<unsigned long long>(slopeItems)));
        curve.Assign(nullptr, nullptr);
    }
    else
    {
        TempArray<float> times(n);
        UnpackTimes(times.data());
        TempArray<float> values(size_t(n) * 4);
        m_Values.Unpack(values.data());
        TempArray<float> slopes(static_cast<size_t>(usedSlopes));
        m_Slopes.Unpack(slopes.data(), 1, sizeof(float), 0, static_cast<int32_t>(usedSlopes));
        const bool bothSlopes = usedSlopes == uint64_t(n) * 8 && n > 0;

        TempArray<AnimationCurveQuat::Keyframe> keys(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            AnimationCurveQuat::Keyframe& key = keys[i];
            key.time = times[i];
            key.value = GetQuaternion(&values[size_t(i) * 4]);
            key.inSlope = GetQuaternion(&slopes[size_t(i) * 4]);
            // The out-slope of key 1 of 3 starts at float (3 + 1) * 4 = 16. When only one set was
            // stored, the in-slope serves for both.
            key.outSlope = bothSlopes ? GetQuaternion(&slopes[size_t(n + i) * 4]) : key.inSlope;
        }
        curve.Assign(keys.data(), keys.data() + n);
    }
    curve.SetPreInfinity(m_PreInfinity);
    curve.SetPostInfinity(m_PostInfinity);
    // Runs after the keys and infinity modes have been replaced, so that nothing cached from the
    // curve's earlier contents is used.
    curve.InvalidateCache();
    path = m_Path;
    return fits;
}

// One body serves reading, writing and type description, so the field order and names here define
// the serialized form; changing them affects data already stored.
template<class TransferFunction>
void CompressedAnimationCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    transfer.Transfer(m_Times, "m_Times");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Slopes, "m_Slopes");
    transfer.Transfer(m_PreInfinity, "m_PreInfinity");
    transfer.Transfer(m_PostInfinity, "m_PostInfinity");
}

// The template's body is in this source file, so each transfer type used elsewhere needs its
// instantiation here, or linking fails.
template void CompressedAnimationCurve::Transfer(BinaryWriteTransfer&);
template void CompressedAnimationCurve::Transfer(BinaryReadTransfer&);
template void CompressedAnimationCurve::Transfer(SwappedBinaryReadTransfer&);
template void CompressedAnimationCurve::Transfer(ConvertingReadTransfer&);
template void CompressedAnimationCurve::Transfer(TypeTreeTransfer&);
template void CompressedAnimationCurve::Transfer(RemapPPtrsTransfer&);
