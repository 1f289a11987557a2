// Tests of game objects: the component list, activation and deactivation order through a
// hierarchy, the active lists, layers, names, hide flags, supported messages, and the repair of
// loaded game objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/ComponentSearch.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Fixture that compares the size of the object registry before and after a test, so a test has
    // to free whatever it detaches or produces itself. Parentless game objects go into m_Roots and
    // are destroyed in TearDown together with their children; a child must not be listed there as
    // well, or it would be destroyed twice.
    class GameObjectTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            // Counted after the environment set-up, so whatever that set-up registers belongs to
            // the baseline and does not show up as a leak.
            m_ObjectsBefore = InstanceIDMap::Get().Size();
            // The log outlives a single test, so events left by the previous test's teardown have
            // to go before this one compares whole lists.
            TestEventLog().clear();
        }
        void TearDown() override
        {
            for (GameObject* root : m_Roots)
                DestroyGameObjectForTests(root);
            // Everything a test made is gone again: nothing leaked into the object registry.
            EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
        }

        // Makes a parentless game object and hands its destruction to TearDown. A test that
        // destroys the object itself must call MakeGameObject directly instead, because m_Roots
        // would keep the dangling pointer.
        GameObject& Root(const char* name)
        {
            GameObject& gameObject = MakeGameObject(name);
            m_Roots.push_back(&gameObject);
            return gameObject;
        }

        // a -> (b -> d, c), each with a recorder.
        void BuildHierarchy()
        {
            m_A = &Root("a");
            // b is created before c, which gives the sibling order that the expected event lists
            // rely on.
            m_B = &MakeGameObject("b", m_A);
            m_C = &MakeGameObject("c", m_A);
            m_D = &MakeGameObject("d", m_B);
            for (GameObject* gameObject : { m_A, m_B, m_C, m_D })
                AddRecorder(*gameObject);
            // Adding the recorders logs their own wake and add events; dropping them lets a test
            // compare the log from its first action on.
            TestEventLog().clear();
        }

        size_t m_ObjectsBefore = 0;
        std::vector<GameObject*> m_Roots;
        // Null until BuildHierarchy runs. They are plain pointers that own nothing: the first one
        // is destroyed through m_Roots and the other three as its descendants.
        GameObject* m_A = nullptr;
        GameObject* m_B = nullptr;
        GameObject* m_C = nullptr;
        GameObject* m_D = nullptr;
    };

    typedef std::vector<std::string> Events;
}

// Switches a whole hierarchy off and on at its top. The walk finishes a child's subtree before the
// parent: from a it goes to b, from there to d, so the order is d, b, c, a in both directions.
TEST_F(GameObjectTests, DeactivationReachesChildrenBeforeParentsAndActivationWakesAfterTheWalk)
{
    BuildHierarchy();
    m_A->SetActive(false);
    EXPECT_EQ(TestEventLog(), (Events{ "Deactivate d 0", "Deactivate b 0", "Deactivate c 0", "Deactivate a 0" }));
    for (GameObject* gameObject : { m_A, m_B, m_C, m_D })
    {
        EXPECT_FALSE(gameObject->IsActiveInHierarchy());
        EXPECT_FALSE(gameObject->IsInActiveList());
    }
    // Switching a off changes b's state in the hierarchy but not b's own switch, which is what
    // lets b come back when a is switched on again.
    EXPECT_TRUE(m_B->IsActive());

    TestEventLog().clear();
    m_A->SetActive(true);
    // Transforms and recorders share a bucket; the recorders wake in the walk's order.
    EXPECT_EQ(TestEventLog(), (Events{ "Awake d 8", "Awake b 8", "Awake c 8", "Awake a 8" }));
    for (GameObject* gameObject : { m_A, m_B, m_C, m_D })
    {
        EXPECT_TRUE(gameObject->IsActiveInHierarchy());
        EXPECT_TRUE(gameObject->IsInActiveList());
    }
}

