// Tests of the after-load queue: the bucket of each kind of object, the waking order within and
// across buckets, script execution order, registration, and objects destroyed during a pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Transfer/AwakeFromLoadQueue.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Support/TestObjectClass.h"

namespace
{
    // Whole logs are compared with such lists, so a missing, extra or reordered call fails a test.
    typedef std::vector<std::string> Events;

    // Builds the entry for one wake, such as "Awake 10020 3". The mode appears as its number: 0
    // for kDefaultAwakeFromLoad, 3 for kDidLoadFromDiskAwakeFromLoad.
    std::string Awake(const Object& object, int mode)
    {
        return "Awake " + std::to_string(object.GetInstanceID()) + " " + std::to_string(mode);
    }

    // Stand-ins with the real IDs of the classes the bucket table names, recording into AwakeLog.
#define ORVIX_RECORDING_STAND_IN(Name, Base, ID, Text)                                                      \
    class Name : public Base                                                                                \
    {                                                                                                       \
    public:                                                                                                 \
        ORVIX_TEST_OBJECT_CLASS(Name, Base, ID, Text)                                                       \
        void AwakeFromLoad(AwakeFromLoadMode mode) override                                                 \
        {                                                                                                   \
            Base::AwakeFromLoad(mode);                                                                      \
            AwakeLog().push_back(Awake(*this, mode));                                                       \
        }                                                                                                   \
        void CheckConsistency() override { AwakeLog().push_back("Check " + std::to_string(GetInstanceID())); } \
    };

    ORVIX_RECORDING_STAND_IN(ManagerStandIn, GlobalGameManager, 314, "ManagerStandIn")
    ORVIX_RECORDING_STAND_IN(RigidbodyStandIn, Component, 54, "Rigidbody")
    ORVIX_TEST_STAND_IN(Collider2DStandIn, Component, 53, "Collider2D", true)
    ORVIX_RECORDING_STAND_IN(BoxCollider2DStandIn, Collider2DStandIn, 61, "BoxCollider2D")
    ORVIX_RECORDING_STAND_IN(AnimatorStandIn, NativeBehaviourStandIn, 95, "Animator")
    ORVIX_RECORDING_STAND_IN(PlainComponentStandIn, Component, 315, "PlainComponentStandIn")

    class AwakeFromLoadQueueTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsurePersistentManagerTestClasses();
            EnsureSerializeTestClassRegistered<ManagerStandIn>();
            EnsureSerializeTestClassRegistered<RigidbodyStandIn>();
            EnsureSerializeTestClassRegistered<BoxCollider2DStandIn>();
            EnsureSerializeTestClassRegistered<AnimatorStandIn>();
            EnsureSerializeTestClassRegistered<PlainComponentStandIn>();
            InstallScriptStandInHooks();
            // Counted after the classes and hooks are in place, so that only objects made by the
            // test itself can change the number TearDown compares.
            m_ObjectsBefore = InstanceIDMap::Get().Size();
            // The logs are not members of the fixture, so entries left by an earlier test have to
            // be cleared here.
            TestEventLog().clear();
            AwakeLog().clear();
        }
        // Destroys what the test made, then checks that the instance map is back to its starting
        // size, which catches an object a test leaked. Every pointer in the two lists must still
        // be alive at this point.
        void TearDown() override
        {
            RemoveScriptStandInHooks();
            for (GameObject* root : m_Roots)
                DestroyGameObjectForTests(root);
            for (Object* object : m_Objects)
                DestroySingleObject(object);
            EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
        }
        GameObject& Root(const char* name)
        {
            GameObject& gameObject = MakeGameObject(name);
            // Only roots are listed. Children and components are destroyed along with their root
            // and must not be added themselves.
            m_Roots.push_back(&gameObject);
            return gameObject;
        }
        // A registered object of the class, with the given instance ID or a run-time one.
        template<class T>
        T& Make(int32_t instanceID = 0)
        {
            T* object = static_cast<T*>(Object::Produce(T::kClassID, instanceID, kMemBaseObject, kCreateNormal));
            // From here the fixture destroys the object, so a test that destroys one itself must
            // not create it through Make.
            m_Objects.push_back(object);
            return *object;
        }

        size_t m_ObjectsBefore = 0;
        // Root game objects that TearDown destroys with their hierarchies.
        std::vector<GameObject*> m_Roots;
        // Single objects that TearDown destroys one by one.
        std::vector<Object*> m_Objects;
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
    Component* behaviour = AddComponentUnchecked(root, TarmicBehaviourStandIn::kClassID, nullptr, nullptr, nullptr);
    GameObject& rectRoot = Root("rectRoot");
    Component* rootRect = AddComponentUnchecked(rectRoot, UI::RectTransform::kClassID, nullptr, nullptr, nullptr);

    struct Case
    {
        Object* object;
        int32_t bucket;
    };
    // The class alone does not settle the bucket: the root's transform belongs in 7 and the
    // child's in 6, though a RectTransform goes to 3 with or without a parent. That is why
    // GetBucket takes the object along with its class ID.
    const Case cases[] = {
        { &TransformOf(root), 7 }, { &TransformOf(child), 6 }, { rect, 3 }, { rootRect, 3 }, { camera, 6 }, { canvas, 2 }, { behaviour, 10 },
        { &root, 6 }, { &Make<LoadTestAsset>(), 1 }, { &Make<TarmicScriptStandIn>(), 1 }, { &Make<EditorExtension>(), 1 }, { &Make<ManagerStandIn>(), 0 },
        { &Make<RigidbodyStandIn>(), 4 }, { &Make<BoxCollider2DStandIn>(), 5 }, { &Make<AnimatorStandIn>(), 8 }, { &Make<PlainComponentStandIn>(), 6 },
    };
    for (const Case& entry : cases)
    {
        // Stops before the dereference below if a component could not be added.
        ASSERT_NE(entry.object, nullptr);
        EXPECT_EQ(AwakeFromLoadQueue::GetBucket(entry.object->GetClassIDVirtual(), *entry.object), entry.bucket) << entry.object->GetClassName();
    }
}

TEST_F(AwakeFromLoadQueueTests, AMixedSetWakesBucketByBucket)
{
    // Added in the reverse of the waking order, with instance IDs falling, so neither the adding
    // order nor the IDs can produce the expected order by themselves.
    std::vector<Object*> expected = {
        &Make<ManagerStandIn>(), &Make<LoadTestAsset>(), &Make<RigidbodyStandIn>(), &Make<BoxCollider2DStandIn>(),
        &Make<PlainComponentStandIn>(), &Make<AnimatorStandIn>(), &Make<TarmicBehaviourStandIn>(),
    };
    AwakeFromLoadQueue queue(kMemTempAlloc);
    // Counts down without wrapping the unsigned index: with seven objects the first one added is
    // index 6, the script behaviour, and the last is index 0, the manager.
    for (size_t i = expected.size(); i-- > 0;)
        queue.Add(*expected[i]);

    Events inOrder;
    // The call below takes no mode; it wakes objects with mode 3.
    for (Object* object : expected)
        inOrder.push_back(Awake(*object, 3));
    queue.AwakeAllInInstanceIDOrder();
    EXPECT_EQ(AwakeLog(), inOrder);

    AwakeLog().clear();
    // Waking does not empty the queue, so the same seven objects can be woken again, this time
    // with consistency checks.
    queue.AwakeAll(kActivateAwakeFromLoad, true);
    Events withChecks;
    // Each bucket checks all its objects, then wakes them.
    for (Object* object : expected)
    {
        // The script behaviour and the asset record no check, so only their wake is expected. The
        // objects all sit in different buckets, which puts each check directly before its own
        // wake.
        if (object->GetClassIDVirtual() != TarmicBehaviourStandIn::kClassID && object->GetClassIDVirtual() != LoadTestAsset::kClassID)
            withChecks.push_back("Check " + std::to_string(object->GetInstanceID()));
        withChecks.push_back(Awake(*object, kActivateAwakeFromLoad));
    }
    EXPECT_EQ(AwakeLog(), withChecks);
}

