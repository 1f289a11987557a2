// Mathf's scalar helpers, in single precision except where the library's double functions are named.
#include "Scripts/Engine/Mathf.h"

#include <cmath>

#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Time.h"

namespace OrvixEngine
{
    // Supplies the scalar maths that scripts call, keeping no state except the velocity that
    // callers pass in by reference. The helpers build on each other: RoundToInt uses the header's
    // Round, which falls back to RoundLarge, and SmoothApproachAngle uses AngleDifference, itself
    // built on Repeat, to reduce an angle to a plain SmoothApproach. The short smoothing overloads
    // take their step from the current frame's delta time.
    float Mathf::Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
    float Mathf::Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
    float Mathf::Asin(float f) { return static_cast<float>(std::asin(static_cast<double>(f))); }
    float Mathf::Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
    float Mathf::Sqrt(float f) { return std::sqrt(f); }
    float Mathf::Abs(float f) { return std::fabs(f); }
    float Mathf::Pow(float f, float p) { return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p))); }

    float Mathf::Log(float f, float p)
    {
        const float quotient = static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(p)));
        // Negative zero also equals 0.0f, so this turns it into +0: Log(1, 0.5) divides 0 by a
        // negative number.
        return quotient == 0.0f ? 0.0f : quotient;
    }

    float Mathf::Floor(float f) { return std::floor(f); }

    float Mathf::RoundLarge(float f)
    {
        // In double, 0.49999997f + 0.5 stays below 1 and floors to 0; in float the sum would round
        // up to 1.
        const double value = f;
        double integer;
        const double fraction = std::modf(value, &integer);
        // Used only for exact halves: 2.5 stays at 2 and 3.5 goes to 4. An infinity has fraction
        // 0, so it skips this flag and comes back unchanged.
        const bool odd = std::fmod(integer, 2.0) != 0.0;
        if (value >= 0.0)
            return static_cast<float>(fraction != 0.5 ? std::floor(value + 0.5) : integer + (odd ? 1.0 : 0.0));
        // Mirrors the positive case, so -2.5 gives -2 and -3.5 gives -4. NaN also lands here, as
        // it fails the test above, and stays NaN.
        return static_cast<float>(fraction != -0.5 ? std::ceil(value - 0.5) : integer - (odd ? 1.0 : 0.0));
    }

    int32_t Mathf::FloorToInt(float f) { return static_cast<int32_t>(std::floor(f)); }
    int32_t Mathf::CeilToInt(float f) { return static_cast<int32_t>(std::ceil(f)); }
    int32_t Mathf::RoundToInt(float f) { return static_cast<int32_t>(Round(f)); }

    float Mathf::InverseLerp(float a, float b, float value)
    {
        // Avoids dividing by zero. A reversed range works: a 20, b 10 and value 15 give -5 / -10 =
        // 0.5.
        if (a == b)
            return 0.0f;
        return Clamp01((value - a) / (b - a));
    }

    bool Mathf::Approximately(float a, float b)
    {
        const float largest = Max(Abs(a), Abs(b));
        // At one million the tolerance is about 1. The Epsilon term keeps it above zero, without
        // which the strict comparison would call two zeros different.
        return Abs(b - a) < Max(1e-6f * largest, Epsilon * 8.0f);
    }

    float Mathf::Repeat(float t, float length)
    {
        // Floor makes negative input wrap upwards: Repeat(-30, 360) is -30 + 360 = 330.
        return t - std::floor(t / length) * length;
    }

    float Mathf::PerlinNoise(float x, float y)
    {
        return CallInternal<InternalCalls::Mathf_PerlinNoise>(x, y);
    }

    float Mathf::AngleDifference(float current, float target)
    {
        float difference = Repeat(target - current, 360.0f);
        // From 10 to 350 the wrapped difference is 340, which becomes -20, the shorter way round.
        // Exactly 180 stays positive.
        if (difference > 180.0f)
            difference -= 360.0f;
        return difference;
    }

    float Mathf::SmoothApproach(float current, float target, float& velocity, float smoothTime)
    {
        return SmoothApproach(current, target, velocity, smoothTime, std::numeric_limits<float>::infinity(), Time::get_deltaTime());
    }

    float Mathf::SmoothApproach(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime)
    {
        smoothTime = Max(0.0001f, smoothTime);
        const float omega = 2.0f / smoothTime;
        const float x = omega * deltaTime;
        // Approximates exp(-x) without calling it: at x = 1 it is 1 / 2.715, about 0.368.
        const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        float change = current - target;
        const float requestedTarget = target;
        const float maxChange = maxSpeed * smoothTime;
        change = Clamp(change, -maxChange, maxChange);
        // Moves the working target to within maxChange of current. With maxSpeed 10 and smoothTime
        // 0.5, going from 0 to 100 aims at 5 in this step; requestedTarget keeps the 100 for the
        // overshoot test.
        target = current - change;
        const float temp = (velocity + omega * change) * deltaTime;
        float newVelocity = (velocity - omega * temp) * decay;
        float output = target + (change + temp) * decay;
        // True when the step passes the target from either side, and also when current already
        // equals the target and output does not exceed it.
        if ((requestedTarget - current > 0.0f) == (output > requestedTarget))
        {
            output = requestedTarget;
            // The overshoot velocity is 0 / deltaTime, which a paused frame would turn into NaN.
            newVelocity = deltaTime != 0.0f ? (output - requestedTarget) / deltaTime : 0.0f;
        }
        velocity = newVelocity;
        return output;
    }

    float Mathf::SmoothApproachAngle(float current, float target, float& velocity, float smoothTime)
    {
        return SmoothApproachAngle(current, target, velocity, smoothTime, std::numeric_limits<float>::infinity(), Time::get_deltaTime());
    }

    float Mathf::SmoothApproachAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime)
    {
        // Going from 350 to 10 aims at 370, so the result can leave the 0 to 360 range.
        return SmoothApproach(current, current + AngleDifference(current, target), velocity, smoothTime, maxSpeed, deltaTime);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::MathfInternal)
TARMIC_DEFINE_TABLE(OrvixEngine::Mathf)
