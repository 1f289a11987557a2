// MinMaxGradient: a colour setting that is a constant, a gradient, or a random blend of two colours
// or two gradients; and the integer lookup of a gradient's fast form.
#pragma once

#include <cstdint>

#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Color/Gradient.h"

enum MinMaxGradientState : int16_t
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGRandomBetweenTwoColors = 2,
    kMMGRandomBetweenTwoGradients = 3,
};

// The 8-bit blend of a toward b by k, per channel: a + ((b - a) * k) >> 8.
ColorRGBA32 BlendColors(ColorRGBA32 a, ColorRGBA32 b, uint32_t k);
// The gradient's fast form at normalised time t; opaque white with fewer than two times.
ColorRGBA32 EvaluateOptimizedGradient(const OptimizedGradient& gradient, float t);
// The keyframed gradient at t, by the same fixed-point rules, without building a fast form.
ColorRGBA32 EvaluateGradient(const GradientNEW& gradient, float t);

class MinMaxGradient
{
public:
    MinMaxGradient();

    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    int16_t minMaxState;

    // The fast form of maxGradient into outMax; in state 3 also that of minGradient into outMin.
    void InitializeOptimized(OptimizedGradient& outMax, OptimizedGradient& outMin) const;
    // State 3 without fast forms: both keyframed gradients at t, blended min to max by k.
    static ColorRGBA32 EvaluateTwoGradients(const MinMaxGradient& gradient, float t, uint32_t k);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        StoredColor storedMin(minColor), storedMax(maxColor);
        transfer.Transfer(storedMin, "minColor");
        transfer.Transfer(storedMax, "maxColor");
        minColor = storedMin.color;
        maxColor = storedMax.color;
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }
    static const char* GetTypeString() { return "MinMaxGradient"; }

private:
    // The colours are stored as "ColorRGBA" of type version 2 around the one "rgba" word.
    struct StoredColor
    {
        explicit StoredColor(ColorRGBA32 value) : color(value) {}
        ColorRGBA32 color;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            color.Transfer(transfer);
        }
        static const char* GetTypeString() { return "ColorRGBA"; }
    };
};
