// Leaf kernels for 4x4 matrices: copy, transpose and products, single and batched (column-major, out = a * b).
#pragma once

#include <cstddef>

struct Matrix4x4f;

void CopyMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst);
// dst = transpose of src; src and dst must be distinct.
void TransposeMatrix4x4(const Matrix4x4f* src, Matrix4x4f* dst);
// out = a * b; out must not alias a or b (use Matrix4x4f::MultiplyInto for that).
void MultiplyMatrices4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out);
// out[i] = a[i] * b[i] for i < count; count 0 does nothing.
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);
// out[i] = base * (a[i] * b[i]): skinning matrices from the inverse root, bone world matrices and bind poses.
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count);

// The batched products run two columns per instruction where the processor has AVX, with the same
// results bit for bit. Tests turn that off to check the 4-wide path on such machines: returns
// whether it was allowed before. Active tells whether the batched products run it now.
bool SetWideMatrixKernelsAllowed(bool allowed);
bool WideMatrixKernelsActive();
