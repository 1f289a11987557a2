// Tests of the culling scene: removal by moving the last node into the gap, handles that go stale,
// locked additions and deferred removals, the dirty-bounds list, the frame's visibility history,
// and the intermediate renderer lists.
#include <gtest/gtest.h>

#include <memory>

#include "tests/Runtime/Camera/SceneTestRenderer.h"
#include "tests/Support/LogCapture.h"

namespace
{
    struct SceneOfSix
    {
        RendererScene scene;
        std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
        std::vector<RendererHandle> handles;

        SceneOfSix()
        {
            for (int i = 0; i < 6; ++i)
            {
                renderers.push_back(std::make_unique<SceneTestRenderer>(nullptr, "r", uint32_t(i)));
                renderers.back()->position = Vector3f(float(i), 0.0f, 0.0f);
                handles.push_back(scene.InsertRenderer(*renderers.back()));
            }
        }
    };
}

TEST(RendererSceneTest, RemovalMovesTheLastNodeIntoTheGapAndTellsItsRenderer)
{
    SceneOfSix s;
    ASSERT_EQ(s.scene.GetNodeCount(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.handles[size_t(i)].index, i);

    // The last handle: nothing moves.
    EXPECT_EQ(s.scene.RemoveRenderer(s.handles[5]), s.renderers[5].get());
    EXPECT_EQ(s.scene.GetNodeCount(), 5u);
    EXPECT_FALSE(s.renderers[4]->handle.IsValid());

    // Handle 2: node 4 (the last now) moves to 2 with its layer and bounds, and learns its handle.
    EXPECT_EQ(s.scene.RemoveRenderer(s.handles[2]), s.renderers[2].get());
    ASSERT_EQ(s.scene.GetNodeCount(), 4u);
    EXPECT_EQ(s.renderers[4]->handle.index, 2);
    const SceneNode* moved = s.scene.GetNode(s.renderers[4]->handle);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->renderer, s.renderers[4].get());
    EXPECT_EQ(moved->layer, 4u);
    EXPECT_EQ(s.scene.GetBounds(s.renderers[4]->handle)->m_Center.x, 4.0f);

    // Both old handles to index 2 are stale now: the removed renderer's and the mover's old one.
    LogCapture log;
    EXPECT_EQ(s.scene.GetNode(s.handles[2]), nullptr);
    EXPECT_EQ(s.scene.GetNode(s.handles[4]), nullptr);
    EXPECT_EQ(s.scene.RemoveRenderer(s.handles[2]), nullptr);
    EXPECT_EQ(s.scene.RemoveRenderer(s.handles[4]), nullptr);
    EXPECT_EQ(s.scene.RemoveRenderer(RendererHandle{17, 1}), nullptr);
    size_t invalid = 0;
    for (const std::string& message : log.Messages())
        invalid += message.find("Invalid SceneHandle") != std::string::npos ? 1 : 0;
    EXPECT_EQ(invalid, 3u);
    EXPECT_EQ(s.scene.GetNodeCount(), 4u);

    // A later node at a freed index gets a handle the old ones do not match.
    SceneTestRenderer late;
    const RendererHandle lateHandle = s.scene.InsertRenderer(late);
    EXPECT_EQ(lateHandle.index, 4);
    EXPECT_NE(lateHandle, s.handles[4]);
    EXPECT_EQ(s.scene.GetNode(s.handles[4]), nullptr);
}

TEST(RendererSceneTest, ALockedSceneRefusesAdditionsAndRemovesHighestFirstAfterwards)
{
    SceneOfSix s;
    SceneTestRenderer extra;
    for (int i = 0; i < 4; ++i)
    {
        auto more = std::make_unique<SceneTestRenderer>(nullptr, "r", uint32_t(6 + i));
        s.handles.push_back(s.scene.InsertRenderer(*more));
        s.renderers.push_back(std::move(more));
    }
    ASSERT_EQ(s.scene.GetNodeCount(), 10u);

    s.scene.Lock(true);
    EXPECT_EQ(s.scene.InsertRenderer(extra), RendererScene::kInvalidHandle);
    EXPECT_EQ(s.scene.RemoveRenderer(s.handles[3]), s.renderers[3].get());
    EXPECT_EQ(s.scene.RemoveRenderer(s.handles[7]), s.renderers[7].get());
    // The nodes stay, marked, while culling may still read them.
    EXPECT_EQ(s.scene.GetNodeCount(), 10u);
    EXPECT_EQ(s.scene.GetNode(s.handles[3])->pendingRemoval, 1);
    s.scene.ProcessDeferredRemovals();
    EXPECT_EQ(s.scene.GetNodeCount(), 10u) << "nothing is removed while locked";
    s.scene.Lock(false);

    // 7 first (node 9 moves there), then 3 (node 8 moves there): no move touches a waiting handle.
    s.scene.ProcessDeferredRemovals();
    ASSERT_EQ(s.scene.GetNodeCount(), 8u);
    EXPECT_EQ(s.renderers[9]->handle.index, 7);
    EXPECT_EQ(s.renderers[8]->handle.index, 3);
    for (int i : {0, 1, 2, 4, 5, 6})
        EXPECT_EQ(s.scene.GetNode(s.handles[size_t(i)])->renderer, s.renderers[size_t(i)].get()) << i;
    EXPECT_NE(s.scene.InsertRenderer(extra), RendererScene::kInvalidHandle);
}

