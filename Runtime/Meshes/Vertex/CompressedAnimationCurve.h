// A quaternion curve in packed form: key times in delta-coded hundredths of a second, values in 32
// bits each, slopes in 6 bits over their common range. Compressed animation clips store their
// rotation curves this way.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Meshes/Vertex/PackedBitVector.h"

class CompressedAnimationCurve
{
public:
    // Times before 0 are measured from the earliest key, so the packed curve starts at 0.
    void CompressQuaternionCurve(const AnimationCurveQuat& curve, const std::string& path);
    // Rebuilds keys, infinity modes and path. A record whose values or slopes do not cover every key
    // leaves the curve without keys (logged) and returns false.
    bool DecompressQuaternionCurve(AnimationCurveQuat& curve, std::string& path) const;

    const PackedBitVectorInt& GetTimes() const { return m_Times; }
    const PackedBitVectorQuat& GetValues() const { return m_Values; }
    const PackedBitVectorFloat& GetSlopes() const { return m_Slopes; }
    const std::string& GetPath() const { return m_Path; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
    static const char* GetTypeString() { return "CompressedAnimationCurve"; }

private:
    void PackTimes(const AnimationCurveQuat& curve);
    void UnpackTimes(AnimationCurveQuat::KeyframeContainer& keys) const;

    PackedBitVectorInt m_Times;
    PackedBitVectorQuat m_Values;
    PackedBitVectorFloat m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;
    std::string m_Path;
};
