// How the curves of each clip reach the animator's values, and the moves of sampled curve values
// into a value array. These are the clip memories' side of the controller bindings; the bound curves
// of the director's own clip playback are another record.
#pragma once

#include <cstdint>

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

// The record that binds the controller's values to the clips' curves. Allocated and freed here; the
// binding of the animation set fills it, and owns through it every array it points to.
struct AnimationSetBindings
{
    uint32_t m_LayerCount = 0;
    uint32_t m_ClipCount = 0;
    // Zeroed entries, one per clip.
    AnimationClipBinding* m_Clips = nullptr;
    uint32_t m_ParameterCount = 0;
    // Per parameter, the animated value that drives it, -1 for none.
    int32_t* m_ParameterToValue = nullptr;
    kinetra::ValueArrayConstant* m_Values = nullptr;
    // One per layer, null until filled.
    kinetra::ValueArrayMask** m_LayerMasks = nullptr;
    int32_t m_Indices[2] = { -1, -1 };
    uint32_t m_Word = 0;
};

// Null (after returning what it took) when the allocator refuses.
AnimationSetBindings* CreateAnimationSetBindingsRecord(uint32_t layerCount, uint32_t clipCount, uint32_t parameterCount, kinetra::memory::Allocator& allocator);
// Each layer's mask, the five arrays of each clip entry, the three arrays, the value array constant,
// then the record. Null is ignored.
void DestroyAnimationSetBindingsRecord(AnimationSetBindings* bindings, kinetra::memory::Allocator& allocator);

// The entry of the clip; null when the bindings do not name it.
const AnimationClipBinding* FindClipBinding(const AnimationPlayableBindings& bindings, const AnimationClip* clip);
