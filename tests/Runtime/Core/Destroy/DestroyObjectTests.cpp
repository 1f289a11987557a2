// Immediate destruction, the component removal check, batched freeing on the delete thread and
// the hierarchy texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Builds small hierarchies, destroys parts of them immediately, and judges the result by
    // instance ID lookups, component counts and captured log texts. Objects made through Root
    // survive their test and are destroyed in TearDown, while tests that destroy a whole hierarchy
    // themselves call MakeGameObject directly so that it is not destroyed a second time. TearDown
    // then waits for batched freeing and expects as many registered objects as before the test.
    // The two batch tests start the delete thread themselves and shut it down again.
    const char* const kDestroyedTwice = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";

    class DestroyObjectTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            // Counted after the environment is prepared, so objects created by that preparation
            // are not mistaken for ones the test left behind.
            m_ObjectsBefore = InstanceIDMap::Get().Size();
        }
        void TearDown() override
        {
            for (GameObject* root : m_Roots)
                DestroyObjectImmediately(root);
            // Freeing may still be under way after the destroy calls return. Waiting keeps one
            // test's leftovers from running into the next.
            WaitForBatchDeleteIdle();
            EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
        }
        // Use this only for objects that are still alive when the test ends, because TearDown
        // destroys each stored pointer.
        GameObject& Root(const char* name)
        {
            m_Roots.push_back(&MakeGameObject(name));
            return *m_Roots.back();
        }
        size_t m_ObjectsBefore = 0;
        std::vector<GameObject*> m_Roots;
    };

    TEST_F(DestroyObjectTests, LastRequiredComponentCannotBeRemoved)
    {
        GameObject& gameObject = Root("text");
        ASSERT_NE(AddComponent(gameObject, TextMeshStandIn::kClassID, nullptr, nullptr), nullptr);
        // The test never asked for this renderer. It was created as a requirement of the TextMesh.
        Component* renderer = gameObject.FindComponentExact(MeshRendererStandIn::kClassID);
        ASSERT_NE(renderer, nullptr);
        std::string error;
        EXPECT_FALSE(CanRemoveComponent(*renderer, &error));
        EXPECT_EQ(error, "Can't remove MeshRenderer because TextMesh depends on it");
        {
            LogCapture log;
            // Destruction makes the same check as the direct call above, but reports the refusal
            // in the log, and the renderer stays in place.
            DestroyObjectImmediately(renderer);
            EXPECT_TRUE(log.Contains("Can't remove MeshRenderer because TextMesh depends on it"));
            EXPECT_EQ(gameObject.FindComponentExact(MeshRendererStandIn::kClassID), renderer);
        }
        // With a second renderer the first may go.
        ASSERT_NE(AddComponentUnchecked(gameObject, MeshRendererStandIn::kClassID, nullptr, nullptr, nullptr), nullptr);
        // The requirement is for one renderer, not for this particular one, so the second instance
        // satisfies the TextMesh.
        EXPECT_TRUE(CanRemoveComponent(*renderer, &error));
        // The string still held the refusal from the first check, so a successful check has to
        // empty it.
        EXPECT_TRUE(error.empty());
        // Read before the destruction, since the pointer must not be used afterwards and the ID is
        // then the only way to ask about the object.
        const int32_t id = renderer->GetInstanceID();
        DestroyObjectImmediately(renderer);
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
        EXPECT_EQ(gameObject.CountDerivedComponents(MeshRendererStandIn::kClassID), 1);
    }

    TEST_F(DestroyObjectTests, RefusalsLogTheirTextsAndDestroyNothing)
    {
        GameObject& gameObject = Root("guarded");
        RecordingComponent& recorder = AddRecorder(gameObject, "r");
        Component* transform = gameObject.GetTransformPtr();
        LogCapture log;

        DestroyObjectImmediately(transform);
        EXPECT_TRUE(log.Contains("Can't destroy Transform component of 'guarded'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed."));

        // This switch is global. It has to be turned off again before the test ends, or TearDown
        // could not destroy the root immediately.
        SetDisableImmediateDestruction(true);
        DestroyObjectImmediately(&recorder);
        DestroyObjectImmediately(&gameObject);
        SetDisableImmediateDestruction(false);
        EXPECT_TRUE(log.Contains("Destroying components immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead."));
        EXPECT_TRUE(log.Contains("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead."));
        // The transform and the recorder are the two components, so none of the three refused
        // calls removed anything.
        EXPECT_EQ(gameObject.GetComponentCount(), 2u);
        EXPECT_EQ(gameObject.GetTransformPtr(), transform);
    }

    TEST_F(DestroyObjectTests, RectTransformIsRefusedEvenWithoutTheDependencyCheck)
    {
        GameObject& gameObject = Root("ui");
        ASSERT_NE(AddComponent(gameObject, CanvasStandIn::kClassID, nullptr, nullptr), nullptr);
        // Fetched after the canvas was added, because that step swaps the plain transform for a
        // rect transform.
        Component* rect = gameObject.GetTransformPtr();
        ASSERT_EQ(rect->GetClassIDVirtual(), UI::RectTransform::kClassID);
        LogCapture log;
        // Passing true does not open a way round the refusal, and the text names RectTransform
        // instead of Transform.
        DestroyObjectImmediately(rect, true);
        EXPECT_TRUE(log.Contains("Can't destroy RectTransform component of 'ui'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the RectTransform component is not allowed."));
        EXPECT_EQ(gameObject.GetTransformPtr(), rect);
    }

    TEST_F(DestroyObjectTests, ComponentDestroyedFromItsOwnDeactivationIsNotDestroyedTwice)
    {
        GameObject& gameObject = Root("reentrant");
        RecordingComponent& recorder = AddRecorder(gameObject, "r");
        const int32_t id = recorder.GetInstanceID();
        recorder.m_ActionOn = "Deactivate";
        // Destroys the component from inside its own destruction. The inner call completes while
        // the outer one is still on the stack, so the outer one must notice that the component is
        // gone and not remove it again.
        recorder.m_Action = [](RecordingComponent& self) { DestroyObjectImmediately(&self); };
        LogCapture log;
        DestroyObjectImmediately(&recorder);
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
        // Only the transform is left, so the recorder was taken out of the component list exactly
        // once.
        EXPECT_EQ(gameObject.GetComponentCount(), 1u);
        EXPECT_FALSE(log.Contains("Component Removing internal failure"));
    }

    TEST_F(DestroyObjectTests, DestroyingAGameObjectTwiceFromItsTeardownIsRefused)
    {
        GameObject& gameObject = MakeGameObject("twice");
        RecordingComponent& recorder = AddRecorder(gameObject, "r");
        // Runs while the game object is being destroyed.
        recorder.m_ActionOn = "Deactivate";
        recorder.m_ActionTarget = &gameObject;
        // Runs in the middle of the outer destruction and enters it again three times: through the
        // notification, the game object and the recorder itself. The log must hold exactly two
        // warnings and nothing else, and the outer destruction must still finish.
        recorder.m_Action = [](RecordingComponent& self) {
            GameObject* target = static_cast<GameObject*>(self.m_ActionTarget);
            target->WillDestroyGameObject();
            DestroyObjectImmediately(target);
            DestroyObjectImmediately(&self);
        };
        LogCapture log;
        const int32_t id = gameObject.GetInstanceID();
        DestroyObjectImmediately(&gameObject);
        WaitForBatchDeleteIdle();
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{ kDestroyedTwice, kDestroyedTwice }));
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
    }

    TEST_F(DestroyObjectTests, ThreeHundredObjectsAreFreedInTwoBatchesOnTheDeleteThread)
    {
        ASSERT_TRUE(CreateBatchDeleteThread());
        // 100 game objects, each with a transform and a recorder: 300 objects.
        GameObject& root = MakeGameObject("root");
        AddRecorder(root);
        GameObject* parent = &root;
        for (int i = 1; i < 100; ++i)
        {
            // Every tenth child hangs on the root and the others on the child before them. That
            // gives ten chains, the first with 9 objects and the others with 10, so the hierarchy
            // is both wide and deep.
            GameObject& child = MakeGameObject("child", i % 10 == 0 ? &root : parent);
            AddRecorder(child);
            parent = &child;
        }
        // The totals keep counting across tests, so only the difference between two readings says
        // anything about this destruction.
        const BatchDeleteTotals before = GetBatchDeleteTotals();
        const size_t objectsBefore = InstanceIDMap::Get().Size();
        DestroyObjectImmediately(&root);
        // Unregistered at once, freed by the thread.
        EXPECT_EQ(InstanceIDMap::Get().Size(), objectsBefore - 300);
        // The totals are complete only once the thread has finished, so they are read after this
        // wait. 300 objects make one batch of 256 and one of 44, hence two records.
        WaitForBatchDeleteIdle();
        const BatchDeleteTotals after = GetBatchDeleteTotals();
        EXPECT_EQ(after.records - before.records, 2u);
        EXPECT_EQ(after.objects - before.objects, 300u);
        ShutdownBatchDeleteThread();
        EXPECT_FALSE(IsBatchDeleteThreadRunning());
    }

    TEST_F(DestroyObjectTests, BatchDeleteObjectsSkipsMissingIDsAndSplitsAt256)
    {
        ASSERT_TRUE(CreateBatchDeleteThread());
        std::vector<int32_t> ids;
        // 257 is the smallest count that needs a second batch: 256 objects in the first and one in
        // the second.
        for (int i = 0; i < 257; ++i)
            ids.push_back(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateNormal)->GetInstanceID());
        ids.push_back(0x7FFFFFF0);
        const BatchDeleteTotals before = GetBatchDeleteTotals();
        EXPECT_EQ(BatchDeleteObjects(ids.data(), ids.size()), 2u);
        for (int32_t id : ids)
            EXPECT_EQ(Object::IDToPointer(id), nullptr);
        WaitForBatchDeleteIdle();
        // 258 IDs were passed, but the one without an object is skipped and not counted.
        EXPECT_EQ(GetBatchDeleteTotals().objects - before.objects, 257u);
        ShutdownBatchDeleteThread();
    }

    TEST_F(DestroyObjectTests, DestroyedChildOfAnInactiveParentIsNotActivatedAgain)
    {
        GameObject& parent = Root("inactive");
        GameObject& child = MakeGameObject("child", &parent);
        RecordingComponent& recorder = AddRecorder(child, "r");
        // Added after the child was attached, so it did not receive the message for that change.
        // The single message counted at the end therefore comes from the child leaving.
        Component* listener = AddComponentUnchecked(parent, GenericHandlerBehaviour::kClassID, nullptr, nullptr, nullptr);
        parent.SetActive(false);
        recorder.m_Label = "r";
        // Drops the events of the setup and the deactivation, so that what follows belongs to the
        // destruction alone.
        TestEventLog().clear();
        // The child itself was never switched off; it is inactive only through its parent.
        // Detaching it lifts that limit, and without a guard it would count as active and be woken
        // in the middle of its destruction.
        DestroyObjectImmediately(&child);
        // Leaving the inactive parent must not wake the dying object up.
        for (const std::string& entry : TestEventLog())
            EXPECT_EQ(entry.find("Awake"), std::string::npos) << entry;
        EXPECT_TRUE(TransformOf(parent).GetChildren().empty());
        const std::vector<std::string>& received = static_cast<GenericHandlerBehaviour*>(listener)->m_Received;
        EXPECT_EQ(std::count(received.begin(), received.end(), "OnTransformChildrenChanged"), 1);
    }

    TEST_F(DestroyObjectTests, HierarchyPathAndDescriptionTexts)
    {
        GameObject& root = Root("world");
        GameObject& child = MakeGameObject("arm", &root);
        GameObject& leaf = MakeGameObject("hand", &child);
        // Names are joined from the root downwards with slashes and without a leading one. A
        // component gives the path of its game object, and null gives an empty text where the
        // description gives the word null.
        EXPECT_EQ(GetHierarchyPath(&leaf), "world/arm/hand");
        EXPECT_EQ(GetHierarchyPath(leaf.GetTransformPtr()), "world/arm/hand");
        EXPECT_EQ(GetHierarchyPath(&root), "world");
        EXPECT_EQ(GetHierarchyPath(nullptr), "");
        EXPECT_EQ(GetSceneHierarchyPathText(&child), "Scene hierarchy path \"world/arm\"");
        EXPECT_EQ(GetObjectDescription(nullptr), "null");
        EXPECT_EQ(GetObjectDescription(&leaf), "hand (OrvixEngine.GameObject)");
        EXPECT_EQ(GetObjectDescription(leaf.GetTransformPtr()), "hand (OrvixEngine.Transform)");
    }
}
