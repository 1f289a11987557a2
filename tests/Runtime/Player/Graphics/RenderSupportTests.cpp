// Tests of the render-support pieces: halo entries by handle, triangle weights and matrix stacks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Player/Graphics/MatrixStack.h"
#include "Runtime/Player/Graphics/TriangleBarycentricCoordinates.h"

namespace
{
    std::vector<int32_t> Handles(const HaloManager& manager)
    {
        std::vector<int32_t> handles;
        for (const HaloEntry& entry : manager.GetHalos())
            handles.push_back(entry.handle);
        return handles;
    }

    struct Weights
    {
        float a, b, c;
    };

    Weights WeightsOf(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p)
    {
        const Vector3f triangle[3] = { a, b, c };
        float w[3] = { -9.0f, -9.0f, -9.0f };
        TriangleBarycentricCoordinates(w, triangle, p);
        return Weights{ w[0], w[1], w[2] };
    }
}

TEST(HaloManagerTests, HandlesFollowTheLastEntryAndDeletingKeepsTheOrder)
{
    HaloManager manager;
    EXPECT_EQ(manager.AddHalo(), 1);
    EXPECT_EQ(manager.AddHalo(), 2);
    EXPECT_EQ(manager.AddHalo(), 3);
    const HaloEntry& fresh = manager.GetHalos()[0];
    EXPECT_EQ(fresh.position.x, 0.0f);
    EXPECT_EQ(fresh.position.y, 0.0f);
    EXPECT_EQ(fresh.position.z, 0.0f);
    EXPECT_EQ(fresh.color.r, 0);
    EXPECT_EQ(fresh.color.a, 255);
    EXPECT_EQ(fresh.size, 1.0f);
    EXPECT_EQ(fresh.layerMask, 1u);

    manager.DeleteHalo(2);
    EXPECT_EQ(Handles(manager), (std::vector<int32_t>{ 1, 3 }));
    manager.DeleteHalo(42);
    EXPECT_EQ(Handles(manager), (std::vector<int32_t>{ 1, 3 }));
    EXPECT_EQ(manager.AddHalo(), 4);
    manager.DeleteHalo(4);
    manager.DeleteHalo(3);
    EXPECT_EQ(manager.AddHalo(), 2) << "the handle follows the last entry";
}

TEST(HaloManagerTests, UpdateRewritesOnlyTheEntryOfItsHandle)
{
    HaloManager empty;
    empty.UpdateHalo(1, Vector3f(1.0f, 2.0f, 3.0f), ColorRGBA32(1, 2, 3, 4), 5.0f, 6);
    EXPECT_TRUE(empty.GetHalos().empty());

    HaloManager manager;
    for (int i = 0; i < 3; ++i)
        manager.AddHalo();
    manager.UpdateHalo(2, Vector3f(1.0f, 2.0f, 3.0f), ColorRGBA32(10, 20, 30, 40), 2.5f, 0x10);
    manager.UpdateHalo(9, Vector3f(7.0f, 7.0f, 7.0f), ColorRGBA32(7, 7, 7, 7), 7.0f, 7);
    ASSERT_EQ(Handles(manager), (std::vector<int32_t>{ 1, 2, 3 }));
    const HaloEntry& updated = manager.GetHalos()[1];
    EXPECT_EQ(updated.position.y, 2.0f);
    EXPECT_EQ(updated.color.g, 20);
    EXPECT_EQ(updated.color.a, 40);
    EXPECT_EQ(updated.size, 2.5f);
    EXPECT_EQ(updated.layerMask, 0x10u);
    for (size_t i : { size_t(0), size_t(2) })
    {
        const HaloEntry& other = manager.GetHalos()[i];
        EXPECT_EQ(other.size, 1.0f);
        EXPECT_EQ(other.layerMask, 1u);
        EXPECT_EQ(other.color.a, 255);
    }
}

TEST(HaloManagerTests, RenderingDrawsTheHalosOfTheCamerasLayersInRunsOfAtMost3120)
{
    struct DrawLog
    {
        std::vector<size_t> runs;
        std::vector<int32_t> handles;
        static void Draw(const HaloEntry* halos, size_t count, void* userData)
        {
            DrawLog& log = *static_cast<DrawLog*>(userData);
            log.runs.push_back(count);
            for (size_t i = 0; i < count; ++i)
                log.handles.push_back(halos[i].handle);
        }
    } log;
    HaloManager manager;
    manager.RenderRenderable(1);
    manager.SetDrawFunction(&DrawLog::Draw, &log);
    for (int i = 0; i < 6300; ++i)
    {
        const int32_t handle = manager.AddHalo();
        // Every third halo is on layer bit 2 only.
        if (i % 3 == 2)
            manager.UpdateHalo(handle, Vector3f(), ColorRGBA32(), 1.0f, 0x4);
    }
    manager.RenderRenderable(0x1);
    EXPECT_EQ(log.runs, (std::vector<size_t>{ 3120, 1080 }));
    ASSERT_EQ(log.handles.size(), 4200u);
    EXPECT_EQ(log.handles[0], 1);
    EXPECT_EQ(log.handles[2], 4);

    log.runs.clear();
    manager.RenderRenderable(0x8);
    EXPECT_TRUE(log.runs.empty());
}

