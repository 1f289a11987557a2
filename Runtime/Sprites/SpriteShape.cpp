// Tracing, reducing, simplifying and triangulating the outlines of a sprite's opaque pixels.
#include "Runtime/Sprites/SpriteShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/Tessellator/Tessellator.h"
#include "Runtime/Core/Color/ColorRGBA32.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Textures/Texture2D.h"

// Writes the rectangle as two triangles around its pivot, with the transform that leads back to
// texels: position * ppu plus the second component gives the texel x, plus the fourth the texel y.
// For a 64 x 32 rect at (10, 20), no offset and 100 pixels per unit, the top left vertex is
// (-0.32, 0.16) and the transform (100, 42, 100, 36), so -0.32 * 100 + 42 gives 10 again.
void BuildSpriteRectQuad(std::vector<SpriteMeshVertex>& vertices, std::vector<uint16_t>& indices, Vector4f& uvTransform, const Rectf& rect,
    const Vector2f& offset, float ppu)
{
    const float hw = rect.width * 0.5f;
    const float hh = rect.height * 0.5f;
    uvTransform = Vector4f(ppu, rect.x + hw + offset.x, ppu, rect.y + hh + offset.y);
    vertices.assign(4, SpriteMeshVertex());
    vertices[0].pos = Vector3f((-hw - offset.x) / ppu, (hh - offset.y) / ppu, 0.0f);
    vertices[1].pos = Vector3f((hw - offset.x) / ppu, (hh - offset.y) / ppu, 0.0f);
    vertices[2].pos = Vector3f((-hw - offset.x) / ppu, (-hh - offset.y) / ppu, 0.0f);
    vertices[3].pos = Vector3f((hw - offset.x) / ppu, (-hh - offset.y) / ppu, 0.0f);
    // The vertices run top left, top right, bottom left, bottom right with y up, so both triangles
    // wind clockwise.
    indices = {0, 1, 2, 2, 1, 3};
}

namespace
{
    // One bit per pixel corner, packed row by row into 32-bit words. Reads outside the grid give
    // false and writes there are dropped, so tracing and filling can step over the edge without
    // tests of their own.
    class OutlineMask
    {
    public:
        OutlineMask(int32_t width, int32_t height)
            : m_Width(width), m_Height(height), m_Bits((size_t(width) * size_t(height) + 31) / 32, 0u)
        {
        }
        int32_t Width() const { return m_Width; }
        int32_t Height() const { return m_Height; }
        bool Get(int32_t x, int32_t y) const
        {
            if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
                return false;
            const size_t bit = size_t(y) * size_t(m_Width) + size_t(x);
            return (m_Bits[bit / 32] >> (bit % 32)) & 1u;
        }
        void Set(int32_t x, int32_t y, bool value)
        {
            if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
                return;
            const size_t bit = size_t(y) * size_t(m_Width) + size_t(x);
            if (value)
                m_Bits[bit / 32] |= 1u << (bit % 32);
            else
                m_Bits[bit / 32] &= ~(1u << (bit % 32));
        }
        void Toggle(int32_t x, int32_t y) { Set(x, y, !Get(x, y)); }
        // Index of the first set bit, or -1.
        int64_t FirstSet() const
        {
            // Bits are ordered by y, then x, so the result is the leftmost corner of the lowest
            // occupied row. FindNextPath relies on the corner to its left being clear or off the
            // grid.
            const size_t total = size_t(m_Width) * size_t(m_Height);
            for (size_t word = 0; word < m_Bits.size(); ++word)
            {
                if (m_Bits[word] == 0)
                    continue;
                for (size_t bit = word * 32; bit < std::min(total, word * 32 + 32); ++bit)
                    if ((m_Bits[bit / 32] >> (bit % 32)) & 1u)
                        return int64_t(bit);
            }
            return -1;
        }

    private:
        int32_t m_Width;
        int32_t m_Height;
        std::vector<uint32_t> m_Bits;
    };

    // x and y must stay the first two floats, because the tessellator is handed the point array
    // and reads two floats per stride.
    struct OutlinePoint
    {
        float x = 0.0f, y = 0.0f;
        float nx = 0.0f, ny = 0.0f;
        // 1 for a notch in the solid, -1 for a corner that sticks out.
        int32_t convexity = 0;
        // Cost inherited from removed neighbours; it is added to removalCost when candidates are
        // compared.
        float accumulatedCost = 0.0f;
        // Twice the area that removing the point adds to the shape; below zero the point cannot be
        // removed.
        float removalCost = 0.0f;
        float pushDistance = 0.0f;
    };
    static_assert(sizeof(OutlinePoint) == 32, "outline points are handed to the tessellator with a 32-byte stride");

    // One closed outline in corner coordinates of the region; the last point joins the first. '+'
    // paths bound solid area and run counter-clockwise with y up, '-' paths bound holes and run
    // clockwise, so the solid lies on the left of both. Normals, convexity and the winding rule
    // depend on that.
    struct SpriteOutlinePath
    {
        std::vector<OutlinePoint> points;
        int32_t width = 0, height = 0;
        int32_t sign = '+';
        float area = 0.0f;
        float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // The outline before simplification, from which SimplifyOutlinePath starts again on each
        // call.
        std::vector<OutlinePoint> reducedPoints;
        std::vector<int32_t> dirtyIndices;
    };

