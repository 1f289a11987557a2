// Tests of the 4x4 matrix kernels against the reference loop (bit for bit) and against glm.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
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

// Runs a test body once on each path the batched products can take on this machine, restoring the
// choice afterwards.
template<class Body>
void OnEachPath(Body body)
{
    const bool wasAllowed = SetWideMatrixKernelsAllowed(false);
    {
        SCOPED_TRACE("4-wide");
        EXPECT_FALSE(WideMatrixKernelsActive());
        body();
    }
    SetWideMatrixKernelsAllowed(true);
    if (WideMatrixKernelsActive())
    {
        SCOPED_TRACE("8-wide");
        body();
    }
    SetWideMatrixKernelsAllowed(wasAllowed);
}

TEST(MathMatrixKernels, ProductsMatchReferenceBitForBit)
{
    OnEachPath([] {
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
    });
}

TEST(MathMatrixKernels, BatchedProductsInPlaceMatchReference)
{
    // Each matrix is read whole before its product is written, so out may be a or b (or base).
    OnEachPath([] {
        MathTest::Random random(14);
        const size_t kCount = 9;
        std::vector<Matrix4x4f> a(kCount), b(kCount);
        for (size_t i = 0; i < kCount; ++i)
        {
            a[i] = WideRandomMatrix(random);
            b[i] = WideRandomMatrix(random);
        }
        std::vector<float> expected(kCount * 16);
        for (size_t i = 0; i < kCount; ++i)
            KernelReference::Multiply4x4(a[i].m_Data, b[i].m_Data, &expected[i * 16]);

        std::vector<Matrix4x4f> intoA = a, intoB = b;
        MultiplyMatrixArray4x4(intoA.data(), b.data(), intoA.data(), kCount);
        MultiplyMatrixArray4x4(a.data(), intoB.data(), intoB.data(), kCount);
        for (size_t i = 0; i < kCount; ++i)
        {
            ASSERT_EQ(0, std::memcmp(&expected[i * 16], intoA[i].m_Data, sizeof(intoA[i].m_Data))) << "out is a, " << i;
            ASSERT_EQ(0, std::memcmp(&expected[i * 16], intoB[i].m_Data, sizeof(intoB[i].m_Data))) << "out is b, " << i;
        }

        // With the base as out[0], later products use the base the first one wrote.
        std::vector<Matrix4x4f> out(kCount);
        out[0] = WideRandomMatrix(random);
        Matrix4x4f base = out[0];
        MultiplyMatrixArrayWithBase4x4(&out[0], a.data(), b.data(), out.data(), kCount);
        for (size_t i = 0; i < kCount; ++i)
        {
            Matrix4x4f expectedWithBase;
            KernelReference::Multiply4x4(base.m_Data, &expected[i * 16], expectedWithBase.m_Data);
            ASSERT_EQ(0, std::memcmp(expectedWithBase.m_Data, out[i].m_Data, sizeof(out[i].m_Data))) << "with base " << i;
            if (i == 0)
                base = expectedWithBase;
        }
    });
}

TEST(MathMatrixKernels, PathsAgreeBitForBitOnSpecialValues)
{
    // Infinities, signed zeros, subnormals, overflow and the NaNs they make (inf * 0, inf - inf) come out
    // of both paths alike, and so does a NaN input's payload.
    const float kInfinity = std::numeric_limits<float>::infinity();
    const float kSpecials[] = {-kInfinity, kInfinity, -0.0f, 0.0f, std::numeric_limits<float>::denorm_min(), -1.0e-39f,
        std::numeric_limits<float>::max(), -3.0e38f, 1.0f, -2.5f, 1.0e-20f, 7.0e19f};
    const size_t kSpecialCount = sizeof(kSpecials) / sizeof(kSpecials[0]);
    MathTest::Random random(15);
    const size_t kCount = 64;
    std::vector<Matrix4x4f> a(kCount), b(kCount);
    // A quarter of the entries special, the rest finite, so that specials meet ordinary sums.
    auto entry = [&] {
        return random.Range(0.0f, 1.0f) < 0.25f ? kSpecials[static_cast<size_t>(random.Range(0.0f, 0.999f) * kSpecialCount)]
                                                : std::ldexp(random.Range(-1.0f, 1.0f), static_cast<int>(random.Range(-20.0f, 20.0f)));
    };
    for (size_t i = 0; i < kCount; ++i)
        for (int k = 0; k < 16; ++k)
        {
            a[i].m_Data[k] = entry();
            b[i].m_Data[k] = entry();
        }
    // One NaN with its own payload in a finite product: it reaches column 1 of the first result.
    a[0] = WideRandomMatrix(random);
    b[0] = WideRandomMatrix(random);
    const uint32_t kPayload = 0x7FC01234u;
    std::memcpy(&b[0].m_Data[6], &kPayload, sizeof(kPayload));
    const Matrix4x4f base = WideRandomMatrix(random);

    std::vector<Matrix4x4f> narrow(kCount), narrowWithBase(kCount), wide(kCount), wideWithBase(kCount);
    const bool wasAllowed = SetWideMatrixKernelsAllowed(false);
    MultiplyMatrixArray4x4(a.data(), b.data(), narrow.data(), kCount);
    MultiplyMatrixArrayWithBase4x4(&base, a.data(), b.data(), narrowWithBase.data(), kCount);
    SetWideMatrixKernelsAllowed(true);
    const bool wideActive = WideMatrixKernelsActive();
    MultiplyMatrixArray4x4(a.data(), b.data(), wide.data(), kCount);
    MultiplyMatrixArrayWithBase4x4(&base, a.data(), b.data(), wideWithBase.data(), kCount);
    SetWideMatrixKernelsAllowed(wasAllowed);

    uint32_t carried = 0;
    std::memcpy(&carried, &narrow[0].m_Data[5], sizeof(carried));
    EXPECT_EQ(carried, kPayload) << "the NaN input's payload";
    if (!wideActive)
        GTEST_SKIP() << "this processor has one path only";
    for (size_t i = 0; i < kCount; ++i)
    {
        ASSERT_EQ(0, std::memcmp(narrow[i].m_Data, wide[i].m_Data, sizeof(narrow[i].m_Data))) << "product " << i;
        ASSERT_EQ(0, std::memcmp(narrowWithBase[i].m_Data, wideWithBase[i].m_Data, sizeof(narrow[i].m_Data))) << "with base " << i;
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
