// Tests of the after-load queue: the bucket of each kind of object, the waking order within and
// across buckets, script execution order, and objects destroyed during a pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/AwakeFromLoadQueue.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    typedef std::vector<std::string> Events;

    class AwakeFromLoadQueueTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            // The count is taken after the environment is set up, so objects which that setup
            // leaves behind belong to the baseline and do not fail the check in TearDown.
            m_ObjectsBefore = InstanceIDMap::Get().Size();
            TestEventLog().clear();
        }
        void TearDown() override
        {
            // The hooks go first: a test's hook can read a vector that lived on the test's stack
            // and is gone by now.
            SetScriptComponentHooks(ScriptComponentHooks{});
            for (GameObject* root : m_Roots)
                DestroyGameObjectForTests(root);
            EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
        }
        // Only roots are recorded, since destroying a root takes its whole hierarchy with it. A
        // child made with MakeGameObject must not be added to m_Roots, or it would be destroyed
        // twice.
        GameObject& Root(const char* name)
        {
            GameObject& gameObject = MakeGameObject(name);
            m_Roots.push_back(&gameObject);
            return gameObject;
        }

        size_t m_ObjectsBefore = 0;
        std::vector<GameObject*> m_Roots;
    };
}

TEST_F(AwakeFromLoadQueueTests, EachKindOfObjectGoesToItsBucket)
{
    GameObject& root = Root("root");
    GameObject& child = MakeGameObject("child", &root);
    GameObject& rectChild = MakeGameObject("rectChild", &root);
    // Replaces rectChild's plain transform.
    Component* rect = AddComponentUnchecked(rectChild, UI::RectTransform::kClassID, nullptr, nullptr, nullptr);
    Component* camera = AddComponentUnchecked(root, CameraStandIn::kClassID, nullptr, nullptr, nullptr);
    Component* canvas = AddComponentUnchecked(child, CanvasStandIn::kClassID, nullptr, nullptr, nullptr);
    Component* behaviour = AddComponentUnchecked(root, ScriptBehaviourStandIn::kClassID, nullptr, nullptr, nullptr);
    // This object hangs on no game object, so no root takes it along; the test destroys it itself
    // at the end, or TearDown would count one object too many.
    Object* asset = Object::Produce(EditorExtension::kClassID, 0, kMemBaseObject, kCreateNormal);
    GameObject& rectRoot = Root("rectRoot");
    Component* rootRect = AddComponentUnchecked(rectRoot, UI::RectTransform::kClassID, nullptr, nullptr, nullptr);

    struct Case
    {
        Object* object;
        int32_t bucket;
    };
    // The two plain transforms share a class but expect 7 for the root and 6 for the child, so the
    // bucket depends on the object as well as its class ID. A RectTransform expects 3 with or
    // without a parent.
    const Case cases[] = {
        { &TransformOf(root), 7 }, { &TransformOf(child), 6 }, { rect, 3 }, { rootRect, 3 }, { camera, 6 },
        { canvas, 2 }, { behaviour, 10 }, { asset, 1 }, { &root, 6 },
    };
    for (const Case& entry : cases)
    {
        ASSERT_NE(entry.object, nullptr);
        EXPECT_EQ(AwakeFromLoadQueue::GetBucket(entry.object->GetClassIDVirtual(), *entry.object), entry.bucket) << entry.object->GetClassName();
    }
    DestroySingleObject(asset);
}

TEST_F(AwakeFromLoadQueueTests, AwakeAllSkipsObjectsDestroyedByEarlierCalls)
{
    GameObject& gameObject = Root("queue");
    RecordingComponent& first = AddRecorder(gameObject, "first");
    RecordingComponent& second = AddRecorder(gameObject, "second");
    RecordingComponent& third = AddRecorder(gameObject, "third");
    first.m_ActionOn = "Awake";
    first.m_ActionTarget = &second;
    first.m_Action = [](RecordingComponent& self) { DestroyComponentForTests(static_cast<Component*>(self.m_ActionTarget)); };
    // Drops whatever adding the recorders logged, so the comparison below sees the queue's pass
    // alone.
    TestEventLog().clear();
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(first);
        queue.Add(second);
        queue.Add(third);
        EXPECT_EQ(queue.GetBucketSize(6), 3u);
        queue.AwakeAll(static_cast<AwakeFromLoadMode>(3), false);
    }
    // The first recorder logs its waking before its action runs, so the removal of the second
    // follows it. The two recorders left on the game object hear of the removal, then the pass
    // goes on to the third. No "Awake second 3" may appear.
    EXPECT_EQ(TestEventLog(), (Events{ "Awake first 3", "Deactivate second 1", "OnDidRemoveComponent first", "OnDidRemoveComponent third", "Awake third 3" }));
}

TEST_F(AwakeFromLoadQueueTests, ScriptBehavioursWakeByExecutionOrderThenLargerInstanceIDFirst)
{
    GameObject& gameObject = Root("scripts");
    std::vector<Component*> behaviours;
    for (int i = 0; i < 3; ++i)
        behaviours.push_back(AddComponentUnchecked(gameObject, ScriptBehaviourStandIn::kClassID, nullptr, nullptr, nullptr));
    // Instance IDs of run-time objects fall: behaviours[0] has the largest.
    static std::vector<Component*>* s_Behaviours;
    // The lambda below captures nothing and reaches the vector through this static. It points at a
    // local, so it is valid only while this test runs.
    s_Behaviours = &behaviours;
    ScriptComponentHooks hooks = {};
    // Each behaviour serves as its own script, which lets the order hook recognise a behaviour by
    // address.
    hooks.getBehaviourScript = [](Component& behaviour) -> Object* { return &behaviour; };
    hooks.getExecutionOrder = [](Object& script) {
        return &script == (*s_Behaviours)[1] ? -100 : 0;
    };
    SetScriptComponentHooks(hooks);
    EXPECT_EQ(AwakeFromLoadQueue::GetScriptExecutionOrder(behaviours[1]->GetInstanceID()), -100);
    // A game object's ID names no script behaviour, and the order is then the default 0.
    EXPECT_EQ(AwakeFromLoadQueue::GetScriptExecutionOrder(gameObject.GetInstanceID()), 0);

    AwakeFromLoadQueue queue(kMemTempAlloc);
    // Queued as 2, 0, 1, which matches neither expected order, so the results below can only come
    // from sorting.
    queue.Add(*behaviours[2]);
    queue.Add(*behaviours[0]);
    queue.Add(*behaviours[1]);
    queue.AwakeAll(kDefaultAwakeFromLoad, false);
    ASSERT_EQ(queue.GetBucketSize(10), 3u);
    // Order -100 puts behaviours[1] first; the other two tie at 0 and the larger ID,
    // behaviours[0], goes ahead. The entries are still in the bucket after the pass, so they can
    // be read here.
    EXPECT_EQ(queue.GetItem(10, 0).object, behaviours[1]);
    EXPECT_EQ(queue.GetItem(10, 1).object, behaviours[0]);
    EXPECT_EQ(queue.GetItem(10, 2).object, behaviours[2]);

    // This pass ignores execution order and sorts by rising ID: 2, 1, 0.
    queue.AwakeBucketInInstanceIDOrder(10, kDefaultAwakeFromLoad);
    EXPECT_EQ(queue.GetItem(10, 0).object, behaviours[2]);
    EXPECT_EQ(queue.GetItem(10, 2).object, behaviours[0]);
    queue.Clear();
    EXPECT_EQ(queue.GetBucketSize(10), 0u);
}
