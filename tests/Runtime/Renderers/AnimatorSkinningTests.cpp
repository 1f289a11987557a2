// The skinned renderer on an animator without a transform hierarchy, on the recording device: with
// the animation module present it maps its bones onto the animator's skeleton by their path hashes
// and skins from the animator's pose (each bone seen from the root bone's node); a bone the
// skeleton lacks logs the module's message once and the renderer skins without the animator. Also
// the animator's visibility culling over the real renderers below it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/AnimationClips/AnimationClip.h"
#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Kinetra/ControllerMemory.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Renderers/RendererWorld.h"
#include "tests/Support/LogCapture.h"
#include "tools/KinetraBuilder/AnimatedCharacter.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

namespace
{
    // The mesh bones: skeleton nodes 1 (also the root bone), 4, 7 and 2 of the generic character.
    const char* const kSkinBonePaths[4] = { "Bone1", "Bone1/Bone4", "Bone1/Bone4/Bone7", "Bone2" };

    // Each test calls this first; the static flag turns later calls into no-ops, so the classes
    // are registered once per process. The class tables are built last, after the five
    // registrations, so that they take in all of them.
    void EnsureAnimatorSkinningClasses()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        EnsureRendererTestEnvironment();
        ClassRegistry& registry = ClassRegistry::Get();
        RegisterAnimationClipClass(registry);
        RegisterAvatarClass(registry);
        RegisterAnimatorControllerClasses(registry);
        RegisterDirectorPlayerClass(registry);
        RegisterAnimatorClass(registry);
        registry.BuildClassTables();
    }

    // The animation module for the test's length.
    struct AnimationModuleScope
    {
        // Tying the module to a scope means a test that leaves early on a failed ASSERT still
        // destroys it. Declared after the world, it also goes before the world does.
        AnimationModuleScope() { CreateAnimationModule(); }
        ~AnimationModuleScope() { DestroyAnimationModule(); }
    };

    // Runs one whole frame for a single animator: the clock moves on by 1/60 s and one record is
    // handed to the update. The last argument is true here, whereas the loop in the culling test
    // calls EvaluateController itself and passes false.
    void StepCharacter(Animator& animator)
    {
        DirectorPlayerData* data = animator.GetPlayerData();
        // The old time is saved before the advance, so the two differ by exactly one step. With
        // these lines swapped both times would be equal and the frame would have no delta.
        data->m_FrameData.m_LastTime = data->m_FrameData.m_Time;
        data->m_FrameData.m_Time += 1.0 / 60.0;
        PhaseRecordArray records;
        records.push_back(PhaseRecord{ data, &animator, 0, animator.GetControllerPlayable(), 0 });
        Animator::UpdateAnimators(records, true, true, true);
    }

    // Four vertices, vertex v fully on mesh bone v, identity bind poses.
    Mesh& MakeSkinMesh(RendererWorld& world, const char* const* paths)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
        world.meshes.push_back(mesh);
        std::vector<Vector3f> positions;
        std::vector<BoneInfluence> skin(4);
        for (uint32_t v = 0; v < 4; ++v)
        {
            // Each vertex gets its own position, so a mix-up of bones or vertices shows: vertex 0
            // is at (0.1, -0.2, 0), vertex 3 at (0.4, -0.2, 0.9). The first test repeats this
            // formula for its expected values, so both must change together.
            positions.push_back(Vector3f(0.1f * float(v + 1), -0.2f, 0.3f * float(v)));
            skin[v].weight[0] = 1.0f;
            skin[v].boneIndex[0] = int32_t(v);
        }
        mesh->SetVertices(positions.data(), 4);
        // The triangle leaves vertex 3 out. That vertex is still skinned and checked, because
        // skinning goes over vertices and not over indices.
        const uint16_t triangle[3] = { 0, 1, 2 };
        EXPECT_TRUE(mesh->SetTriangles(triangle, 3, 0, kMeshTriangles, Mesh::kIndicesAre16Bit));
        mesh->SetSkin(skin.data(), 4);
        // With identity bind poses the mesh positions are already in bone space, which is why the
        // expected values need no bind matrix.
        std::vector<Matrix4x4f> binds(4);
        for (Matrix4x4f& bind : binds)
            bind.SetIdentity();
        mesh->SetBindPoses(binds.data(), 4);
        // Hash i belongs to mesh bone i, the index the vertex influences use, so the order of the
        // paths is part of the mapping. Each hash is made from the full path, not from the last
        // name alone.
        for (int i = 0; i < 4; ++i)
            mesh->GetBoneNameHashes().push_back(kinetra::builder::HashName(paths[i]));
        // The first path doubles as the root bone, so it has to name the same bone as the
        // transform the tests pass to SetRootBone, bones[1].
        mesh->SetRootBoneNameHash(kinetra::builder::HashName(paths[0]));
        return *mesh;
    }

    // A clock in seconds that moves only when the test assigns it, so the time manager's delta
    // does not depend on how fast the machine runs.
    double s_CatchUpClock = 0.0;
    double CatchUpClock(void*) { return s_CatchUpClock; }

    // Searches from the newest record back, so the latest write of this buffer wins. The condition
    // compares before it decrements, so an empty list gives nullptr and the index never wraps into
    // use. The pointer goes into the device's own list and holds only until that list changes.
    const RecordedUnmap* LastSkinUnmap(const RecordingGfxDevice& device, const VertexBuffer* buffer)
    {
        for (size_t i = device.unmaps.size(); i-- > 0;)
            if (device.unmaps[i].vertexBuffer && device.unmaps[i].buffer == buffer)
                return &device.unmaps[i];
        return nullptr;
    }
}

