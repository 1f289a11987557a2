// Tests of the light halos' draw: the strip vertices of one halo with their fade near the camera.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Rendering/HaloRendering.h"

namespace
{
    struct HaloVertexView
    {
        float x, y, z;
        uint8_t r, g, b, a;
        float u, v;
    };
}

TEST(HaloRenderingTests, StripVerticesFadeWithinTwoSizesAndVanishWithinOne)
{
    HaloEntry halo;
    halo.position = Vector3f(0.0f, 0.0f, 0.0f);
    halo.color = ColorRGBA32(200, 100, 40, 255);
    halo.size = 2.0f;
    halo.handle = 1;
    halo.layerMask = 1;
    struct Case
    {
        float depth;
        bool drawn;
        uint8_t red;
    };
    // k = floor(-255 z / size - 255 + 0.5) + 1: 129 at depth -3, so 200 * 129 / 256 = 100.
    const Case cases[] = { { -5.0f, true, 200 }, { -4.0f, true, 200 }, { -3.0f, true, 100 }, { -1.5f, false, 0 }, { 1.0f, false, 0 } };
    for (const Case& c : cases)
    {
        HaloVertexView vertices[HaloManager::kVerticesPerHalo];
        std::memset(vertices, 0, sizeof(vertices));
        const float p[3] = { 1.0f, 2.0f, c.depth };
        ASSERT_EQ(WriteHaloVertices(halo, p, false, reinterpret_cast<uint8_t*>(vertices)), c.drawn) << c.depth;
        if (!c.drawn)
            continue;
        EXPECT_EQ(vertices[0].r, c.red) << c.depth;
        // The strip starts and ends on two centre vertices, pulled a third of a size towards the
        // camera; the ring starts at the left point.
        for (int32_t i : { 0, 1, 19, 20 })
        {
            EXPECT_FLOAT_EQ(vertices[i].z, c.depth + 0.333f * 2.0f);
            EXPECT_FLOAT_EQ(vertices[i].u, 0.5f);
        }
        EXPECT_FLOAT_EQ(vertices[2].x, 1.0f - 2.0f);
        EXPECT_FLOAT_EQ(vertices[2].y, 2.0f);
        EXPECT_FLOAT_EQ(vertices[2].z, c.depth);
        EXPECT_FLOAT_EQ(vertices[4].u, 0.0f);
        EXPECT_FLOAT_EQ(vertices[4].v, 0.0f);
        EXPECT_FLOAT_EQ(vertices[18].x, 1.0f - 2.0f);
    }
    // Linear space converts red, green and blue, not alpha.
    HaloVertexView linear[HaloManager::kVerticesPerHalo];
    const float p[3] = { 0.0f, 0.0f, -10.0f };
    halo.color = ColorRGBA32(128, 128, 128, 128);
    ASSERT_TRUE(WriteHaloVertices(halo, p, true, reinterpret_cast<uint8_t*>(linear)));
    EXPECT_NEAR(linear[0].r, 55, 1);
    EXPECT_EQ(linear[0].a, 128);
}
