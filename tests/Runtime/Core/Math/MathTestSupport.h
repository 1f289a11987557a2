// Shared by the math tests: seeded random inputs and conversions to the glm types used as the reference.
#pragma once

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>
#include <random>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace MathTest
{
// Supplies the math tests with seeded random inputs, conversions between the runtime's types and
// glm's, and error measures. A typical test draws values from a Random, runs a runtime function on
// them, computes the same result with glm and compares the two through RelativeError or
// QuaternionDistance. Matrix elements are copied to and from glm in storage order, so both sides
// must keep the same column-major layout. Every draw advances the engine, so adding or reordering
// draws changes the later inputs of a test.
class Random
{
public:
    explicit Random(unsigned seed) : m_Engine(seed) {}

    float Range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_Engine); }
    Vector3f Vector(float lo, float hi) { return Vector3f(Range(lo, hi), Range(lo, hi), Range(lo, hi)); }
    Vector3f UnitVector()
    {
        for (;;)
        {
            Vector3f v = Vector(-1.0f, 1.0f);
            float length = Magnitude(v);
            // Dropping points outside the unit ball keeps directions evenly spread instead of
            // favouring the cube's corners, and the lower bound avoids dividing by a tiny length.
            // About half of the draws pass.
            if (length > 0.1f && length <= 1.0f)
                return v / length;
        }
    }
    Quaternionf UnitQuaternion()
    {
        for (;;)
        {
            Quaternionf q(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
            float length = Magnitude(q);
            // The same rejection in four dimensions passes about 31% of the draws, so a result
            // takes some three tries on average.
            if (length > 0.1f && length <= 1.0f)
                return q / length;
        }
    }
    Matrix4x4f Matrix(float lo, float hi)
    {
        Matrix4x4f m;
        for (float& value : m.m_Data)
            value = Range(lo, hi);
        return m;
    }
    std::mt19937& Engine() { return m_Engine; }

private:
    std::mt19937 m_Engine;
};

inline glm::mat4 ToGlm(const Matrix4x4f& m)
{
    return glm::make_mat4(m.m_Data);
}

inline glm::mat3 ToGlm(const Matrix3x3f& m)
{
    return glm::make_mat3(m.m_Data);
}

inline glm::vec3 ToGlm(const Vector3f& v)
{
    return glm::vec3(v.x, v.y, v.z);
}

inline glm::quat ToGlm(const Quaternionf& q)
{
    // Setting the members by name avoids depending on the argument order of glm's constructor,
    // which by default takes w first.
    glm::quat result;
    result.x = q.x;
    result.y = q.y;
    result.z = q.z;
    result.w = q.w;
    return result;
}

inline Quaternionf FromGlm(const glm::quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

inline Matrix4x4f FromGlm(const glm::mat4& m)
{
    Matrix4x4f result;
    std::memcpy(result.m_Data, glm::value_ptr(m), sizeof(result.m_Data));
    return result;
}

inline Matrix3x3f FromGlm(const glm::mat3& m)
{
    Matrix3x3f result;
    std::memcpy(result.m_Data, glm::value_ptr(m), sizeof(result.m_Data));
    return result;
}

// Largest element difference, relative to the larger of 1 and the reference's largest magnitude.
template<class M>
float RelativeError(const M& actual, const M& expected, int count)
{
    // Starting at 1 makes the error absolute for small references and relative for large ones: a
    // difference of 0.001 stays 0.001 when the largest element is 0.5, but becomes 0.00001 when it
    // is 100.
    float scale = 1.0f;
    float error = 0.0f;
    for (int i = 0; i < count; ++i)
        scale = std::fmax(scale, std::fabs(expected.m_Data[i]));
    for (int i = 0; i < count; ++i)
        error = std::fmax(error, std::fabs(actual.m_Data[i] - expected.m_Data[i]));
    return error / scale;
}

inline float RelativeError(const Matrix4x4f& actual, const Matrix4x4f& expected)
{
    return RelativeError(actual, expected, 16);
}

inline float RelativeError(const Matrix3x3f& actual, const Matrix3x3f& expected)
{
    return RelativeError(actual, expected, 9);
}

// q and -q are the same rotation.
inline float QuaternionDistance(const Quaternionf& a, const Quaternionf& b)
{
    return std::fmin(Magnitude(a - b), Magnitude(a + b));
}

inline Matrix3x3f RotationOf(const Quaternionf& q)
{
    glm::mat3 m = glm::mat3_cast(ToGlm(q));
    return FromGlm(m);
}
}