// Checks that an object is active in the hierarchy only if its own switch and those of its
// ancestors are on, and that components hear of changes in that combined state, not of the switch
// itself.
TEST_F(GameObjectTests, InactiveParentKeepsChildInactiveUntilItIsActivated)
{
    BuildHierarchy();
    m_B->SetActive(false);
    // Both b and a are now switched off by their own switches, so d has two inactive ancestors and
    // needs both of them back.
    m_A->SetActive(false);
    TestEventLog().clear();
    // b is inactive only through its parent: clearing its switch tells no component.
    m_D->SetActive(false);
    EXPECT_TRUE(TestEventLog().empty());
    m_D->SetActive(true);
    EXPECT_TRUE(m_D->IsActive());
    EXPECT_FALSE(m_D->IsActiveInHierarchy());
    EXPECT_TRUE(TestEventLog().empty());

    m_A->SetActive(true);
    // The walk does not enter b, whose own switch is still off, so neither b nor d wakes with a.
    EXPECT_EQ(TestEventLog(), (Events{ "Awake c 8", "Awake a 8" }));
    EXPECT_FALSE(m_D->IsActiveInHierarchy());
    TestEventLog().clear();
    m_B->SetActive(true);
    // d comes back along with b because its own switch was turned on again above, while it was
    // still inactive through its ancestors.
    EXPECT_EQ(TestEventLog(), (Events{ "Awake d 8", "Awake b 8" }));
    EXPECT_TRUE(m_D->IsActiveInHierarchy());
}

TEST_F(GameObjectTests, ComponentAddedToInactiveObjectWakesWithModeZero)
{
    GameObject& gameObject = Root("inactive");
    // Switched off before the add, so the list add wakes the recorder with mode 0. On an active
    // object the same step uses mode 8, as the test of adding and removing shows.
    gameObject.SetActive(false);
    TestEventLog().clear();
    AddRecorder(gameObject);
    // Once from the list add (mode 0), once from creation (mode 4).
    EXPECT_EQ(TestEventLog(), (Events{ "Awake inactive 0", "OnDidAddComponent inactive", "Awake inactive 4" }));
}

// Follows one add and one removal through the log, the owner link and the indices. The component
// already present hears about the newcomer before the newcomer does, since the message runs
// through the list in order.
TEST_F(GameObjectTests, AddAndRemoveSendTheirMessagesAndKeepBackLinks)
{
    GameObject& gameObject = Root("list");
    RecordingComponent& first = AddRecorder(gameObject, "first");
    TestEventLog().clear();
    RecordingComponent& second = AddRecorder(gameObject, "second");
    // The new component is labelled only after the add, so it logs under the object's name.
    EXPECT_EQ(TestEventLog(), (Events{ "Awake list 8", "OnDidAddComponent first", "OnDidAddComponent list", "Awake list 4" }));
    EXPECT_EQ(second.GetGameObjectPtr(), &gameObject);
    // Index 0 is the transform from MakeGameObject and index 1 the first recorder, so the second
    // recorder lands at 2.
    EXPECT_EQ(gameObject.GetComponentIndex(&second), 2);

    TestEventLog().clear();
    // Takes the first recorder out of the list and clears its owner link, but does not free it;
    // the reference stays usable for the checks below.
    gameObject.RemoveComponentAtIndex(1);
    EXPECT_EQ(first.GetGameObjectPtr(), nullptr);
    // Only the remaining components hear of the removal.
    EXPECT_EQ(TestEventLog(), (Events{ "OnDidRemoveComponent second" }));
    EXPECT_EQ(gameObject.GetComponentIndex(&first), -1);
    // Without a game object to take a name from, a component answers with its class name.
    EXPECT_STREQ(first.GetName(), "RecordingComponent");
    // The detached recorder is no longer reached by the teardown of its former owner, so it has to
    // be freed here or the registry count would be off by one.
    DestroySingleObject(&first);
}

