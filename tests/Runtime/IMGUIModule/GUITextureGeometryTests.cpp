// The quad and nine-slice geometry of GUI textures, and the scale a padded texture is sampled with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Runtime/IMGUIModule/DrawGUITexture.h"
#include "Runtime/Textures/Texture.h"

namespace GUITextureGeometryTests
{
    // The arrays are sized for the nine-slice, the larger of the two shapes. A plain quad fills
    // just the front of them, so a test may read only the entries below vertexCount and
    // indexCount.
    struct Geometry
    {
        GUITextureVertex vertices[kGUINineSliceVertexCount];
        uint16_t indices[kGUINineSliceIndexCount];
        int32_t vertexCount = 0;
        int32_t indexCount = 0;
    };

    Geometry Build(const Rectf& rect, int32_t width, int32_t height, const Rectf& source, int32_t left, int32_t right, int32_t top,
        int32_t bottom)
    {
        Geometry g;
        // Every vertex gets one colour whose four channels differ, so swapped channels would show
        // in a comparison.
        BuildGUITextureGeometry(rect, width, height, source, left, right, top, bottom, ColorRGBA32(10, 20, 30, 40), g.vertices, g.indices,
            g.vertexCount, g.indexCount);
        return g;
    }

    // Twice the signed area of a triangle: the winding every triangle of one draw must share.
    float Winding(const Geometry& g, int32_t triangle)
    {
        // The corners are fetched through the index buffer, so the triangles are checked as they
        // are drawn. For a = (0,0), b = (1,0), c = (0,1) the result is 1; swapping b and c gives
        // -1, and a triangle without area gives 0.
        const GUITextureVertex& a = g.vertices[g.indices[triangle * 3]];
        const GUITextureVertex& b = g.vertices[g.indices[triangle * 3 + 1]];
        const GUITextureVertex& c = g.vertices[g.indices[triangle * 3 + 2]];
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    }

    TEST(GUITextureGeometry, EightPixelBordersOnA32PixelTextureCutTheTextureAtAQuarterAndThreeQuarters)
    {
        const Geometry g = Build(Rectf(10.0f, 20.0f, 100.0f, 60.0f), 32, 32, Rectf(0.0f, 0.0f, 1.0f, 1.0f), 8, 8, 8, 8);
        // ASSERT ends the test on a wrong count, so the loops below do not read entries the
        // builder left unwritten.
        ASSERT_EQ(g.vertexCount, kGUINineSliceVertexCount);
        ASSERT_EQ(g.indexCount, kGUINineSliceIndexCount);
        // Borders keep their pixel size on screen while the middle stretches: 10 + 8 = 18 and 110
        // - 8 = 102 across, 20 + 8 = 28 and 80 - 8 = 72 down.
        const float xs[4] = { 10.0f, 18.0f, 102.0f, 110.0f };
        const float ys[4] = { 20.0f, 28.0f, 72.0f, 80.0f };
        const float us[4] = { 0.0f, 0.25f, 0.75f, 1.0f };
        // The row at rect.y carries the top of the source.
        const float vs[4] = { 1.0f, 0.75f, 0.25f, 0.0f };
        for (int32_t j = 0; j < 4; ++j)
        {
            for (int32_t i = 0; i < 4; ++i)
            {
                // Vertices run in rows of four, left to right, starting with the row at rect.y.
                // Vertex 6 is j = 1, i = 2 and lies at (102, 28).
                const GUITextureVertex& v = g.vertices[j * 4 + i];
                EXPECT_FLOAT_EQ(v.x, xs[i]) << j << "," << i;
                EXPECT_FLOAT_EQ(v.y, ys[j]) << j << "," << i;
                EXPECT_FLOAT_EQ(v.u, us[i]) << j << "," << i;
                EXPECT_FLOAT_EQ(v.v, vs[j]) << j << "," << i;
                EXPECT_EQ(v.color, ColorRGBA32(10, 20, 30, 40));
            }
        }
        for (int32_t t = 0; t < kGUINineSliceIndexCount / 3; ++t)
        {
            // Zero would fail as well: all nine cells have an area here, so no triangle may
            // collapse.
            EXPECT_GT(Winding(g, t), 0.0f) << "triangle " << t;
            for (int32_t k = 0; k < 3; ++k)
                EXPECT_LT(g.indices[t * 3 + k], kGUINineSliceVertexCount);
        }
    }

    TEST(GUITextureGeometry, UnequalBordersAndASubRectangleCutInsideTheSource)
    {
        // Source (0.5, 0, 0.5, 0.5) of a 64x128 texture: left 16 px is a quarter of the width.
        const Geometry g = Build(Rectf(0.0f, 0.0f, 200.0f, 100.0f), 64, 128, Rectf(0.5f, 0.0f, 0.5f, 0.5f), 16, 8, 32, 0);
        ASSERT_EQ(g.vertexCount, kGUINineSliceVertexCount);
        // Pixel borders are divided by the size of the whole texture, not of the source part. The
        // left cut is 0.5 + 16/64 = 0.75, the right one 1 - 8/64 = 0.875, and on screen the right
        // cut is 200 - 8 = 192.
        EXPECT_FLOAT_EQ(g.vertices[1].x, 16.0f);
        EXPECT_FLOAT_EQ(g.vertices[2].x, 192.0f);
        EXPECT_FLOAT_EQ(g.vertices[1].u, 0.75f);
        EXPECT_FLOAT_EQ(g.vertices[2].u, 0.875f);
        EXPECT_FLOAT_EQ(g.vertices[4].y, 32.0f);
        // The source ends at v = 0.5 on top; the border takes 32/128 = 0.25 off it, which leaves
        // 0.25.
        EXPECT_FLOAT_EQ(g.vertices[4].v, 0.25f);
        // A zero bottom border collapses the last row onto the bottom edge.
        EXPECT_FLOAT_EQ(g.vertices[8].y, 100.0f);
        EXPECT_FLOAT_EQ(g.vertices[8].v, 0.0f);
    }

