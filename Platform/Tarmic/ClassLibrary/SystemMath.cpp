// System.Math on the C library, with the class library's rounding and overflow rules.
#include "Platform/Tarmic/ClassLibrary/SystemMath.h"

#include <cmath>
#include <limits>

#include "Platform/Tarmic/TarmicException.h"

namespace System
{
    // Implements the math functions as thin calls into the C library, adding code where the class
    // library differs: NaN handling in the double versions of min and max, an overflow error in
    // the integer absolute value, and argument checks. The functions share no variables, but both
    // rounding functions depend on the floating-point rounding mode of the calling thread.
    double Math::AbsDouble(double value) { return std::fabs(value); }

    int32_t Math::AbsInt32(int32_t value)
    {
        // 2147483648 is one more than int32_t holds, and negating the minimum is undefined in C++,
        // so the test comes before the minus.
        if (value == std::numeric_limits<int32_t>::min())
            Tarmic::RaiseOverflow("Negating the minimum value of a twos complement number is invalid.");
        return value < 0 ? -value : value;
    }

    // NaN wins, as in the class library.
    double Math::MinDouble(double a, double b) { return std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN() : (a < b ? a : b); }
    int32_t Math::MinInt32(int32_t a, int32_t b) { return a < b ? a : b; }
    // Without the NaN test, a comparison with NaN is false and b would be picked: MaxDouble(NaN,
    // 1) would give 1.
    double Math::MaxDouble(double a, double b) { return std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN() : (a > b ? a : b); }
    int32_t Math::MaxInt32(int32_t a, int32_t b) { return a > b ? a : b; }
    double Math::Floor(double value) { return std::floor(value); }
    double Math::Ceiling(double value) { return std::ceil(value); }
    // nearbyint follows the current rounding mode, which the engine leaves at round-to-nearest-even.
    double Math::Round(double value) { return std::nearbyint(value); }

    // Scales, rounds to an integer and scales back. For 0.125 and 2 digits, scaled is 12.5, which
    // rounds to the even 12 and gives 0.12.
    double Math::RoundDigits(double value, int32_t digits)
    {
        if (digits < 0 || digits > 15)
            Tarmic::RaiseArgumentOutOfRange("digits", "Rounding digits must be between 0 and 15, inclusive.");
        const double scale = std::pow(10.0, digits);
        const double scaled = value * scale;
        // 1e300 with 15 digits overflows to infinity here. A number that large has no fraction to
        // round, so it is returned unchanged, as are NaN and the infinities.
        if (!std::isfinite(scaled))
            return value;
        return std::nearbyint(scaled) / scale;
    }

    double Math::Sqrt(double value) { return std::sqrt(value); }
    double Math::Pow(double x, double y) { return std::pow(x, y); }
    double Math::Sin(double value) { return std::sin(value); }
    double Math::Cos(double value) { return std::cos(value); }
    double Math::Tan(double value) { return std::tan(value); }
    double Math::Asin(double value) { return std::asin(value); }
    double Math::Acos(double value) { return std::acos(value); }
    double Math::Atan(double value) { return std::atan(value); }
    double Math::Atan2(double y, double x) { return std::atan2(y, x); }
    double Math::Exp(double value) { return std::exp(value); }
    double Math::Log(double value) { return std::log(value); }
    double Math::Log10(double value) { return std::log10(value); }

    int32_t Math::Sign(double value)
    {
        // NaN fails both comparisons below and would otherwise come out as 0.
        if (std::isnan(value))
            Tarmic::RaiseArithmeticNaN();
        return value > 0 ? 1 : value < 0 ? -1 : 0;
    }
}

TARMIC_DEFINE_TABLE(System::Math)
