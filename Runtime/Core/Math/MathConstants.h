// Numeric constants shared by the math library: pi and the general vector tolerance.
#pragma once

constexpr float kPI = 3.14159265358979323846f;
constexpr float kHalfPI = 1.57079632679489661923f;
constexpr float kTwoPI = 6.28318530717958647692f; // the float 6.2831855
constexpr float kDeg2Rad = kPI / 180.0f;
constexpr float kRad2Deg = 57.295776f;

// The general vector epsilon: lengths below it count as zero (look rotation, safe normalisation,
// identity tests from the script API).
constexpr float kVectorEpsilon = 0.00001f;
