// Tests of the vertex stream transform kernels against the reference loop, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KernelReference.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Simd/TransformVertexStream.h"
#include "tests/Runtime/Core/Math/MathTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
// Compares the vertex stream kernels with a reference loop over interleaved random vertices, and
// pins how a kernel is selected. AllStreamCases lists the supported attribute and extra-byte
// combinations; each case builds its own stride and offsets, runs both loops and compares whole
// buffers. Separate tests cover the table order, rejected requests, and calls that must write
// nothing.
const uint8_t kStreamSentinel = 0xCD;

struct StreamCase
{
    bool hasNormal;
    bool hasTangent;
    size_t extraBytes;
};

// googletest finds this overload by argument-dependent lookup and prints a failing case as text
// instead of raw bytes.
void PrintTo(const StreamCase& c, std::ostream* os)
{
    *os << (c.hasNormal ? "normal " : "") << (c.hasTangent ? "tangent " : "") << c.extraBytes << " extra bytes";
}

class MathTransformVertexStream : public testing::TestWithParam<StreamCase>
{
};

TEST_P(MathTransformVertexStream, MatchesReferenceAndWritesExactlyTheOutput)
{
    const StreamCase& c = GetParam();
    TransformVertexStreamFunc func = GetTransformVertexStreamFunc(c.hasNormal, c.hasTangent, c.extraBytes);
    ASSERT_NE(nullptr, func);

    // Interleaved source: position, [normal], [tangent], extra bytes, then 4 bytes of padding that must not be copied.
    const size_t transformed = 12 + (c.hasNormal ? 12 : 0) + (c.hasTangent ? 16 : 0);
    // With normal, tangent and 8 extra bytes, 40 bytes are transformed, the stride is 52 and each
    // output vertex takes 48.
    const size_t stride = transformed + c.extraBytes + 4;
    const size_t outSize = transformed + c.extraBytes;
    const size_t kCount = 67;

    MathTest::Random random(100 + static_cast<unsigned>(transformed + c.extraBytes));
    // Each part of the stride is a multiple of 4, so the division is exact and the buffer ends
    // with the last vertex's padding.
    std::vector<float> floats(kCount * stride / 4);
    for (float& f : floats)
        f = random.Range(-100.0f, 100.0f);
    const uint8_t* src = reinterpret_cast<const uint8_t*>(floats.data());
    const size_t tangentOffset = c.hasNormal ? 24 : 12;
    const size_t extraOffset = transformed;
    Matrix4x4f m = random.Matrix(-3.0f, 3.0f);

    std::vector<uint8_t> expected(kCount * outSize + 16, kStreamSentinel);
    size_t written = KernelReference::TransformStream(src, kCount, stride, src + extraOffset, c.extraBytes,
        src + tangentOffset, c.hasNormal, c.hasTangent, m.m_Data, expected.data());
    ASSERT_EQ(kCount * outSize, written);

    std::vector<uint8_t> actual(kCount * outSize + 16, kStreamSentinel);
    func(src, src + kCount * stride, src + extraOffset, m, actual.data(), stride, src + tangentOffset);
    EXPECT_EQ(expected, actual); // includes the untouched sentinel bytes after the output
}

std::vector<StreamCase> AllStreamCases()
{
    std::vector<StreamCase> cases;
    // Group 0 is position only, 1 adds the normal, 2 adds the tangent as well. Six extra sizes
    // each give 18 cases; a tangent without a normal is absent because selection returns null for
    // it.
    for (int group = 0; group < 3; ++group)
        for (size_t extra = 0; extra <= 20; extra += 4)
            cases.push_back({group >= 1, group == 2, extra});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Math, MathTransformVertexStream, testing::ValuesIn(AllStreamCases()),
    [](const testing::TestParamInfo<StreamCase>& info) {
        const char* group = info.param.hasTangent ? "PositionNormalTangent" : (info.param.hasNormal ? "PositionNormal" : "Position");
        return std::string(group) + "Extra" + std::to_string(info.param.extraBytes);
    });

TEST(MathTransformVertexStreamSelection, TableOrderAndInvalidRequests)
{
    // The index is six times the group plus a quarter of the extra bytes: a normal with 8 extra
    // bytes gives 6 + 2.
    EXPECT_EQ(kTransformVertexStreamFuncs[0], GetTransformVertexStreamFunc(false, false, 0));
    EXPECT_EQ(kTransformVertexStreamFuncs[5], GetTransformVertexStreamFunc(false, false, 20));
    EXPECT_EQ(kTransformVertexStreamFuncs[6 + 2], GetTransformVertexStreamFunc(true, false, 8));
    EXPECT_EQ(kTransformVertexStreamFuncs[12 + 3], GetTransformVertexStreamFunc(true, true, 12));
    // Null answers more than 20 extra bytes, a size that is not a multiple of 4, and a tangent
    // without a normal.
    EXPECT_EQ(nullptr, GetTransformVertexStreamFunc(false, false, 24));
    EXPECT_EQ(nullptr, GetTransformVertexStreamFunc(false, false, 6));
    EXPECT_EQ(nullptr, GetTransformVertexStreamFunc(false, true, 0));
}

TEST(MathTransformVertexStreamSelection, EmptyRangeAndZeroStrideWriteNothing)
{
    float vertex[3] = {1.0f, 2.0f, 3.0f};
    uint8_t out[16];
    std::memset(out, kStreamSentinel, sizeof(out));
    Matrix4x4f m;
    TransformVertexStreamFunc func = GetTransformVertexStreamFunc(false, false, 0);
    func(vertex, vertex, vertex, m, out, 12, nullptr);
    for (uint8_t b : out)
        ASSERT_EQ(kStreamSentinel, b);

    LogCapture log;
    // The range holds one vertex, but a zero stride could never advance through it, so the kernel
    // must log and leave the output alone.
    func(vertex, vertex + 3, vertex, m, out, 0, nullptr);
    for (uint8_t b : out)
        ASSERT_EQ(kStreamSentinel, b);
    EXPECT_TRUE(log.Contains("zero vertex stride"));
}
}
