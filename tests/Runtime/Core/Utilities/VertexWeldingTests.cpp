// Vertex welding: merges, order, untouched inputs, and the refusals that protect the 16-bit remap.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Utilities/VertexWelding.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // The first two vectors are inputs that the weld rewrites in place; the welded ones and the
    // remap are what they must become.
    struct WeldCase
    {
        const char* name;
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        bool changed;
        std::vector<Vector3f> weldedPositions;
        std::vector<uint16_t> weldedIndices;
        std::vector<uint16_t> remap;
    };

    std::vector<WeldCase> WeldCases()
    {
        // In the first case vertex 2 repeats vertex 0, so the remap is 0, 1, 0, 2: index 2 turns
        // into 0, and index 3 turns into 2 because c moves down one place.
        const Vector3f a(1, 2, 3), b(4, 5, 6), c(7, 8, 9);
        return {
            { "third equals first", { a, b, a, c }, { 0, 1, 2, 2, 3, 0 }, true, { a, b, c }, { 0, 1, 0, 0, 2, 0 }, { 0, 1, 0, 2 } },
            { "all distinct", { a, b, c }, { 2, 1, 0 }, false, { a, b, c }, { 2, 1, 0 }, { 0, 1, 2 } },
            { "all equal", { b, b, b }, { 0, 1, 2 }, true, { b }, { 0, 0, 0 }, { 0, 0, 0 } },
            { "empty", {}, {}, false, {}, {}, {} },
            { "later duplicates keep order", { c, a, c, b, a }, { 4, 3, 2, 1, 0 }, true, { c, a, b }, { 1, 2, 0, 1, 0 }, { 0, 1, 0, 2, 1 } },
        };
    }
}

TEST(WeldVertices, MergesEqualPositionsFirstOccurrenceWins)
{
    // The reference is not const because the weld edits the positions and indices of the case
    // itself.
    for (WeldCase& c : WeldCases())
    {
        // The filler 0xBEEF appears in no expected remap, so an entry that the weld failed to
        // write shows up in the comparison.
        std::vector<uint16_t> remap(c.positions.size(), 0xBEEF);
        const WeldResult result = WeldVertices(c.positions, c.indices, remap.data());
        EXPECT_EQ(result.changed, c.changed) << c.name;
        EXPECT_EQ(result.newCount, c.weldedPositions.size()) << c.name;
        EXPECT_EQ(c.positions, c.weldedPositions) << c.name;
        EXPECT_EQ(c.indices, c.weldedIndices) << c.name;
        EXPECT_EQ(remap, c.remap) << c.name;
    }
}

TEST(WeldVertices, SignedZerosMayStayApartButNeverMergeWrongly)
{
    // The two zeros compare equal but differ in their sign bit, so anything that hashes the raw
    // bits can tell them apart.
    std::vector<Vector3f> positions = { Vector3f(0.0f, 1, 1), Vector3f(-0.0f, 1, 1) };
    std::vector<uint16_t> indices = { 0, 1 };
    uint16_t remap[2];
    const WeldResult result = WeldVertices(positions, indices, remap);
    // Equal as floats, so if they share a chain they merge; apart they stay two. Either way the
    // remap points every vertex at an equal position.
    ASSERT_LE(result.newCount, 2u);
    // The remap indexes the positions left after the weld, so its entries must stay below the new
    // count. Comparing with 0.0f accepts either zero.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(positions[remap[i]].x, 0.0f);
}

TEST(WeldVertices, RefusesMoreVerticesThanSixteenBitsCanRemap)
{
    // All positions are equal, so a weld that went ahead would shrink them to one and fail the
    // size checks below.
    std::vector<Vector3f> positions(kMaxWeldVertexCount + 1, Vector3f(1, 1, 1));
    std::vector<uint16_t> indices = { 0, 1, 2 };
    std::vector<uint16_t> remap(positions.size(), 7);
    LogCapture log;
    const WeldResult result = WeldVertices(positions, indices, remap.data());
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.newCount, kMaxWeldVertexCount + 1);
    EXPECT_EQ(positions.size(), kMaxWeldVertexCount + 1);
    EXPECT_EQ(indices, (std::vector<uint16_t>{ 0, 1, 2 }));
    EXPECT_EQ(remap[0], 7);
    EXPECT_TRUE(log.Contains("65536 vertices"));
}

TEST(WeldVertices, AcceptsTheLargestRemappableCount)
{
    std::vector<Vector3f> positions(kMaxWeldVertexCount);
    // Column i % 1000 and row i / 1000 give every vertex its own position in small whole numbers
    // that a float holds exactly. Copying the first position over the last then leaves exactly one
    // pair to merge, so index 65534 becomes 0.
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = Vector3f(static_cast<float>(i % 1000), static_cast<float>(i / 1000), 0);
    positions.back() = positions.front();
    std::vector<uint16_t> indices = { 65534, 1 };
    std::vector<uint16_t> remap(positions.size());
    const WeldResult result = WeldVertices(positions, indices, remap.data());
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.newCount, kMaxWeldVertexCount - 1);
    EXPECT_EQ(indices, (std::vector<uint16_t>{ 0, 1 }));
}

TEST(WeldVertices, RefusesIndicesThatNameNoVertex)
{
    // The positions are equal so that a weld would have something to merge. Index 2 is the first
    // one past the two vertices, and the refusal must come before positions, indices or remap are
    // touched.
    std::vector<Vector3f> positions = { Vector3f(1, 1, 1), Vector3f(1, 1, 1) };
    std::vector<uint16_t> indices = { 0, 2 };
    uint16_t remap[2] = { 9, 9 };
    LogCapture log;
    const WeldResult result = WeldVertices(positions, indices, remap);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(positions.size(), 2u);
    EXPECT_EQ(indices, (std::vector<uint16_t>{ 0, 2 }));
    EXPECT_EQ(remap[0], 9);
    EXPECT_TRUE(log.Contains("out of range"));
}
