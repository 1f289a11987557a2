// Scale classification from the lengths of a matrix's axes.
#include "Runtime/Core/Math/TransformType.h"

#include "Runtime/Core/Math/Matrix4x4f.h"

TransformType ComputeTransformType(const Matrix4x4f& m, float epsilon)
{
    float lengths[3] = {Magnitude(m.GetAxisX()), Magnitude(m.GetAxisY()), Magnitude(m.GetAxisZ())};
    float minLength = lengths[0];
    float maxLength = lengths[0];
    for (int i = 1; i < 3; ++i)
    {
        minLength = lengths[i] < minLength ? lengths[i] : minLength;
        maxLength = lengths[i] > maxLength ? lengths[i] : maxLength;
    }

    // In double so that 1 +- epsilon is exact for small epsilons.
    const double eps = epsilon;
    if (minLength >= 1.0 - eps && maxLength <= 1.0 + eps)
        return kNoScaleTransform;
    if (minLength == 0.0f)
        return kNonUniformScaleTransform;
    if (maxLength / minLength < 1.0 + eps)
        return kUniformScaleTransform;
    return kNonUniformScaleTransform;
}
