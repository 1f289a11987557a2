// Tests of the renderer scene: handles, dirty bounds and their record, the frame lock on the
// renderer list, and the intermediate renderers of a frame.
#include <gtest/gtest.h>

#include "Runtime/Camera/RendererScene.h"
#include "tests/Support/LogCapture.h"

namespace
{
    class BoxRenderer : public SceneRenderer
    {
    public:
        BoxRenderer(float x, float size) : m_Bounds(Vector3f(x, 0.0f, 0.0f), Vector3f(size, size, size)) {}
        AABB GetWorldBounds() const override
        {
            ++reads;
            return m_Bounds;
        }
        bool UpdateRenderer() override
        {
            ++updates;
            const bool changed = moved;
            moved = false;
            return changed;
        }
        void MoveTo(float x)
        {
            m_Bounds.m_Center.x = x;
            moved = true;
        }

        mutable int reads = 0;
        int updates = 0;
        bool moved = false;

    private:
        AABB m_Bounds;
    };

    void ExpectBox(const AABB& box, const Vector3f& min, const Vector3f& max)
    {
        EXPECT_EQ(box.GetMin(), min);
        EXPECT_EQ(box.GetMax(), max);
    }
}

TEST(RendererSceneTest, DirtyBoundsAreReadOnceAndRecorded)
{
    RendererScene scene;
    BoxRenderer left(-4.0f, 1.0f);
    BoxRenderer right(6.0f, 2.0f);
    const RendererScene::Handle l = scene.AddRenderer(&left);
    const RendererScene::Handle r = scene.AddRenderer(&right);
    ASSERT_NE(l, RendererScene::kInvalidHandle);
    ASSERT_NE(r, RendererScene::kInvalidHandle);
    EXPECT_EQ(scene.GetRendererCount(), 2u);
    EXPECT_TRUE(scene.IsBoundsDirty(l));

    scene.RecalculateDirtyBounds();
    const DirtyBoundsRecord& record = scene.GetDirtyBoundsRecord();
    EXPECT_EQ(record.updatedCount, 2u);
    EXPECT_EQ(record.passCount, 1u);
    ExpectBox(record.updatedBounds, Vector3f(-5.0f, -2.0f, -2.0f), Vector3f(8.0f, 2.0f, 2.0f));
    ExpectBox(*scene.GetRendererBounds(r), Vector3f(4.0f, -2.0f, -2.0f), Vector3f(8.0f, 2.0f, 2.0f));
    EXPECT_FALSE(scene.IsBoundsDirty(l));

    // Clean bounds are not read again.
    scene.RecalculateDirtyBounds();
    EXPECT_EQ(record.updatedCount, 0u);
    EXPECT_EQ(record.passCount, 2u);
    EXPECT_EQ(left.reads, 1);

    // The update marks only the renderers that report a change.
    right.MoveTo(10.0f);
    scene.UpdateAllRenderers();
    EXPECT_EQ(left.updates, 1);
    EXPECT_EQ(right.updates, 1);
    EXPECT_FALSE(scene.IsBoundsDirty(l));
    EXPECT_TRUE(scene.IsBoundsDirty(r));
    scene.RecalculateDirtyBounds();
    EXPECT_EQ(record.updatedCount, 1u);
    ExpectBox(record.updatedBounds, Vector3f(8.0f, -2.0f, -2.0f), Vector3f(12.0f, 2.0f, 2.0f));
    EXPECT_EQ(left.reads, 1);

    // Marking by hand works as well.
    scene.SetBoundsDirty(l);
    scene.RecalculateDirtyBounds();
    EXPECT_EQ(record.updatedCount, 1u);
    EXPECT_EQ(left.reads, 2);
}

TEST(RendererSceneTest, BadAdditionsAndHandlesAreRefused)
{
    RendererScene scene;
    BoxRenderer box(0.0f, 1.0f);
    const RendererScene::Handle handle = scene.AddRenderer(&box);
    {
        LogCapture log;
        EXPECT_EQ(scene.AddRenderer(nullptr), RendererScene::kInvalidHandle);
        EXPECT_EQ(scene.AddRenderer(&box), RendererScene::kInvalidHandle);
        EXPECT_EQ(log.Messages().size(), 2u);
    }
    for (RendererScene::Handle bad : { RendererScene::kInvalidHandle, handle + 1, 1000 })
    {
        LogCapture log;
        scene.RemoveRenderer(bad);
        EXPECT_EQ(log.Messages().size(), 1u) << bad;
        EXPECT_EQ(scene.GetRenderer(bad), nullptr);
        EXPECT_EQ(scene.GetRendererBounds(bad), nullptr);
        EXPECT_FALSE(scene.IsBoundsDirty(bad));
        scene.SetBoundsDirty(bad);
    }
    EXPECT_EQ(scene.GetRendererCount(), 1u);

    // A removed handle is stale; its slot serves the next renderer.
    scene.RemoveRenderer(handle);
    EXPECT_EQ(scene.GetRenderer(handle), nullptr);
    {
        LogCapture log;
        scene.RemoveRenderer(handle);
        EXPECT_EQ(log.Messages().size(), 1u);
    }
    BoxRenderer next(1.0f, 1.0f);
    EXPECT_EQ(scene.AddRenderer(&next), handle);
    EXPECT_EQ(scene.GetRenderer(handle), &next);
}

