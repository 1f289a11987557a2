// Compiles editable curves into a muscle clip: streamed Hermite keys, dense samples and constants,
// the binding value array, the human curve slots and each curve's start and stop values.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace kinetra
{
struct ClipMuscleConstant;
namespace memory
{
    class Allocator;
}

namespace builder
{
    enum ClipCurveKind
    {
        // Constant curves (one value, flat slopes) become constants whatever the kind.
        kClipCurveStreamed,
        kClipCurveDense,
    };

    struct ClipCurveDescription
    {
        AnimationCurve curve;
        ClipCurveKind kind = kClipCurveStreamed;
        // The binding value's ID and type identity.
        uint32_t id = 0;
        uint32_t typeID = 0;
        // The human curve slot this curve drives, -1 for none.
        int32_t humanSlot = -1;
        // A later component of the curve before it: the components stay together (in the kind of
        // the first, constant only when all are), so a transform's values are adjacent.
        bool continuesGroup = false;
    };

    struct ClipDescription
    {
        std::vector<ClipCurveDescription> curves;
        // Dense curves are sampled this often from the clip's start.
        float sampleRate = 30.0f;
    };

    // One description per component (x, y, z or x, y, z, w) of a vector or quaternion curve.
    void AppendComponentCurves(ClipDescription& description, const AnimationCurveVec3& curve, ClipCurveKind kind, uint32_t id, uint32_t typeID);
    void AppendComponentCurves(ClipDescription& description, const AnimationCurveQuat& curve, ClipCurveKind kind, uint32_t id, uint32_t typeID);

    struct BuiltClip
    {
        ClipMuscleConstant* constant = nullptr;
        uint32_t byteSize = 0;
        // The compiled curve number of each described curve.
        std::vector<uint32_t> curveNumbers;
    };

    // The clip starts at the earliest key and stops at the latest; its stream ends with a frame
    // later than any time. constant is null when the allocator refuses.
    BuiltClip BuildClipMuscleConstant(const ClipDescription& description, memory::Allocator& allocator);
}
}
