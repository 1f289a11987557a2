// A rotation curve of an animation clip in its compressed stored form: key times as delta-coded
// hundredths of a second, key values as 32-bit packed quaternions and slopes as 6-bit floats over the
// curve's common slope range.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Vertex/PackedBitVector.h"

class CompressedAnimationCurve
{
public:
    // Fills the record from the curve and its path. Key times before 0 are stored from the earliest
    // one, so they come back shifted to start at 0; times closer than 1/100 s collapse together.
    void CompressQuaternionCurve(const AnimationCurveQuat& curve, const std::string& path);
    // Rebuilds the curve's keys, infinity modes and the path. A record whose value or slope vectors do
    // not hold the key count's quaternions and slopes leaves the curve without keys, logged; the path
    // and modes are still set. Returns whether the keys were restored.
    bool DecompressQuaternionCurve(AnimationCurveQuat& curve, std::string& path) const;

    // Serialized as "m_Path", "m_Times", "m_Values", "m_Slopes", "m_PreInfinity", "m_PostInfinity".
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "CompressedAnimationCurve"; }

    const PackedBitVectorInt& GetTimes() const { return m_Times; }
    const PackedBitVectorQuat& GetValues() const { return m_Values; }
    const PackedBitVectorFloat& GetSlopes() const { return m_Slopes; }
    const std::string& GetPath() const { return m_Path; }
    int32_t GetPreInfinity() const { return m_PreInfinity; }
    int32_t GetPostInfinity() const { return m_PostInfinity; }

    // The key times as stored: the first key's hundredths from the earliest time (at most 0), then
    // each key's hundredths minus the previous key's.
    void PackTimes(const float* times, uint32_t count);
    // Sums the stored deltas into count = GetTimes().GetItemCount() times.
    void UnpackTimes(float* times) const;

private:
    PackedBitVectorInt m_Times;
    PackedBitVectorQuat m_Values;
    PackedBitVectorFloat m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;
    std::string m_Path;
};