TEST_F(GameObjectTests, QueriesFindExactDerivedAndTransform)
{
    GameObject& gameObject = Root("queries");
    std::string error;
    Component* meshRenderer = AddComponent(gameObject, MeshRendererStandIn::kClassID, nullptr, &error);
    ASSERT_NE(meshRenderer, nullptr) << error;
    EXPECT_EQ(gameObject.GetTransformPtr(), gameObject.GetComponentPtrAtIndex(0));
    // The object holds a MeshRenderer, whose base is the abstract Renderer: the exact search
    // compares the class itself and finds nothing, while the derived search accepts the subclass.
    EXPECT_EQ(gameObject.FindComponentExact(RendererStandIn::kClassID), nullptr);
    EXPECT_EQ(gameObject.FindComponentDerived(RendererStandIn::kClassID), meshRenderer);
    // Both the transform and the mesh renderer derive from Component, hence 2.
    EXPECT_EQ(gameObject.CountDerivedComponents(Component::kClassID), 2);
    // A second renderer of another kind conflicts with the mesh renderer already there, and the
    // query returns that existing component; a camera can share the object with it.
    EXPECT_EQ(gameObject.FindConflictingComponent(SpriteRendererStandIn::kClassID), meshRenderer);
    EXPECT_EQ(gameObject.FindConflictingComponent(CameraStandIn::kClassID), nullptr);
    EXPECT_EQ(gameObject.QueryComponent<MeshRendererStandIn>(), meshRenderer);

    GameObject& child = MakeGameObject("child", &gameObject);
    // The child has no renderer of its own, so the search climbs to its parent. Looking for a
    // light goes past the top of the hierarchy and ends in null.
    EXPECT_EQ(FindComponentInParentsExact(child, MeshRendererStandIn::kClassID), meshRenderer);
    EXPECT_EQ(FindComponentInParentsExact(child, LightStandIn::kClassID), nullptr);
}

TEST_F(GameObjectTests, ActiveListsFollowTagAtRefreshOnly)
{
    GameObject& gameObject = Root("tagged");
    ActiveGameObjectLists lists = GetActiveGameObjectLists();
    // Walks the list by hand; End() is the node that terminates it and carries no entry, so it is
    // compared before its data is read.
    auto contains = [](GameObjectList& list, GameObject* wanted) {
        for (GameObjectList::Node* node = list.First(); node != list.End(); node = node->GetNext())
            if (node->GetData() == wanted)
                return true;
        return false;
    };
    EXPECT_TRUE(contains(*lists.untagged, &gameObject));
    gameObject.SetTag(5);
    // Setting the tag leaves the object in its old list. The move to the tagged list happens when
    // UpdateActiveGONode refreshes the node, so between the two calls tag and list disagree.
    EXPECT_TRUE(contains(*lists.untagged, &gameObject));
    gameObject.UpdateActiveGONode();
    EXPECT_TRUE(contains(*lists.tagged, &gameObject));
    EXPECT_FALSE(contains(*lists.untagged, &gameObject));

    // No camera has been added yet. The same call finds the camera right after the add, and loses
    // it again when the behaviour is disabled although it stays attached.
    EXPECT_EQ(FindMainCamera(), nullptr);
    std::string error;
    Component* camera = AddComponent(gameObject, CameraStandIn::kClassID, nullptr, &error);
    ASSERT_NE(camera, nullptr) << error;
    EXPECT_EQ(FindMainCamera(), camera);
    static_cast<Behaviour*>(camera)->SetEnabled(false);
    EXPECT_EQ(FindMainCamera(), nullptr);
}

TEST_F(GameObjectTests, PersistentObjectIsNeverActive)
{
    GameObject& gameObject = Root("asset");
    // Switched off while still an ordinary object, so that the later SetActive(true) is a real
    // change of the switch and not a call without effect.
    gameObject.SetActive(false);
    gameObject.SetIsPersistent(true);
    gameObject.SetActive(true);
    // The switch itself does turn on; persistence holds back just the hierarchy state and the
    // entry in the active lists.
    EXPECT_TRUE(gameObject.IsActive());
    EXPECT_FALSE(gameObject.IsActiveInHierarchy());
    EXPECT_FALSE(gameObject.IsInActiveList());
    // Cleared again so that TearDown destroys an ordinary game object.
    gameObject.SetIsPersistent(false);
}

TEST_F(GameObjectTests, LayerRangeIsCheckedAndChangeIsAnnounced)
{
    GameObject& gameObject = Root("layers");
    AddRecorder(gameObject, "r");
    // A known layer other than the rejected one: the checks below then show that a refused call
    // keeps the old value and sends no message.
    gameObject.SetLayer(7);
    TestEventLog().clear();
    LogCapture log;
    // 32 is the first value past the range, and 31 further down is the last one inside it.
    gameObject.SetLayer(32);
    EXPECT_TRUE(log.Contains("A game object can only be in one layer. The layer needs to be in the range [0...31]"));
    EXPECT_EQ(gameObject.GetLayer(), 7u);
    EXPECT_TRUE(TestEventLog().empty());
    gameObject.SetLayer(31);
    EXPECT_EQ(gameObject.GetLayer(), 31u);
    EXPECT_EQ(TestEventLog(), (Events{ "OnLayersChanged r" }));
}

