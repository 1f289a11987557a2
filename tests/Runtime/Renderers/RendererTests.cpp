// Tests of the renderer component and the mesh renderer: joining the scene through the update
// queue, leaving it at once, the queue's walk order, visibility notices, materials and subset
// indices, sorting keys, the filter's hand-over, mesh messages and the single draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/RendererLocalBounds.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Unload/UnloadUnusedAssets.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Renderers/RendererWorld.h"
#include "tests/Support/LogCapture.h"

namespace
{
    size_t CountReceived(const char* message)
    {
        const std::vector<std::string>& log = TestEventLog();
        return size_t(std::count(log.begin(), log.end(), std::string(message) + " listener"));
    }

    void ExpectNear(const Vector3f& a, const Vector3f& b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
    }
}

TEST(RendererTest, EnablingDisablingAndDeactivatingMoveRenderersInAndOutOfTheScene)
{
    RendererWorld world;
    Mesh& cube = world.MakeCube();
    MeshRenderer& renderer = world.MakeMeshObject(&cube, Vector3f(10.0f, 0.0f, 0.0f));
    RendererScene& scene = GetRendererScene();

    // Added and awake: queued, not in the scene before the queue is walked.
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_TRUE(renderer.IsQueued());
    Renderer::UpdateQueuedRenderers(0);
    ASSERT_TRUE(renderer.IsInScene());
    const AABB* bounds = scene.GetBounds(renderer.GetSceneHandle());
    ASSERT_NE(bounds, nullptr);
    ExpectNear(bounds->m_Center, cube.GetLocalAABB().m_Center + Vector3f(10.0f, 0.0f, 0.0f));
    ExpectNear(bounds->m_Extent, cube.GetLocalAABB().m_Extent);

    // Moving the transform queues a bounds refresh; a new layer reaches the node at once.
    TransformOf(renderer.GetGameObject()).SetPosition(Vector3f(20.0f, 0.0f, 0.0f));
    EXPECT_EQ(scene.GetNode(renderer.GetSceneHandle())->boundsDirty, 1);
    scene.UpdateDirtyBounds();
    ExpectNear(scene.GetBounds(renderer.GetSceneHandle())->m_Center, cube.GetLocalAABB().m_Center + Vector3f(20.0f, 0.0f, 0.0f));
    renderer.GetGameObject().SetLayer(5);
    EXPECT_EQ(scene.GetNode(renderer.GetSceneHandle())->layer, 5u);

    // Disabling leaves at once; enabling adds nothing until the next walk.
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_EQ(scene.GetNodeCount(), 0u);
    renderer.SetEnabled(true);
    EXPECT_FALSE(renderer.IsInScene());
    Renderer::UpdateQueuedRenderers(0);
    EXPECT_TRUE(renderer.IsInScene());

    // Deactivating the game object leaves; activating queues it again.
    GameObject& owner = renderer.GetGameObject();
    owner.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_FALSE(renderer.IsQueued());
    owner.Activate();
    Renderer::UpdateQueuedRenderers(0);
    EXPECT_TRUE(renderer.IsInScene());

    // The scene refuses additions while culling holds it; the renderer stays out until queued again.
    renderer.SetEnabled(false);
    renderer.SetEnabled(true);
    scene.Lock(true);
    Renderer::UpdateQueuedRenderers(0);
    scene.Lock(false);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_FALSE(renderer.IsQueued());
}

TEST(RendererTest, BecameInvisibleArrivesOnceWhenAVisibleRendererIsDisabled)
{
    RendererWorld world;
    MeshRenderer& renderer = world.MakeMeshObject(&world.MakeCube(), Vector3f(0.0f, 0.0f, 0.0f));
    AddRecorder(renderer.GetGameObject(), "listener");
    TestEventLog().clear();
    Renderer::UpdateQueuedRenderers(0);
    ASSERT_TRUE(renderer.IsInScene());
    renderer.BecameVisible();
    EXPECT_EQ(CountReceived("OnBecameVisible"), 1u);
    EXPECT_TRUE(renderer.IsVisibleInScene());

    renderer.SetEnabled(false);
    EXPECT_EQ(CountReceived("OnBecameInvisible"), 1u);
    EXPECT_FALSE(renderer.IsVisibleInScene());
    // Leaving while invisible sends nothing more.
    renderer.SetEnabled(true);
    Renderer::UpdateQueuedRenderers(0);
    renderer.SetEnabled(false);
    EXPECT_EQ(CountReceived("OnBecameInvisible"), 1u);
}

