// The standard easing formulas.
#include "Platform/Services/Tween/TweenEase.h"

#include <cmath>

namespace Tween
{
    namespace
    {
        // Turns a numeric curve code and a progress value into eased progress. Ease is the way in:
        // it settles both ends itself, replaces unknown codes with linear and hands the rest to
        // Curve. Curve computes codes 0 to 11 from one power formula and picks the others by case.
        // No state is kept, so equal inputs give equal results.
        constexpr double kPi = 3.14159265358979323846;
        // The overshoot of the back curves (about 10 percent); the in-out form scales it by 1.525.
        constexpr double kBackOvershoot = 1.70158;

        double PowerIn(double t, int power) { return std::pow(t, power); }
        double PowerOut(double t, int power) { return 1.0 - std::pow(1.0 - t, power); }
        // Two mirrored halves that meet at 0.5. With power 2, t = 0.25 gives 2 * 0.0625 = 0.125
        // and t = 0.75 gives 1 - 0.25 / 2 = 0.875.
        double PowerInOut(double t, int power)
        {
            return t < 0.5 ? std::pow(2.0, power - 1) * std::pow(t, power) : 1.0 - std::pow(-2.0 * t + 2.0, power) / 2.0;
        }

        double BounceOut(double t)
        {
            // Since n equals d * d, each parabola reaches exactly 1 where the next begins: at t =
            // 1 / d the first gives n / (d * d) = 1. Changing one constant alone makes the curve
            // jump.
            constexpr double n = 7.5625;
            constexpr double d = 2.75;
            if (t < 1.0 / d)
                return n * t * t;
            if (t < 2.0 / d)
            {
                t -= 1.5 / d;
                return n * t * t + 0.75;
            }
            if (t < 2.5 / d)
            {
                t -= 2.25 / d;
                return n * t * t + 0.9375;
            }
            t -= 2.625 / d;
            return n * t * t + 0.984375;
        }

        double Curve(int32_t code, double t)
        {
            const int group = code / 3;
            const int form = code % 3;
            if (code >= 0 && code < 12)
            {
                // Code 7 has group 2 and form 1, so it runs PowerOut with power 4.
                const int power = group + 2;
                return form == 0 ? PowerIn(t, power) : form == 1 ? PowerOut(t, power) : PowerInOut(t, power);
            }
            switch (code)
            {
                case 12: return 1.0 - std::cos(t * kPi / 2.0);
                case 13: return std::sin(t * kPi / 2.0);
                case 14: return -(std::cos(kPi * t) - 1.0) / 2.0;
                // The formula alone would give 2^-10, about 0.001, at t = 0.
                case 15: return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * t - 10.0);
                case 16: return t == 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t);
                case 17:
                    if (t == 0.0 || t == 1.0)
                        return t;
                    return t < 0.5 ? std::pow(2.0, 20.0 * t - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * t + 10.0)) / 2.0;
                // The root needs t within [0, 1]; Ease passes nothing outside it.
                case 18: return 1.0 - std::sqrt(1.0 - t * t);
                case 19: return std::sqrt(1.0 - (t - 1.0) * (t - 1.0));
                case 20:
                    return t < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * t * t)) / 2.0 : (std::sqrt(1.0 - std::pow(-2.0 * t + 2.0, 2)) + 1.0) / 2.0;
                case 23: return 1.0 - BounceOut(1.0 - t);
                case 24: return BounceOut(t);
                case 25: return t < 0.5 ? (1.0 - BounceOut(1.0 - 2.0 * t)) / 2.0 : (1.0 + BounceOut(2.0 * t - 1.0)) / 2.0;
                // Dips below 0 early on: t = 0.5 gives about -0.088, so callers can't assume a
                // result within [0, 1].
                case 26: return (kBackOvershoot + 1.0) * t * t * t - kBackOvershoot * t * t;
                case 27:
                {
                    const double u = t - 1.0;
                    return 1.0 + (kBackOvershoot + 1.0) * u * u * u + kBackOvershoot * u * u;
                }
                case 28:
                {
                    const double s = kBackOvershoot * 1.525;
                    if (t < 0.5)
                        return (std::pow(2.0 * t, 2) * ((s + 1.0) * 2.0 * t - s)) / 2.0;
                    return (std::pow(2.0 * t - 2.0, 2) * ((s + 1.0) * (t * 2.0 - 2.0) + s) + 2.0) / 2.0;
                }
                default: return t;
            }
        }
    }

    bool IsKnownEase(int32_t code)
    {
        return code >= 0 && code <= kEaseLastCode && code != 22;
    }

    float Ease(int32_t code, float t)
    {
        // The ends are exact for every curve, so a finished tween never needs a correction.
        if (t <= 0.0f)
            return 0.0f;
        if (t >= 1.0f)
            return 1.0f;
        return static_cast<float>(Curve(IsKnownEase(code) ? code : kEaseLinear, t));
    }
}
