/*
 * Feeds contours to the tessellator and judges the triangles by what they cover, so the tests do
 * not depend on which diagonals it picks. One helper runs a tessellation and copies the output
 * into plain vectors; the area and coverage helpers then work on that copy. Summed area shows that
 * nothing is missing or covered twice, while probe points show that the filled region is in the
 * right place. The last test drives one tessellator directly through two refused calls and a good
 * one.
 */
#include "Platform/Tessellator/Tessellator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orvix::tess {
namespace {

struct Point {
    float x, y;
};

// Points padded to the 32-byte records the sprite outlines hand over.
struct PaddedPoint {
    float x, y;
    // With 24 bytes after the 8 of x and y, a reader that ignored the stride would take these
    // floats for coordinates.
    float pad[6];
};

// Holds three indices per triangle in elements, each pointing into vertices, so triangle t starts
// at elements[t * 3].
struct Result {
    bool ok = false;
    std::vector<Point> vertices;
    std::vector<int> elements;
};

Result TessellateContours(const std::vector<std::vector<Point>>& contours) {
    Tessellator* tess = NewTessellator();
    EXPECT_NE(tess, nullptr);
    for (const std::vector<Point>& contour : contours) {
        std::vector<PaddedPoint> padded;
        for (const Point& p : contour)
            padded.push_back(PaddedPoint{p.x, p.y, {9, 9, 9, 9, 9, 9}});
        AddContour(tess, 2, padded.data(), sizeof(PaddedPoint), static_cast<int>(padded.size()));
    }
    // Everything is copied out before DeleteTessellator, because the vertex and element pointers
    // come from the tessellator. After a failed run the counts are expected to be 0, which leaves
    // both vectors empty.
    Result result;
    result.ok = Tessellate(tess, WindingRule::NonZero, 3, 2, nullptr);
    const float* v = GetVertices(tess);
    for (int i = 0; i < GetVertexCount(tess); ++i)
        result.vertices.push_back(Point{v[i * 2], v[i * 2 + 1]});
    const int* e = GetElements(tess);
    result.elements.assign(e, e + GetElementCount(tess) * 3);
    DeleteTessellator(tess);
    return result;
}

// Half the cross product of two edges, positive when a, b, c run counter-clockwise with y up. For
// (0,0), (64,0), (64,64) it is 0.5 * (64 * 64 - 0 * 64) = 2048.
double SignedArea(const Result& r, size_t triangle) {
    const Point& a = r.vertices[r.elements[triangle * 3]];
    const Point& b = r.vertices[r.elements[triangle * 3 + 1]];
    const Point& c = r.vertices[r.elements[triangle * 3 + 2]];
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Total area, with no triangle clockwise and every index in range. Where contours overlap, GLU may
// emit a triangle of zero area; it covers nothing, so it is allowed.
double CheckedArea(const Result& r) {
    double total = 0.0;
    for (int index : r.elements) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, static_cast<int>(r.vertices.size()));
    }
    for (size_t t = 0; t < r.elements.size() / 3; ++t) {
        double area = SignedArea(r, t);
        EXPECT_GE(area, 0.0) << "triangle " << t;
        total += area;
    }
    return total;
}

// Whether (x, y) lies inside one of the triangles.
bool Covers(const Result& r, float x, float y) {
    for (size_t t = 0; t < r.elements.size() / 3; ++t) {
        const Point* p[3] = {&r.vertices[r.elements[t * 3]], &r.vertices[r.elements[t * 3 + 1]],
                             &r.vertices[r.elements[t * 3 + 2]]};
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            const Point& a = *p[i];
            const Point& b = *p[(i + 1) % 3];
            // A negative cross product puts the point to the right of the edge, which is outside
            // for a counter-clockwise triangle. A point exactly on an edge gives 0 and counts as
            // covered.
            if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0)
                inside = false;
        }
        if (inside)
            return true;
    }
    return false;
}