TEST(AnimatorSkinning, ARendererOnASkeletonWithoutHierarchySkinsFromTheAnimatorsPose)
{
    EnsureAnimatorSkinningClasses();
    RendererWorld world;
    MeshRecordingDevice& device = world.device.device;
    AnimationModuleScope module;
    AnimatedCharacterSettings settings;
    settings.boneCount = 8;
    // Without a hierarchy there are no bone transforms for the pose to be written to, so the
    // renderer has to take the bones from the animator's pose.
    settings.hasTransformHierarchy = false;
    AnimatedCharacter character;
    ASSERT_TRUE(MakeAnimatedCharacter(settings, character));
    StepCharacter(*character.animator);
    StepCharacter(*character.animator);

    Mesh& mesh = MakeSkinMesh(world, kSkinBonePaths);
    SkinnedMeshRenderer renderer(kMemRenderer);
    renderer.SetMesh(&mesh);
    renderer.SetRootBone(static_cast<Transform*>(character.bones[1]->GetTransformPtr()));
    renderer.RegisterForSkinning();
    // Drops what the set-up recorded, so the unmap looked up below can only come from the skinning
    // update that follows.
    device.ClearRecords();
    // With workers the matrices are a job after the animator's fence, whose place it takes: the
    // animator waits for it before it writes its pose again.
    CreateJobScheduler(2);
    SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr);
    EXPECT_FALSE(character.animator->GetEvaluationFence().IsEmpty());
    ASSERT_EQ(renderer.GetSkinAnimator(), character.animator);
    // The indices follow the order of the mesh's bones, not of the skeleton: mesh bone 2 is
    // Bone1/Bone4/Bone7 and maps to node 7, mesh bone 3 is Bone2 and maps to node 2.
    EXPECT_EQ(renderer.GetSkeletonIndices(), (std::vector<uint16_t>{ 1, 4, 7, 2 }));
    // The skin write is completed and the animator's fence waited for while the workers still
    // exist. Only then is the scheduler destroyed and the buffer's content read.
    renderer.CompleteSkinWrite();
    SyncFence(character.animator->GetEvaluationFence());
    DestroyJobScheduler();
    const RecordedUnmap* unmap = LastSkinUnmap(device, renderer.GetSkinVertexBuffer());
    ASSERT_NE(unmap, nullptr);
    ASSERT_GE(unmap->bytes.size(), size_t(4 * 12));

    bool temporary = false;
    const kinetra::SkeletonPose* pose = character.animator->GetGlobalSkeletonPose(temporary);
    ASSERT_NE(pose, nullptr);
    // Node 1 is both the root bone and the bone of vertex 0. For that vertex the two transforms
    // cancel out, so its expected position is the mesh position itself, (0.1, -0.2, 0).
    const kinetra::xform root = pose->m_X[1];
    const Quaternionf inverse = Inverse(Quaternionf(root.q.x, root.q.y, root.q.z, root.q.w));
    const uint32_t nodes[4] = { 1, 4, 7, 2 };
    for (uint32_t v = 0; v < 4; ++v)
    {
        const kinetra::xform bone = pose->m_X[nodes[v]];
        const Vector3f p(0.1f * float(v + 1), -0.2f, 0.3f * float(v));
        // Bone space to world by the bone's pose, then into the root bone's space.
        const Vector3f world = RotateVectorByQuat(Quaternionf(bone.q.x, bone.q.y, bone.q.z, bone.q.w), p) + Vector3f(bone.t.x, bone.t.y, bone.t.z);
        // Undoes the root's pose in reverse order: the translation comes off first, then the
        // inverse rotation is applied. The other order would rotate the root's offset along with
        // the point.
        const Vector3f expected = RotateVectorByQuat(inverse, world - Vector3f(root.t.x, root.t.y, root.t.z));
        float actual[3];
        // Steps by the mesh's stride, since a vertex may hold more than a position; the position
        // is read from the start of each vertex. Copying the bytes avoids reading floats through a
        // pointer that may not be aligned for them.
        std::memcpy(actual, unmap->bytes.data() + v * mesh.GetVertexData().GetStream(0).stride, sizeof(actual));
        EXPECT_NEAR(actual[0], expected.x, 1e-4f) << "vertex " << v;
        EXPECT_NEAR(actual[1], expected.y, 1e-4f) << "vertex " << v;
        EXPECT_NEAR(actual[2], expected.z, 1e-4f) << "vertex " << v;
    }
    // The animator dropping its bindings drops the renderer's skeleton too.
    character.animator->ClearBindings();
    EXPECT_EQ(renderer.GetSkinAnimator(), nullptr);
    renderer.UnregisterFromSkinning();
    DestroyAnimatedCharacter(character);
}

