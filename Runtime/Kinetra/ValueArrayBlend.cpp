// The value-by-value blending rules of mixers, layer mixers and additive clips.
#include "Runtime/Kinetra/ValueArrayBlend.h"

#include "Runtime/Kinetra/Math/XformMath.h"
#include "Runtime/Kinetra/ValueArray.h"
#include "Runtime/Kinetra/ValueArrays.h"

namespace kinetra
{
    using namespace math;

    namespace
    {
        // Blends arrays of animated values element by element under byte masks, with separate
        // arithmetic for vectors and floats, rotations and integers. Mixing takes one accumulation
        // per input, then one finishing pass that fills missing weight from defaults and
        // normalizes rotations; these calls share the output, weights and output mask, and the
        // mask must be clear before the first. Layering instead applies each layer to the running
        // result, while a pending mask tells which values still come from the base. Additive clips
        // are made as differences from a reference and added back by weight. An array without data
        // counts as empty, and bools are not blended here.
        template<class T>
        uint32_t Count(const BlobArray<T>& part)
        {
            return part.m_Data.IsNull() ? 0 : part.m_Count;
        }

        // One part without data makes the result 0, so a loop bounded by it does not touch that
        // part's null pointer.
        template<class A, class B>
        uint32_t Shorter(const A& a, const B& b)
        {
            const uint32_t x = Count(a);
            const uint32_t y = Count(b);
            return x < y ? x : y;
        }

        template<class A, class B, class C>
        uint32_t Shorter(const A& a, const B& b, const C& c)
        {
            const uint32_t x = Shorter(a, b);
            const uint32_t y = Count(c);
            return x < y ? x : y;
        }

        // The lane rules shared by positions, scales and floats.
        inline float4 Madd(const float4& a, const float4& b, float w) { return Add(a, Scale(b, w)); }
        inline float Madd(float a, float b, float w) { return a + w * b; }
        inline float4 Diff(const float4& a, const float4& b) { return Sub(a, b); }
        inline float Diff(float a, float b) { return a - b; }
        // The argument serves only to choose the overload. Together with the paired Madd and Diff
        // it lets one template handle both float and float4 lists.
        inline float4 Zero(const float4&) { return float4(0.0f, 0.0f, 0.0f, 0.0f); }
        inline float Zero(float) { return 0.0f; }

        // The loops below resolve each offset pointer once: per element it would be resolved on
        // every access.
        template<class T>
        void AccumulateLinear(BlobArray<T>& outputPart, BlobArray<float>& weightPart, BlobArray<uint8_t>& outputMaskPart, const BlobArray<T>& inputPart, const BlobArray<uint8_t>& inputMaskPart, float w)
        {
            const uint32_t n = Shorter(outputPart, weightPart, outputMaskPart);
            const uint32_t m = Shorter(inputPart, inputMaskPart);
            const uint32_t count = n < m ? n : m;
            // The parts are separate blocks; saying so lets the flag stores not alias the values.
            T* __restrict output = outputPart.begin();
            float* __restrict weights = weightPart.begin();
            uint8_t* __restrict outputMask = outputMaskPart.begin();
            const T* __restrict input = inputPart.begin();
            const uint8_t* __restrict inputMask = inputMaskPart.begin();
            // Selects instead of branches, so the loop runs in vector lanes: a value the input does
            // not hold keeps everything, a value not yet started starts from 0.
            for (uint32_t i = 0; i < count; ++i)
            {
                const bool active = inputMask[i] != 0;
                const bool started = outputMask[i] != 0;
                // Whatever the output held before is ignored until its mask flag is set, so a new
                // mix needs only the mask cleared, not the values or weights.
                const T from = started ? output[i] : Zero(output[i]);
                const float weight = started ? weights[i] : 0.0f;
                // Inputs of 10 at weight 0.25 and 20 at weight 0.5 take the output to 2.5 and then
                // 12.5, with a recorded weight of 0.75. FinishLinear supplies the remaining 0.25.
                output[i] = active ? Madd(from, input[i], w) : output[i];
                weights[i] = active ? weight + w : weights[i];
                outputMask[i] = static_cast<uint8_t>(active || started ? 1 : 0);
            }
        }

