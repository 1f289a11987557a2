// Mathf: the script API's scalar helpers (clamping, interpolation, rounding, angles and the
// critically damped smoothing game scripts ease values with every frame).
#pragma once

#include <cstdint>
#include <limits>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace OrvixEngine
{
    // The float limits Mathf chooses its Epsilon from.
    struct MathfInternal : TarmicObject
    {
        TARMIC_CLASS(MathfInternal, TarmicObject, "OrvixEngine", "MathfInternal", Tarmic::kTypeSealed)
        TARMIC_CONSTANT(float, SmallestNormal, 1.17549435e-38f)
        TARMIC_CONSTANT(float, SmallestDenormal, 1.4e-45f)
        // The target flushes denormals to zero, so the smallest non-zero value is the smallest normal.
        TARMIC_CONSTANT(bool, FlushesDenormals, true)
    };

    struct Mathf : TarmicObject
    {
        TARMIC_CLASS(Mathf, TarmicObject, "OrvixEngine", "Mathf", Tarmic::kTypeSealed)
        TARMIC_CONSTANT(float, Epsilon, MathfInternal::FlushesDenormals ? MathfInternal::SmallestNormal : MathfInternal::SmallestDenormal)
        TARMIC_CONSTANT(float, Deg2Rad, 0.0174532924f)
        TARMIC_CONSTANT(float, Rad2Deg, 57.29578f)
        TARMIC_METHOD(Approximately)
        TARMIC_METHOD(RoundToInt)
        TARMIC_METHOD(AngleDifference)
        TARMIC_METHOD(PerlinNoise)

        static float Sin(float f);
        static float Cos(float f);
        static float Asin(float f);
        static float Acos(float f);
        static float Sqrt(float f);
        static float Abs(float f);
        static float Min(float a, float b) { return a < b ? a : b; }
        static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
        static float Max(float a, float b) { return a > b ? a : b; }
        static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
        static float Pow(float f, float p);
        // ln(f) / ln(p); a zero quotient is +0.
        static float Log(float f, float p);
        static float Floor(float f);
        // Nearest integer, exact halves to the even neighbour. Below 2^22 adding and taking away
        // 2^23 rounds the magnitude so in the default rounding mode (its ulp there is 1 and 2^23 is
        // even); a zero keeps the sign the rounding gives it (negative from minus a half up to, but
        // not at, minus zero).
        static float Round(float f)
        {
            const float magnitude = f < 0.0f ? -f : f;
            // Where float sums are kept wider than float, the sum would not round: the long way.
            if (!kFloatSumsRound || !(magnitude < 4194304.0f))
                return RoundLarge(f);
            const float rounded = (magnitude + 8388608.0f) - 8388608.0f;
            return f < 0.0f ? -rounded : rounded;
        }
        static int32_t FloorToInt(float f);
        static int32_t CeilToInt(float f);
        static int32_t RoundToInt(float f);
        // Round from 2^22 up, infinities and NaN (and every value where float sums are not rounded
        // to float).
        static float RoundLarge(float f);
#if defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0
        static constexpr bool kFloatSumsRound = false;
#else
        static constexpr bool kFloatSumsRound = true;
#endif
        // -1 for negative values and NaN, else 1.
        static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
        static float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
        static int32_t Clamp(int32_t value, int32_t min, int32_t max) { return value < min ? min : (value > max ? max : value); }
        static float Clamp01(float f) { return f < 0.0f ? 0.0f : (f < 1.0f ? f : 1.0f); }
        static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
        static float InverseLerp(float a, float b, float value);
        // Relative tolerance of one millionth; values closer than 8 Epsilon are always equal.
        static bool Approximately(float a, float b);
        static float Repeat(float t, float length);
        // In (-180, 180].
        static float AngleDifference(float current, float target);
        // Two-dimensional Perlin noise in about [0, 1], computed by the engine.
        static float PerlinNoise(float x, float y);
        // With the frame's delta time and no speed limit.
        static float SmoothApproach(float current, float target, float& velocity, float smoothTime);
        // A paused frame (deltaTime 0) at rest leaves the velocity at 0.
        static float SmoothApproach(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
        static float SmoothApproachAngle(float current, float target, float& velocity, float smoothTime);
        static float SmoothApproachAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
    };
}

TARMIC_EXTERN_TABLE(OrvixEngine::MathfInternal)
TARMIC_EXTERN_TABLE(OrvixEngine::Mathf)
