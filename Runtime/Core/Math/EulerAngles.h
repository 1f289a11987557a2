// Euler angles in radians for R = Ry(y) * Rx(x) * Rz(z): about z first, then x, then y.
#pragma once

struct Matrix3x3f;
struct Quaternionf;
struct Vector3f;

// Angles of a rotation matrix, each wrapped towards [0, 2 pi). False in gimbal lock (|m(1, 2)| >= 0.999),
// where z is 0 and the whole turn about the vertical goes into y.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out);

// Through the rotation matrix, so the angles come back in [0, 2 pi).
Vector3f QuaternionToEuler(const Quaternionf& q);

// qy * qx * qz from half angles (not normalised further).
Quaternionf EulerToQuaternion(const Vector3f& euler);