        // Rotations are summed as plain four-component vectors and left unnormalized until
        // FinishQuaternions. Normalizing after each input would spoil the proportions: a first
        // input at 0.25 would grow to length 1 and outweigh a second one at 0.75.
        void AccumulateQuaternions(BlobArray<float4>& outputPart, BlobArray<float>& weightPart, BlobArray<uint8_t>& outputMaskPart, const BlobArray<float4>& inputPart, const BlobArray<uint8_t>& inputMaskPart, float w)
        {
            const uint32_t n = Shorter(outputPart, weightPart, outputMaskPart);
            const uint32_t m = Shorter(inputPart, inputMaskPart);
            const uint32_t count = n < m ? n : m;
            float4* output = outputPart.begin();
            float* weights = weightPart.begin();
            uint8_t* outputMask = outputMaskPart.begin();
            const float4* input = inputPart.begin();
            const uint8_t* inputMask = inputMaskPart.begin();
            for (uint32_t i = 0; i < count; ++i)
            {
                if (inputMask[i] == 0)
                    continue;
                // The first input starts from a zero sum, as in AccumulateLinear. Alignment has no
                // hemisphere to match yet, and either sign of that first contribution is the same
                // rotation.
                if (outputMask[i] == 0)
                {
                    weights[i] = 0.0f;
                    output[i] = float4(0.0f, 0.0f, 0.0f, 0.0f);
                    outputMask[i] = 1;
                }
                weights[i] += w;
                // q and −q are one rotation: the contribution joins the sum's hemisphere.
                output[i] = Add(output[i], QuatAlign(output[i], Scale(input[i], w)));
            }
        }

        // Integers cannot be mixed, so the input with the largest weight supplies the value. The
        // weight list therefore holds the best weight so far, not a sum as for the other kinds.
        void AccumulateInts(BlobArray<int32_t>& output, BlobArray<float>& weights, BlobArray<uint8_t>& outputMask, const BlobArray<int32_t>& input, const BlobArray<uint8_t>& inputMask, float w)
        {
            const uint32_t n = Shorter(output, weights, outputMask);
            const uint32_t m = Shorter(input, inputMask);
            for (uint32_t i = 0; i < n && i < m; ++i)
            {
                if (inputMask[i] == 0)
                    continue;
                if (outputMask[i] == 0)
                {
                    // Below any real weight, so the first input always takes the value.
                    weights[i] = -1.0f;
                    output[i] = 0;
                    outputMask[i] = 1;
                }
                // The strict comparison leaves a tie with the earlier input: 7 at 0.4, then 9 at
                // 0.4, then 3 at 0.2 gives 7.
                if (weights[i] < w)
                {
                    weights[i] = w;
                    output[i] = input[i];
                }
            }
        }

        template<class T>
        void FinishLinear(BlobArray<T>& valuePart, const BlobArray<uint8_t>& maskPart, const BlobArray<float>& weightPart, const BlobArray<T>* defaultPart)
        {
            // Without defaults the sums stay as they are; they are not divided by the weight they
            // received.
            if (defaultPart == nullptr)
                return;
            const uint32_t n = Shorter(valuePart, maskPart, weightPart);
            const uint32_t d = Count(*defaultPart);
            const uint32_t count = n < d ? n : d;
            T* __restrict values = valuePart.begin();
            const uint8_t* __restrict mask = maskPart.begin();
            const float* __restrict weights = weightPart.begin();
            const T* __restrict defaults = defaultPart->begin();
            for (uint32_t i = 0; i < count; ++i)
            {
                // Values no input wrote are left alone rather than set to the default, and a total
                // weight above 1 is not scaled back. A sum of 12.5 at weight 0.75 with a default
                // of 4 becomes 12.5 + 0.25 * 4 = 13.5.
                const bool topUp = mask[i] != 0 && weights[i] < 1.0f;
                values[i] = topUp ? Madd(values[i], defaults[i], 1.0f - weights[i]) : values[i];
            }
        }

        // Unlike FinishLinear, this cannot stop when defaults are missing, because every summed
        // rotation still has to be normalized. So the loop runs over the values, and the default's
        // length is tested per element.
        void FinishQuaternions(BlobArray<float4>& valuePart, const BlobArray<uint8_t>& maskPart, const BlobArray<float>& weightPart, const BlobArray<float4>* defaultPart)
        {
            const uint32_t n = Shorter(valuePart, maskPart, weightPart);
            const uint32_t d = defaultPart != nullptr ? Count(*defaultPart) : 0;
            float4* values = valuePart.begin();
            const uint8_t* mask = maskPart.begin();
            const float* weights = weightPart.begin();
            const float4* defaults = defaultPart != nullptr ? defaultPart->begin() : nullptr;
            for (uint32_t i = 0; i < n; ++i)
            {
                if (mask[i] == 0)
                    continue;
                // The default is turned into the sum's hemisphere first; with the opposite sign it
                // would cancel part of the sum instead of completing it.
                if (i < d && weights[i] < 1.0f)
                    values[i] = Add(values[i], Scale(QuatAlign(values[i], defaults[i]), 1.0f - weights[i]));
                // This also settles totals other than 1, since only the direction of the sum
                // matters for a rotation.
                values[i] = QuatNormalize(values[i]);
            }
        }