    struct IntPoint
    {
        int32_t x, y;
        bool operator==(const IntPoint& o) const { return x == o.x && y == o.y; }
    };

    // Counter-clockwise with y up, starting at the left. The direction of tracing and the modulo 8
    // adjacency test in ReduceOutlineCorners both rest on this order.
    const IntPoint kNeighbours[8] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

    // The neighbour number that follows previous's own position around current; -1 when previous is
    // not a neighbour.
    int32_t OutlineStepDirection(float px, float py, float cx, float cy)
    {
        const float dx = px - cx;
        const float dy = py - cy;
        for (int32_t k = 0; k < 8; ++k)
            if (float(kNeighbours[k].x) == dx && float(kNeighbours[k].y) == dy)
                return (k + 1) % 8;
        return -1;
    }

    // Looks round current for a set corner, starting just after previous; coming from the left,
    // the first one tested is (-1, -1). Previous itself is tested last, so at the tip of a thin
    // spur the trace turns back along it instead of stopping.
    bool TraceNextOutlinePoint(const OutlineMask& working, const IntPoint& previous, const IntPoint& current, IntPoint& next)
    {
        const int32_t start = OutlineStepDirection(float(previous.x), float(previous.y), float(current.x), float(current.y));
        if (start < 0)
            return false;
        for (int32_t i = 0; i < 8; ++i)
        {
            const IntPoint& d = kNeighbours[(start + i) % 8];
            if (working.Get(current.x + d.x, current.y + d.y))
            {
                next = IntPoint{current.x + d.x, current.y + d.y};
                return true;
            }
        }
        return false;
    }

