// Quaternion, matrix and box internal calls over the core math kernels.
#include "Runtime/ScriptAPI/MathBindings.h"

#include <cmath>

#include "Runtime/Core/Math/EulerAngles.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/MatrixInverse.h"
#include "Runtime/Meshes/AABBQueries.h"
#include "Runtime/Meshes/PerlinNoise.h"
#include "Runtime/ScriptAPI/ScriptValueLayouts.h"

namespace MathBindings
{
    // Answers quaternion, matrix, box and noise calls. Most convert their arguments with ToEngine,
    // run one kernel and convert the answer back with ToScript; axis-angle, conjugate and
    // perspective are worked out here. No state is kept between calls. MatrixInvert and
    // BoundsIntersectRay also hand a value back through a reference parameter.
    Quaternion QuaternionAngleAxis(float angle, Vector3& axis)
    {
        const float magnitude = Vector3::Magnitude(axis);
        // Written as a negated comparison so that a NaN magnitude also gives the identity; a plain
        // <= test would let it through.
        if (!(magnitude > 1e-6f))
            return Quaternion::get_identity();
        // Degrees to half the angle in radians: 90 gives 0.25 * 2 * pi * 0.5, which is pi / 4.
        const float half = ((angle / 360.0f) * 2.0f) * kPI * 0.5f;
        // Dividing by the magnitude here normalises the axis in the same step. For axis (0, 2, 0)
        // and 180 degrees, s is 0.5, so y becomes 1 and w about 0.
        const float s = std::sin(half) / magnitude;
        return Quaternion::Make(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
    }

    Quaternion QuaternionInverse(Quaternion& rotation)
    {
        // Equal to the true inverse when the rotation has unit length; other lengths pass through
        // unchanged.
        return Quaternion::Make(-rotation.x, -rotation.y, -rotation.z, rotation.w);
    }

    Vector3 QuaternionToEulerRad(Quaternion& rotation)
    {
        return ToScript(QuaternionToEuler(NormalizeSafe(ToEngine(rotation))));
    }

    Quaternion QuaternionFromEulerRad(Vector3& euler)
    {
        return ToScript(EulerToQuaternion(ToEngine(euler)));
    }

    Matrix4x4 MatrixInverse(Matrix4x4& matrix)
    {
        Matrix4x4f result;
        InvertMatrix4x4Full(ToEngine(matrix), result);
        return ToScript(result);
    }

    Matrix4x4 MatrixTranspose(Matrix4x4& matrix)
    {
        // Transposed in a local copy, so the caller's matrix stays as it was.
        Matrix4x4f result = ToEngine(matrix);
        result.Transpose();
        return ToScript(result);
    }

    bool MatrixInvert(Matrix4x4& matrix, Matrix4x4& result)
    {
        Matrix4x4f inverse;
        const bool invertible = InvertMatrix4x4Full(ToEngine(matrix), inverse);
        // Written after the inversion has finished and also when it fails, so the caller may pass
        // the same matrix as input and result.
        result = ToScript(inverse);
        return invertible;
    }

    bool MatrixIsIdentity(Matrix4x4& matrix)
    {
        return ToEngine(matrix).IsIdentity(1e-5f);
    }

    Matrix4x4 MatrixTRS(Vector3& position, Quaternion& rotation, Vector3& scale)
    {
        Matrix4x4f result;
        result.SetTRS(ToEngine(position), ToEngine(rotation), ToEngine(scale));
        return ToScript(result);
    }

    Matrix4x4 MatrixOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
    {
        Matrix4x4f result;
        result.SetOrtho(left, right, bottom, top, zNear, zFar);
        return ToScript(result);
    }

    Matrix4x4 MatrixPerspective(float fov, float aspect, float zNear, float zFar)
    {
        // In this order: the kernel's fov * pi / 360 can differ in the last bit.
        const float half = ((fov * 0.5f) / 360.0f * 2.0f) * kPI;
        // A field of view of 90 gives half = pi / 4 and a cotangent of 1; with aspect 2 the x
        // scale is then 0.5 and the y scale 1.
        const float cotangent = std::cos(half) / std::sin(half);
        Matrix4x4f result;
        // Five entries are set below; the rest must be zero.
        result.SetZero();
        result.Get(0, 0) = cotangent / aspect;
        result.Get(1, 1) = cotangent;
        // Depth maps near to -1 and far to 1. With zNear 1 and zFar 3 the two terms are -2 and -3:
        // a point at z = -1 gives (2 - 3) / 1 = -1, and one at z = -3 gives (6 - 3) / 3 = 1. The
        // planes must differ, as their difference is the divisor.
        result.Get(2, 2) = (zFar + zNear) / (zNear - zFar);
        result.Get(2, 3) = 2.0f * zNear * zFar / (zNear - zFar);
        result.Get(3, 2) = -1.0f;
        return ToScript(result);
    }

    bool BoundsContains(Bounds& bounds, Vector3& point)
    {
        return AABBContains(ToEngine(bounds), ToEngine(point));
    }

    float BoundsSqrDistance(Bounds& bounds, Vector3& point)
    {
        return AABBSqrDistance(ToEngine(bounds), ToEngine(point));
    }

    bool BoundsIntersectRay(Ray& ray, Bounds& bounds, float& distance)
    {
        return IntersectRayAABB(ToEngine(ray.m_Origin), ToEngine(ray.m_Direction), ToEngine(bounds), distance);
    }

    Vector3 BoundsClosestPoint(Bounds& bounds, Vector3& point)
    {
        return ToScript(AABBClosestPoint(ToEngine(bounds), ToEngine(point)));
    }

    float MathfPerlinNoise(float x, float y)
    {
        return PerlinNoiseScriptValue(x, y);
    }
}
