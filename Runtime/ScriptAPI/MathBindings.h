// The engine side of the Quaternion, Matrix4x4, Bounds and Mathf internal calls: thin wrappers over
// the core math kernels, the box queries and the gradient noise. Angles arrive in degrees where the script member takes
// degrees (AngleAxis, Perspective) and in radians for the Euler conversions.
#pragma once

#include "Scripts/Engine/ValueTypes.h"

namespace MathBindings
{
    using OrvixEngine::Bounds;
    using OrvixEngine::Matrix4x4;
    using OrvixEngine::Quaternion;
    using OrvixEngine::Ray;
    using OrvixEngine::Vector3;

    // The identity for an axis of magnitude 1e-6 or less; the axis need not be unit length.
    Quaternion QuaternionAngleAxis(float angle, Vector3& axis);
    // The conjugate: no division by the norm.
    Quaternion QuaternionInverse(Quaternion& rotation);
    // Normalised first (below magnitude 1e-5: the identity); z-x-y angles, each in [0, 2 pi).
    Vector3 QuaternionToEulerRad(Quaternion& rotation);
    Quaternion QuaternionFromEulerRad(Vector3& euler);

    // Gauss-Jordan with partial pivoting; a singular matrix gives all zeros.
    Matrix4x4 MatrixInverse(Matrix4x4& matrix);
    Matrix4x4 MatrixTranspose(Matrix4x4& matrix);
    // False, with a zero result, for a singular matrix.
    bool MatrixInvert(Matrix4x4& matrix, Matrix4x4& result);
    bool MatrixIsIdentity(Matrix4x4& matrix);
    Matrix4x4 MatrixTRS(Vector3& position, Quaternion& rotation, Vector3& scale);
    Matrix4x4 MatrixOrtho(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4x4 MatrixPerspective(float fov, float aspect, float zNear, float zFar);

    bool BoundsContains(Bounds& bounds, Vector3& point);
    float BoundsSqrDistance(Bounds& bounds, Vector3& point);
    bool BoundsIntersectRay(Ray& ray, Bounds& bounds, float& distance);
    Vector3 BoundsClosestPoint(Bounds& bounds, Vector3& point);

    // (raw noise + 0.69) / 1.483; 0.465273 at every lattice point.
    float MathfPerlinNoise(float x, float y);
}
