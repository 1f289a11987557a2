// Blending of value arrays: weighted accumulation of a mixer's inputs and its completion with
// defaults, override and additive layering, and the additive conversions of additive clips. Every
// operation works value by value on the values whose mask flag is set; booleans are never blended.
#pragma once

#include <cstdint>

namespace kinetra
{
    struct ValueArray;
    struct ValueArrayMask;
    struct ValueArrayWeight;

    enum : int32_t
    {
        kValueArrayBlendOverride = 0,
        kValueArrayBlendAdditive = 1,
    };

    // Adds w × input to every value the input mask holds, starting a value (and setting its output
    // mask flag) the first time; the integer of the strongest input wins, the first on a tie.
    void AccumulateValueArray(ValueArray& output, ValueArrayWeight& weights, ValueArrayMask& outputMask, const ValueArray& input, const ValueArrayMask& inputMask, float w);
    // Completes an accumulation: with defaults, a value whose weight is below 1 is topped up by
    // (1 − weight) × default; every masked quaternion is normalised.
    void FinishValueArrayBlend(ValueArray& values, const ValueArrayMask& mask, const ValueArrayWeight& weights, const ValueArray* defaults);
    // Lays the layer over the values by w, in additive mode (1) or override (any other). A value
    // whose pending flag is set reads the base, otherwise what earlier layers wrote to the output;
    // each written value's pending flag is cleared.
    void BlendValueArrayLayer(const ValueArray& base, const ValueArray& layer, const ValueArrayMask& layerMask, float w, int32_t mode, ValueArray& output, ValueArrayMask& pendingMask);
    // values − reference; quaternions conj(reference) ⊗ value.
    void MakeValueArrayAdditive(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask);
    // output += w × (a − b); quaternions output ⊗ weighted(conj(b) ⊗ a).
    void AccumulateValueArrayAdditive(const ValueArray& a, const ValueArray& b, ValueArray& output, float w, const ValueArrayMask& mask);
}
