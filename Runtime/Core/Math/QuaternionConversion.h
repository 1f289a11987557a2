// Conversions between unit quaternions and rotation matrices.
#pragma once

struct Matrix3x3f;
struct Matrix4x4f;
struct Quaternionf;

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out);
// The rotation in the upper 3x3; the rest of row 3 and column 3 zero, element 15 one.
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out);

// Unit quaternion of a rotation matrix (the result is divided by its length).
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
Quaternionf Matrix4x4ToQuaternion(const Matrix4x4f& m);
