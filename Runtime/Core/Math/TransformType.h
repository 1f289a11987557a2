// Scale classification of a matrix or transform chain, which selects how renderers treat normals.
#pragma once

struct Matrix4x4f;

// Bits: the chain of a transform combines them; ComputeTransformType yields only 0, 1 or 2.
enum TransformType
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1 << 0,
    kNonUniformScaleTransform = 1 << 1,
    kOddNegativeScaleTransform = 1 << 2,
};

// From the lengths of columns 0-2 of the upper 3x3: no scale when all lie within 1 +- epsilon, else
// uniform when longest / shortest < 1 + epsilon, else (or with a zero column) non-uniform.
TransformType ComputeTransformType(const Matrix4x4f& m, float epsilon);
