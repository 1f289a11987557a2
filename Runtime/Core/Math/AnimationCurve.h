// AnimationCurve: a keyframed function of time made of cubic Hermite segments, with wrap modes outside
// the keys and a one-segment evaluation cache. Instantiated for float, Vector3f and Quaternionf values.
#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"

// How a curve continues before its first and after its last key.
enum CurveWrapMode
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2,
};

template<class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    // Time 0, zero value and slopes.
    KeyframeTpl();
    // Slopes 0.
    KeyframeTpl(float time, const T& value);

    // Serialized as "time", "value", "inSlope", "outSlope" by every transfer kind.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
    static const char* GetTypeString() { return "Keyframe"; }
};

template<class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef std::vector<Keyframe, LabelAllocator<Keyframe, kMemDynamicArray>> KeyframeContainer;

    // One segment as a cubic in u = time - time-start; it answers every time in [time, timeEnd).
    struct Cache
    {
        int index;
        float time;
        float timeEnd;
        T coeff[4]; // a, b, c, d of ((a u + b) u + c) u + d

        // Index 0 and a start of +infinity, so that no time hits it.
        void Invalidate();
    };

    // No keys, both modes clamp, caches invalid.
    AnimationCurveTpl();

    // Value at time, refreshing the cache; 0 without keys, the key's value with one key.
    T Evaluate(float time);
    // The same without reading or writing the cache.
    T EvaluateWithoutCache(float time) const;

    // Index of the inserted key, or -1 (nothing inserted) when a key has exactly the same time.
    int AddKey(const Keyframe& key);
    // Removes keys [first, last); the range is clipped to the keys.
    void RemoveKeys(int first, int last);
    // Replaces all keys; they are put in ascending time order (stable for equal times).
    void Assign(const Keyframe* begin, const Keyframe* end);
    // Times multiplied and slopes divided by factor, which must be positive and finite.
    void ScaleTime(float factor);

    // time mapped into the key range by the wrap modes.
    float WrapTime(float time) const;
    // The segment [outLhs, outRhs] for time, trying the cached segment's neighbours before a binary search.
    void FindIndexForSampling(const Cache& cache, float time, int& outLhs, int& outRhs) const;
    // Fills cache with segment [lhs, rhs] shifted by timeOffset.
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;
    void InvalidateCache();

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }
    // First and last key time; (0, 0) without keys.
    void GetRange(float& outBegin, float& outEnd) const;

    int GetPreInfinity() const { return m_PreInfinity; }
    int GetPostInfinity() const { return m_PostInfinity; }
    void SetPreInfinity(int mode);
    void SetPostInfinity(int mode);

    // Serialized (class version 2) as "m_Curve" (the keys), "m_PreInfinity" and "m_PostInfinity",
    // each with meta flag 1, by every transfer kind; a field the stored data lacks keeps its value,
    // and after a read the evaluation caches start afresh.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve", 1);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", 1);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", 1);
        if (transfer.IsReading())
            InvalidateCache();
    }
    static const char* GetTypeString() { return "AnimationCurve"; }

private:
    T EvaluateCache(const Cache& cache, float time) const;
    void SetConstantCache(Cache& cache, int index, float timeBegin, float timeEnd, const T& value);

    Cache m_Cache;      // the last in-range or repeated segment
    Cache m_ClampCache; // the clamped region before or after the keys, so it does not evict the segment
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
};

typedef KeyframeTpl<float> Keyframe;
typedef AnimationCurveTpl<float> AnimationCurve;

struct Vector3f;
struct Quaternionf;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;