// Both assets belong to bucket 1 and the one with the higher ID is added first, so the two orders
// give different logs: 10004 then 10002 as added, 10002 then 10004 by instance ID.
TEST_F(AwakeFromLoadQueueTests, BucketsWakeInInstanceIDOrderOrInTheOrderAdded)
{
    LoadTestAsset& low = Make<LoadTestAsset>(10002);
    LoadTestAsset& high = Make<LoadTestAsset>(10004);
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(high);
    queue.Add(low);
    queue.AwakeAll(kDefaultAwakeFromLoad, false);
    EXPECT_EQ(AwakeLog(), (Events{ Awake(high, 0), Awake(low, 0) }));
    AwakeLog().clear();
    queue.AwakeBucketInInstanceIDOrder(1, kDidLoadFromDiskAwakeFromLoad);
    EXPECT_EQ(AwakeLog(), (Events{ Awake(low, 3), Awake(high, 3) }));
    // Out-of-range buckets are ignored.
    queue.AwakeBucketInInstanceIDOrder(11, kDefaultAwakeFromLoad);
    queue.ClearBucket(-1);
    // Buckets run from 0 to 10, so 11 and -1 lie just outside either end. The size is still 2
    // because neither the earlier wakes nor the ignored clear removed anything.
    EXPECT_EQ(queue.GetBucketSize(1), 2u);
    queue.ClearBucket(1);
    EXPECT_EQ(queue.GetBucketSize(1), 0u);
}

TEST_F(AwakeFromLoadQueueTests, RegistrationEntersEveryQueuedObjectIntoTheInstanceMap)
{
    Object* loaded[] = {
        Object::Produce(LoadTestAsset::kClassID, 10020, kMemBaseObject, kCreateNoRegistration),
        Object::Produce(ManagerStandIn::kClassID, 10022, kMemBaseObject, kCreateNoRegistration),
    };
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (Object* object : loaded)
    {
        ASSERT_NE(object, nullptr);
        // The object already has its ID, but a lookup by that ID finds nothing until the queue
        // registers it.
        EXPECT_EQ(Object::IDToPointer(object->GetInstanceID()), nullptr);
        queue.Add(*object);
    }
    // Not registered yet: nothing resolves, so nothing wakes.
    queue.AwakeAllInInstanceIDOrder();
    EXPECT_TRUE(AwakeLog().empty());
    queue.RegisterObjectInstanceIDs();
    for (Object* object : loaded)
    {
        EXPECT_EQ(Object::IDToPointer(object->GetInstanceID()), object);
        // Handed to the fixture only once registered; TearDown then destroys it and the map
        // returns to its earlier size.
        m_Objects.push_back(object);
    }
    queue.AwakeAllInInstanceIDOrder();
    // Instance-ID order holds within a bucket, not across them: the manager, 10022 in bucket 0,
    // wakes before the asset, 10020 in bucket 1. The earlier pass that woke nothing also left both
    // queued.
    EXPECT_EQ(AwakeLog(), (Events{ Awake(*loaded[1], 3), Awake(*loaded[0], 3) }));
}

TEST_F(AwakeFromLoadQueueTests, AwakeAllSkipsObjectsDestroyedByEarlierCalls)
{
    GameObject& gameObject = Root("queue");
    RecordingComponent& first = AddRecorder(gameObject, "first");
    RecordingComponent& second = AddRecorder(gameObject, "second");
    RecordingComponent& third = AddRecorder(gameObject, "third");
    // When the first component records its wake, it runs the action, which destroys the second
    // while the queue is in the middle of the same bucket.
    first.m_ActionOn = "Awake";
    first.m_ActionTarget = &second;
    first.m_Action = [](RecordingComponent& self) { DestroyComponentForTests(static_cast<Component*>(self.m_ActionTarget)); };
    // Drops the events of the setup, so that the comparison starts with the pass itself.
    TestEventLog().clear();
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(first);
        queue.Add(second);
        queue.Add(third);
        EXPECT_EQ(queue.GetBucketSize(6), 3u);
        queue.AwakeAll(kDidLoadFromDiskAwakeFromLoad, false);
    }
    // The first wakes and destroys the second, whose deactivation and removal are logged, and the
    // pass then goes on to the third. There is no "Awake second" entry, although it was queued
    // between them.
    EXPECT_EQ(TestEventLog(), (Events{ "Awake first 3", "Deactivate second 1", "OnDidRemoveComponent first", "OnDidRemoveComponent third", "Awake third 3" }));
}