TEST_F(GameObjectTests, NamesAndHideFlagsReachComponents)
{
    GameObject& gameObject = Root("named");
    RecordingComponent& recorder = AddRecorder(gameObject);
    // The recorder has no name of its own: reading and setting go through to its game object, so
    // renaming the component renames the owner.
    EXPECT_STREQ(recorder.GetName(), "named");
    recorder.SetName("renamed");
    EXPECT_STREQ(gameObject.GetName(), "renamed");
    gameObject.SetHideFlags(5);
    // Setting the flags on the game object passes them on to its components, the transform
    // included.
    EXPECT_EQ(recorder.GetHideFlags(), 5u);
    EXPECT_EQ(TransformOf(gameObject).GetHideFlags(), 5u);

    GameObject& copy = Root("copy");
    gameObject.SetLayer(3);
    gameObject.SetTag(2);
    gameObject.CopyGameObjectFields(copy);
    EXPECT_STREQ(copy.GetName(), "renamed");
    EXPECT_EQ(copy.GetLayer(), 3u);
    EXPECT_EQ(copy.GetTag(), 2);
}

// The object's mask is the bitwise OR of its components' masks, 8 | 16 = 24 here. Changing
// m_SupportedMask does nothing by itself; UpdateSupportedMessages has to be called to gather the
// masks again.
TEST_F(GameObjectTests, SupportedMessagesAreCombinedAndAnnouncedOnChange)
{
    GameObject& gameObject = Root("mask");
    RecordingComponent& first = AddRecorder(gameObject);
    first.m_SupportedMask = 8;
    gameObject.UpdateSupportedMessages();
    EXPECT_EQ(gameObject.GetSupportedMessages(), 8u);
    EXPECT_EQ(first.m_SeenMask, 8u);
    RecordingComponent& second = AddRecorder(gameObject);
    second.m_SupportedMask = 16;
    gameObject.UpdateSupportedMessages();
    EXPECT_EQ(gameObject.GetSupportedMessages(), 24u);
    // The first recorder is told the combined mask of the whole object, although what it supports
    // itself has not changed.
    EXPECT_EQ(first.m_SeenMask, 24u);
    gameObject.WillDestroyGameObject();
    gameObject.UpdateSupportedMessages();
    // Once destruction has been announced, the combined mask is empty, even though both recorders
    // are still attached and still report 8 and 16.
    EXPECT_EQ(gameObject.GetSupportedMessages(), 0u);
}

TEST_F(GameObjectTests, ReentrantActivationIsRefused)
{
    GameObject& gameObject = Root("reentrant");
    RecordingComponent& recorder = AddRecorder(gameObject);
    recorder.m_ActionOn = "Deactivate";
    recorder.m_ActionTarget = &gameObject;
    // Runs inside the recorder's Deactivate, while the outer SetActive is still walking. The
    // lambda captures nothing because m_Action is a plain function pointer, so the object travels
    // through m_ActionTarget.
    recorder.m_Action = [](RecordingComponent& self) { static_cast<GameObject*>(self.m_ActionTarget)->ActivateAwakeRecursively(kNormalDeactivate); };
    LogCapture log;
    gameObject.SetActive(false);
    EXPECT_TRUE(log.Contains("GameObject is already being activated or deactivated."));
    // The refused inner call must not leave the object marked as activating, nor stop the outer
    // deactivation from finishing.
    EXPECT_FALSE(gameObject.IsActivating());
    EXPECT_FALSE(gameObject.IsActiveInHierarchy());
}