        template<class Rule, class T>
        void LayerPart(const BlobArray<T>& base, const BlobArray<T>& layer, const BlobArray<uint8_t>& layerMask, BlobArray<T>& output, BlobArray<uint8_t>& pending, const Rule& rule)
        {
            const uint32_t n = Shorter(output, layer, layerMask);
            // The base and pending lengths do not limit the loop. Past either of them a value
            // builds on what the output already holds.
            const uint32_t b = Shorter(base, pending);
            for (uint32_t i = 0; i < n; ++i)
            {
                if (layerMask[i] == 0)
                    continue;
                // The first layer to write a value reads it from the base; later ones build on it.
                const bool fromBase = i < b && pending[i] != 0;
                const T source = fromBase ? base[i] : output[i];
                output[i] = rule(source, layer[i]);
                // Tested against pending alone, since b can be smaller when the base is the
                // shorter list. Clearing the flag makes the next layer build on this result; a
                // flag still set after the last layer marks a value that no layer wrote.
                if (i < Count(pending))
                    pending[i] = 0;
            }
        }
    }

    // Call once per input with the same output, weights and output mask, then
    // FinishValueArrayBlend. For all but integers, the order of the inputs matters only through
    // rounding and the choice of rotation hemisphere.
    void AccumulateValueArray(ValueArray& output, ValueArrayWeight& weights, ValueArrayMask& outputMask, const ValueArray& input, const ValueArrayMask& inputMask, float w)
    {
        AccumulateLinear(output.m_PositionValues, weights.m_PositionValues, outputMask.m_PositionValues, input.m_PositionValues, inputMask.m_PositionValues, w);
        AccumulateQuaternions(output.m_QuaternionValues, weights.m_QuaternionValues, outputMask.m_QuaternionValues, input.m_QuaternionValues, inputMask.m_QuaternionValues, w);
        AccumulateLinear(output.m_ScaleValues, weights.m_ScaleValues, outputMask.m_ScaleValues, input.m_ScaleValues, inputMask.m_ScaleValues, w);
        AccumulateLinear(output.m_FloatValues, weights.m_FloatValues, outputMask.m_FloatValues, input.m_FloatValues, inputMask.m_FloatValues, w);
        AccumulateInts(output.m_IntValues, weights.m_IntValues, outputMask.m_IntValues, input.m_IntValues, inputMask.m_IntValues, w);
    }

    // Run this once per mix: the weights are not raised to 1 afterwards, so a second call would
    // add the defaults again. Integers have no pass because AccumulateInts already leaves a final
    // value, and its weights are not sums.
    void FinishValueArrayBlend(ValueArray& values, const ValueArrayMask& mask, const ValueArrayWeight& weights, const ValueArray* defaults)
    {
        FinishLinear(values.m_PositionValues, mask.m_PositionValues, weights.m_PositionValues, defaults != nullptr ? &defaults->m_PositionValues : nullptr);
        FinishQuaternions(values.m_QuaternionValues, mask.m_QuaternionValues, weights.m_QuaternionValues, defaults != nullptr ? &defaults->m_QuaternionValues : nullptr);
        FinishLinear(values.m_ScaleValues, mask.m_ScaleValues, weights.m_ScaleValues, defaults != nullptr ? &defaults->m_ScaleValues : nullptr);
        FinishLinear(values.m_FloatValues, mask.m_FloatValues, weights.m_FloatValues, defaults != nullptr ? &defaults->m_FloatValues : nullptr);
    }

    void BlendValueArrayLayer(const ValueArray& base, const ValueArray& layer, const ValueArrayMask& layerMask, float w, int32_t mode, ValueArray& output, ValueArrayMask& pendingMask)
    {
        const bool additive = mode == kValueArrayBlendAdditive;
        // At full weight an override takes the layer's value exactly, without interpolation
        // rounding, and weights above 1 act as 1. Additive mode does not use this and applies w as
        // given.
        const bool whole = w >= 1.0f;
        auto vector = [w, additive, whole](const float4& source, const float4& value) {
            if (additive)
                return Madd(source, value, w);
            return whole ? value : Lerp(source, value, w);
        };
        // With source 10, layer value 4 and w 0.25, additive mode gives 10 + 1 = 11 and override
        // gives 1 + 7.5 = 8.5.
        auto scalar = [w, additive, whole](float source, float value) {
            if (additive)
                return source + w * value;
            return whole ? value : w * value + (1.0f - w) * source;
        };
        auto rotation = [w, additive, whole](const float4& source, const float4& value) {
            // The weighted difference is multiplied on the right, matching MakeValueArrayAdditive,
            // which stores conj(base) * value: base times that difference gives the value back.
            // Swapping the factors would apply it in the wrong frame.
            if (additive)
                return QuatMul(source, QuatWeight(value, w));
            if (whole)
                return value;
            // Aligning first makes the blend take the shorter way round, and normalizing restores
            // the length that the straight interpolation loses.
            return QuatNormalize(Lerp(source, QuatAlign(source, value), w));
        };
        // An integer has no additive form, so the mode is ignored: the layer's value replaces the
        // source only above half weight, and exactly 0.5 keeps the source.
        auto integer = [w](int32_t source, int32_t value) { return w <= 0.5f ? source : value; };
        LayerPart(base.m_PositionValues, layer.m_PositionValues, layerMask.m_PositionValues, output.m_PositionValues, pendingMask.m_PositionValues, vector);
        LayerPart(base.m_QuaternionValues, layer.m_QuaternionValues, layerMask.m_QuaternionValues, output.m_QuaternionValues, pendingMask.m_QuaternionValues, rotation);
        LayerPart(base.m_ScaleValues, layer.m_ScaleValues, layerMask.m_ScaleValues, output.m_ScaleValues, pendingMask.m_ScaleValues, vector);
        LayerPart(base.m_FloatValues, layer.m_FloatValues, layerMask.m_FloatValues, output.m_FloatValues, pendingMask.m_FloatValues, scalar);
        LayerPart(base.m_IntValues, layer.m_IntValues, layerMask.m_IntValues, output.m_IntValues, pendingMask.m_IntValues, integer);
    }

