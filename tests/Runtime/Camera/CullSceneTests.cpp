// The culling core against a brute-force reference over many camera poses and worker counts, the
// node tests' edge cases, and the scene's bookkeeping around a cull: visibility notices across
// frames, additions refused and removals deferred while the cull holds the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <set>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Rendering/RenderCameras.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    // The three vectors run in parallel: entry i of each belongs to the same renderer, which lets
    // the reference loop look up box and layer by index. The renderers are held by pointer, so
    // their addresses, known to the scene, stay the same when the vector grows.
    struct TestScene
    {
        std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
        std::vector<AABB> boxes;
        std::vector<uint32_t> layers;

        SceneTestRenderer& Add(const Vector3f& centre, const Vector3f& extent, uint32_t layer)
        {
            renderers.push_back(std::make_unique<SceneTestRenderer>(nullptr, "n", layer));
            SceneTestRenderer& renderer = *renderers.back();
            renderer.MoveTo(centre);
            const AABB box(centre, extent);
            // The scene gets the box as it is now. A later MoveTo on the renderer does not change
            // the recorded box.
            renderer.handle = GetRendererScene().AddRenderer(&renderer, layer, box);
            boxes.push_back(box);
            layers.push_back(layer);
            return renderer;
        }
    };

    // Tests the corner of the box that lies furthest along each plane normal, and rejects the box
    // when even that corner is outside. A box that touches a plane counts as inside. A box near a
    // frustum corner can pass without meeting the frustum, and the reference keeps such boxes too.
    bool BoxInsidePlanes(const AABB& box, const Plane* planes, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const Plane& p = planes[i];
            const float centre = p.normal.x * box.m_Center.x + p.normal.y * box.m_Center.y + p.normal.z * box.m_Center.z + p.distance;
            // Half the length of the box measured along the normal. For the normal (0, 0, -1) with
            // distance 50, a box centred at z = 52 with extent 3 gives -2 + 3 = 1 and passes.
            const float reach = std::fabs(p.normal.x) * box.m_Extent.x + std::fabs(p.normal.y) * box.m_Extent.y + std::fabs(p.normal.z) * box.m_Extent.z;
            if (centre + reach < 0.0f)
                return false;
        }
        return true;
    }

    // Puts the list into a form that ignores order, which can differ with the worker count. A set
    // also hides duplicates, so tests that care compare the list size as well.
    std::set<const BaseRenderer*> VisibleSet(const CullOutput& output)
    {
        std::set<const BaseRenderer*> visible;
        for (const VisibleRenderer& entry : output.visibleRenderers)
            visible.insert(entry.renderer);
        return visible;
    }

    class CullSceneTest : public testing::Test
    {
    protected:
        void TearDown() override
        {
            // A failed ASSERT leaves a test before its own DestroyJobScheduler, so a scheduler may
            // still be running here. The callback below is global too and would stay set for the
            // next test.
            if (JobSchedulerExists())
                DestroyJobScheduler();
            SetWillRenderObjectFunction(nullptr);
        }
        // Members are destroyed in reverse order, so the renderers in m_Scene go before the
        // cameras in m_World.
        CameraWorld m_World;
        TestScene m_Scene;
    };
}