TEST_F(GameObjectTests, DestroyingObjectsFromActivationCallbacksIsSafe)
{
    BuildHierarchy();
    // c's recorder destroys its sibling b (with d) while a's hierarchy is being deactivated, and
    // a's recorder destroys a sibling component when it wakes.
    RecordingComponent& cRecorder = static_cast<RecordingComponent&>(m_C->GetComponentAtIndex(1));
    cRecorder.m_ActionOn = "Deactivate";
    cRecorder.m_ActionTarget = m_B;
    // At this point the walk has already dealt with d and b, and now loses both under its feet.
    // m_B and m_D dangle from here on; they are not in m_Roots, so TearDown does not touch them.
    cRecorder.m_Action = [](RecordingComponent& self) { DestroyGameObjectForTests(static_cast<GameObject*>(self.m_ActionTarget)); };
    m_A->SetActive(false);
    // Of a's two children only c is left.
    EXPECT_EQ(TransformOf(*m_A).GetChildren().size(), 1u);

    // Added behind a's recorder, so when that recorder wakes, this one is still waiting for its
    // own wake call.
    RecordingComponent& extra = AddRecorder(*m_A, "extra");
    RecordingComponent& aRecorder = static_cast<RecordingComponent&>(m_A->GetComponentAtIndex(1));
    aRecorder.m_ActionOn = "Awake";
    aRecorder.m_ActionTarget = &extra;
    aRecorder.m_Action = [](RecordingComponent& self) { DestroyComponentForTests(static_cast<Component*>(self.m_ActionTarget)); };
    TestEventLog().clear();
    m_A->SetActive(true);
    // The destroyed component is skipped by the queue, never woken after it was freed.
    EXPECT_EQ(TestEventLog(), (Events{ "Awake c 8", "Awake a 8", "Deactivate extra 1", "OnDidRemoveComponent a" }));
    // The transform and a's own recorder remain.
    EXPECT_EQ(m_A->GetComponentCount(), 2u);
}

TEST_F(GameObjectTests, DestroyingOwnGameObjectDuringAfterLoadStopsTheAdd)
{
    // Made without Root because the object is destroyed during the test, and TearDown would
    // otherwise destroy it again.
    GameObject& gameObject = MakeGameObject("victim");
    RecordingComponent& recorder = AddRecorder(gameObject, "first");
    // Set after the recorder's own add, so it fires on the next one.
    recorder.m_ActionOn = "OnDidAddComponent";
    recorder.m_ActionTarget = &gameObject;
    recorder.m_Action = [](RecordingComponent& self) { DestroyGameObjectForTests(static_cast<GameObject*>(self.m_ActionTarget)); };
    // The message reaches the first recorder between the two wake calls of the new component, and
    // its action frees the game object with everything on it. The add has to notice this and
    // return null in place of a freed component; the registry count in TearDown covers the rest.
    EXPECT_EQ(AddComponentUnchecked(gameObject, RecordingComponent::kClassID, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(GameObjectTests, ConsistencyRepairFixesDuplicatesLinksAndTransforms)
{
    GameObject& gameObject = Root("loaded");
    RecordingComponent& recorder = AddRecorder(gameObject, "r");
    GameObject& other = Root("other");
    RecordingComponent& foreign = AddRecorder(other, "foreign");
    Component* extraTransform = static_cast<Component*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateNormal));
    // Remembered because the repair destroys this transform: afterwards the pointer must not be
    // used, but its ID can still be looked up.
    const int32_t extraID = extraTransform->GetInstanceID();

    // As a loader leaves it: a second entry for the recorder, another object's component, an
    // entry that could not be loaded and a second transform without its owner link.
    GameObject::Container& list = gameObject.GetComponentContainerForLoading();
    list.push_back(GameObject::ComponentPair{ RecordingComponent::kClassID, &recorder });
    list.push_back(GameObject::ComponentPair{ RecordingComponent::kClassID, &foreign });
    list.push_back(GameObject::ComponentPair{ MeshFilterStandIn::kClassID, nullptr });
    list.push_back(GameObject::ComponentPair{ RecordingComponent::kClassID, extraTransform });

    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_TRUE(log.Contains("Object GameObject (named 'loaded') has multiple entries of the same RecordingComponent component. Removing it!"));
    EXPECT_TRUE(log.Contains("Component MeshFilter could not be loaded when loading game object. Cleaning up!"));
    EXPECT_TRUE(log.Contains("Component (Transform) has a broken GameObject reference. Fixing!"));
    EXPECT_TRUE(log.Contains("Failed to load component (RecordingComponent)! Removing it!"));
    EXPECT_TRUE(log.Contains("GameObject has multiple Transform components! Merged into single one."));
    // The other object's recorder is dropped from this list but not destroyed: it gets new hide
    // flags and keeps its true owner.
    EXPECT_EQ(foreign.GetHideFlags(), 61u);
    EXPECT_EQ(foreign.GetGameObjectPtr(), &other);
    // The later transform was merged into the first and destroyed.
    EXPECT_EQ(Object::IDToPointer(extraID), nullptr);
    ASSERT_EQ(gameObject.GetComponentCount(), 2u);
    EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(0), Transform::kClassID);
    EXPECT_EQ(gameObject.GetComponentPtrAtIndex(1), &recorder);
}