    namespace
    {
        // The rule gets the current value first and the other array's value second, and its result
        // replaces the first. For differences and rotations this order decides the sign or
        // direction.
        template<class T, class Rule>
        void MaskedPart(BlobArray<T>& values, const BlobArray<T>& other, const BlobArray<uint8_t>& mask, const Rule& rule)
        {
            const uint32_t n = Shorter(values, other, mask);
            for (uint32_t i = 0; i < n; ++i)
            {
                if (mask[i] != 0)
                    values[i] = rule(values[i], other[i]);
            }
        }

        // This form also hands the rule the current output, so results can build up over several
        // calls. The length of b is counted apart because Shorter takes three parts at most.
        template<class T, class Rule>
        void MaskedPart(BlobArray<T>& output, const BlobArray<T>& a, const BlobArray<T>& b, const BlobArray<uint8_t>& mask, const Rule& rule)
        {
            const uint32_t n = Shorter(output, a, mask);
            const uint32_t m = Count(b);
            for (uint32_t i = 0; i < n && i < m; ++i)
            {
                if (mask[i] != 0)
                    output[i] = rule(output[i], a[i], b[i]);
            }
        }
    }

    // Replaces each masked value with its difference from the reference, so 5 against a reference
    // of 3 becomes 2. Run it once per array, since a second call would subtract the reference
    // again. Integers keep their full values.
    void MakeValueArrayAdditive(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
    {
        auto difference = [](const auto& value, const auto& base) { return Diff(value, base); };
        // Solves reference * result = value for the result, so the conjugate of the reference must
        // stand on the left.
        auto rotation = [](const float4& value, const float4& base) { return QuatNormalize(QuatMul(QuatConj(base), value)); };
        MaskedPart(values.m_PositionValues, reference.m_PositionValues, mask.m_PositionValues, difference);
        MaskedPart(values.m_QuaternionValues, reference.m_QuaternionValues, mask.m_QuaternionValues, rotation);
        MaskedPart(values.m_ScaleValues, reference.m_ScaleValues, mask.m_ScaleValues, difference);
        MaskedPart(values.m_FloatValues, reference.m_FloatValues, mask.m_FloatValues, difference);
    }

    // Adds w times the difference from b to a onto the output: with output 1, a 5, b 3 and w 0.5
    // the result is 2. Neither input needs to be made additive beforehand.
    void AccumulateValueArrayAdditive(const ValueArray& a, const ValueArray& b, ValueArray& output, float w, const ValueArrayMask& mask)
    {
        auto sum = [w](const auto& out, const auto& x, const auto& y) { return Madd(out, Diff(x, y), w); };
        auto rotation = [w](const float4& out, const float4& x, const float4& y) {
            // The inner product is the rotation that leads from y to x; it is weighted before it
            // joins the output on the right. Rotation products do not commute, so the order of
            // successive calls affects rotations, unlike the plain sums.
            return QuatNormalize(QuatMul(out, QuatWeight(QuatMul(QuatConj(y), x), w)));
        };
        MaskedPart(output.m_PositionValues, a.m_PositionValues, b.m_PositionValues, mask.m_PositionValues, sum);
        MaskedPart(output.m_QuaternionValues, a.m_QuaternionValues, b.m_QuaternionValues, mask.m_QuaternionValues, rotation);
        MaskedPart(output.m_ScaleValues, a.m_ScaleValues, b.m_ScaleValues, mask.m_ScaleValues, sum);
        MaskedPart(output.m_FloatValues, a.m_FloatValues, b.m_FloatValues, mask.m_FloatValues, sum);
    }
}