TEST_F(CullSceneTest, VisibleSetsMatchABruteForceReference)
{
    // A fixed seed, so a failing pose comes up again on the next run with the same standard
    // library.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-200.0f, 200.0f);
    std::uniform_real_distribution<float> size(0.05f, 6.0f);
    // Reaches past 31 on purpose: layers 32 to 35 have no bit in the mask, and their renderers
    // must stay invisible.
    std::uniform_int_distribution<int> layer(0, 35);
    for (int i = 0; i < 10000; ++i)
        m_Scene.Add(Vector3f(coordinate(random), coordinate(random), coordinate(random)), Vector3f(size(random), size(random), size(random)),
            uint32_t(layer(random)));

    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    Transform& transform = TransformOf(camera.GetGameObject());
    // A distance of 0 means no limit of its own: the far clip distance applies in planar mode, and
    // nothing but the planes in spherical mode.
    float distances[Camera::kLayerCount] = {};
    distances[3] = 40.0f;
    distances[7] = 120.0f;
    distances[20] = 5.0f;
    camera.SetLayerCullDistances(distances);
    // Two layers are masked out, 31 among them because it uses the top bit of the word.
    camera.SetCullingMask(0xFFFFFFFFu & ~(1u << 5) & ~(1u << 31));

    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::uniform_real_distribution<float> fov(20.0f, 100.0f);
    std::uniform_real_distribution<float> farClip(30.0f, 400.0f);
    // The generator is not seeded again between worker counts, so each count gets its own 200
    // poses, 600 in all.
    for (int32_t workers : { 0, 2, 7 })
    {
        CreateJobScheduler(workers);
        for (int pose = 0; pose < 200; ++pose)
        {
            SCOPED_TRACE(testing::Message() << "workers " << workers << " pose " << pose);
            // The fallback axis covers a random vector too short to normalize.
            const Vector3f axis = NormalizeSafe(Vector3f(unit(random), unit(random), unit(random)), Vector3f(0.0f, 1.0f, 0.0f));
            // Half the coordinate range keeps the camera within 100 units of the centre on each
            // axis, well among the boxes.
            transform.SetPosition(Vector3f(coordinate(random) * 0.5f, coordinate(random) * 0.5f, coordinate(random) * 0.5f));
            transform.SetRotation(AxisAngleToQuaternion(axis, angle(random)));
            camera.SetFieldOfView(fov(random));
            camera.SetFar(farClip(random));
            // Poses 3, 7, 11 and so on use spherical distances, 50 of the 200; the reference below
            // repeats the same test.
            camera.SetLayerCullSpherical(pose % 4 == 3);

            CullOutput output;
            ASSERT_TRUE(camera.Cull(output, 0));

            // The reference: the cull's planes with a scalar box test, the mask, and the layer
            // distances measured independently from the camera's position and forward axis.
            const CullParams& params = output.params;
            const Vector3f position = transform.GetPosition();
            const Vector3f forward = Normalize(transform.TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
            std::set<const BaseRenderer*> expected;
            for (size_t i = 0; i < m_Scene.boxes.size(); ++i)
            {
                const uint32_t l = m_Scene.layers[i];
                // The range check has to come first, since shifting a 32-bit value by 32 or more
                // is undefined.
                if (l >= 32 || (camera.GetCullingMask() & (1u << l)) == 0)
                    continue;
                const AABB& box = m_Scene.boxes[i];
                // These planes come from the cull itself, so the step checks only the box test.
                // Whether the planes are right is checked at the end of the pose.
                if (!BoxInsidePlanes(box, params.planes, 6))
                    continue;
                const float d = distances[l];
                if (pose % 4 == 3)
                {
                    // Spherical mode measures to the centre of the box and ignores its extent. A
                    // centre exactly at the distance is kept.
                    if (d != 0.0f && SqrMagnitude(box.m_Center - position) > d * d)
                        continue;
                }
                else
                {
                    const float limit = d != 0.0f ? d : camera.GetFar();
                    // The depth of the box's closest point along the view direction. On layer 20
                    // with its distance of 5, a box centred 10 units ahead that reaches 6 units
                    // along the axis starts at 4 and is kept, while in spherical mode its centre
                    // would cull it.
                    const float nearest = Dot(box.m_Center - position, forward) - Dot(Abs(forward), box.m_Extent);
                    // The small slack keeps a box that rounding puts just past the limit.
                    if (nearest > limit + 1e-3f)
                        continue;
                }
                expected.insert(m_Scene.renderers[i].get());
            }
            EXPECT_EQ(VisibleSet(output), expected);
            // Catches a renderer listed twice, for example by two jobs, which the set comparison
            // cannot see.
            EXPECT_EQ(output.visibleRenderers.size(), expected.size());

            // The planes are the frustum of the camera's clip matrix.
            Plane fromClip[kPlaneFrustumCount];
            // Plane i of both arrays must be the same side of the frustum. Only directions are
            // compared: the dot product of two unit normals is 1 when they agree.
            ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), fromClip);
            for (int p = 0; p < kPlaneFrustumCount; ++p)
                EXPECT_NEAR(Dot(fromClip[p].normal, params.planes[p].normal), 1.0f, 1e-3f);
        }
        DestroyJobScheduler();
    }
}