    TEST(GUITextureGeometry, NoBordersOrNoDataSizeGiveAPlainQuadWithSnappedEdges)
    {
        // The last two rows do ask for borders. One missing dimension is enough to fall back to
        // the quad, since a border cannot be turned into a texture fraction without it.
        const struct
        {
            const char* name;
            int32_t width, height, border;
        } cases[] = {
            { "no borders", 32, 32, 0 },
            { "borders on a texture without data size", 0, 0, 8 },
            { "borders on a texture without height", 32, 0, 8 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            const Geometry g =
                Build(Rectf(0.5f, -0.5f, 9.4f, 10.0f), c.width, c.height, Rectf(0.0f, 0.0f, 1.0f, 1.0f), c.border, c.border, c.border, c.border);
            ASSERT_EQ(g.vertexCount, kGUIQuadVertexCount);
            ASSERT_EQ(g.indexCount, kGUIQuadIndexCount);
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
            for (int32_t i = 0; i < g.vertexCount; ++i)
            {
                // Dividing a border by a zero width or height would leave an infinity or a NaN
                // here.
                EXPECT_TRUE(std::isfinite(g.vertices[i].u) && std::isfinite(g.vertices[i].v));
                minX = std::min(minX, g.vertices[i].x);
                maxX = std::max(maxX, g.vertices[i].x);
                minY = std::min(minY, g.vertices[i].y);
                maxY = std::max(maxY, g.vertices[i].y);
            }
            // The edge at rect.y shows the top of the source.
            for (int32_t i = 0; i < g.vertexCount; ++i)
                EXPECT_FLOAT_EQ(g.vertices[i].v, g.vertices[i].y == minY ? 1.0f : 0.0f);
            // floor(v + 0.5): 0.5 -> 1, 9.9 -> 10, -0.5 -> 0, 9.5 -> 10.
            EXPECT_FLOAT_EQ(minX, 1.0f);
            EXPECT_FLOAT_EQ(maxX, 10.0f);
            EXPECT_FLOAT_EQ(minY, 0.0f);
            EXPECT_FLOAT_EQ(maxY, 10.0f);
            for (int32_t t = 0; t < 2; ++t)
                EXPECT_GT(Winding(g, t), 0.0f);
        }
    }

    // A 2D texture whose device copy is padded to the given size.
    class PaddedTexture : public Texture
    {
    public:
        // The data size is what the image holds, the GL size what the device allocated. The test
        // below sets them apart to imitate padding, and no device is touched because the upload
        // and unload overrides do nothing.
        PaddedTexture(int32_t width, int32_t height, int32_t glWidth, int32_t glHeight, bool npotSupported)
            : Texture(kMemTexture), m_Width(width), m_Height(height), m_GLWidth(glWidth), m_GLHeight(glHeight), m_NPOT(npotSupported)
        {
        }

        int32_t GetDimension() const override { return kTexDim2D; }
        bool ExtractImage(Bitmap&, int32_t) const override { return false; }
        int32_t GetDataWidth() const override { return m_Width; }
        int32_t GetDataHeight() const override { return m_Height; }
        int32_t GetGLWidth() const override { return m_GLWidth; }
        int32_t GetGLHeight() const override { return m_GLHeight; }
        bool IsNonPowerOfTwoSupported() const override { return m_NPOT; }
        void UnloadFromGfxDevice(bool) override {}
        void UploadToGfxDevice() override {}

    private:
        int32_t m_Width, m_Height, m_GLWidth, m_GLHeight;
        bool m_NPOT;
    };

    TEST(GUITextureScale, OnlyAPaddedNonPowerOfTwoTextureIsSampledBelowFullScale)
    {
        // The first and third rows share their sizes, so the support flag alone decides between
        // 0.78125 and 1. The fraction is data size over device size: 100/128 and 50/64 both give
        // 0.78125.
        const struct
        {
            const char* name;
            int32_t width, height, glWidth, glHeight;
            bool npot;
            float sx, sy;
        } cases[] = {
            { "100x50 padded to 128x64", 100, 50, 128, 64, false, 0.78125f, 0.78125f },
            { "power of two", 64, 32, 64, 32, false, 1.0f, 1.0f },
            { "device supports the size", 100, 50, 128, 64, true, 1.0f, 1.0f },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            PaddedTexture texture(c.width, c.height, c.glWidth, c.glHeight, c.npot);
            const Vector4f scale = CalculateGUITextureScale(texture);
            EXPECT_FLOAT_EQ(scale.x, c.sx);
            EXPECT_FLOAT_EQ(scale.y, c.sy);
            EXPECT_FLOAT_EQ(scale.z, 0.0f);
            EXPECT_FLOAT_EQ(scale.w, 0.0f);
        }
    }
}
