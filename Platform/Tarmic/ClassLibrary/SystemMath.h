// System.Math: the double-precision math functions of the class library.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/TarmicDeclare.h"

namespace System
{
    // Declares the math functions and lists them for script code under their class library names.
    // Overloads that scripts see as one name, such as Abs, are separate C++ functions here, and
    // TARMIC_METHOD_NAMED ties each of them to the shared name. The functions are static and work
    // on their arguments alone, so no instance is needed.
    struct Math : TarmicObject
    {
        // Abstract together with sealed is how the CLI marks a static class: it can be neither
        // instantiated nor derived from.
        TARMIC_CLASS(Math, TarmicObject, "System", "Math", Tarmic::kTypeAbstract, Tarmic::kTypeSealed)
        TARMIC_CONSTANT(double, PI, 3.14159265358979323846, Tarmic::kFieldPublic)
        TARMIC_CONSTANT(double, E, 2.7182818284590452354, Tarmic::kFieldPublic)
        TARMIC_METHOD_NAMED("Abs", AbsDouble)
        TARMIC_METHOD_NAMED("Abs", AbsInt32)
        TARMIC_METHOD_NAMED("Min", MinDouble)
        TARMIC_METHOD_NAMED("Min", MinInt32)
        TARMIC_METHOD_NAMED("Max", MaxDouble)
        TARMIC_METHOD_NAMED("Max", MaxInt32)
        TARMIC_METHOD(Floor)
        TARMIC_METHOD(Ceiling)
        TARMIC_METHOD_NAMED("Round", Round)
        TARMIC_METHOD_NAMED("Round", RoundDigits)
        TARMIC_METHOD(Sqrt)
        TARMIC_METHOD(Pow)
        TARMIC_METHOD(Sin)
        TARMIC_METHOD(Cos)
        TARMIC_METHOD(Tan)
        TARMIC_METHOD(Asin)
        TARMIC_METHOD(Acos)
        TARMIC_METHOD(Atan)
        TARMIC_METHOD(Atan2)
        TARMIC_METHOD(Exp)
        TARMIC_METHOD(Log)
        TARMIC_METHOD(Log10)
        TARMIC_METHOD(Sign)

        static double AbsDouble(double value);
        // Raises OverflowException for the one value without a positive counterpart.
        static int32_t AbsInt32(int32_t value);
        // Gives NaN when either argument is NaN, whichever side it is on.
        static double MinDouble(double a, double b);
        static int32_t MinInt32(int32_t a, int32_t b);
        static double MaxDouble(double a, double b);
        static int32_t MaxInt32(int32_t a, int32_t b);
        static double Floor(double value);
        static double Ceiling(double value);
        // Halves round to the even neighbour.
        static double Round(double value);
        // Digits must be 0 to 15, otherwise an argument error is raised. Halves go to the even
        // neighbour after scaling, so 0.375 to 2 digits is 0.38.
        static double RoundDigits(double value, int32_t digits);
        static double Sqrt(double value);
        static double Pow(double x, double y);
        static double Sin(double value);
        static double Cos(double value);
        static double Tan(double value);
        static double Asin(double value);
        static double Acos(double value);
        static double Atan(double value);
        // The y coordinate comes first; the signs of both arguments select the quadrant.
        static double Atan2(double y, double x);
        static double Exp(double value);
        static double Log(double value);
        static double Log10(double value);
        // Raises an arithmetic error for NaN, which has no sign to report as -1, 0 or 1.
        static int32_t Sign(double value);
    };
}

TARMIC_EXTERN_TABLE(System::Math)
