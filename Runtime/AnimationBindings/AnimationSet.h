// The animation set: per clip, which curve feeds each value of the shared value array, and the
// masks and maps the controller's layers and parameters read. The set bindings fill it; the clip
// memories and playables read it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"

class AnimationClip;

namespace kinetra
{
namespace memory
{
    class Allocator;
}
    struct ValueArrayConstant;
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
}

// One clip's entry of the set.
struct AnimationClipBinding
{
    const AnimationClip* m_Clip = nullptr;
    kinetra::ClipValueBinding m_Values;
    // The clip's object-reference table, which its integer curves index; null without a muscle clip.
    const PPtr<Object>* m_PPtrCurveMapping = nullptr;
};

namespace kinetra
{
    // The set record. Allocated and freed here; the set bindings fill it and own through it every
    // array it points to.
    struct AnimationSet
    {
        uint32_t m_LayerCount = 0;
        uint32_t m_ClipCount = 0;
        // Zeroed entries, one per clip.
        AnimationClipBinding* m_Clips = nullptr;
        uint32_t m_ParameterCount = 0;
        // Per controller parameter, the animated float value that drives it, -1 for none.
        int32_t* m_ParameterToValue = nullptr;
        ValueArrayConstant* m_Values = nullptr;
        // One per layer, null until filled.
        ValueArrayMask** m_LayerMasks = nullptr;
        // The value of "GravityWeight", -1 when the set has none.
        int32_t m_GravityWeightIndex = -1;
        int32_t m_ReservedIndex = -1;
        // Bit 0: a clip of the set animates humanoid root or goal curves.
        uint32_t m_Flags = 0;
    };
}

// The records' sizes follow from the pointer size alone (4 on the 32-bit target: 40 and 32 bytes);
// this is the one place that says so.
namespace AnimationSetLayout
{
    // Field sizes in declaration order; 0 stands for a pointer. Natural alignment, as the compiler
    // lays the records out.
    template<size_t N>
    constexpr size_t SizeFor(const size_t (&fields)[N], size_t pointerSize)
    {
        size_t size = 0;
        size_t align = 1;
        for (size_t field : fields)
        {
            const size_t bytes = field == 0 ? pointerSize : field;
            size = (size + bytes - 1) / bytes * bytes + bytes;
            align = bytes > align ? bytes : align;
        }
        return (size + align - 1) / align * align;
    }
    constexpr size_t kClipEntryFields[] = { 0, 0, 0, 0, 0, 0, 4, 0 };
    constexpr size_t kSetFields[] = { 4, 4, 0, 4, 0, 0, 0, 4, 4, 4 };
    static_assert(SizeFor(kClipEntryFields, 4) == 32 && SizeFor(kSetFields, 4) == 40, "the 32-bit target's record sizes");
}
static_assert(sizeof(AnimationClipBinding) == AnimationSetLayout::SizeFor(AnimationSetLayout::kClipEntryFields, sizeof(void*)), "clip entry layout");
static_assert(sizeof(kinetra::AnimationSet) == AnimationSetLayout::SizeFor(AnimationSetLayout::kSetFields, sizeof(void*)), "set record layout");

// Null (after returning what it took) when the allocator refuses.
kinetra::AnimationSet* CreateAnimationSetBindingsRecord(uint32_t layerCount, uint32_t clipCount, uint32_t parameterCount, kinetra::memory::Allocator& allocator);
// Each layer's mask, the five arrays of each clip entry, the three arrays, the value array constant,
// then the record. Null is ignored.
void DestroyAnimationSetBindingsRecord(kinetra::AnimationSet* set, kinetra::memory::Allocator& allocator);