TEST(RendererSceneTest, ChangesDuringAFrameTakeEffectWhenItEnds)
{
    RendererScene scene;
    BoxRenderer staying(0.0f, 1.0f);
    BoxRenderer leaving(3.0f, 1.0f);
    const RendererScene::Handle stay = scene.AddRenderer(&staying);
    const RendererScene::Handle leave = scene.AddRenderer(&leaving);
    scene.RecalculateDirtyBounds();

    scene.BeginFrame();
    EXPECT_TRUE(scene.IsInsideFrame());
    BoxRenderer joining(-3.0f, 1.0f);
    BoxRenderer passing(9.0f, 1.0f);
    const RendererScene::Handle join = scene.AddRenderer(&joining);
    const RendererScene::Handle pass = scene.AddRenderer(&passing);
    scene.RemoveRenderer(leave);
    // One that never joined leaves at once.
    scene.RemoveRenderer(pass);
    EXPECT_EQ(scene.GetRenderer(pass), nullptr);
    // Until the end of the frame the leaving renderer keeps its place and the new one waits.
    EXPECT_EQ(scene.GetRenderer(leave), &leaving);
    scene.SetBoundsDirty(leave);
    scene.RecalculateDirtyBounds();
    EXPECT_EQ(scene.GetDirtyBoundsRecord().updatedCount, 0u);
    EXPECT_EQ(joining.reads, 0);
    scene.UpdateAllRenderers();
    EXPECT_EQ(leaving.updates, 0) << "a renderer that is leaving is no longer updated";
    EXPECT_EQ(joining.updates, 0);
    EXPECT_EQ(staying.updates, 1);

    scene.EndFrame();
    EXPECT_FALSE(scene.IsInsideFrame());
    EXPECT_EQ(scene.GetRenderer(leave), nullptr);
    EXPECT_EQ(scene.GetRenderer(join), &joining);
    EXPECT_EQ(scene.GetRenderer(stay), &staying);
    EXPECT_EQ(scene.GetRendererCount(), 2u);
    scene.RecalculateDirtyBounds();
    EXPECT_EQ(scene.GetDirtyBoundsRecord().updatedCount, 1u);
    EXPECT_EQ(joining.reads, 1);
    // A second end of frame changes nothing.
    scene.EndFrame();
    EXPECT_EQ(scene.GetRendererCount(), 2u);

    // The player loop only begins frames: each new frame applies the changes of the last one.
    BoxRenderer nextFrame(5.0f, 1.0f);
    scene.BeginFrame();
    const RendererScene::Handle added = scene.AddRenderer(&nextFrame);
    scene.RemoveRenderer(stay);
    EXPECT_EQ(scene.GetRenderer(stay), &staying);
    scene.BeginFrame();
    EXPECT_TRUE(scene.IsInsideFrame());
    EXPECT_EQ(scene.GetRenderer(stay), nullptr);
    scene.RecalculateDirtyBounds();
    EXPECT_EQ(scene.GetDirtyBoundsRecord().updatedCount, 1u);
    EXPECT_EQ(nextFrame.reads, 1);
    EXPECT_EQ(scene.GetRenderer(added), &nextFrame);
}

TEST(RendererSceneTest, IntermediateRenderersLiveUntilCleared)
{
    RendererScene scene;
    int tag = 0;
    scene.AddIntermediateRenderer(AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 1.0f, 1.0f)), 8, &tag);
    scene.AddIntermediateRenderer(AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f)), 0, nullptr);
    ASSERT_EQ(scene.GetIntermediateRendererCount(), 2u);
    EXPECT_EQ(scene.GetIntermediateRenderer(0).layer, 8);
    EXPECT_EQ(scene.GetIntermediateRenderer(0).userData, &tag);
    EXPECT_EQ(scene.GetIntermediateRenderer(1).bounds.m_Extent, Vector3f(2.0f, 2.0f, 2.0f));
    scene.ClearIntermediateRenderers();
    EXPECT_EQ(scene.GetIntermediateRendererCount(), 0u);
}

TEST(RendererSceneTest, TheProcessSceneIsMadeOnFirstUseAndFreedAtShutDown)
{
    DestroyRendererScene();
    EXPECT_EQ(GetRendererScenePtr(), nullptr);
    RendererScene& scene = GetRendererScene();
    EXPECT_EQ(GetRendererScenePtr(), &scene);
    EXPECT_EQ(&GetRendererScene(), &scene);
    DestroyRendererScene();
    EXPECT_EQ(GetRendererScenePtr(), nullptr);
}
