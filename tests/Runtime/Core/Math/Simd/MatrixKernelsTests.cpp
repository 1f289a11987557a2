// Tests of the 4x4 matrix kernels against the reference loop (bit for bit) and against glm.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KernelReference.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/MatrixKernels.h"
#include "tests/Runtime/Core/Math/MathTestSupport.h"

namespace
{
// Finite values over a wide range of magnitudes, so rounding differences would show.
Matrix4x4f WideRandomMatrix(MathTest::Random& random)
{
    Matrix4x4f m;
    for (float& value : m.m_Data)
        value = std::ldexp(random.Range(-1.0f, 1.0f), static_cast<int>(random.Range(-20.0f, 20.0f)));
    return m;
}

TEST(MathMatrixKernels, ProductsMatchReferenceBitForBit)
{
    MathTest::Random random(11);
    const size_t kCount = 257;
    std::vector<Matrix4x4f> a(kCount), b(kCount), out(kCount), withBase(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        a[i] = WideRandomMatrix(random);
        b[i] = WideRandomMatrix(random);
    }
    Matrix4x4f base = WideRandomMatrix(random);

    MultiplyMatrixArray4x4(a.data(), b.data(), out.data(), kCount);
    MultiplyMatrixArrayWithBase4x4(&base, a.data(), b.data(), withBase.data(), kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        Matrix4x4f single;
        MultiplyMatrices4x4(&a[i], &b[i], &single);
        float expected[16];
        KernelReference::Multiply4x4(a[i].m_Data, b[i].m_Data, expected);
        ASSERT_EQ(0, std::memcmp(expected, single.m_Data, sizeof(expected))) << "single product " << i;
        ASSERT_EQ(0, std::memcmp(expected, out[i].m_Data, sizeof(expected))) << "array product " << i;

        float expectedWithBase[16];
        KernelReference::Multiply4x4(base.m_Data, expected, expectedWithBase);
        ASSERT_EQ(0, std::memcmp(expectedWithBase, withBase[i].m_Data, sizeof(expectedWithBase))) << "with base " << i;
    }
}

TEST(MathMatrixKernels, ProductIsColumnVectorConvention)
{
    // out = a * b applies b first: the same as glm's a * b on column-major storage.
    MathTest::Random random(12);
    for (int i = 0; i < 100; ++i)
    {
        Matrix4x4f a = random.Matrix(-2.0f, 2.0f);
        Matrix4x4f b = random.Matrix(-2.0f, 2.0f);
        Matrix4x4f out;
        MultiplyMatrices4x4(&a, &b, &out);
        Matrix4x4f expected = MathTest::FromGlm(MathTest::ToGlm(a) * MathTest::ToGlm(b));
        ASSERT_LT(MathTest::RelativeError(out, expected), 1e-6f);
    }
}

TEST(MathMatrixKernels, TransposeAndCopy)
{
    MathTest::Random random(13);
    Matrix4x4f m = WideRandomMatrix(random);
    Matrix4x4f transposed;
    TransposeMatrix4x4(&m, &transposed);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.Get(r, c), transposed.Get(c, r));

    Matrix4x4f copy;
    CopyMatrix4x4(&m, &copy);
    EXPECT_EQ(0, std::memcmp(m.m_Data, copy.m_Data, sizeof(m.m_Data)));
}

TEST(MathMatrixKernels, EmptyArraysWriteNothing)
{
    Matrix4x4f a, b, base;
    Matrix4x4f out;
    out.SetZero();
    MultiplyMatrixArray4x4(&a, &b, &out, 0);
    MultiplyMatrixArrayWithBase4x4(&base, &a, &b, &out, 0);
    Matrix4x4f zero;
    zero.SetZero();
    EXPECT_EQ(0, std::memcmp(zero.m_Data, out.m_Data, sizeof(out.m_Data)));
}
}