TEST_F(GameObjectTests, TransformRepairMovesKeptTransformToFrontAndHandsOverChildren)
{
    GameObject& gameObject = Root("front");
    AddRecorder(gameObject, "r");
    // Deliberately not registered with Root. The repair hangs it below the kept transform, so it
    // is destroyed along with the object named front.
    GameObject& child = MakeGameObject("child");
    Transform* late = static_cast<Transform*>(Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateNormal));
    TransformOf(child).SetParent(late);
    // The first transform goes; the loaded data lists the recorder first.
    GameObject::Container& list = gameObject.GetComponentContainerForLoading();
    Component* first = list[0].component;
    // The list now reads recorder, first transform, and with the next line late. After the repair
    // it reads first transform, recorder.
    std::swap(list[0], list[1]);
    list.push_back(GameObject::ComponentPair{ Transform::kClassID, late });

    EXPECT_EQ(gameObject.EnsureUniqueTransform(false, false), 2);
    ASSERT_EQ(gameObject.GetComponentCount(), 2u);
    EXPECT_EQ(gameObject.GetComponentPtrAtIndex(0), first);
    // The child hung below the transform that was removed; it has to be handed over first, or its
    // parent link would point to a freed object.
    EXPECT_EQ(TransformOf(child).GetParent(), first);
    EXPECT_EQ(static_cast<Transform*>(first)->GetChildren().size(), 1u);
}

TEST_F(GameObjectTests, PersistentGameObjectWithTwoTransformsIsNotMerged)
{
    GameObject& gameObject = Root("prefab");
    Object* extraTransform = Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateNormal);
    gameObject.AddComponentRaw(static_cast<Component*>(extraTransform));
    // The flag decides which way the repair goes: with it set, two transforms are reported and
    // both stay, where an ordinary object would have them merged.
    gameObject.SetIsPersistent(true);
    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_TRUE(log.Contains("Prefab has multiple Transform components! Removing them automatically would not be safe."));
    EXPECT_EQ(gameObject.GetComponentCount(), 2u);
    // Cleared before TearDown, which then frees both transforms through the component list.
    gameObject.SetIsPersistent(false);
}

TEST_F(GameObjectTests, MissingTransformIsAddedByTheRepair)
{
    // Created directly, since MakeGameObject would add the very transform that has to be missing
    // here. For the same reason it is put into m_Roots by hand.
    GameObject* gameObject = CreateGameObject("bare", nullptr);
    m_Roots.push_back(gameObject);
    AddRecorder(*gameObject, "r");
    LogCapture log;
    gameObject->CheckConsistency();
    EXPECT_TRUE(log.Contains("Transform component could not be found on game object. Adding one!"));
    ASSERT_EQ(gameObject->GetComponentCount(), 2u);
    // The new transform goes in front of the recorder that was there before it, keeping the
    // transform at index 0.
    EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(0), Transform::kClassID);
}

TEST_F(GameObjectTests, ComponentNotListedByItsOwnerIsAddedBack)
{
    GameObject& gameObject = Root("owner");
    RecordingComponent& recorder = AddRecorder(gameObject, "r");
    // Loaded data can hold the component's owner link without the owner's list entry.
    gameObject.GetComponentContainerForLoading().pop_back();
    LogCapture log;
    // The repair starts from the component this time: it follows its owner link, finds itself
    // missing in that object's list and is appended behind the transform.
    recorder.CheckConsistency();
    EXPECT_TRUE(log.Contains("CheckConsistency: GameObject does not reference component RecordingComponent. Fixing."));
    EXPECT_EQ(gameObject.GetComponentIndex(&recorder), 1);
}
