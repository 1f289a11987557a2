// How the curves of each clip reach the animator's values, and the moves of sampled curve values
// into a value array. These are the clip memories' side of the controller bindings; the bound curves
// of the director's own clip playback are another record.
#pragma once

#include <cstdint>

#include "Runtime/AnimationBindings/AnimationSet.h"

struct AnimationEvaluationConstant;
class AnimationClip;

namespace kinetra
{
namespace memory
{
    class Allocator;
}
    struct ValueArrayConstant;
    struct ClipMuscleConstant;
    struct ClipOutput;
    struct ValueArray;
    struct ValueArrayMask;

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
