// Look rotations built from an orthonormal basis.
#include "Runtime/Core/Math/LookRotation.h"

#include <cmath>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/QuaternionConversion.h"
#include "Runtime/Core/Math/Quaternionf.h"

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out)
{
    float viewLength = Magnitude(view);
    if (viewLength < kVectorEpsilon)
    {
        out.SetIdentity();
        return false;
    }
    Vector3f z = view / viewLength;

    // The length is |up| times the sine of the angle to z, so a zero up vector and one parallel to
    // the view both fail the test below. up itself need not be unit length.
    Vector3f x = Cross(up, z);
    float xLength = Magnitude(x);
    if (xLength < kVectorEpsilon)
    {
        out.SetIdentity();
        return false;
    }
    x /= xLength;

    // Needs no normalisation, since z and x are perpendicular unit vectors.
    Vector3f y = Cross(z, x);
    // Catches non-finite input, which slips through the length tests above.
    if (!(std::fabs(SqrMagnitude(y) - 1.0f) <= 0.000001f))
        return false;

    out.SetAxes(x, y, z);
    return true;
}

// Builds into a local matrix, so the identity fallback never reaches out.
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& out)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(view, up, m))
        return false;
    out = MatrixToQuaternion(m);
    return true;
}