TEST(AnimatorSkinning, ABoneTheSkeletonLacksLogsOnceAndTheRendererDoesNotSkinFromTheAnimator)
{
    EnsureAnimatorSkinningClasses();
    RendererWorld world;
    AnimationModuleScope module;
    AnimatedCharacterSettings settings;
    settings.boneCount = 8;
    settings.hasTransformHierarchy = false;
    AnimatedCharacter character;
    ASSERT_TRUE(MakeAnimatedCharacter(settings, character));
    // Three of the four paths exist in the skeleton. One missing bone is enough to turn down the
    // whole mapping, so the index list below must be empty and not hold three entries.
    const char* const paths[4] = { "Bone1", "Bone1/Bone4", "Bone1/Nowhere", "Bone2" };
    Mesh& mesh = MakeSkinMesh(world, paths);
    SkinnedMeshRenderer renderer(kMemRenderer);
    renderer.SetMesh(&mesh);
    renderer.SetRootBone(static_cast<Transform*>(character.bones[1]->GetTransformPtr()));
    renderer.RegisterForSkinning();
    LogCapture log;
    // The same failing match meets three updates. A message written on each attempt would be
    // counted three times, while the test expects one.
    for (int frame = 0; frame < 3; ++frame)
    {
        SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr);
        renderer.CompleteSkinWrite();
    }
    int mismatches = 0;
    for (const std::string& message : log.Messages())
        mismatches += message.find("The input bones do not match the skeleton of the Avatar(CharacterAvatar).") != std::string::npos ? 1 : 0;
    EXPECT_EQ(mismatches, 1);
    EXPECT_EQ(renderer.GetSkinAnimator(), nullptr);
    EXPECT_TRUE(renderer.GetSkeletonIndices().empty());
    renderer.UnregisterFromSkinning();
    DestroyAnimatedCharacter(character);
}

