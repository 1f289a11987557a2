// Robust vector normalisation.
#include "Runtime/Core/Math/NormalizeRobust.h"

#include <cmath>

Vector3f NormalizeRobust(const Vector3f& v, float& outInverseLength, float& outMaxComponent)
{
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) <= 0.00001f ? 0.0f : v[i];

    int largest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(c[i]) > std::fabs(c[largest]))
            largest = i;

    float m = c[largest];
    if (m == 0.0f)
    {
        outInverseLength = 0.0f;
        outMaxComponent = 1.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    // Dividing by the largest magnitude keeps the squares in [0, 1], far from overflow and underflow.
    // The divisor is |m|, not m, so the other components keep their own signs.
    float maxMagnitude = std::fabs(m);
    int other1 = (largest + 1) % 3;
    int other2 = (largest + 2) % 3;
    float a = c[other1] / maxMagnitude;
    float b = c[other2] / maxMagnitude;
    double l = 1.0 / std::sqrt(1.0 + static_cast<double>(a) * a + static_cast<double>(b) * b);

    Vector3f result;
    result[largest] = m < 0.0f ? static_cast<float>(-l) : static_cast<float>(l);
    result[other1] = static_cast<float>(a * l);
    result[other2] = static_cast<float>(b * l);
    outInverseLength = static_cast<float>(l);
    outMaxComponent = maxMagnitude;
    return result;
}

Vector3f NormalizeRobustInverseLength(const Vector3f& v, float& outInverseLength)
{
    float inverseLength;
    float maxComponent;
    Vector3f result = NormalizeRobust(v, inverseLength, maxComponent);
    outInverseLength = inverseLength / maxComponent;
    return result;
}