namespace
{
    // A renderer without a game object (never in the scene) that records its updates.
    class QueueProbe : public Renderer
    {
    public:
        QueueProbe(const char* name, std::vector<std::string>& trace) : Renderer(kRendererMesh, kMemRenderer), m_Name(name), m_Trace(trace) {}
        void Render(const DrawContext&, int32_t, const VertexChannelBindings&) override {}
        void UpdateRenderer() override
        {
            m_Trace.push_back(m_Name);
            if (hook)
                hook();
            Renderer::UpdateRenderer();
        }
        std::function<void()> hook;

    private:
        std::string m_Name;
        std::vector<std::string>& m_Trace;
    };
}

TEST(RendererTest, TheQueueWalkTakesTheQueueAsItStandsAndLeavesLaterArrivalsPending)
{
    RendererWorld world;
    std::vector<std::string> trace;
    QueueProbe a("a", trace), b("b", trace), c("c", trace), d("d", trace);
    a.QueueForUpdate(true);
    b.QueueForUpdate(true);
    c.QueueForUpdate(true);
    // Queuing again changes nothing.
    a.QueueForUpdate(true);
    EXPECT_EQ(Renderer::GetUpdateQueueLength(), 3u);

    // Linked at the front: the walk sees c, b, a. While b updates, d is queued (it waits) and a,
    // still in the walk, is queued again (it stays where it is).
    b.hook = [&] {
        d.QueueForUpdate(true);
        a.QueueForUpdate(true);
    };
    Renderer::UpdateQueuedRenderers(0);
    EXPECT_EQ(trace, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(Renderer::GetUpdateQueueLength(), 0u);
    EXPECT_EQ(Renderer::GetPendingQueueLength(), 1u);

    // A pending renderer queued again stays pending; (0) does not handle it, (1) does, after the
    // renderers queued since.
    d.QueueForUpdate(true);
    EXPECT_EQ(Renderer::GetPendingQueueLength(), 1u);
    EXPECT_EQ(Renderer::GetUpdateQueueLength(), 0u);
    trace.clear();
    Renderer::UpdateQueuedRenderers(0);
    EXPECT_TRUE(trace.empty());
    c.QueueForUpdate(true);
    Renderer::UpdateQueuedRenderers(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(Renderer::GetPendingQueueLength(), 0u);

    // Unqueuing takes a renderer out of whichever queue holds it.
    a.QueueForUpdate(true);
    a.QueueForUpdate(false);
    EXPECT_FALSE(a.IsQueued());
    EXPECT_EQ(Renderer::GetUpdateQueueLength(), 0u);
}

TEST(RendererTest, AnUpdateThatDestroysOrUnqueuesRenderersFurtherOnTakesThemOutOfTheWalk)
{
    RendererWorld world;
    std::vector<std::string> trace;
    // Twenty renderers in storage of the test's own, linked at the front: the walk sees r19 first,
    // r0 last. A destroyed one's bytes are overwritten at once, so a walk that still reached it
    // would follow garbage instead of reading a freed block that still looks right.
    struct alignas(QueueProbe) Slot
    {
        unsigned char bytes[sizeof(QueueProbe)];
    };
    std::vector<Slot> slots(20);
    std::vector<QueueProbe*> probes;
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back("r" + std::to_string(i));
    for (int i = 0; i < 20; ++i)
        probes.push_back(new (&slots[size_t(i)]) QueueProbe(names[size_t(i)].c_str(), trace));
    for (QueueProbe* probe : probes)
        probe->QueueForUpdate(true);
    auto destroy = [&](int index) {
        probes[size_t(index)]->~QueueProbe();
        std::memset(&slots[size_t(index)], 0xA5, sizeof(Slot));
        probes[size_t(index)] = nullptr;
    };
    // r18 destroys the next three (r17, r16, r15) and r10; r14 unqueues r13 and r2 and queues r12
    // again, which stays where it is; r9 destroys the last one (r0) and r8, which comes next.
    probes[18]->hook = [&] {
        for (int index : { 17, 16, 15, 10 })
            destroy(index);
    };
    probes[14]->hook = [&] {
        probes[13]->QueueForUpdate(false);
        probes[2]->QueueForUpdate(false);
        probes[12]->QueueForUpdate(true);
    };
    probes[9]->hook = [&] {
        destroy(0);
        destroy(8);
    };
    Renderer::UpdateQueuedRenderers(0);
    EXPECT_EQ(trace, (std::vector<std::string>{ "r19", "r18", "r14", "r12", "r11", "r9", "r7", "r6", "r5", "r4", "r3", "r1" }));
    EXPECT_EQ(Renderer::GetUpdateQueueLength(), 0u);
    EXPECT_EQ(Renderer::GetPendingQueueLength(), 0u);
    for (QueueProbe* probe : probes)
        if (probe != nullptr)
            probe->~QueueProbe();
}

TEST(RendererTest, SortingKeysOrderByLayerThenOrder)
{
    EXPECT_EQ(MakeSortingKey(0, 0), 0x80008000u);
    EXPECT_EQ(MakeSortingKey(1, -5), 0x80017FFBu);
    EXPECT_LT(MakeSortingKey(-1, 32767), MakeSortingKey(0, -32768));
    RendererWorld world;
    MeshRenderer& renderer = world.MakeMeshObject(&world.MakeCube(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(renderer.GetSortingKey(), 0x80008000u);
    renderer.SetSortingOrder(-5);
    renderer.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(renderer.GetSortingKey(), 0x80007FFBu);
}

TEST(RendererTest, MaterialSlotsAndSubsetIndices)
{
    RendererWorld world;
    MeshRenderer& renderer = world.MakeMeshObject(&world.MakeCube(), Vector3f(0.0f, 0.0f, 0.0f));
    Renderer::UpdateQueuedRenderers(0);
    RendererScene& scene = GetRendererScene();
    scene.UpdateDirtyBounds();
    ASSERT_EQ(scene.GetDirtyBoundsCount(), 0u);

    // The current count changes nothing and marks nothing.
    renderer.SetMaterialCount(renderer.GetMaterialCount());
    EXPECT_EQ(scene.GetDirtyBoundsCount(), 0u);
    renderer.SetMaterialCount(3);
    EXPECT_EQ(scene.GetDirtyBoundsCount(), 1u);
    EXPECT_EQ(renderer.GetSubsetIndex(2), 2) << "no list: each slot draws its own index";
    EXPECT_EQ(&renderer.GetStaticBatchRoot(), renderer.GetGameObject().QueryComponent<Transform>());

    renderer.SetSubsetIndex(1, 0);
    renderer.SetSubsetIndex(9, 0);
    ASSERT_EQ(renderer.GetSubsetIndices().size(), 3u);
    EXPECT_EQ(renderer.GetSubsetIndex(0), 0);
    EXPECT_EQ(renderer.GetSubsetIndex(1), 0);
    EXPECT_EQ(renderer.GetSubsetIndex(2), 2);
    EXPECT_NE(renderer.GetStaticBatchMeshID(), 0) << "a subset list means it draws part of a combined mesh";
    renderer.SetMaterialCount(4);
    EXPECT_EQ(renderer.GetSubsetIndex(3), 3);
    // Without a static-batch root the default root (made at graphics start) or the own transform.
    Transform& root = renderer.GetStaticBatchRoot();
    EXPECT_TRUE(&root == Renderer::GetDefaultStaticBatchRoot() || &root == renderer.GetGameObject().QueryComponent<Transform>());

    // A stored subset index past the cube's one sub-mesh adds nothing to the bounds, logged once.
    LogCapture log;
    renderer.SetSubsetIndex(0, 7);
    renderer.SetSubsetIndex(1, 7);
    renderer.SetSubsetIndex(2, 0);
    renderer.SetSubsetIndex(3, 0);
    renderer.GetWorldBounds();
    size_t warnings = 0;
    for (const std::string& message : log.Messages())
        warnings += message.find("subset index 7") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1u);
    const SubMesh& only = renderer.GetCachedMesh()->GetSubMesh(0);
    ExpectNear(renderer.GetLocalAABB().m_Extent, only.localAABB.m_Extent);
}

TEST(RendererTest, TheFilterHandsItsMeshToARendererAddedLaterAndMeshMessagesReachIt)
{
    RendererWorld world;
    Mesh& cube = world.MakeCube();
    GameObject& owner = world.MakeObject("late", Vector3f(0.0f, 0.0f, 0.0f));
    MeshFilter& filter = *static_cast<MeshFilter*>(AddComponent(owner, MeshFilter::kClassID, nullptr, nullptr));
    filter.SetSharedMesh(&cube);
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(owner, MeshRenderer::kClassID, nullptr, nullptr));
    EXPECT_EQ(renderer.GetCachedMesh(), &cube);
    Renderer::UpdateQueuedRenderers(0);
    RendererScene& scene = GetRendererScene();
    scene.UpdateDirtyBounds();

    // Changed vertices mark the bounds dirty even when the bounds stay the same.
    std::vector<Vector3f> positions(cube.GetVertexCount());
    cube.GetVertices(positions.data());
    cube.SetVertices(positions.data(), uint32_t(positions.size()));
    EXPECT_EQ(scene.GetNode(renderer.GetSceneHandle())->boundsDirty, 1);

    // A new mesh empties the subset list; a destroyed mesh leaves nothing cached and draws nothing.
    renderer.SetSubsetIndex(0, 0);
    Mesh& other = world.MakeCube();
    filter.SetSharedMesh(&other);
    EXPECT_EQ(renderer.GetCachedMesh(), &other);
    EXPECT_TRUE(renderer.GetSubsetIndices().empty());
    world.meshes.erase(std::find(world.meshes.begin(), world.meshes.end(), &other));
    DestroySingleObject(&other);
    EXPECT_EQ(renderer.GetCachedMesh(), nullptr);
    world.device.device.ClearRecords();
    renderer.Render(DrawContext{ GetGfxDevice(), nullptr }, 0, PositionNormalUVChannels());
    EXPECT_TRUE(world.device.device.draws.empty());
}

TEST(RendererTest, ACubeDrawsOneRangeOfThirtySixIndicesAndGivesCollidersItsLocalBounds)
{
    RendererWorld world;
    Mesh& cube = world.MakeCube();
    MeshRenderer& renderer = world.MakeMeshObject(&cube, Vector3f(0.0f, 3.0f, 0.0f));
    TransformOf(renderer.GetGameObject()).SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    world.device.device.ClearRecords();
    renderer.Render(DrawContext{ GetGfxDevice(), nullptr }, 0, PositionNormalUVChannels());
    ASSERT_EQ(world.device.device.draws.size(), 1u);
    EXPECT_EQ(world.device.device.draws[0].range.indexCount, 36);

    // Sub-mesh 7 of a mesh of one draws sub-mesh 0.
    world.device.device.ClearRecords();
    renderer.Render(DrawContext{ GetGfxDevice(), nullptr }, 7, PositionNormalUVChannels());
    ASSERT_EQ(world.device.device.draws.size(), 1u);
    EXPECT_EQ(world.device.device.draws[0].range.indexCount, 36);

    AABB local;
    ASSERT_TRUE(GetRendererLocalBounds(renderer.GetGameObject(), local));
    ExpectNear(local.m_Center, cube.GetLocalAABB().m_Center);
    ExpectNear(local.m_Extent, cube.GetLocalAABB().m_Extent);
    GameObject& bare = world.MakeObject("bare", Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(GetRendererLocalBounds(bare, local));
}

TEST(RendererTest, UniqueMaterialsAreTheRenderersOwnCopiesAndSlotsBeyondTheListGrowIt)
{
    RendererWorld world;
    MeshRenderer& renderer = world.MakeMeshObject(&world.MakeCube(), Vector3f(0.0f, 0.0f, 0.0f));
    Orvix::Material* shared = static_cast<Orvix::Material*>(Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal));
    ASSERT_NE(shared, nullptr);
    shared->SetName("Shared");
    renderer.SetMaterialCount(1);
    renderer.SetMaterialSlot(shared->GetInstanceID(), 0);

    Orvix::Material* unique = renderer.GetUniqueMaterial(0, true);
    ASSERT_NE(unique, nullptr);
    EXPECT_NE(unique, shared);
    EXPECT_STREQ(unique->GetName(), "Shared (Instance)");
    EXPECT_EQ(renderer.GetMaterial(0), unique->GetInstanceID());
    // Asked again, the copy is answered as it is.
    EXPECT_EQ(renderer.GetUniqueMaterial(0, true), unique);
    EXPECT_EQ(renderer.GetMaterial(0), unique->GetInstanceID());

    // A slot beyond the list grows it instead of failing.
    Orvix::Material* grown = renderer.GetUniqueMaterial(3, true);
    EXPECT_EQ(renderer.GetMaterialCount(), 4);
    // The empty slot is filled with a copy of the default material.
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(renderer.GetMaterial(3), grown->GetInstanceID());
    DestroySingleObject(grown);
    DestroySingleObject(Orvix::Material::GetDefault());
    DestroySingleObject(unique);
    DestroySingleObject(shared);
}

TEST(RendererTest, ARendererDestroyedWithoutDeactivationLeavesTheScene)
{
    RendererWorld world;
    Mesh& cube = world.MakeCube();
    world.MakeMeshObject(&cube, Vector3f(0.0f, 0.0f, 0.0f));
    Renderer::UpdateQueuedRenderers(0);
    ASSERT_EQ(GetRendererScene().GetNodeCount(), 1u);
    MeshRenderer* loose = new MeshRenderer(kMemRenderer);
    loose->SetSceneHandle(GetRendererScene().InsertRenderer(*loose));
    ASSERT_EQ(GetRendererScene().GetNodeCount(), 2u);
    delete loose;
    EXPECT_EQ(GetRendererScene().GetNodeCount(), 1u);
}

TEST(RendererTest, TheUnloadCollectorKeepsWhatFiltersAndRenderersReference)
{
    RendererWorld world;
    Mesh& shown = world.MakeCube();
    Mesh& streams = world.MakeCube();
    MeshRenderer& renderer = world.MakeMeshObject(&shown, Vector3f(0.0f, 0.0f, 0.0f));
    renderer.SetAdditionalVertexStreams(&streams);
    Orvix::Material* material = static_cast<Orvix::Material*>(Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal));
    renderer.SetMaterialCount(1);
    renderer.SetMaterialSlot(material->GetInstanceID(), 0);
    // Nothing refers to this one.
    Mesh& orphan = world.MakeCube();
    const int32_t orphanID = orphan.GetInstanceID();
    world.meshes.erase(std::find(world.meshes.begin(), world.meshes.end(), &orphan));

    UnloadUnusedAssets(false);
    EXPECT_EQ(Object::IDToPointer(orphanID), nullptr);
    EXPECT_EQ(Object::IDToPointer(shown.GetInstanceID()), &shown);
    EXPECT_EQ(Object::IDToPointer(streams.GetInstanceID()), &streams);
    EXPECT_EQ(Object::IDToPointer(material->GetInstanceID()), material);
    DestroySingleObject(material);
}