TEST(AnimatorSkinning, CullingFollowsTheRenderersBelowTheAnimator)
{
    EnsureAnimatorSkinningClasses();
    RendererWorld world;
    struct Case
    {
        // The mode under test, then what may still happen while no renderer is visible: whether
        // bone transforms are written and whether the root moves.
        int32_t mode;
        bool writtenWhileInvisible;
        bool movedWhileInvisible;
    };
    // Neither mode writes a pose its renderers do not show; mode 1 still evaluates and moves the
    // root, mode 2 stops evaluating once it has been written.
    for (const Case& c : { Case{ kAnimatorCullUpdateTransforms, false, true }, Case{ kAnimatorCullCompletely, false, false } })
    {
        SCOPED_TRACE(c.mode);
        AnimatedCharacter character;
        AnimatedCharacterSettings settings;
        settings.rootMotionSpeed = 2.0f;
        ASSERT_TRUE(MakeAnimatedCharacter(settings, character));
        Animator& animator = *character.animator;
        animator.SetApplyRootMotion(true);
        animator.Rebind();
        MeshRenderer& renderer = world.MakeMeshObject(&world.MakeCube(), Vector3f(0.0f, 0.0f, 0.0f));
        // The cube hangs below bone 3 before the culling mode is set, so the check that follows
        // expects it as the animator's one culling renderer.
        static_cast<Transform*>(renderer.GetGameObject().GetTransformPtr())->SetParent(static_cast<Transform*>(character.bones[3]->GetTransformPtr()));
        animator.SetCullingMode(c.mode);
        ASSERT_EQ(animator.GetCullingRenderers().size(), 1u);
        EXPECT_TRUE(animator.IsVisible()) << "found renderers keep the value until their events";
        renderer.BecameInvisible();
        EXPECT_FALSE(animator.IsVisible());
        // Visible: written; the first written frame with a delta clears the first evaluation.
        renderer.BecameVisible();
        EXPECT_TRUE(animator.IsVisible());
        StepCharacter(animator);
        EXPECT_FALSE(animator.GetAvatarBindings().m_AvatarMemory->m_FirstEval);
        renderer.BecameInvisible();
        EXPECT_FALSE(animator.IsVisible());
        // Taken after the visible step, so it holds a written pose. Bone 5 stands for the written
        // bones here, and the root's x, saved next, shows root motion separately.
        const Vector3f held = static_cast<Transform*>(character.bones[5]->GetTransformPtr())->GetLocalPosition();
        const float rootBefore = static_cast<Transform*>(character.root->GetTransformPtr())->GetPosition().x;
        PhaseRecordArray records;
        // One record serves all five frames: it holds pointers, so the times changed through the
        // player data in the loop are seen by each update.
        records.push_back(PhaseRecord{ animator.GetPlayerData(), &animator, 0, animator.GetControllerPlayable(), 0 });
        for (int frame = 0; frame < 5; ++frame)
        {
            DirectorPlayerData& data = *animator.GetPlayerData();
            data.m_FrameData.m_LastTime = data.m_FrameData.m_Time;
            data.m_FrameData.m_Time += 1.0 / 60.0;
            // As the director runs it: the graph prepared first, then both phases.
            animator.GetControllerPlayable()->EvaluateController(1.0f / 60.0f);
            Animator::UpdateAnimators(records, true, true, false);
        }
        // Compares two truth values: the bone has kept its position exactly when the case expects
        // no write. Both cases expect none, so both need an unchanged position.
        EXPECT_EQ(static_cast<Transform*>(character.bones[5]->GetTransformPtr())->GetLocalPosition() == held, !c.writtenWhileInvisible);
        const float rootMoved = static_cast<Transform*>(character.root->GetTransformPtr())->GetPosition().x - rootBefore;
        // At speed 2, five frames of 1/60 s move the root by 2 * 5 / 60 = 0.1667 in the mode that
        // goes on evaluating, and by 0 in the other.
        EXPECT_NEAR(rootMoved, c.movedWhileInvisible ? 2.0f * 5.0f / 60.0f : 0.0f, 1e-4f);
        if (c.mode == kAnimatorCullCompletely)
        {
            // Becoming visible again catches up at once: the frame's delta evaluates and writes it.
            TimeManager time(kMemBaseObject);
            Object* saved = GetManagerFromContext(kTimeManagerSlot);
            SetManagerInContext(kTimeManagerSlot, &time);
            s_CatchUpClock = 0.0;
            time.SetRealClock(&CatchUpClock, nullptr);
            time.ResetTime(true);
            time.Update();
            s_CatchUpClock = 0.05;
            // The first update ran with the clock at 0, so this one sees 0.05 s go by. The
            // expected distance uses the delta the manager reports and does not assume 0.05.
            time.Update();
            ASSERT_GT(time.GetDeltaTime(), 0.0f);
            const float before = static_cast<Transform*>(character.root->GetTransformPtr())->GetPosition().x;
            // No animator update is called between the two readings, so the movement must come
            // from inside this visibility event.
            renderer.BecameVisible();
            const float after = static_cast<Transform*>(character.root->GetTransformPtr())->GetPosition().x;
            EXPECT_NEAR(after - before, 2.0f * time.GetDeltaTime(), 1e-4f);
            EXPECT_NE(static_cast<Transform*>(character.bones[5]->GetTransformPtr())->GetLocalPosition(), held) << "written at once";
            // The slot points at the local time manager, which ends with this block, so the saved
            // manager goes back first.
            SetManagerInContext(kTimeManagerSlot, saved);
        }
        // The renderer going away leaves the list.
        world.Destroy(renderer.GetGameObject());
        EXPECT_TRUE(animator.GetCullingRenderers().empty());
        DestroyAnimatedCharacter(character);
    }
}
