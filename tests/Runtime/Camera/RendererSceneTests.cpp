// Tests of the renderer scene: handles, dirty bounds and their record, the frame lock on the
// renderer list, and the intermediate renderers of a frame.
#include <gtest/gtest.h>

#include <optional>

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
    scene.RecalculateDirtyBounds();
    const RendererScene::Handle badHandles[] = {
        RendererScene::kInvalidHandle,
        { handle.index + 1, handle.generation },
        { 1000, handle.generation },
        { handle.index, handle.generation + 1 },
        { handle.index, 0 },
    };
    for (const RendererScene::Handle& bad : badHandles)
    {
        SCOPED_TRACE(testing::Message() << "index " << bad.index << " generation " << bad.generation);
        LogCapture log;
        scene.RemoveRenderer(bad);
        scene.SetBoundsDirty(bad);
        EXPECT_EQ(log.Messages().size(), 2u);
        EXPECT_EQ(scene.GetRenderer(bad), nullptr);
        EXPECT_EQ(scene.GetRendererBounds(bad), nullptr);
        EXPECT_FALSE(scene.IsBoundsDirty(bad));
    }
    EXPECT_EQ(scene.GetRendererCount(), 1u);
    EXPECT_EQ(scene.GetRenderer(handle), &box);
    EXPECT_FALSE(scene.IsBoundsDirty(handle));

    // Once removed, the renderer may be added again.
    scene.RemoveRenderer(handle);
    EXPECT_EQ(scene.GetRendererCount(), 0u);
    const RendererScene::Handle again = scene.AddRenderer(&box);
    EXPECT_NE(again, RendererScene::kInvalidHandle);
    EXPECT_EQ(scene.GetRenderer(again), &box);
}

TEST(RendererSceneTest, AHandleKeptPastItsRemovalDoesNotReachTheRendererThatReusedItsSlot)
{
    RendererScene scene;
    BoxRenderer first(0.0f, 1.0f);
    BoxRenderer other(2.0f, 1.0f);
    const RendererScene::Handle stale = scene.AddRenderer(&first);
    scene.AddRenderer(&other);
    scene.RemoveRenderer(stale);

    BoxRenderer second(4.0f, 1.0f);
    const RendererScene::Handle reused = scene.AddRenderer(&second);
    ASSERT_EQ(reused.index, stale.index) << "the freed slot is reused";
    EXPECT_NE(reused.generation, stale.generation);
    scene.RecalculateDirtyBounds();

    {
        LogCapture log;
        scene.RemoveRenderer(stale);
        scene.SetBoundsDirty(stale);
        EXPECT_EQ(log.Messages().size(), 2u);
        EXPECT_TRUE(log.Contains("no renderer has the handle"));
    }
    EXPECT_EQ(scene.GetRenderer(stale), nullptr);
    EXPECT_EQ(scene.GetRendererBounds(stale), nullptr);
    EXPECT_EQ(scene.GetRenderer(reused), &second);
    EXPECT_FALSE(scene.IsBoundsDirty(reused));
    EXPECT_EQ(scene.GetRendererCount(), 2u);

    // The same holds when the removal waited for the end of a frame.
    scene.BeginFrame();
    scene.RemoveRenderer(reused);
    {
        LogCapture log;
        scene.RemoveRenderer(reused);
        EXPECT_EQ(log.Messages().size(), 1u) << "a renderer already leaving is not removed twice";
    }
    // A renderer leaving at the end of the frame may rejoin at once, in a slot of its own.
    const RendererScene::Handle rejoined = scene.AddRenderer(&second);
    EXPECT_NE(rejoined, RendererScene::kInvalidHandle);
    EXPECT_NE(rejoined.index, reused.index);
    scene.EndFrame();
    EXPECT_EQ(scene.GetRenderer(reused), nullptr);
    EXPECT_EQ(scene.GetRenderer(rejoined), &second);
    EXPECT_EQ(scene.GetRendererCount(), 2u);
    BoxRenderer third(6.0f, 1.0f);
    const RendererScene::Handle slotAgain = scene.AddRenderer(&third);
    EXPECT_EQ(slotAgain.index, reused.index);
    EXPECT_EQ(scene.GetRenderer(reused), nullptr);
    EXPECT_EQ(scene.GetRenderer(slotAgain), &third);
}

TEST(RendererSceneTest, TheDuplicateCheckIsNotFooledByAnEarlierScene)
{
    // A new scene made where the old one stood sees the renderer's old membership record: it must
    // neither refuse the renderer nor take another renderer for it.
    std::optional<RendererScene> scene;
    scene.emplace();
    BoxRenderer box(0.0f, 1.0f);
    BoxRenderer other(1.0f, 1.0f);
    ASSERT_NE(scene->AddRenderer(&box), RendererScene::kInvalidHandle);
    scene.reset();
    scene.emplace();
    {
        LogCapture log;
        EXPECT_NE(scene->AddRenderer(&other), RendererScene::kInvalidHandle);
        const RendererScene::Handle handle = scene->AddRenderer(&box);
        EXPECT_NE(handle, RendererScene::kInvalidHandle);
        EXPECT_EQ(scene->GetRenderer(handle), &box);
        EXPECT_TRUE(log.Messages().empty());
    }
    EXPECT_EQ(scene->AddRenderer(&box), RendererScene::kInvalidHandle);
    EXPECT_EQ(scene->AddRenderer(&other), RendererScene::kInvalidHandle);
    EXPECT_EQ(scene->GetRendererCount(), 2u);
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
