// Rotations whose z axis points along a view direction, with y as close to an up vector as possible.
#pragma once

struct Matrix3x3f;
struct Quaternionf;
struct Vector3f;

// Columns of out become (x, y, z) with z = view normalised and x = up x z normalised. For a view or
// cross product shorter than 1e-5, out is the identity and the result false; when the built basis is
// not orthonormal the result is false and out is left unchanged.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out);

// The same as a quaternion; out is left unchanged on every failure.
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf& out);