TEST(Tessellator, ContoursBecomeCounterClockwiseTrianglesCoveringTheFilledArea) {
    const std::vector<Point> square = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    std::vector<Point> clockwise(square.rbegin(), square.rend());
    // Listed clockwise, against the square's direction, so the windings cancel: +1 - 1 = 0 inside
    // the hole, which the non-zero rule leaves empty.
    const std::vector<Point> hole = {{16, 16}, {16, 48}, {48, 48}, {48, 16}};
    const std::vector<Point> overlap = {{32, 32}, {96, 32}, {96, 96}, {32, 96}};
    struct Case {
        const char* name;
        std::vector<std::vector<Point>> contours;
        size_t triangles;  // 0: not fixed
        double area;
        Point inside, outside;
    };
    // A hole adds two triangles to the usual n - 2, so 8 vertices give 8 + 2 - 2 = 8. The
    // overlapping squares have winding 2 in their shared 32 x 32 corner, still filled once: 8192 -
    // 1024 = 7168. Their outside point (90, 10) lies within the joint bounding box but in neither
    // square.
    const Case cases[] = {
        {"square", {square}, 2, 64.0 * 64.0, {1, 1}, {65, 1}},
        {"clockwise square", {clockwise}, 2, 64.0 * 64.0, {63, 63}, {-1, 1}},
        {"square with hole", {square, hole}, 8, 64.0 * 64.0 - 32.0 * 32.0, {8, 8}, {32, 32}},
        {"overlapping squares are joined", {square, overlap}, 0, 64.0 * 64.0 * 2 - 32.0 * 32.0, {90, 90}, {90, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = TessellateContours(c.contours);
        ASSERT_TRUE(r.ok);
        if (c.triangles != 0) {
            EXPECT_EQ(r.elements.size(), c.triangles * 3);
        }
        EXPECT_NEAR(CheckedArea(r), c.area, 1e-3);
        EXPECT_TRUE(Covers(r, c.inside.x, c.inside.y));
        EXPECT_FALSE(Covers(r, c.outside.x, c.outside.y));
    }
}

// The lobes wind in opposite directions, +1 and -1, and the non-zero rule fills both. Each is a
// triangle of base 10 and height 5, so 25 + 25 = 50 in two triangles.
TEST(Tessellator, SelfIntersectingOutlineGetsTheCrossingPointAsAVertex) {
    // A bow tie: its two lobes meet at (5, 5), a point that is not in the input.
    Result r = TessellateContours({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.elements.size(), 6u);
    EXPECT_NEAR(CheckedArea(r), 50.0, 1e-3);
    bool crossing = false;
    for (const Point& p : r.vertices)
        crossing = crossing || (std::fabs(p.x - 5) < 1e-4f && std::fabs(p.y - 5) < 1e-4f);
    EXPECT_TRUE(crossing);
}

TEST(Tessellator, UnusableInputFailsWithNoElements) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::vector<Point>> contours;
        bool ok;
    };
    const Case cases[] = {
        {"nothing added", {}, true},
        {"a line has no area", {{{0, 0}, {10, 0}}}, true},
        {"non-finite coordinate", {{{0, 0}, {nan, 0}, {10, 10}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = TessellateContours(c.contours);
        // Only the non-finite case pins the return value; all three cases must leave both output
        // arrays empty.
        if (!c.ok) {
            EXPECT_FALSE(r.ok);
        }
        EXPECT_TRUE(r.elements.empty());
        EXPECT_TRUE(r.vertices.empty());
    }
}

TEST(Tessellator, RefusesLayoutsItDoesNotProduceAndIsReusableAfterwards) {
    Tessellator* tess = NewTessellator();
    ASSERT_NE(tess, nullptr);
    const float square[] = {0, 0, 1, 0, 1, 1, 0, 1};
    AddContour(tess, 2, square, 8, 4);
    // Asks for polygons of up to four vertices, where the other calls ask for triangles. The
    // refusal must also leave an element count of 0.
    EXPECT_FALSE(Tessellate(tess, WindingRule::NonZero, 4, 2, nullptr));
    EXPECT_EQ(GetElementCount(tess), 0);
    // The vertex takes 8 bytes, so a stride of 4 would make neighbours overlap. The error is
    // looked for in the Tessellate call that follows, not in AddContour.
    AddContour(tess, 2, square, 4, 4);  // stride shorter than a vertex
    EXPECT_FALSE(Tessellate(tess, WindingRule::NonZero, 3, 2, nullptr));
    EXPECT_EQ(GetElementCount(tess), 0);
    // The contour is added again before each run. This third run, on a tessellator that has
    // refused twice, must give the square's two triangles.
    AddContour(tess, 2, square, 8, 4);
    const float normal[3] = {0, 0, 1};
    EXPECT_TRUE(Tessellate(tess, WindingRule::NonZero, 3, 2, normal));
    EXPECT_EQ(GetElementCount(tess), 2);
    DeleteTessellator(tess);
    DeleteTessellator(nullptr);
}

}  // namespace
}  // namespace orvix::tess