TEST(TriangleBarycentricCoordinatesTests, CornersAndCentroid)
{
    const Vector3f a(0.0f, 0.0f, 0.0f), b(4.0f, 0.0f, 1.0f), c(0.0f, 3.0f, 2.0f);
    struct Case
    {
        Vector3f point;
        float a, b, c;
    };
    const Case cases[] = {
        { a, 1.0f, 0.0f, 0.0f },
        { b, 0.0f, 1.0f, 0.0f },
        { c, 0.0f, 0.0f, 1.0f },
        { Vector3f(4.0f / 3.0f, 1.0f, 1.0f), 1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f },
    };
    for (const Case& t : cases)
    {
        const Weights w = WeightsOf(a, b, c, t.point);
        EXPECT_NEAR(w.a, t.a, 1e-6f);
        EXPECT_NEAR(w.b, t.b, 1e-6f);
        EXPECT_NEAR(w.c, t.c, 1e-6f);
        EXPECT_EQ(w.c, (1.0f - w.a) - w.b);
    }
}

TEST(TriangleBarycentricCoordinatesTests, TheDroppedAxisFollowsTheLargestNormalComponent)
{
    // In the xy plane: evaluated on x and y, so z above the plane does not matter.
    const Weights xy = WeightsOf(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0.25f, 0.5f, 9.0f));
    EXPECT_NEAR(xy.a, 0.25f, 1e-6f);
    EXPECT_NEAR(xy.b, 0.25f, 1e-6f);
    EXPECT_NEAR(xy.c, 0.5f, 1e-6f);

    // In the yz plane: evaluated on y and z.
    const Weights yz = WeightsOf(Vector3f(5, 0, 0), Vector3f(5, 1, 0), Vector3f(5, 0, 1), Vector3f(-3.0f, 0.5f, 0.25f));
    EXPECT_NEAR(yz.a, 0.25f, 1e-6f);
    EXPECT_NEAR(yz.b, 0.5f, 1e-6f);
    EXPECT_NEAR(yz.c, 0.25f, 1e-6f);

    // Normal (1, 1, 0) up to scale: |N.x| = |N.y| > |N.z| drops x, so P is read on (y, z).
    // A = 0, B = (1, -1, 0), C = (0, 0, 1) gives N = (-1, -1, 0).
    const Weights tieXY = WeightsOf(Vector3f(0, 0, 0), Vector3f(1, -1, 0), Vector3f(0, 0, 1), Vector3f(100.0f, -0.5f, 0.25f));
    EXPECT_NEAR(tieXY.b, 0.5f, 1e-6f);
    EXPECT_NEAR(tieXY.c, 0.25f, 1e-6f);

    // |N.y| = |N.z| > |N.x| drops y, so P is read on (x, z).
    // A = 0, B = (1, 0, 0), C = (0, 1, -1) gives N = (0, 1, 1).
    const Weights tieYZ = WeightsOf(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, -1), Vector3f(0.5f, 100.0f, -0.25f));
    EXPECT_NEAR(tieYZ.b, 0.5f, 1e-6f);
    EXPECT_NEAR(tieYZ.c, 0.25f, 1e-6f);
}

TEST(TriangleBarycentricCoordinatesTests, APointOutsideGetsANegativeWeight)
{
    const Weights w = WeightsOf(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(2.0f, 2.0f, 0.0f));
    EXPECT_LT(w.a, 0.0f);
    EXPECT_NEAR(w.a + w.b + w.c, 1.0f, 1e-6f);
    EXPECT_NEAR(w.b, 2.0f, 1e-6f);
}

TEST(TriangleBarycentricCoordinatesTests, ADegenerateTriangleGivesFiniteWeightsThatSumToOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector3f degenerate[][3] = {
        { Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, 1, 1) },
        { Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2) },
        { Vector3f(0, 0, 0), Vector3f(1e-30f, 0, 0), Vector3f(0, 1e-30f, 0) },
        { Vector3f(nan, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) },
    };
    for (const auto& t : degenerate)
    {
        const Weights w = WeightsOf(t[0], t[1], t[2], Vector3f(0.5f, 0.25f, 0.0f));
        EXPECT_TRUE(std::isfinite(w.a) && std::isfinite(w.b) && std::isfinite(w.c));
        EXPECT_NEAR(w.a + w.b + w.c, 1.0f, 1e-6f);
    }
}

TEST(MatrixStackTests, ResetLeavesTheIdentityAtDepthOneAndKeepsTheMatricesAbove)
{
    MatrixStack stack;
    for (int i = 0; i < 5; ++i)
        stack.matrices[i].SetTranslate(Vector3f(float(i + 1), 0.0f, 0.0f));
    stack.depth = 5;
    stack.Reset();
    EXPECT_EQ(stack.depth, 1);
    Matrix4x4f identity;
    identity.SetIdentity();
    for (int e = 0; e < 16; ++e)
        EXPECT_EQ(stack.matrices[0].m_Data[e], identity.m_Data[e]) << e;
    for (int i = 1; i < 5; ++i)
    {
        Matrix4x4f expected;
        expected.SetTranslate(Vector3f(float(i + 1), 0.0f, 0.0f));
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(stack.matrices[i].m_Data[e], expected.m_Data[e]) << i << " " << e;
    }
}
