// Sampled curve values into value arrays.
#include "Runtime/Animation/AnimationClipBindings.h"

#include <cmath>
#include <new>

#include "Runtime/Kinetra/Clip.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/Memory/Allocator.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrayConstant.h"
#include "Runtime/Kinetra/ValueArrays.h"

namespace kinetra
{
    namespace
    {
        // The first of width curves when all of them are in the output, else -1.
        int32_t Curve(const int32_t* curves, uint32_t i, uint32_t width, const ClipOutput& output)
        {
            if (curves == nullptr || curves[i] < 0)
                return -1;
            // The whole run must fit: with 10 outputs and width 4, index 6 ends at 10 and passes,
            // while 7 ends at 11 and gives -1.
            const uint64_t last = static_cast<uint64_t>(curves[i]) + width;
            return last <= output.m_Count ? curves[i] : -1;
        }

        // The binding names a curve, usable or not.
        bool Bound(const int32_t* curves, uint32_t i)
        {
            // Separates two cases Curve reports alike as -1. An index of 500 with 10 outputs is
            // still bound, so its flag becomes 0, not the default flag.
            return curves != nullptr && curves[i] >= 0;
        }

        void SetFlag(BlobArray<uint8_t>& flags, uint32_t i, uint8_t value)
        {
            // A mask shorter than the values is allowed; the flags beyond its end are dropped.
            if (i < flags.size())
                flags[i] = value;
        }

        void Vectors(BlobArray<float4>& out, const BlobArray<float4>& defaults, BlobArray<uint8_t>& flags, const int32_t* curves, uint32_t width, float w, const ClipOutput& clip, uint8_t defaultFlag)
        {
            // The curve array carries no length, so a non-null one must hold an entry for each
            // element of out.
            for (uint32_t i = 0; i < out.size(); ++i)
            {
                const int32_t c = Curve(curves, i, width, clip);
                if (c >= 0)
                {
                    const float* v = clip.m_Values + c;
                    // Three-wide curves leave the fourth lane to the caller's w; four-wide ones
                    // take it from the curve and ignore w.
                    out[i] = float4(v[0], v[1], v[2], width == 4 ? v[3] : w);
                    SetFlag(flags, i, 1);
                }
                else
                {
                    // Without a default for this index the value keeps what it held before.
                    if (i < defaults.size())
                        out[i] = defaults[i];
                    SetFlag(flags, i, Bound(curves, i) ? 0 : defaultFlag);
                }
            }
        }
    }

    void ValuesFromClipOutput(const ValueArray& defaults, const ClipOutput& clipOutput, const ClipValueBinding& binding, const ClipIntegerTable& integers, ValueArray& values, ValueArrayMask& mask, uint8_t defaultFlag)
    {
        Vectors(values.m_PositionValues, defaults.m_PositionValues, mask.m_PositionValues, binding.m_PositionCurves, 3, 0.0f, clipOutput, defaultFlag);
        Vectors(values.m_QuaternionValues, defaults.m_QuaternionValues, mask.m_QuaternionValues, binding.m_RotationCurves, 4, 0.0f, clipOutput, defaultFlag);
        // The fourth lane is 1 for scales and 0 for positions. ValueDeltasFromClip passes the same
        // constants, so sampled values and start or stop values agree in that lane.
        Vectors(values.m_ScaleValues, defaults.m_ScaleValues, mask.m_ScaleValues, binding.m_ScaleCurves, 3, 1.0f, clipOutput, defaultFlag);
        const uint32_t floats = values.m_FloatValues.size();
        // Checking the lengths once lets the loop below run without a test per array. The other
        // branch gives the same results for short arrays, and takes a missing curve array as
        // nothing bound.
        if (binding.m_FloatCurves != nullptr && mask.m_FloatValues.size() >= floats && defaults.m_FloatValues.size() >= floats)
        {
            // The common case in one tight loop: every array as long as the values.
            const int32_t* curves = binding.m_FloatCurves;
            const float* sampled = clipOutput.m_Values;
            const float* base = defaults.m_FloatValues.begin();
            float* out = values.m_FloatValues.begin();
            uint8_t* flags = mask.m_FloatValues.begin();
            for (uint32_t i = 0; i < floats; ++i)
            {
                const int32_t c = curves[i];
                // The unsigned cast covers both ends in one comparison: -1 becomes 4294967295,
                // which is below no 32-bit count.
                const bool animated = static_cast<uint32_t>(c) < clipOutput.m_Count;
                out[i] = animated ? sampled[c] : base[i];
                // The same three outcomes as in Vectors: 1 for a sampled value, the default flag
                // for an unbound one, 0 for an index past the output.
                flags[i] = animated ? 1 : (c < 0 ? defaultFlag : 0);
            }
        }
        else
        {
            for (uint32_t i = 0; i < floats; ++i)
            {
                const int32_t c = Curve(binding.m_FloatCurves, i, 1, clipOutput);
                if (c >= 0)
                {
                    values.m_FloatValues[i] = clipOutput.m_Values[c];
                    SetFlag(mask.m_FloatValues, i, 1);
                }
                else
                {
                    if (i < defaults.m_FloatValues.size())
                        values.m_FloatValues[i] = defaults.m_FloatValues[i];
                    SetFlag(mask.m_FloatValues, i, Bound(binding.m_FloatCurves, i) ? 0 : defaultFlag);
                }
            }
        }
        for (uint32_t i = 0; i < values.m_IntValues.size(); ++i)
        {
            const int32_t c = Curve(binding.m_IntCurves, i, 1, clipOutput);
            bool animated = false;
            if (c >= 0)
            {
                const float v = clipOutput.m_Values[c];
                // The range is tested before the cast, because converting a float that does not
                // fit is undefined. The fraction is cut off: 3.7 with stride 2 gives entry 6,
                // which a table of 6 entries refuses. The product is formed in 64 bits and cannot
                // wrap, and UINT64_MAX fails the count test below.
                const uint64_t entry = std::isfinite(v) && v >= 0.0f && v < 4294967296.0f ? static_cast<uint64_t>(v) * integers.m_Stride : UINT64_MAX;
                if (integers.m_Entries != nullptr && entry < integers.m_Count)
                {
                    values.m_IntValues[i] = integers.m_Entries[entry];
                    SetFlag(mask.m_IntValues, i, 1);
                    animated = true;
                }
            }
            // An unbound value, an index past the output and an unusable table entry all arrive
            // here with animated false and share the default path.
            if (animated)
                continue;
            if (i < defaults.m_IntValues.size())
                values.m_IntValues[i] = defaults.m_IntValues[i];
            // A curve that gives no usable entry did not write the value, whatever the default flag.
            SetFlag(mask.m_IntValues, i, Bound(binding.m_IntCurves, i) ? 0 : defaultFlag);
        }
    }
}