TEST_F(CullSceneTest, NodeTestsForLayersDistancesAndLOD)
{
    CullParams params;
    // Every layer but 31, the node's layer, so the first test fails on the mask and the second
    // passes once the top bit is set.
    params.cullingMask = 0x7FFFFFFFu;
    SceneTestRenderer renderer;
    SceneNode node;
    node.renderer = &renderer;
    node.layer = 31;
    EXPECT_FALSE(NodePassesBasicTest(node, params));
    params.cullingMask = 0xFFFFFFFFu;
    EXPECT_TRUE(NodePassesBasicTest(node, params));
    // A layer word of 32 or more never matches, whatever the mask.
    for (uint32_t layer : { 32u, 40u, 0xFFFFFFFFu })
    {
        // A shift count cut to five bits would turn 32 into layer 0, 40 into 8 and 0xFFFFFFFF into
        // 31, all of them set in this mask.
        node.layer = layer;
        EXPECT_FALSE(NodePassesBasicTest(node, params)) << layer;
    }
    // Back to a layer that passes, so that pendingRemoval alone decides the result.
    node.layer = 0;
    node.pendingRemoval = 1;
    EXPECT_FALSE(NodePassesBasicTest(node, params));
    node.pendingRemoval = 0;
    // A node of a LOD group whose level is not shown for this camera.
    const uint8_t masks[2] = { 0x0, 0x2 };
    const float fades[2] = { 0.0f, 0.0f };
    // The record and the params only point to this data, so the arrays must live as long as the
    // tests that use them.
    LODDataView record;
    record.masks = masks;
    record.fades = fades;
    record.count = 2;
    params.lodData = &record;
    // The node passes when its level bits overlap the mask of its group. Group 1 has the mask 0x2:
    // 0x1 & 0x2 is 0 and fails, 0x3 & 0x2 is 0x2 and passes.
    node.lodMask = 0x1;
    node.lodGroup = 1;
    EXPECT_FALSE(NodePassesBasicTest(node, params));
    node.lodMask = 0x3;
    EXPECT_TRUE(NodePassesBasicTest(node, params));

    // Spherical distances: 0 keeps everything, 10 keeps a centre 10.0 away and culls 10.01.
    params.layerCullMode = kLayerCullSpherical;
    params.cameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
    params.layerCullDistances[0] = 10.0f;
    EXPECT_TRUE(NodePassesLayerDistance(node, AABB(Vector3f(10.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), params));
    // The box reaches back to x = 9.01, inside the distance, but only the centre counts.
    EXPECT_FALSE(NodePassesLayerDistance(node, AABB(Vector3f(10.01f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), params));
    params.layerCullDistances[0] = 0.0f;
    EXPECT_TRUE(NodePassesLayerDistance(node, AABB(Vector3f(1e6f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)), params));
}

TEST_F(CullSceneTest, PlanarLayerCullingWithoutDistancesIsTheFarPlane)
{
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    camera.SetFar(50.0f);
    SceneTestRenderer& inside = m_Scene.Add(Vector3f(0.0f, 0.0f, 49.0f), Vector3f(0.5f, 0.5f, 0.5f), 0);
    // The near face is at 50.2 - 0.5 = 49.7, just before the far plane at 50. The third box starts
    // at 50.5 and is left out.
    SceneTestRenderer& straddling = m_Scene.Add(Vector3f(0.0f, 0.0f, 50.2f), Vector3f(0.5f, 0.5f, 0.5f), 0);
    m_Scene.Add(Vector3f(0.0f, 0.0f, 51.0f), Vector3f(0.5f, 0.5f, 0.5f), 0);
    CullOutput output;
    ASSERT_TRUE(camera.Cull(output, 0));
    EXPECT_EQ(output.params.layerCullMode, kLayerCullPlanar);
    EXPECT_EQ(VisibleSet(output), (std::set<const BaseRenderer*>{ &inside, &straddling }));
}

TEST_F(CullSceneTest, VisibilityNoticesSpanFrames)
{
    Camera& first = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    Camera& second = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    std::vector<std::string> trace;
    // Declared after the trace it writes to, so the trace outlives it. It is not part of m_Scene,
    // because that one creates its renderers without a trace.
    auto renderer = std::make_unique<SceneTestRenderer>(&trace, "seen");
    renderer->handle = GetRendererScene().AddRenderer(renderer.get(), 0, AABB(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    RendererScene& scene = GetRendererScene();

    // Frame N: seen by two cameras, one notice, during the cull.
    scene.BeginFrame();
    {
        CullOutput output;
        ASSERT_TRUE(first.Cull(output, 0));
        EXPECT_TRUE(renderer->IsVisibleInScene());
        // Index 0 is the only renderer in the scene. The second camera's cull below must leave the
        // value as it is.
        EXPECT_EQ(scene.GetVisibilityFlags()[0], 5);
        CullOutput again;
        ASSERT_TRUE(second.Cull(again, 0));
        EXPECT_EQ(scene.GetVisibilityFlags()[0], 5);
    }
    // Frame N+1: no camera sees it; it stays visible until the start of frame N+2.
    TransformOf(first.GetGameObject()).SetPosition(Vector3f(0.0f, 0.0f, 100.0f));
    // Both cameras look along +z, so from z = 100 the box at z = 10 is behind them.
    TransformOf(second.GetGameObject()).SetPosition(Vector3f(0.0f, 0.0f, 100.0f));
    scene.BeginFrame();
    {
        CullOutput output;
        ASSERT_TRUE(first.Cull(output, 0));
        EXPECT_TRUE(output.visibleRenderers.empty());
    }
    const auto invisibleNotices = [&trace] { return std::count(trace.begin(), trace.end(), std::string("invisible seen")); };
    EXPECT_TRUE(renderer->IsVisibleInScene());
    // The notice is held back for one frame, because during frame N+1 another camera could still
    // see the renderer.
    EXPECT_EQ(invisibleNotices(), 0);
    scene.BeginFrame();
    EXPECT_FALSE(renderer->IsVisibleInScene());
    EXPECT_EQ(invisibleNotices(), 1);
    // The scene holds a plain pointer, so the node must go before the local unique_ptr frees the
    // renderer.
    GetRendererScene().RemoveRenderer(renderer->handle);
}

namespace
{
    // The callback is a plain function that receives only the renderer, so the test passes its
    // input and reads the results through these variables.
    SceneTestRenderer* s_Added = nullptr;
    RendererHandle s_AddedHandle;
    RendererHandle s_RemoveFromWillRender;
    int s_WillRenderCalls = 0;

    // Runs in the middle of a cull and tries both kinds of change to the scene: the addition gives
    // an invalid handle, the removal is only noted.
    void WillRenderAddsAndRemoves(BaseRenderer&)
    {
        ++s_WillRenderCalls;
        RendererScene& scene = GetRendererScene();
        s_AddedHandle = scene.InsertRenderer(*s_Added);
        if (s_RemoveFromWillRender.IsValid())
            scene.RemoveRenderer(s_RemoveFromWillRender);
        // Cleared after the first call, so the second cull does not remove the same handle again.
        s_RemoveFromWillRender = RendererHandle();
    }
}

TEST_F(CullSceneTest, AdditionsAreRefusedAndRemovalsWaitForTheCameraToFinish)
{
    CreateJobScheduler(2);
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    SceneTestRenderer& listener = m_Scene.Add(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f), 0);
    SceneTestRenderer& victim = m_Scene.Add(Vector3f(0.0f, 0.0f, 12.0f), Vector3f(1.0f, 1.0f, 1.0f), 0);
    SceneTestRenderer& last = m_Scene.Add(Vector3f(0.0f, 0.0f, 14.0f), Vector3f(1.0f, 1.0f, 1.0f), 0);
    RendererScene& scene = GetRendererScene();
    // Only this renderer asks for the call, so each cull that sees it adds exactly one to the
    // count.
    scene.GetNode(listener.handle)->willRender = 1;
    SceneTestRenderer extra;
    s_Added = &extra;
    s_RemoveFromWillRender = victim.handle;
    s_WillRenderCalls = 0;
    SetWillRenderObjectFunction(&WillRenderAddsAndRemoves);

    {
        CullOutput output;
        ASSERT_TRUE(camera.Cull(output, 0));
        EXPECT_EQ(s_WillRenderCalls, 1);
        EXPECT_FALSE(s_AddedHandle.IsValid());
        // The removal waits: the node is marked and still in place.
        EXPECT_EQ(scene.GetNodeCount(), 3u);
        // Index 1 is the victim, the second renderer added.
        EXPECT_EQ(scene.GetNodes()[1].pendingRemoval, 1);
        // The lock is already released when Cull returns, yet the marked node remains: the output
        // may still refer to it until the camera is finished.
        EXPECT_FALSE(scene.IsLocked());
    }
    // Through the render manager the removal is completed after the camera.
    RenderCameras(GetGfxDevice(), GetRenderManager());
    EXPECT_EQ(s_WillRenderCalls, 2);
    // Three less the victim. The callback tried its addition again during this cull, and accepting
    // it would have left three.
    EXPECT_EQ(scene.GetNodeCount(), 2u);
    // The last node moved from index 2 into the gap, and the scene wrote the new index into the
    // renderer's handle.
    EXPECT_EQ(last.handle.index, 1);
    EXPECT_EQ(scene.GetNode(listener.handle)->renderer, &listener);
    SetWillRenderObjectFunction(nullptr);
    // Outside a cull the addition is accepted.
    EXPECT_TRUE(scene.InsertRenderer(extra).IsValid());
}

TEST_F(CullSceneTest, FreshTransformInfoAndPerTypeCallbacks)
{
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    SceneTestRenderer& moved = m_Scene.Add(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f), 0);
    // Moved during the frame: culling uses the old bounds, the entry gets the new ones.
    moved.MoveTo(Vector3f(3.0f, 0.0f, 10.0f));
    // Static, because a lambda that captures nothing converts to the plain function pointer
    // Register takes, and it can still reach static locals.
    static int s_Count = -1;
    static Camera* s_Camera = nullptr;
    auto callback = [](BaseRenderer* const*, int32_t count, Camera* c) {
        s_Count = count;
        s_Camera = c;
    };
    ASSERT_TRUE(GetVisibleRenderersCallbacks(kRendererMesh).Register(callback));
    CullOutput output;
    ASSERT_TRUE(camera.Cull(output, 0));
    // Taken out before the size check, which would leave the test on failure with the callback
    // still registered.
    GetVisibleRenderersCallbacks(kRendererMesh).Unregister(callback);
    ASSERT_EQ(output.visibleRenderers.size(), 1u);
    // The box was added at x = 0, so 3 shows that the entry was filled from the renderer after the
    // move.
    EXPECT_NEAR(output.visibleRenderers[0].transformInfo.worldAABB.m_Center.x, 3.0f, 1e-6f);
    EXPECT_EQ(s_Count, 1);
    EXPECT_EQ(s_Camera, &camera);
    ASSERT_EQ(output.visibleByType[kRendererMesh].size(), 1u);
}

TEST_F(CullSceneTest, SmallScenesCullTheSameWithAndWithoutWorkers)
{
    // Few nodes make one range, culled on the calling thread even with workers; the visible list is
    // then built once, after the cull.
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    static int s_Count = -1;
    auto callback = [](BaseRenderer* const*, int32_t count, Camera*) { s_Count = count; };
    ASSERT_TRUE(GetVisibleRenderersCallbacks(kRendererMesh).Register(callback));
    struct Step
    {
        Vector3f centre;
        bool visible;
    };
    // Two boxes in front of the camera and one behind it, so the visible count goes 0, 1, 1, 2 as
    // they are added.
    const Step steps[] = { { Vector3f(0.0f, 0.0f, 10.0f), true }, { Vector3f(0.0f, 0.0f, -10.0f), false }, { Vector3f(1.0f, 0.0f, 20.0f), true } };
    std::set<const BaseRenderer*> expected;
    // Starts with an empty scene and includes the full one: four sizes for three steps.
    for (size_t added = 0; added <= std::size(steps); ++added)
    {
        if (added > 0)
        {
            SceneTestRenderer& renderer = m_Scene.Add(steps[added - 1].centre, Vector3f(1.0f, 1.0f, 1.0f), 0);
            if (steps[added - 1].visible)
                expected.insert(&renderer);
        }
        for (int32_t workers : { 0, 2 })
        {
            SCOPED_TRACE(testing::Message() << "workers " << workers << " nodes " << added);
            // Here 0 means that no scheduler exists, unlike the reference test, which creates one
            // with 0 workers.
            if (workers > 0)
                CreateJobScheduler(workers);
            for (int frame = 0; frame < 2; ++frame)
            {
                // Reset before each cull to a value no call can report. The empty scene expects 0,
                // so the callback has to be called for an empty list too.
                s_Count = -1;
                CullOutput output;
                ASSERT_TRUE(camera.Cull(output, 0));
                EXPECT_EQ(VisibleSet(output), expected);
                EXPECT_EQ(output.visibleRenderers.size(), expected.size());
                EXPECT_EQ(output.visibleByType[kRendererMesh].size(), expected.size());
                EXPECT_EQ(s_Count, int(expected.size()));
            }
            if (workers > 0)
                DestroyJobScheduler();
        }
    }
    GetVisibleRenderersCallbacks(kRendererMesh).Unregister(callback);
}

namespace
{
    // A stand-in occlusion module over a list of renderers (null entries resolve to nothing).
    std::vector<BaseRenderer*> s_StaticObjects;
    // Buffers created less buffers released; the tests read it to see that each one is given back.
    int s_Buffers = 0;
    int32_t StaticObjectCount(const void*) { return int32_t(s_StaticObjects.size()); }
    BaseRenderer* StaticRenderer(const void*, int32_t i) { return s_StaticObjects[size_t(i)]; }
    void* CreateBuffer(const void*)
    {
        ++s_Buffers;
        // The address only serves as a non-null handle; nothing here reads through it.
        return &s_Buffers;
    }
    void ReleaseBuffer(void*) { --s_Buffers; }
}

TEST_F(CullSceneTest, StaticNodesFollowTheOcclusionDataOrder)
{
    SceneTestRenderer& a = m_Scene.Add(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1.0f, 1.0f, 1.0f), 0);
    SceneTestRenderer& b = m_Scene.Add(Vector3f(0.0f, 0.0f, 12.0f), Vector3f(1.0f, 1.0f, 1.0f), 0);
    SceneTestRenderer& c = m_Scene.Add(Vector3f(0.0f, 0.0f, 14.0f), Vector3f(1.0f, 1.0f, 1.0f), 0);
    SceneTestRenderer& d = m_Scene.Add(Vector3f(0.0f, 0.0f, 16.0f), Vector3f(1.0f, 1.0f, 1.0f), 0);
    SceneTestRenderer outside;
    // Static objects: c, one that does not resolve, a, one whose renderer is not in the scene.
    s_StaticObjects = { &c, nullptr, &a, &outside };
    OcclusionModule module;
    module.getStaticObjectCount = &StaticObjectCount;
    module.getStaticRenderer = &StaticRenderer;
    module.createVisibilityBuffer = &CreateBuffer;
    module.releaseVisibilityBuffer = &ReleaseBuffer;
    // Only the address is used, as the identity of the data: the module functions above ignore the
    // pointer they get.
    static const int kData = 1;
    RendererScene& scene = GetRendererScene();
    RendererScene::SetOcclusionModule(&module);
    RendererScene::SetOcclusionDataHolder(&kData);
    scene.RebuildIfOcclusionDataChanged();

    // One static slot per object in the list, resolved or not. The two dynamic nodes b and d
    // follow, which makes 6.
    ASSERT_EQ(scene.GetStaticNodeCount(), 4u);
    ASSERT_EQ(scene.GetNodeCount(), 6u);
    const SceneNode* nodes = scene.GetNodes();
    EXPECT_EQ(nodes[0].renderer, &c);
    EXPECT_EQ(nodes[1].renderer, nullptr);
    EXPECT_EQ(nodes[2].renderer, &a);
    EXPECT_EQ(nodes[3].renderer, nullptr);
    // The slot number has to match the object's position in the occlusion data, which is why
    // entries without a renderer keep an empty slot instead of being skipped.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(nodes[i].staticIndex, i);
    EXPECT_EQ(c.handle.index, 0);
    EXPECT_EQ(a.handle.index, 2);
    // The order of b and d after the static part is left open, so only the range is checked.
    EXPECT_GE(b.handle.index, 4);
    EXPECT_GE(d.handle.index, 4);
    EXPECT_EQ(scene.GetNode(b.handle)->renderer, &b);
    EXPECT_EQ(scene.GetNode(d.handle)->renderer, &d);
    // The bounds moved together with the node: slot 0 belonged to a, at z = 10, before the
    // rebuild.
    EXPECT_EQ(scene.GetBounds(c.handle)->m_Center.z, 14.0f);
    EXPECT_EQ(scene.GetOcclusionData(), &kData);
    EXPECT_EQ(s_Buffers, 1);

    // A static removal leaves an empty slot in place.
    scene.RemoveRenderer(a.handle);
    // Closing the gap, as is done for dynamic nodes, would shift slot 3 away from its object in
    // the data.
    EXPECT_EQ(scene.GetNodeCount(), 6u);
    EXPECT_EQ(scene.GetNodes()[2].renderer, nullptr);

    // The static list is culled with the planes; the empty slots never pass.
    Camera& camera = m_World.MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    {
        CullOutput output;
        ASSERT_TRUE(camera.Cull(output, 0));
        // Of the four static slots only c still has a renderer; a was removed and the other two
        // were empty from the start.
        EXPECT_EQ(output.visibleIndices[kCullListStatic].count, 1);
        EXPECT_EQ(VisibleSet(output), (std::set<const BaseRenderer*>{ &c, &b, &d }));
    }

    // Without data the static part goes again, empty slots with it.
    RendererScene::SetOcclusionDataHolder(nullptr);
    scene.RebuildIfOcclusionDataChanged();
    EXPECT_EQ(scene.GetStaticNodeCount(), 0u);
    // The six nodes less the three empty slots: c is an ordinary node again, next to b and d.
    EXPECT_EQ(scene.GetNodeCount(), 3u);
    EXPECT_EQ(s_Buffers, 0);
    // c has been moved twice, and its handle still leads to its node.
    EXPECT_EQ(scene.GetNode(c.handle)->renderer, &c);
    // The module is a local variable and the scene keeps its address, so it must be cleared before
    // the test returns.
    RendererScene::SetOcclusionModule(nullptr);
}
