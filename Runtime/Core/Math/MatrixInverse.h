// Inverses of 4x4 matrices: the general one and the cheaper one for affine matrices.
#pragma once

struct Matrix4x4f;

// General inverse by Gauss-Jordan elimination with partial pivoting. Singular only when a pivot is
// exactly zero (or NaN): then out is all zeros and the result false. in and out may be the same matrix.
bool InvertMatrix4x4Full(const float* in, float* out);
bool InvertMatrix4x4Full(const Matrix4x4f& in, Matrix4x4f& out);

// Inverse of an affine matrix (bottom row 0, 0, 0, 1). Fails, with an all-zero out, when the square of
// the 3x3 determinant is below 1e-25 (or NaN). in and out may be the same matrix.
bool InvertMatrix4x4Affine(const float* in, float* out);
bool InvertMatrix4x4Affine(const Matrix4x4f& in, Matrix4x4f& out);