TEST_F(AwakeFromLoadQueueTests, ObjectsThatNoLongerResolveAreNeitherCheckedNorWoken)
{
    RigidbodyStandIn& kept = Make<RigidbodyStandIn>();
    // Produced directly instead of through Make, because TearDown would otherwise destroy it a
    // second time.
    RigidbodyStandIn* gone = static_cast<RigidbodyStandIn*>(Object::Produce(RigidbodyStandIn::kClassID, 0, kMemBaseObject, kCreateNormal));
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*gone);
    queue.Add(kept);
    // Destroyed after being queued, so its entry remains in the bucket ahead of the kept object
    // and the pass has to step over it.
    DestroySingleObject(gone);
    queue.AwakeAll(kDefaultAwakeFromLoad, true);
    EXPECT_EQ(AwakeLog(), (Events{ "Check " + std::to_string(kept.GetInstanceID()), Awake(kept, 0) }));
}

TEST_F(AwakeFromLoadQueueTests, ScriptBehavioursWakeByExecutionOrderThenLargerInstanceIDFirst)
{
    TarmicScriptStandIn& early = Make<TarmicScriptStandIn>();
    TarmicScriptStandIn& normal = Make<TarmicScriptStandIn>();
    // The other script keeps its default order, which is 0 as checked below.
    early.m_ExecutionOrder = -100;
    struct Case
    {
        int32_t instanceID;
        TarmicScriptStandIn* script;
    };
    // Added in rising ID order with the early script in the middle, so neither the order of adding
    // nor a plain sort by ID gives the expected result.
    const Case cases[] = { { 10010, &normal }, { 10020, &early }, { 10030, &normal } };
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (const Case& entry : cases)
    {
        TarmicBehaviourStandIn& behaviour = Make<TarmicBehaviourStandIn>(entry.instanceID);
        behaviour.m_Script = PPtr<Object>(entry.script);
        queue.Add(behaviour);
    }
    EXPECT_EQ(AwakeFromLoadQueue::GetScriptExecutionOrder(10020), -100);
    EXPECT_EQ(AwakeFromLoadQueue::GetScriptExecutionOrder(10010), 0);
    // Not a behaviour, no such object, and a behaviour whose reference names no script.
    EXPECT_EQ(AwakeFromLoadQueue::GetScriptExecutionOrder(early.GetInstanceID()), 0);
    EXPECT_EQ(AwakeFromLoadQueue::GetScriptExecutionOrder(12345), 0);
    TarmicBehaviourStandIn& stray = Make<TarmicBehaviourStandIn>();
    // This behaviour does reference an existing object, but an asset and not a script, so the
    // order falls back to 0. It is never queued and does not appear in the logs below.
    stray.m_Script = PPtr<Object>(&Make<LoadTestAsset>());
    EXPECT_EQ(AwakeFromLoadQueue::GetScriptExecutionOrder(stray.GetInstanceID()), 0);

    queue.AwakeAll(kDefaultAwakeFromLoad, false);
    // 10020 comes first with order -100. The other two tie at 0, and the larger ID goes first, so
    // 10030 precedes 10010.
    EXPECT_EQ(AwakeLog(), (Events{ "Awake 10020 0", "Awake 10030 0", "Awake 10010 0" }));
    AwakeLog().clear();
    // Instance-ID order ignores execution order.
    queue.AwakeAllInInstanceIDOrder();
    EXPECT_EQ(AwakeLog(), (Events{ "Awake 10010 3", "Awake 10020 3", "Awake 10030 3" }));
    queue.Clear();
    EXPECT_EQ(queue.GetBucketSize(10), 0u);
}