    // The corner mask of the dilated opacity of a w x h region.
    OutlineMask BuildOutlineMask(const std::vector<ColorRGBA32>& pixels, int32_t w, int32_t h, uint32_t extrude)
    {
        std::vector<int32_t> distance(size_t(w) * size_t(h));
        // Any alpha above zero counts as opaque. w + h exceeds every city-block distance inside
        // the region, so the minimums below replace it as soon as an opaque pixel is reached.
        for (size_t i = 0; i < distance.size(); ++i)
            distance[i] = pixels[i].a > 0 ? 0 : w + h;
        // City-block distance to the nearest opaque pixel, in two passes.
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i)
            {
                int32_t& v = distance[size_t(j) * w + i];
                if (j > 0)
                    v = std::min(v, distance[size_t(j - 1) * w + i] + 1);
                if (i > 0)
                    v = std::min(v, distance[size_t(j) * w + i - 1] + 1);
            }
        for (int32_t j = h - 1; j >= 0; --j)
            for (int32_t i = w - 1; i >= 0; --i)
            {
                int32_t& v = distance[size_t(j) * w + i];
                if (j + 1 < h)
                    v = std::min(v, distance[size_t(j + 1) * w + i] + 1);
                if (i + 1 < w)
                    v = std::min(v, distance[size_t(j) * w + i + 1] + 1);
            }
        // Pixels within d steps of an opaque one join the shape; an extrude of 0 still grows it by
        // one, and growth stops at 32. With d = 2 and one opaque pixel at (5, 5), pixel (6, 6) at
        // distance 2 is taken and (7, 6) at distance 3 is not.
        const int32_t d = extrude == 0 ? 1 : int32_t(std::min<uint32_t>(extrude, 32));
        // Each taken pixel marks its four corners, so outlines follow pixel edges and the grid is
        // one larger each way. A 2 x 2 block covers 3 x 3 corners and its outline encloses an area
        // of 4.
        OutlineMask corners(w + 1, h + 1);
        for (int32_t j = 0; j < h; ++j)
            for (int32_t i = 0; i < w; ++i)
                if (distance[size_t(j) * w + i] <= d)
                {
                    corners.Set(i, j, true);
                    corners.Set(i + 1, j + 1, true);
                    corners.Set(i, j + 1, true);
                    corners.Set(i + 1, j, true);
                }
        return corners;
    }

    // Flips the bits inside the traced outline, then clears the outline itself. Solid corners
    // vanish while the clear corners of a hole become set, so a later search finds the hole as an
    // outline of its own. The fill works by parity: a row crossing toggles the span from x0, and
    // overlaps cancel. With x0 = 2, crossings at 9 and 4 toggle 2..8 and 2..3, which leaves 4..8
    // flipped.
    void ErasePathRegion(OutlineMask& working, const std::vector<IntPoint>& p)
    {
        const size_t n = p.size();
        const int32_t x0 = p[0].x;
        int32_t previousY = p[n - 1].y;
        size_t i = 0;
        for (;;)
        {
            IntPoint current = p[i];
            ++i;
            // A horizontal run counts as one crossing: its rightmost point on the way up, its
            // leftmost on the way down. That suits the counter-clockwise trace, so FindNextPath
            // must erase a path before reversing it.
            while (i < n && p[i].y == current.y)
            {
                if ((previousY < current.y && p[i].x > current.x) || (previousY > current.y && p[i].x < current.x))
                    current = p[i];
                ++i;
            }
            const int32_t from = std::min(x0, current.x);
            const int32_t to = std::max(x0, current.x);
            for (int32_t x = from; x < to; ++x)
                working.Toggle(x, current.y);
            // A path that leaves a row towards the side it came from, as with rows 3, 4, 3 at the
            // top of a shape, has only touched it. The second toggle undoes the first and keeps
            // the parity right.
            if (i < n && previousY != current.y && p[i].y == previousY)
                for (int32_t x = from; x < to; ++x)
                    working.Toggle(x, current.y);
            previousY = current.y;
            if (i >= n)
                break;
        }
        for (const IntPoint& point : p)
            working.Set(point.x, point.y, false);
    }

    // The next outline of the working mask, or false when none is left.
    bool FindNextPath(const OutlineMask& reference, OutlineMask& working, std::vector<IntPoint>& path, int32_t& sign, float& areaOut)
    {
        // Each trace visits a corner at most a few times; the cap guards the loop against a mask that
        // never leads back to its start.
        const size_t maxSteps = size_t(working.Width()) * size_t(working.Height()) * 4 + 8;
        for (;;)
        {
            const int64_t first = working.FirstSet();
            if (first < 0)
                return false;
            const IntPoint start{int32_t(first % working.Width()), int32_t(first / working.Width())};
            // Earlier paths have flipped parts of the working mask, so only the unchanged
            // reference can tell a solid region from a hole.
            sign = reference.Get(start.x, start.y) ? '+' : '-';
            path.clear();
            // The trace pretends to arrive from the clear corner on the left, which sends it round
            // the region counter-clockwise.
            IntPoint previous{start.x - 1, start.y};
            IntPoint current = start;
            float area = 0.0f;
            for (size_t step = 0; step < maxSteps; ++step)
            {
                path.push_back(current);
                IntPoint next;
                if (!TraceNextOutlinePoint(working, previous, current, next))
                    break;
                // Shoelace sum, positive for a counter-clockwise walk. The closing step has to be
                // added before the loop leaves.
                area += 0.5f * (float(current.x) * float(next.y) - float(current.y) * float(next.x));
                if (next == start)
                    break;
                previous = current;
                current = next;
            }
            // Erasing comes before the area test, otherwise FirstSet would return to a path that
            // was dropped as too small.
            ErasePathRegion(working, path);
            if (std::fabs(area) < 4.0f)
                continue;
            if ((sign == '+' && area < 0.0f) || (sign == '-' && area > 0.0f))
                std::reverse(path.begin(), path.end());
            areaOut = std::fabs(area);
            return true;
        }
    }

    // Averages the unit normals (dy, -dx) of the two edges at the point; they face away from the
    // solid for both path signs. Edges going right, then up, add (0, -1) and (1, 0) to about
    // (0.71, -0.71). Edges no longer than 1e-5 add nothing, and where the path doubles back the
    // normal is zero.
    void ComputeOutlineNormal(const OutlinePoint& previous, OutlinePoint& point, const OutlinePoint& next)
    {
        float sx = 0.0f, sy = 0.0f;
        const float d1x = point.x - previous.x, d1y = point.y - previous.y;
        const float l1 = std::sqrt(d1x * d1x + d1y * d1y);
        if (l1 > 1e-5f)
            sx += d1y / l1, sy += -d1x / l1;
        const float d2x = next.x - point.x, d2y = next.y - point.y;
        const float l2 = std::sqrt(d2x * d2x + d2y * d2y);
        if (l2 > 1e-5f)
            sx += d2y / l2, sy += -d2x / l2;
        const float l = std::sqrt(sx * sx + sy * sy);
        if (l > 1e-5f)
            point.nx = sx / l, point.ny = sy / l;
        else
            point.nx = 0.0f, point.ny = 0.0f;
    }

    // Splits the stretch from a to b, which may wrap past the end of the array, at the point
    // farthest from its chord until the chord fits. Only b is pushed, since a is the end of the
    // stretch before; otherwise shared corners would be kept twice.
    void SubdivideOutlineSegment(const std::vector<OutlinePoint>& p, size_t a, size_t b, std::vector<size_t>& kept)
    {
        const size_t n = p.size();
        if (b == (a + 1) % n || b == a)
        {
            kept.push_back(b);
            return;
        }
        const OutlinePoint& A = p[a];
        const OutlinePoint& B = p[b];
        float best = 0.0f;
        size_t split = a;
        for (size_t i = (a + 1) % n;; i = (i + 1) % n)
        {
            const OutlinePoint& P = p[i];
            const float value = std::fabs((A.y - B.y) * P.x + (B.x - A.x) * P.y - A.x * (A.y - B.y) - A.y * (B.x - A.x));
            if (value > best)
                best = value, split = i;
            if (i == b)
                break;
        }
        // best is the deviation times the chord length; divided by the longer axis extent it is
        // the deviation along the other axis, of which half a pixel is allowed. From (0, 0) to
        // (10, 2), a point at (5, 2) gives 10 against a limit of 5 and splits the stretch.
        if (best > 0.5f * std::max(std::fabs(B.x - A.x), std::fabs(A.y - B.y)))
        {
            SubdivideOutlineSegment(p, a, split, kept);
            SubdivideOutlineSegment(p, split, b, kept);
        }
        else
            kept.push_back(b);
    }

    // Turns the pixel staircase into straight edges and pushes the remaining corners out along
    // their normals. Steps are first cut into runs that could belong to one straight line, then
    // SubdivideOutlineSegment refines each run. Outlines of fewer than three points are left
    // unchanged.
    void ReduceOutlineCorners(std::vector<OutlinePoint>& p, float offset)
    {
        const size_t n = p.size();
        if (n < 3)
            return;
        std::vector<size_t> corners{0};
        int32_t e = -1;
        bool seen[8] = {};
        for (size_t i = 0; i < n; ++i)
        {
            const OutlinePoint& a = p[i];
            const OutlinePoint& b = p[(i + 1) % n];
            // This number is the step's direction turned by a fixed amount, which is enough
            // because steps are compared only with each other.
            const int32_t d = OutlineStepDirection(a.x, a.y, b.x, b.y);
            if (d < 0)
                continue;
            seen[d] = true;
            if (e < 0)
            {
                e = d;
                continue;
            }
            int32_t distinct = 0;
            for (bool s : seen)
                distinct += s ? 1 : 0;
            // A straight line of pixels uses at most two adjacent directions. With a run of 4, 4,
            // 5, a following 3 is the third distinct one and ends the run at point i; the step
            // after it opens a new run.
            const bool nearRun = d == e || d == (e + 1) % 8 || d == (e + 7) % 8;
            if (!nearRun || distinct >= 3)
            {
                std::fill(std::begin(seen), std::end(seen), false);
                corners.push_back(i);
                e = -1;
            }
        }
        std::vector<size_t> kept;
        for (size_t k = 0; k < corners.size(); ++k)
            SubdivideOutlineSegment(p, corners[k], corners[(k + 1) % corners.size()], kept);
        std::vector<OutlinePoint> reduced;
        reduced.reserve(kept.size());
        for (size_t index : kept)
            reduced.push_back(p[index]);
        const size_t m = reduced.size();
        // The normals are finished before any point moves, because each is computed from its
        // neighbours' positions.
        for (size_t i = 0; i < m; ++i)
            ComputeOutlineNormal(reduced[(i + m - 1) % m], reduced[i], reduced[(i + 1) % m]);
        for (OutlinePoint& point : reduced)
            point.x += offset * point.nx, point.y += offset * point.ny;
        p.swap(reduced);
    }

    SpriteOutlinePath MakeOutlinePath(const std::vector<IntPoint>& traced, int32_t w, int32_t h, int32_t sign, float area, float offset)
    {
        SpriteOutlinePath path;
        path.width = w, path.height = h, path.sign = sign, path.area = area;
        for (const IntPoint& t : traced)
        {
            OutlinePoint point;
            point.x = float(t.x), point.y = float(t.y);
            path.points.push_back(point);
        }
        ReduceOutlineCorners(path.points, offset);
        float b[4] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
            -std::numeric_limits<float>::max()};
        for (const OutlinePoint& point : path.points)
        {
            b[0] = std::min(b[0], point.x), b[1] = std::min(b[1], point.y);
            b[2] = std::max(b[2], point.x), b[3] = std::max(b[3], point.y);
        }
        // The push can carry points past the region. The bounds are clamped to it here, while the
        // points of '+' paths are clipped only after simplification.
        path.bounds[0] = std::clamp(b[0], 0.0f, float(w));
        path.bounds[1] = std::clamp(b[1], 0.0f, float(h));
        path.bounds[2] = std::clamp(b[2], 0.0f, float(w));
        path.bounds[3] = std::clamp(b[3], 0.0f, float(h));
        path.reducedPoints = path.points;
        return path;
    }

    // Picks one tolerance for all paths from the area per triangle. A '+' path of n corners counts
    // n - 2 triangles, a '-' path a flat 2. An area of 10000 over 10 triangles gives 1 - 0.407 =
    // 0.593; more area per triangle lowers the result, down to 0 from about 2458 on.
    float ComputeAutomaticTolerance(const std::vector<SpriteOutlinePath>& paths, float totalArea)
    {
        int64_t count = 0;
        for (const SpriteOutlinePath& path : paths)
            count += path.sign == '+' ? int64_t(path.points.size()) - 2 : 2;
        // Without a triangle there is nothing to spread the budget over.
        if (count <= 0)
            return 0.0f;
        const float t = 1.0f - 0.00040690103f * totalArea / float(count);
        return std::clamp(t, 0.0f, 1.0f);
    }

    float Cross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

    // C lying left of the chord from P to N is a notch and gives 1; on the right it sticks out and
    // gives -1. For P (0, 0), C (2, 1), N (4, 0) cross is 4, twice the triangle's area. Collinear
    // points are decided by the chord's direction: upwards, or level and leftwards, gives 1.
    float Convexity(const OutlinePoint& P, const OutlinePoint& C, const OutlinePoint& N, float& cross)
    {
        cross = (N.x - P.x) * (C.y - P.y) - (N.y - P.y) * (C.x - P.x);
        if (cross > 0.0f || (cross == 0.0f && (N.y > P.y || (N.y == P.y && N.x < P.x))))
            return 1.0f;
        return -1.0f;
    }

    const float kZeroUlps = 10.0f * std::numeric_limits<float>::denorm_min();

    // Prices the removal of a corner that sticks out. Cutting it off would shrink the shape, so P
    // and N are moved out along their normals by one common distance t until the line between them
    // passes through C. The cost stays at -1 when the normals are at right angles or wider,
    // practically parallel, or no such t exists.
    void ComputeConvexRemovalCost(const OutlinePoint& PP, const OutlinePoint& P, OutlinePoint& C, const OutlinePoint& N, const OutlinePoint& NN)
    {
        C.removalCost = -1.0f;
        C.pushDistance = 0.0f;
        const float ax = P.nx, ay = P.ny, bx = N.nx, by = N.ny;
        const float dot = ax * bx + ay * by;
        if (dot < 0.0f || std::fabs(dot) <= kZeroUlps || std::fabs(dot - 1.0f) <= 10.0f * std::numeric_limits<float>::epsilon())
            return;
        // C lies on the moved line when A * t * t - B * t - K = 0. With P (0, 0), C (2, -1), N (4,
        // 0) and normals (-0.6, -0.8) and (0.6, -0.8), A = -0.96, B = 2 and K = -4, with roots
        // -3.33 and 1.25. Moving both points by 1.25 brings them to y = -1, level with C.
        const float A = Cross(bx, by, ax, ay);
        const float B = Cross(bx - ax, by - ay, C.x - P.x, C.y - P.y) - Cross(N.x - P.x, N.y - P.y, ax, ay);
        const float K = Cross(N.x - P.x, N.y - P.y, C.x - P.x, C.y - P.y);
        float t;
        // When A vanishes the equation is linear, and the quadratic formula would divide by it.
        if (std::fabs(A) < 1e-5f)
        {
            if (std::fabs(B) <= 1e-5f)
                return;
            t = -K / B;
        }
        else
        {
            const float disc = B * B + 4.0f * A * K;
            if (disc < 0.0f)
                return;
            const float root = std::sqrt(disc);
            const float r1 = (B + root) / (2.0f * A);
            const float r2 = (B - root) / (2.0f * A);
            // Two positive roots leave the shorter push; otherwise max picks the positive one, if
            // there is one.
            t = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
        }
        // Written as a negation so that NaN is refused as well.
        if (!(t >= 0.0f))
            return;
        const float p2x = P.x + t * ax, p2y = P.y + t * ay;
        const float n2x = N.x + t * bx, n2y = N.y + t * by;
        // The four triangles lie beside P, between P and C, between C and N, and beside N. Their
        // areas are signed, and a sum below zero also leaves the point unremovable.
        C.removalCost = Cross(p2x - PP.x, p2y - PP.y, P.x - PP.x, P.y - PP.y) + Cross(C.x - p2x, C.y - p2y, P.x - p2x, P.y - p2y) +
            Cross(n2x - C.x, n2y - C.y, N.x - C.x, N.y - C.y) + Cross(NN.x - n2x, NN.y - n2y, N.x - n2x, N.y - n2y);
        C.pushDistance = t;
    }

    // Edges with an endpoint exactly equal to one of the segment's are skipped, because they meet
    // the segment there anyway. For the others touching counts as crossing, while parallel edges
    // never do, even when they overlap.
    bool OutlineSegmentCrossesPath(const std::vector<OutlinePoint>& p, float ax, float ay, float bx, float by)
    {
        const size_t n = p.size();
        for (size_t i = 0; i < n; ++i)
        {
            const OutlinePoint& P = p[i];
            const OutlinePoint& Q = p[(i + 1) % n];
            const bool pIsA = P.x == ax && P.y == ay, pIsB = P.x == bx && P.y == by;
            const bool qIsA = Q.x == ax && Q.y == ay, qIsB = Q.x == bx && Q.y == by;
            if (pIsA || qIsB || pIsB || qIsA)
                continue;
            const double dx = double(bx) - ax, dy = double(by) - ay;
            const double ex = double(Q.x) - P.x, ey = double(Q.y) - P.y;
            const double D = dx * ey - dy * ex;
            if (std::fabs(D) < 1e-5)
                continue;
            const double apx = double(ax) - P.x, apy = double(ay) - P.y;
            const double s = (ex * apy - ey * apx) / D;
            const double u = (dx * apy - dy * apx) / D;
            if (s >= 0.0 && s <= 1.0 && u >= 0.0 && u <= 1.0)
                return true;
        }
        return false;
    }

    // Takes the point with the lowest sum of removal and accumulated cost, the first one on a tie.
    // A candidate whose new edges would cross the outline is marked -1 and the next is tried, so
    // each retry has one candidate fewer and the loop ends. Below five points PP, P, C, N and NN
    // would not be distinct, so nothing is removed.
    bool RemoveCheapestOutlinePoint(SpriteOutlinePath& path)
    {
        std::vector<OutlinePoint>& p = path.points;
        const size_t n = p.size();
        if (n < 5)
            return false;
        for (;;)
        {
            size_t e = n;
            for (size_t i = 0; i < n; ++i)
                if (p[i].removalCost >= 0.0f &&
                    (e == n || p[i].removalCost + p[i].accumulatedCost < p[e].removalCost + p[e].accumulatedCost))
                    e = i;
            if (e == n)
                return false;
            OutlinePoint& C = p[e];
            OutlinePoint& P = p[(e + n - 1) % n];
            OutlinePoint& N = p[(e + 1) % n];
            const OutlinePoint& PP = p[(e + n - 2) % n];
            const OutlinePoint& NN = p[(e + 2) % n];
            const float m = C.removalCost;
            if (C.convexity < 0)
            {
                const float t = C.pushDistance;
                const float p2x = P.x + t * P.nx, p2y = P.y + t * P.ny;
                const float n2x = N.x + t * N.nx, n2y = N.y + t * N.ny;
                if (OutlineSegmentCrossesPath(p, PP.x, PP.y, p2x, p2y) || OutlineSegmentCrossesPath(p, p2x, p2y, n2x, n2y) ||
                    OutlineSegmentCrossesPath(p, n2x, n2y, NN.x, NN.y))
                {
                    C.removalCost = -1.0f;
                    continue;
                }
                P.x = p2x, P.y = p2y, N.x = n2x, N.y = n2y;
                // The neighbours inherit the cost, which makes further removals at the same spot
                // dearer and spreads them round the outline.
                P.accumulatedCost += m, N.accumulatedCost += m;
                // P and N have moved, which changes the normals at PP and NN too, so four points
                // need new values.
                for (size_t k : {(e + n - 2) % n, (e + n - 1) % n, (e + 1) % n, (e + 2) % n})
                    path.dirtyIndices.push_back(int32_t(k));
            }
            else
            {
                if (OutlineSegmentCrossesPath(p, P.x, P.y, N.x, N.y))
                {
                    C.removalCost = -1.0f;
                    continue;
                }
                P.accumulatedCost += m, N.accumulatedCost += m;
                path.dirtyIndices.push_back(int32_t((e + n - 1) % n));
                path.dirtyIndices.push_back(int32_t((e + 1) % n));
            }
            // Later points shift down by one, and the dirty indices above e must follow: after
            // removing 4, the pair 3 and 5 becomes 3 and 4. C, P and N no longer refer to the same
            // points after this line.
            p.erase(p.begin() + std::ptrdiff_t(e));
            for (int32_t& index : path.dirtyIndices)
                if (index > int32_t(e))
                    --index;
            return true;
        }
    }

    // Each pass cuts the polygon against one side and hands its result to the next. Points on the
    // limit count as inside, and an outline wholly outside ends up empty.
    void ClipOutlineToBounds(std::vector<OutlinePoint>& points, const float bounds[4])
    {
        // Passes: x >= xmin, x <= xmax, y >= ymin, y <= ymax.
        for (int32_t pass = 0; pass < 4 && !points.empty(); ++pass)
        {
            const bool vertical = pass < 2;
            const float limit = pass == 0 ? bounds[0] : pass == 1 ? bounds[2] : pass == 2 ? bounds[1] : bounds[3];
            auto inside = [&](const OutlinePoint& q) {
                const float v = vertical ? q.x : q.y;
                return (pass % 2 == 0) ? v >= limit : v <= limit;
            };
            auto crossing = [&](const OutlinePoint& a, const OutlinePoint& b) {
                const double x1 = a.x, y1 = a.y;
                // From (0, 8) to (4, 12) with a y limit of 10, the slope is 1 and x = (10 - 8) / 1
                // = 2. A vertical edge has no finite slope and keeps its x. In the x passes the
                // ends lie on opposite sides of the limit, so the divisor is not zero.
                const double slope = (double(b.y) - y1) / (double(b.x) - x1);
                OutlinePoint c;
                if (vertical)
                    c.x = limit, c.y = float(double(limit) * slope + (y1 - x1 * slope));
                else
                {
                    c.y = limit;
                    c.x = std::isfinite(slope) ? float((double(limit) - (y1 - x1 * slope)) / slope) : float(x1);
                }
                return c;
            };
            std::vector<OutlinePoint> out;
            const size_t n = points.size();
            for (size_t i = 0; i < n; ++i)
            {
                const OutlinePoint& S = points[(i + n - 1) % n];
                const OutlinePoint& E = points[i];
                if (inside(E))
                {
                    if (!inside(S))
                        out.push_back(crossing(S, E));
                    out.push_back(E);
                }
                else if (inside(S))
                    out.push_back(crossing(S, E));
            }
            points.swap(out);
        }
    }

    // Removes points one at a time, recomputing only those the last removal touched. Outlines of
    // fewer than five points skip this and go straight to the clipping.
    void SimplifyOutlinePath(SpriteOutlinePath& path, float tolerance)
    {
        path.points = path.reducedPoints;
        // The comparison also sends NaN to 0.
        const float t = tolerance >= 0.0f ? std::min(tolerance, 1.0f) : 0.0f;
        const size_t n = path.points.size();
        if (n >= 5)
        {
            const size_t target = std::max<size_t>(size_t(float(n) * (1.0f - t)), 5);
            path.dirtyIndices.clear();
            for (size_t i = 0; i < n; ++i)
                path.dirtyIndices.push_back(int32_t(i));
            for (;;)
            {
                std::vector<OutlinePoint>& p = path.points;
                const size_t count = p.size();
                for (int32_t index : path.dirtyIndices)
                {
                    const size_t i = size_t(index) % count;
                    ComputeOutlineNormal(p[(i + count - 1) % count], p[i], p[(i + 1) % count]);
                    float cross;
                    p[i].convexity = int32_t(Convexity(p[(i + count - 1) % count], p[i], p[(i + 1) % count], cross));
                }
                // This second pass reads the neighbours' normals, so the pass above must have
                // refreshed the whole dirty list first.
                for (int32_t index : path.dirtyIndices)
                {
                    const size_t i = size_t(index) % count;
                    OutlinePoint& C = p[i];
                    if (C.convexity > 0)
                    {
                        float cross;
                        Convexity(p[(i + count - 1) % count], C, p[(i + 1) % count], cross);
                        // Dropping a notch point fills its triangle, of which cross is twice the
                        // area; the neighbours stay where they are.
                        C.removalCost = (cross < 0.0f && cross < -kZeroUlps) ? -1.0f : std::max(cross, 0.0f);
                        C.pushDistance = 0.0f;
                    }
                    else
                        ComputeConvexRemovalCost(p[(i + count - 2) % count], p[(i + count - 1) % count], C, p[(i + 1) % count],
                            p[(i + 2) % count]);
                }
                path.dirtyIndices.clear();
                const size_t startCount = p.size();
                const bool removed = RemoveCheapestOutlinePoint(path);
                // The count was taken before the removal, so a loop that never runs out of
                // candidates ends one below the target: 20 points with t = 0.5 have target 10 and
                // end at 9.
                if (startCount <= target || !removed)
                    break;
            }
        }
        if (path.sign == '+')
            ClipOutlineToBounds(path.points, path.bounds);
    }

    float DistanceToSegment(const OutlinePoint& q, const OutlinePoint& a, const OutlinePoint& b)
    {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float lengthSq = dx * dx + dy * dy;
        // Two coinciding ends have no direction, so the distance is then measured to a itself.
        float s = lengthSq > 0.0f ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / lengthSq : 0.0f;
        s = std::clamp(s, 0.0f, 1.0f);
        const float ex = a.x + s * dx - q.x, ey = a.y + s * dy - q.y;
        return std::sqrt(ex * ex + ey * ey);
    }

    // Drops points that lie almost on the line between their neighbours. After an erase a stays
    // put, so the new middle point is measured from the same start. The loop never tests the first
    // and last points, hence the two wrapped checks after it.
    void RemoveNearCollinearPoints(std::vector<OutlinePoint>& p)
    {
        const float kNear = 0.0001f;
        size_t a = 0;
        while (a + 2 < p.size())
        {
            if (DistanceToSegment(p[a + 1], p[a], p[a + 2]) <= kNear)
                p.erase(p.begin() + std::ptrdiff_t(a + 1));
            else
                ++a;
        }
        if (p.size() >= 3 && DistanceToSegment(p[0], p.back(), p[1]) <= kNear)
            p.erase(p.begin());
        if (p.size() >= 3 && DistanceToSegment(p.back(), p[p.size() - 2], p[0]) <= kNear)
            p.pop_back();
    }

    // Welded, rounded triangle corners of every path.
    void TessellateSpriteShape(const std::vector<SpriteOutlinePath>& paths, std::vector<Vector2f>& positions, std::vector<int32_t>& elements)
    {
        if (paths.empty())
            return;
        orvix::tess::Tessellator* tess = orvix::tess::NewTessellator();
        if (tess == nullptr)
            return;
        for (const SpriteOutlinePath& path : paths)
        {
            // The thinning works on a copy, so path.points keep their corners.
            std::vector<OutlinePoint> points = path.points;
            RemoveNearCollinearPoints(points);
            if (!points.empty())
                orvix::tess::AddContour(tess, 2, points.data(), int32_t(sizeof(OutlinePoint)), int32_t(points.size()));
        }
        // Under the non-zero rule a clockwise hole cancels the counter-clockwise solid around it,
        // 1 - 1 = 0, and stays empty. On failure positions and elements keep what they held.
        if (orvix::tess::Tessellate(tess, orvix::tess::WindingRule::NonZero, 3, 2, nullptr))
        {
            const float* v = orvix::tess::GetVertices(tess);
            const int32_t* e = orvix::tess::GetElements(tess);
            const int32_t corners = orvix::tess::GetElementCount(tess) * 3;
            for (int32_t c = 0; c < corners; ++c)
            {
                const float x = v[e[c] * 2], y = v[e[c] * 2 + 1];
                // Corners within 1e-5 on both axes share one index. The search is linear, so its
                // time grows with corners times positions.
                size_t match = positions.size();
                for (size_t k = 0; k < positions.size(); ++k)
                    if (std::fabs(positions[k].x - x) <= 1e-5f && std::fabs(positions[k].y - y) <= 1e-5f)
                    {
                        match = k;
                        break;
                    }
                if (match == positions.size())
                    positions.push_back(Vector2f(x, y));
                elements.push_back(int32_t(match));
            }
            // Rounding follows the welding, so positions that round to the same pixel corner
            // remain separate vertices.
            for (Vector2f& position : positions)
                position = Vector2f(std::floor(position.x + 0.5f), std::floor(position.y + 0.5f));
        }
        orvix::tess::DeleteTessellator(tess);
    }
}

