// The glyph record's derived metrics and texture corners, written and read back as script code
// uses them; and the UI vertex's static defaults.
#include <gtest/gtest.h>

#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/TextGenerator.h"

// This file's own namespace keeps the names it brings in below to this file where it shares a batch.
namespace CharacterInfoTest
{
    using namespace OrvixEngine;

    CharacterInfo Glyph(Rect vert, Rect uv = Rect::Make(0.25f, 0.5f, 0.125f, 0.0625f), int32_t ascent = 0)
    {
        CharacterInfo info{};
        info.vert = vert;
        info.uv = uv;
        info.ascent = ascent;
        return info;
    }

    void ExpectRect(const Rect& r, float x, float y, float w, float h)
    {
        EXPECT_FLOAT_EQ(r.m_XMin, x);
        EXPECT_FLOAT_EQ(r.m_YMin, y);
        EXPECT_FLOAT_EQ(r.m_Width, w);
        EXPECT_FLOAT_EQ(r.m_Height, h);
    }

    TEST(CharacterInfoTests, MetricsTruncateTowardZero)
    {
        const struct
        {
            float width;
            int32_t advance;
        } cases[] = { { 7.9f, 7 }, { -7.9f, -7 }, { 0.0f, 0 }, { 12.0f, 12 } };
        for (const auto& c : cases)
        {
            CharacterInfo info{};
            info.width = c.width;
            EXPECT_EQ(info.get_advance(), c.advance) << c.width;
        }

        const CharacterInfo info = Glyph(Rect::Make(1.7f, -2.5f, 6.9f, -9.6f), Rect::Make(0, 0, 0, 0), 12);
        EXPECT_EQ(info.get_glyphWidth(), 6);
        EXPECT_EQ(info.get_glyphHeight(), 9);
        EXPECT_EQ(info.get_bearing(), 1);
        EXPECT_EQ(info.get_minX(), 1);
        EXPECT_EQ(info.get_maxX(), 8);
        EXPECT_EQ(info.get_maxY(), 12 + -2);
        EXPECT_EQ(info.get_minY(), 12 + -12);
    }

    TEST(CharacterInfoTests, WritesKeepTheOppositeEdge)
    {
        // Height 10 on (0, 0, 5, -8): the top edge moves so that the glyph stays where it starts.
        CharacterInfo info = Glyph(Rect::Make(0, 0, 5, -8));
        info.set_glyphHeight(10);
        ExpectRect(info.vert, 0, 2, 5, -10);

        // Maximum y keeps the bottom edge (y + height).
        info = Glyph(Rect::Make(0, -3, 5, -8), Rect::Make(0, 0, 0, 0), 4);
        const float bottom = info.vert.m_YMin + info.vert.m_Height;
        info.set_maxY(6);
        EXPECT_EQ(info.get_maxY(), 6);
        EXPECT_FLOAT_EQ(info.vert.m_YMin + info.vert.m_Height, bottom);

        // Minimum x keeps the right edge; maximum x and minimum y move only their own edge.
        info = Glyph(Rect::Make(2, 0, 6, -8), Rect::Make(0, 0, 0, 0), 4);
        info.set_minX(-1);
        ExpectRect(info.vert, -1, 0, 9, -8);
        info.set_maxX(10);
        ExpectRect(info.vert, -1, 0, 11, -8);
        info.set_minY(-6);
        EXPECT_EQ(info.get_minY(), -6);
        ExpectRect(info.vert, -1, 0, 11, -10);
    }

    TEST(CharacterInfoTests, CornersFollowTheFlippedFlag)
    {
        CharacterInfo info = Glyph(Rect::Make(0, 0, 0, 0), Rect::Make(0.25f, 0.5f, 0.125f, 0.0625f));
        const Vector2 bottomLeft = Vector2::Make(0.25f, 0.5f);
        const Vector2 bottomRight = Vector2::Make(0.375f, 0.5f);
        const Vector2 topRight = Vector2::Make(0.375f, 0.5625f);
        const Vector2 topLeft = Vector2::Make(0.25f, 0.5625f);
        for (bool flipped : { false, true })
        {
            info.flipped = flipped;
            EXPECT_TRUE(info.get_uvBottomLeft() == bottomLeft);
            EXPECT_TRUE(info.get_uvTopRight() == topRight);
            EXPECT_TRUE(info.get_uvBottomRight() == (flipped ? topLeft : bottomRight)) << flipped;
            EXPECT_TRUE(info.get_uvTopLeft() == (flipped ? bottomRight : topLeft)) << flipped;
        }

        // Writing a corner keeps the opposite one: the bottom-left keeps the top-right.
        info.flipped = false;
        info.set_uvBottomLeft(Vector2::Make(0.0f, 0.25f));
        ExpectRect(info.uv, 0.0f, 0.25f, 0.375f, 0.3125f);
        info.set_uvTopRight(Vector2::Make(0.5f, 0.5f));
        ExpectRect(info.uv, 0.0f, 0.25f, 0.5f, 0.25f);
        // A flipped glyph's bottom-right is the unflipped top-left: x moves, the bottom stays.
        info.flipped = true;
        info.set_uvBottomRight(Vector2::Make(0.125f, 0.75f));
        ExpectRect(info.uv, 0.125f, 0.25f, 0.375f, 0.5f);
        info.set_uvTopLeft(Vector2::Make(0.25f, 0.125f));
        ExpectRect(info.uv, 0.125f, 0.125f, 0.125f, 0.625f);
    }

    TEST(CharacterInfoTests, SimpleVertexDefaults)
    {
        const UIVertex v = UIVertex::get_simpleVert();
        EXPECT_TRUE(v.normal == Vector3::Make(0, 0, -1));
        EXPECT_EQ(v.color.r, 255);
        EXPECT_EQ(v.color.a, 255);
        EXPECT_TRUE(v.tangent == Vector4::Make(1, 0, 0, -1));
        EXPECT_EQ(Font::GetMaxVertsForString(nullptr), 4);
    }
}
