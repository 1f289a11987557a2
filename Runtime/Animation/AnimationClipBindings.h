// How the curves of each clip reach the animator's values, and the moves of sampled curve values
// into a value array. These are the clip memories' side of the controller bindings; the bound curves
// of the director's own clip playback are another record.
#pragma once

#include <cstdint>

struct AnimationEvaluationConstant;
class AnimationClip;

namespace kinetra
{
    struct ClipMuscleConstant;
    struct ClipOutput;
    struct ValueArray;
    struct ValueArrayMask;

    // Per value of the animator's value array, by type, the first curve of the clip that animates
    // it, or -1. A null array animates none of that type.
    struct ClipValueBinding
    {
        const int32_t* m_PositionCurves = nullptr;
        const int32_t* m_RotationCurves = nullptr;
        const int32_t* m_ScaleCurves = nullptr;
        const int32_t* m_FloatCurves = nullptr;
        const int32_t* m_IntCurves = nullptr;
        // Curves of the clip the binding reaches; 0 when it carries no count.
        uint32_t m_CurveCount = 0;
    };

    // Integer values are animated through a table: entry stride × the curve's value.
    struct ClipIntegerTable
    {
        const int32_t* m_Entries = nullptr;
        uint32_t m_Count = 0;
        uint32_t m_Stride = 1;
    };

    // Positions, rotations, scales, floats and ints of values from the clip's curves where the clip
    // animates them (flag set), else from defaults (flag = defaultFlag). A curve index past the
    // output, or an integer curve whose value is negative, not finite or past the table, counts as
    // not animated and leaves the flag clear. Bools are not touched.
    void ValuesFromClipOutput(const ValueArray& defaults, const ClipOutput& clipOutput, const ClipValueBinding& binding, const ClipIntegerTable& integers, ValueArray& values, ValueArrayMask& mask, uint8_t defaultFlag);

    // For every position, rotation, scale and float value whose mask flag is set and that the clip
    // animates: the clip's value at its start into start and at its stop into stop (either may be
    // null). Curves past the clip's value deltas leave the value alone.
    void ValueDeltasFromClip(const ClipMuscleConstant& clip, const ClipValueBinding& binding, const ValueArrayMask& mask, ValueArray* start, ValueArray* stop);
}

struct AnimationClipBinding
{
    const AnimationClip* m_Clip = nullptr;
    kinetra::ClipValueBinding m_Values;
};

// What AllocateMemory hands every playable of the animator's graph.
struct AnimationPlayableBindings
{
    const AnimationEvaluationConstant* m_Constant = nullptr;
    const AnimationClipBinding* m_Clips = nullptr;
    uint32_t m_ClipCount = 0;
    kinetra::ClipIntegerTable m_Integers;
};

// The entry of the clip; null when the bindings do not name it.
const AnimationClipBinding* FindClipBinding(const AnimationPlayableBindings& bindings, const AnimationClip* clip);