TEST(RendererSceneTest, DirtyBoundsAreRefreshedOnceAndFollowAMovedNode)
{
    std::vector<std::string> trace;
    RendererScene scene;
    SceneTestRenderer a(&trace, "a"), b(&trace, "b"), c(&trace, "c");
    const RendererHandle ha = scene.InsertRenderer(a);
    scene.InsertRenderer(b);
    const RendererHandle hc = scene.InsertRenderer(c);
    trace.clear();

    c.MoveTo(Vector3f(0.0f, 5.0f, 0.0f));
    scene.QueueBoundsUpdate(hc);
    scene.QueueBoundsUpdate(hc);
    EXPECT_EQ(scene.GetDirtyBoundsCount(), 1u) << "a queued node is listed once";
    // Removing a moves c into index 0; its pending refresh follows it there.
    scene.RemoveRenderer(ha);
    scene.UpdateDirtyBounds();
    EXPECT_EQ(trace, std::vector<std::string>{"bounds c"});
    EXPECT_EQ(scene.GetBounds(c.handle)->m_Center.y, 5.0f);
    EXPECT_EQ(scene.GetNode(c.handle)->boundsDirty, 0);
    EXPECT_EQ(scene.GetDirtyBoundsCount(), 0u);
    scene.UpdateDirtyBounds();
    EXPECT_EQ(trace.size(), 1u);
}

TEST(RendererSceneTest, BecameInvisibleArrivesTwoFramesAfterTheLastSightingAndOnce)
{
    std::vector<std::string> trace;
    RendererScene scene;
    SceneTestRenderer seen(&trace, "seen");
    const RendererHandle handle = scene.InsertRenderer(seen);
    trace.clear();
    // Frame N: a camera sees it (bit 0 of its flag).
    scene.BeginFrame();
    scene.GetVisibilityFlagsForWriting()[handle.index] |= 1;
    scene.BeginFrame();
    EXPECT_TRUE(trace.empty());
    // Frame N + 2 begins: the notice.
    scene.BeginFrame();
    EXPECT_EQ(trace, std::vector<std::string>{"invisible seen"});
    scene.BeginFrame();
    EXPECT_EQ(trace.size(), 1u);

    // A notice that removes its renderer: the removal waits for the walk to end.
    scene.GetVisibilityFlagsForWriting()[handle.index] = 2;
    seen.onInvisible = [&] { scene.RemoveRenderer(seen.handle.IsValid() ? seen.handle : handle); };
    scene.BeginFrame();
    EXPECT_EQ(scene.GetNodeCount(), 0u);
}

TEST(RendererSceneTest, IntermediateListsDestroyTheirRenderersWhenCleared)
{
    struct Counted : SceneTestRenderer
    {
        explicit Counted(int* alive) : m_Alive(alive) { ++*m_Alive; }
        ~Counted() override { --*m_Alive; }
        int* m_Alive;
    };
    int alive = 0;
    RendererScene scene;
    scene.ClearIntermediateRenderers();
    EXPECT_EQ(scene.GetIntermediateRenderers().GetCount(), 0u);

    Counted* first = new Counted(&alive);
    first->position = Vector3f(3.0f, 0.0f, 0.0f);
    scene.AddIntermediateRenderer(nullptr, first);
    IntermediateRendererList cameraList;
    scene.AddIntermediateRenderer(&cameraList, new Counted(&alive));
    ASSERT_EQ(scene.GetIntermediateRenderers().GetCount(), 1u);
    EXPECT_EQ(scene.GetIntermediateRenderers().GetBounds()[0].m_Center.x, 3.0f);
    EXPECT_EQ(scene.GetIntermediateRenderers().GetNodes()[0].staticIndex, -1);
    EXPECT_EQ(alive, 2);
    scene.ClearIntermediateRenderers();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(scene.GetIntermediateRenderers().GetCount(), 0u);
    cameraList.Resize(0);
    EXPECT_EQ(alive, 0);
}

TEST(RendererSceneTest, TheProcessSceneIsMadeOnFirstUseAndFreedAtShutDown)
{
    DestroyRendererScene();
    EXPECT_EQ(GetRendererScenePtr(), nullptr);
    RendererScene& scene = GetRendererScene();
    EXPECT_EQ(GetRendererScenePtr(), &scene);
    DestroyRendererScene();
    EXPECT_EQ(GetRendererScenePtr(), nullptr);
}