namespace kinetra
{
    namespace
    {
        void Deltas(const BlobArray<ValueDelta>& deltas, const int32_t* curves, const BlobArray<uint8_t>& flags, uint32_t width, float w, BlobArray<float4>* start, BlobArray<float4>* stop)
        {
            // The mask's length drives the loop, so the mask has to be filled before this runs;
            // values past its end are not touched.
            const uint32_t count = flags.size();
            for (uint32_t i = 0; curves != nullptr && i < count; ++i)
            {
                // A set flag alone does not prove a curve: ValuesFromClipOutput also sets it on
                // unbound values when the default flag is nonzero. The index is therefore checked
                // again, this time against the clip's deltas, whose number is separate from the
                // sampled output's.
                if (flags[i] == 0 || curves[i] < 0 || static_cast<uint64_t>(curves[i]) + width > deltas.size())
                    continue;
                const ValueDelta* d = deltas.begin() + curves[i];
                // Start and stop are checked apart, so either may be missing or shorter than the
                // mask without affecting the other.
                if (start != nullptr && i < start->size())
                    (*start)[i] = float4(d[0].m_Start, d[1].m_Start, d[2].m_Start, width == 4 ? d[3].m_Start : w);
                if (stop != nullptr && i < stop->size())
                    (*stop)[i] = float4(d[0].m_Stop, d[1].m_Stop, d[2].m_Stop, width == 4 ? d[3].m_Stop : w);
            }
        }
    }

    void ValueDeltasFromClip(const ClipMuscleConstant& clip, const ClipValueBinding& binding, const ValueArrayMask& mask, ValueArray* start, ValueArray* stop)
    {
        const BlobArray<ValueDelta>& deltas = clip.m_ValueArrayDelta;
        Deltas(deltas, binding.m_PositionCurves, mask.m_PositionValues, 3, 0.0f, start != nullptr ? &start->m_PositionValues : nullptr, stop != nullptr ? &stop->m_PositionValues : nullptr);
        Deltas(deltas, binding.m_RotationCurves, mask.m_QuaternionValues, 4, 0.0f, start != nullptr ? &start->m_QuaternionValues : nullptr, stop != nullptr ? &stop->m_QuaternionValues : nullptr);
        Deltas(deltas, binding.m_ScaleCurves, mask.m_ScaleValues, 3, 1.0f, start != nullptr ? &start->m_ScaleValues : nullptr, stop != nullptr ? &stop->m_ScaleValues : nullptr);
        const uint32_t floats = mask.m_FloatValues.size();
        for (uint32_t i = 0; binding.m_FloatCurves != nullptr && i < floats; ++i)
        {
            const int32_t c = binding.m_FloatCurves[i];
            // The negative test must come before the cast, which would turn -1 into a huge index.
            if (mask.m_FloatValues[i] == 0 || c < 0 || static_cast<uint32_t>(c) >= deltas.size())
                continue;
            if (start != nullptr && i < start->m_FloatValues.size())
                start->m_FloatValues[i] = deltas[static_cast<uint32_t>(c)].m_Start;
            if (stop != nullptr && i < stop->m_FloatValues.size())
                stop->m_FloatValues[i] = deltas[static_cast<uint32_t>(c)].m_Stop;
        }
    }
}

const AnimationClipBinding* FindClipBinding(const AnimationPlayableBindings& bindings, const AnimationClip* clip)
{
    // A null clip array gives null whatever the count says.
    for (uint32_t i = 0; bindings.m_Clips != nullptr && i < bindings.m_ClipCount; ++i)
    {
        // Clips are matched by address, and the first match wins if one is listed twice. The
        // result points into the bindings' own array and is valid only as long as that array.
        if (bindings.m_Clips[i].m_Clip == clip)
            return &bindings.m_Clips[i];
    }
    return nullptr;
}