// Masks the region's opaque pixels, traces and simplifies their outlines and triangulates them.
// With an unusable rect or unreadable pixels the outputs stay untouched. When no triangle results,
// rectOut and uvTransformOut are set, but vertices and indices keep their old contents.
void GenerateSpriteShapeMesh(Texture2D& texture, float pixelsToUnits, const Rectf& rect, const Vector2f& offset, uint32_t extrude,
    std::vector<SpriteMeshVertex>& vertices, std::vector<uint16_t>& indices, Rectf& rectOut, Vector4f& uvTransformOut)
{
    const int32_t texW = texture.GetDataWidth();
    const int32_t texH = texture.GetDataHeight();
    // The rect grows to whole texels: x = 3.5 with width 10.2 covers 3 to 14.
    const double xminD = std::floor(double(rect.x)), yminD = std::floor(double(rect.y));
    const double xmaxD = std::ceil(double(rect.x) + rect.width), ymaxD = std::ceil(double(rect.y) + rect.height);
    // The negated tests refuse NaN too. A right or top edge up to one texel beyond the texture
    // passes and is cut back by the min below.
    if (!(xminD >= 0.0) || !(yminD >= 0.0) || !(ymaxD <= double(texH) + 1.0) || !(xmaxD <= double(texW) + 1.0))
        return;
    const int32_t xmin = int32_t(xminD), ymin = int32_t(yminD);
    const int32_t xmax = std::min(int32_t(xmaxD), texW), ymax = std::min(int32_t(ymaxD), texH);
    const int32_t w = xmax - xmin, h = ymax - ymin;

    std::vector<ColorRGBA32> full(texW > 0 && texH > 0 ? size_t(texW) * size_t(texH) : 0);
    if (full.empty() || w <= 0 || h <= 0 || !texture.GetPixels32(0, full.data(), int32_t(full.size())))
    {
        ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture readable?");
        return;
    }
    std::vector<ColorRGBA32> pixels(size_t(w) * size_t(h));
    for (int32_t j = 0; j < h; ++j)
        std::copy_n(full.begin() + std::ptrdiff_t(size_t(ymin + j) * texW + xmin), w, pixels.begin() + std::ptrdiff_t(size_t(j) * w));
    // Frees the copy of the full texture before the masks are built; clear() would keep its
    // memory.
    full = std::vector<ColorRGBA32>();

    // Two equal masks are needed: tracing consumes the working one, while the reference keeps
    // telling solid from hole.
    const OutlineMask reference = BuildOutlineMask(pixels, w, h, extrude);
    OutlineMask working = BuildOutlineMask(pixels, w, h, extrude);
    std::vector<SpriteOutlinePath> paths;
    float totalArea = 0.0f;
    std::vector<IntPoint> traced;
    int32_t sign = '+';
    float area = 0.0f;
    while (FindNextPath(reference, working, traced, sign, area))
    {
        // Smaller holes stay filled; in a 64 x 64 region that means an area under 1024. The hole
        // is already erased from the working mask, so the search moves on.
        if (sign == '-' && area < float(w) * float(h) * 0.25f)
            continue;
        paths.push_back(MakeOutlinePath(traced, w, h, sign, area, 1.0f));
        totalArea += sign == '+' ? area : -area;
    }
    const float tolerance = ComputeAutomaticTolerance(paths, totalArea);
    for (SpriteOutlinePath& path : paths)
    {
        SimplifyOutlinePath(path, tolerance);
        for (OutlinePoint& point : path.points)
            point.x = std::floor(point.x + 0.5f), point.y = std::floor(point.y + 0.5f);
    }

    std::vector<Vector2f> positions;
    std::vector<int32_t> elements;
    TessellateSpriteShape(paths, positions, elements);

    // R and S are the pivot in region coordinates. With w = 64, rect.x = 10, offset.x = 4 and 100
    // pixels per unit, R is 36 and an outline x of 16 becomes -0.2; the transform then gives -20 +
    // 46 = 26, which is rect.x + 16.
    const float R = float(w) / 2.0f + offset.x - (rect.x - float(xmin));
    const float S = float(h) / 2.0f + offset.y - (rect.y - float(ymin));
    uvTransformOut = Vector4f(pixelsToUnits, rect.x + R, pixelsToUnits, rect.y + S);

    if (paths.empty())
        rectOut = Rectf(0.0f, 0.0f, float(w), float(h));
    else
    {
        float b[4] = {paths[0].bounds[0], paths[0].bounds[1], paths[0].bounds[2], paths[0].bounds[3]};
        for (const SpriteOutlinePath& path : paths)
        {
            b[0] = std::min(b[0], path.bounds[0]), b[1] = std::min(b[1], path.bounds[1]);
            b[2] = std::max(b[2], path.bounds[2]), b[3] = std::max(b[3], path.bounds[3]);
        }
        // The union of the clamped bounds from before simplification, measured from (xmin, ymin)
        // and not from the texture's origin.
        rectOut = Rectf(b[0], b[1], b[2] - b[0], b[3] - b[1]);
    }
    if (elements.empty())
        return;
    // 16-bit indices cannot name more vertices; such an outline is drawn as the whole rectangle.
    if (positions.size() > 65536)
    {
        BuildSpriteRectQuad(vertices, indices, uvTransformOut, rect, offset, pixelsToUnits);
        rectOut = Rectf(rect.x - float(xmin), rect.y - float(ymin), rect.width, rect.height);
        return;
    }
    vertices.clear();
    indices.clear();
    indices.reserve(elements.size());
    // Reading backwards turns a triangle (a, b, c) into (c, b, a), which reverses its winding. The
    // cast loses nothing, since at most 65536 positions get this far.
    for (size_t i = elements.size(); i-- > 0;)
        indices.push_back(uint16_t(elements[i]));
    vertices.reserve(positions.size());
    for (const Vector2f& position : positions)
    {
        SpriteMeshVertex vertex;
        vertex.pos = Vector3f((position.x - R) / pixelsToUnits, (position.y - S) / pixelsToUnits, 0.0f);
        vertices.push_back(vertex);
    }
}
