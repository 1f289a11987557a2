// Quaternion interpolation.
#include "Runtime/Core/Math/Quaternionf.h"

Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t)
{
    Quaternionf to = q2;
    float d = Dot(q1, q2);
    // q and -q are the same rotation; take the one on the shorter arc.
    if (d < 0.0f)
    {
        to = -to;
        d = -d;
    }
    if (d < 0.95f)
    {
        float theta = std::acos(d);
        float s1 = std::sin((1.0f - t) * theta);
        float s2 = std::sin(t * theta);
        float s = std::sin(theta);
        return Quaternionf((q1.x * s1 + to.x * s2) / s, (q1.y * s1 + to.y * s2) / s,
            (q1.z * s1 + to.z * s2) / s, (q1.w * s1 + to.w * s2) / s);
    }
    // Close rotations: sin(theta) is too small to divide by, and the chord is a good approximation.
    Quaternionf result = q1 + (to - q1) * t;
    return result / Magnitude(result);
}
