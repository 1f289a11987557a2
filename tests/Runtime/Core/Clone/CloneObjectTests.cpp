// Instantiate: internal references follow the copy, outside ones stay, names, poses, waking, the
// script binding, and what happens when a class cannot be produced.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Clone/CloneObject.h"
#include "Runtime/Core/Clone/TempRemapTable.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tests/Runtime/Core/Clone/CloneTestClasses.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Checks cloning from the outside: the fixture tests build a small source hierarchy or asset,
    // clone it, then compare the copy's instance IDs, names, poses, wake records and script
    // bindings with the source. References are compared as ordered ID lists, LinkIDs for what a
    // probe holds against IDs for what is expected, with 0 for null. The live object count is
    // taken before each fixture test and must be the same after teardown, so whatever a test
    // creates has to hang below something listed in m_Owned. The wake log is global, so tests that
    // read it in full clear it just before cloning.
    int32_t IDOf(const Object* object)
    {
        return object != nullptr ? object->GetInstanceID() : 0;
    }

    // Keeps order and empty links: a null reference adds 0, so entry i always belongs to link i.
    std::vector<int32_t> LinkIDs(const CloneProbe& probe)
    {
        std::vector<int32_t> ids;
        for (const PPtr<Object>& link : probe.m_Links)
            ids.push_back(link.GetInstanceID());
        return ids;
    }

    // Builds the expected side of a LinkIDs comparison. A nullptr goes through IDOf and becomes 0,
    // so an empty link can be expected at its exact position.
    std::vector<int32_t> IDs(std::initializer_list<const Object*> objects)
    {
        std::vector<int32_t> ids;
        for (const Object* object : objects)
            ids.push_back(IDOf(object));
        return ids;
    }

    // Goes through the transform, which holds the child list. The index must be below
    // GetChildrenCount; tests where a wrong count is a likely result assert the count first.
    GameObject& ChildAt(GameObject& parent, int32_t index)
    {
        return TransformOf(parent).GetChild(index).GetGameObject();
    }

    // Uses EXPECT because ASSERT macros only work in functions returning void. Call it only for an
    // object that carries a probe, since the reference is formed in either case; the failure
    // message names the object.
    CloneProbe& ProbeOf(GameObject& gameObject)
    {
        CloneProbe* probe = gameObject.QueryComponent<CloneProbe>();
        EXPECT_NE(probe, nullptr) << gameObject.GetName();
        return *probe;
    }

    // Filters the shared log by instance ID and keeps the order of the calls. Comparing the result
    // with a one-element list therefore checks the mode and the number of wakes at once, and an
    // empty result means no wake since the log was last cleared.
    std::vector<int32_t> AwakeModesOf(const Object& object)
    {
        std::vector<int32_t> modes;
        for (const CloneAwakeRecord& record : CloneAwakeLog())
            if (record.instanceID == object.GetInstanceID())
                modes.push_back(record.mode);
        return modes;
    }

    // Compares each axis with an absolute tolerance, for positions that went through rotation or
    // parent math. Values that are merely copied are compared exactly instead.
    bool Near(const Vector3f& a, const Vector3f& b)
    {
        return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
    }

    class CloneObjectTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureCloneTestClassesRegistered();
            // Taken after registration, so objects that registering may create belong to the
            // baseline and don't count as leftovers.
            m_ObjectsBefore = InstanceIDMap::Get().Size();
        }

        void TearDown() override
        {
            // Runs from the newest entry to the oldest, so clones go before the sources they came
            // from. The test happens before the decrement: with two entries i is 1, then 0, and an
            // empty list never enters the loop or wraps the unsigned index.
            for (size_t i = m_Owned.size(); i-- > 0;)
                DestroyObjectImmediately(Object::IDToPointer(m_Owned[i]));
            // The count below is only meaningful once batched deletion has finished.
            WaitForBatchDeleteIdle();
            EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore) << "a clone or a source was left behind";
            // The log outlives the fixture; without this, records of one test would be seen by the
            // next.
            CloneAwakeLog().clear();
        }

        // A root game object with a transform, destroyed at teardown with everything below it.
        GameObject& Root(const char* name)
        {
            GameObject& gameObject = MakeGameObject(name);
            // Stores the ID, not the pointer, so teardown looks the object up again.
            m_Owned.push_back(gameObject.GetInstanceID());
            return gameObject;
        }

        // Not listed in m_Owned, because the probe is destroyed with its game object. The value
        // goes in after the component was added, so a wake during the add would record the default
        // 0.
        CloneProbe& Probe(GameObject& gameObject, int32_t value = 0)
        {
            CloneProbe* probe = static_cast<CloneProbe*>(AddComponentUnchecked(gameObject, CloneProbe::kClassID, nullptr, nullptr, nullptr));
            EXPECT_NE(probe, nullptr);
            probe->m_Value = value;
            return *probe;
        }

        // An asset has no game object to be destroyed with, so it is listed in m_Owned itself.
        CloneProbeAsset& Asset(const char* name, int32_t value = 0)
        {
            CloneProbeAsset* asset = static_cast<CloneProbeAsset*>(Object::Produce(CloneProbeAsset::kClassID, 0, kMemBaseObject, kCreateNormal));
            asset->SetName(name);
            asset->m_Value = value;
            m_Owned.push_back(asset->GetInstanceID());
            return *asset;
        }

        // Takes ownership of a clone: its game object's hierarchy (or the object itself).
        Object* Own(Object* clone)
        {
            // A refused clone passes through as null and nothing is listed, which leaves the check
            // to the test.
            if (clone == nullptr)
                return nullptr;
            // Destroying only a cloned component would leave its game object, siblings and
            // children alive. For a clone of the Arm probe, the ID listed is that of the game
            // object 'Arm(Clone)'.
            Object* root = clone;
            if (clone->IsDerivedFromClassID(Component::kClassID))
                root = static_cast<Component*>(clone)->GetGameObjectPtr();
            m_Owned.push_back(root->GetInstanceID());
            return clone;
        }

        // Takes ownership before the test sees the result, so an ASSERT that ends the test early
        // still leaves the clone to teardown.
        Object* Clone(Object* source)
        {
            return Own(CloneObject(source));
        }

        // Live object count that TearDown must find again.
        size_t m_ObjectsBefore = 0;
        // Instance IDs of hierarchy roots and standalone objects, in order of creation. Children
        // and components are left out, as they go with their root.
        std::vector<int32_t> m_Owned;
    };

    // Builds three levels with links up, down and out of the hierarchy, then requires the same
    // link lists with each inside target swapped for its counterpart in the copy.
    TEST_F(CloneObjectTests, ReferencesInsideTheCopyFollowItAndOutsideReferencesStay)
    {
        GameObject& player = Root("Player");
        GameObject& arm = MakeGameObject("Arm", &player);
        GameObject& hand = MakeGameObject("Hand", &arm);
        GameObject& goal = Root("Goal");
        CloneProbeAsset& puck = Asset("Puck");
        CloneProbe& body = Probe(player, 7);
        CloneProbe& grip = Probe(arm, 8);
        CloneProbe& finger = Probe(hand, 9);
        body.m_Text = "stick";
        // Mixes the kinds of target that matter: components, game objects and transforms inside
        // the copy, a game object and an asset outside it, an empty link, and a probe two levels
        // down. Body and grip also point at each other, so neither can be remapped correctly
        // before both clones are known.
        body.m_Links = { &grip, &player, &arm, &TransformOf(arm), &TransformOf(player), &goal, &puck, nullptr, &finger };
        grip.m_Links = { &body, &hand };
        // Taken before cloning, to show later that remapping wrote to the copy and not to the
        // source.
        const std::vector<int32_t> bodyLinksBefore = LinkIDs(body);
        const size_t objectsBefore = InstanceIDMap::Get().Size();

        Object* result = Clone(&player);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->GetClassID(), GameObject::kClassID);
        GameObject& copy = static_cast<GameObject&>(*result);
        // 3 x (game object + transform + probe) = 9. A higher count would mean Goal or Puck was
        // copied too.
        EXPECT_EQ(InstanceIDMap::Get().Size(), objectsBefore + 9) << "three game objects, each with a transform and a probe";
        EXPECT_STREQ(copy.GetName(), "Player(Clone)");
        // Asserted, not expected, because ChildAt below needs the child to exist.
        ASSERT_EQ(TransformOf(copy).GetChildrenCount(), 1);
        GameObject& copyArm = ChildAt(copy, 0);
        ASSERT_EQ(TransformOf(copyArm).GetChildrenCount(), 1);
        GameObject& copyHand = ChildAt(copyArm, 0);
        EXPECT_STREQ(copyArm.GetName(), "Arm") << "only the copied root is renamed";
        EXPECT_STREQ(copyHand.GetName(), "Hand");
        EXPECT_NE(&copyArm, &arm);
        EXPECT_EQ(TransformOf(copyHand).GetParent(), &TransformOf(copyArm));

        // Same components in the same order, with the recorded class IDs.
        ASSERT_EQ(copy.GetComponentCount(), player.GetComponentCount());
        for (size_t i = 0; i < copy.GetComponentCount(); ++i)
        {
            EXPECT_EQ(copy.GetComponentClassIDAtIndex(i), player.GetComponentClassIDAtIndex(i));
            // The owner pointer must be the new game object; a plain copy of the source's data
            // would leave it on Player.
            EXPECT_EQ(copy.GetComponentAtIndex(i).GetGameObjectPtr(), &copy);
            EXPECT_NE(&copy.GetComponentAtIndex(i), &player.GetComponentAtIndex(i));
        }

        CloneProbe& copyBody = ProbeOf(copy);
        CloneProbe& copyGrip = ProbeOf(copyArm);
        CloneProbe& copyFinger = ProbeOf(copyHand);
        EXPECT_EQ(copyBody.m_Value, 7);
        EXPECT_EQ(copyBody.m_Text, "stick");
        EXPECT_EQ(copyGrip.m_Value, 8);
        EXPECT_EQ(copyFinger.m_Value, 9);
        // Same order as the source list: Goal and Puck keep their IDs, the empty link stays 0, and
        // the other entries name objects of the copy.
        EXPECT_EQ(LinkIDs(copyBody), IDs({ &copyGrip, &copy, &copyArm, &TransformOf(copyArm), &TransformOf(copy), &goal, &puck, nullptr, &copyFinger }));
        EXPECT_EQ(LinkIDs(copyGrip), IDs({ &copyBody, &copyHand }));
        EXPECT_EQ(LinkIDs(body), bodyLinksBefore) << "the source keeps its own references";
    }

    // Clones from the middle of a hierarchy through a component, so the parent is outside the copy
    // while the child is inside it.
    TEST_F(CloneObjectTests, CloningAComponentCopiesItsGameObjectSubtreeAndKeepsLocalPoses)
    {
        GameObject& player = Root("Player");
        GameObject& arm = MakeGameObject("Arm", &player);
        GameObject& hand = MakeGameObject("Hand", &arm);
        // Moves the parent away from the origin so local and world positions of Arm differ: a copy
        // placed by world pose would end up at x = 11 instead of 1.
        TransformOf(player).SetLocalPosition(Vector3f(10, 0, 0));
        Transform& armTransform = TransformOf(arm);
        armTransform.SetLocalPosition(Vector3f(1, 2, 3));
        // A unit quaternion, since 0.36 + 0.64 = 1, so normalizing it would not change the
        // rotation.
        armTransform.SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f));
        armTransform.SetLocalScale(Vector3f(2, 2, 2));
        TransformOf(hand).SetLocalPosition(Vector3f(0, 1, 0));
        // Non-uniform, while Arm's scale is uniform, so the scale class is compared for both
        // shapes.
        TransformOf(hand).SetLocalScale(Vector3f(1, 3, 1));
        CloneProbe& body = Probe(player);
        CloneProbe& grip = Probe(arm);
        // Two links lead to the parent side and one to the child, so a single list covers both
        // outcomes.
        grip.m_Links = { &body, &hand, &TransformOf(player) };
        const size_t objectsBefore = InstanceIDMap::Get().Size();

        Object* result = Clone(&grip);
        ASSERT_NE(result, nullptr);
        // The clone of a component is the matching component, not its game object; the cast below
        // depends on it.
        ASSERT_EQ(result->GetClassID(), CloneProbe::kClassID);
        CloneProbe& copyGrip = static_cast<CloneProbe&>(*result);
        EXPECT_NE(&copyGrip, &grip);
        GameObject& copyArm = copyGrip.GetGameObject();
        EXPECT_STREQ(copyArm.GetName(), "Arm(Clone)") << "a component's clone renames its game object";
        // Arm gives a game object, a transform and a probe, Hand a game object and a transform: 3
        // + 2 = 5.
        EXPECT_EQ(InstanceIDMap::Get().Size(), objectsBefore + 5) << "Arm and Hand with their components; not the parent";

        Transform& copyArmTransform = TransformOf(copyArm);
        EXPECT_EQ(copyArmTransform.GetParent(), nullptr) << "the copy is a new root";
        EXPECT_EQ(copyArmTransform.GetLocalPosition(), Vector3f(1, 2, 3)) << "local values, not the world pose";
        EXPECT_EQ(copyArmTransform.GetLocalRotation(), armTransform.GetLocalRotation());
        EXPECT_EQ(copyArmTransform.GetLocalScale(), Vector3f(2, 2, 2));
        EXPECT_EQ(copyArmTransform.GetLocalScaleClass(), armTransform.GetLocalScaleClass());
        ASSERT_EQ(copyArmTransform.GetChildrenCount(), 1);
        Transform& copyHandTransform = copyArmTransform.GetChild(0);
        EXPECT_EQ(copyHandTransform.GetLocalPosition(), Vector3f(0, 1, 0));
        EXPECT_EQ(copyHandTransform.GetLocalScale(), Vector3f(1, 3, 1));
        EXPECT_EQ(copyHandTransform.GetLocalScaleClass(), TransformOf(hand).GetLocalScaleClass());
        EXPECT_EQ(TransformOf(arm).GetParent(), &TransformOf(player)) << "the source stays where it was";

        // Only the link to Hand moves to the copy; the parent's probe and transform keep their
        // source IDs.
        EXPECT_EQ(LinkIDs(copyGrip), IDs({ &body, &copyHandTransform.GetGameObject(), &TransformOf(player) }))
            << "the parent is outside this copy, so references to it stay";
    }

    // Covers the path without a hierarchy: exactly one new object, even though it refers to
    // another asset.
    TEST_F(CloneObjectTests, AnObjectOutsideAnyGameObjectIsCopiedAlone)
    {
        CloneProbeAsset& rubber = Asset("Rubber");
        CloneProbeAsset& puck = Asset("Puck", 42);
        puck.m_Texture = PPtr<Object>(&rubber);
        const size_t objectsBefore = InstanceIDMap::Get().Size();

        Object* result = Clone(&puck);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->GetClassID(), CloneProbeAsset::kClassID);
        CloneProbeAsset& copy = static_cast<CloneProbeAsset&>(*result);
        EXPECT_EQ(InstanceIDMap::Get().Size(), objectsBefore + 1);
        EXPECT_STREQ(copy.GetName(), "Puck(Clone)");
        EXPECT_STREQ(puck.GetName(), "Puck");
        EXPECT_EQ(copy.m_Value, 42);
        EXPECT_EQ(copy.m_Texture.GetInstanceID(), rubber.GetInstanceID()) << "the referenced asset is not copied";
        // Comparing with a one-element list also rules out a second wake.
        EXPECT_EQ(AwakeModesOf(copy), std::vector<int32_t>{ kInstantiateOrCreateFromCodeAwakeFromLoad });
    }

    // Uses the value stored in each wake record to prove the order: fields are copied first and
    // the wake comes after.
    TEST_F(CloneObjectTests, EveryCloneWakesOnceWithModeFourAfterItsDataIsCopied)
    {
        GameObject& team = Root("Team");
        GameObject& bench = MakeGameObject("Bench", &team);
        bench.SetActive(false);
        // Both values are non-zero on purpose. A fresh probe holds 0, so a record with 0 can only
        // come from a wake that ran before the copy.
        CloneProbe& captain = Probe(team, 1);
        CloneProbe& sub = Probe(bench, 2);
        // Drops records from building the sources, so whatever is logged from here on comes from
        // cloning.
        CloneAwakeLog().clear();

        GameObject* copy = static_cast<GameObject*>(Clone(&team));
        ASSERT_NE(copy, nullptr);
        GameObject& copyBench = ChildAt(*copy, 0);
        const std::vector<int32_t> once{ kInstantiateOrCreateFromCodeAwakeFromLoad };
        EXPECT_EQ(AwakeModesOf(ProbeOf(*copy)), once);
        EXPECT_EQ(AwakeModesOf(ProbeOf(copyBench)), once) << "the queue wakes inactive clones too";
        // Cloning must not wake the sources again.
        EXPECT_TRUE(AwakeModesOf(captain).empty());
        EXPECT_TRUE(AwakeModesOf(sub).empty());
        // Goes through the whole log, not just the two known probes, so a stray early wake of
        // another recorded object fails too.
        for (const CloneAwakeRecord& record : CloneAwakeLog())
            EXPECT_NE(record.valueSeen, 0) << "woken before its data arrived: " << record.instanceID;

        EXPECT_TRUE(copy->IsActiveInHierarchy());
        EXPECT_TRUE(copy->IsInActiveList());
        EXPECT_FALSE(copyBench.IsActive()) << "the active switch is copied";
        EXPECT_FALSE(copyBench.IsActiveInHierarchy());
    }

    // Splits cloning in two steps: CloneObjectWithoutAwake fills the table with source and clone
    // IDs, then AwakeAndActivateClonedObjects works from that table alone.
    TEST_F(CloneObjectTests, WithoutAwakeTheTableIsLeftForTheCallerToWake)
    {
        GameObject& player = Root("Player");
        GameObject& arm = MakeGameObject("Arm", &player);
        CloneProbe& body = Probe(player, 3);
        CloneProbe& grip = Probe(arm, 4);
        CloneAwakeLog().clear();

        TempRemapTable table;
        Object* result = CloneObjectWithoutAwake(player, table);
        ASSERT_NE(result, nullptr);
        // This call bypasses the fixture's Clone, so ownership is taken by hand.
        Own(result);
        GameObject& copy = static_cast<GameObject&>(*result);
        EXPECT_STREQ(copy.GetName(), "Player") << "naming is the caller's";
        EXPECT_TRUE(CloneAwakeLog().empty());

        const Object* sources[] = { &player, &TransformOf(player), &body, &arm, &TransformOf(arm), &grip };
        // Two game objects with a transform and a probe each: 2 x 3 = 6 pairs, so components have
        // entries of their own.
        ASSERT_EQ(table.size(), 6u);
        // Strictly less, which also rules out two entries for the same source.
        for (size_t i = 1; i < table.size(); ++i)
            EXPECT_LT(table[i - 1].sourceInstanceID, table[i].sourceInstanceID) << "sorted by source";
        for (const Object* source : sources)
        {
            // Checks that each entry leads to a live object of the same class that isn't the
            // source itself.
            Object* clone = Object::IDToPointer(table.FindClone(source->GetInstanceID()));
            ASSERT_NE(clone, nullptr);
            EXPECT_NE(clone, source);
            EXPECT_EQ(clone->GetClassID(), source->GetClassID());
        }
        // The returned object is the clone of the object that was passed in, not of some child.
        EXPECT_EQ(table.FindClone(player.GetInstanceID()), copy.GetInstanceID());

        // Whatever the caller did to the clones' hide flags, waking clears them.
        for (const TempRemapPair& pair : table)
            Object::IDToPointer(pair.cloneInstanceID)->SetHideFlags(5);
        // The flags were set to a non-zero value just before, so reading 0 afterwards can only be
        // the work of this call.
        AwakeAndActivateClonedObjects(table);
        for (const TempRemapPair& pair : table)
            EXPECT_EQ(Object::IDToPointer(pair.cloneInstanceID)->GetHideFlags(), 0u);
        const std::vector<int32_t> once{ kInstantiateOrCreateFromCodeAwakeFromLoad };
        EXPECT_EQ(AwakeModesOf(ProbeOf(copy)), once);
        EXPECT_EQ(AwakeModesOf(ProbeOf(ChildAt(copy, 0))), once);
    }

    // Runs the same placement for a game object and for a component. In the component case the
    // placed object is the probe's game object, Arm, which becomes a root of its own.
    TEST_F(CloneObjectTests, InstantiateAtPositionAndRotationPlacesTheCopyInTheWorld)
    {
        GameObject& team = Root("Team");
        // Puts the source's parent far away, so a copy that kept the parent or its offset would
        // miss (5, 0, 0) by 100 units.
        TransformOf(team).SetLocalPosition(Vector3f(100, 0, 0));
        GameObject& player = MakeGameObject("Player", &team);
        GameObject& arm = MakeGameObject("Arm", &player);
        TransformOf(player).SetLocalPosition(Vector3f(1, 2, 3));
        TransformOf(arm).SetLocalPosition(Vector3f(0, 0, 1));
        Probe(player);
        CloneProbe& grip = Probe(arm);
        CloneAwakeLog().clear();
        // A quarter turn about y: (0, 0, 1) goes to (1, 0, 0).
        const float half = std::sqrt(0.5f);
        // A quaternion holds the sine and cosine of half the angle. For 90 degrees both are sin 45
        // = cos 45 = sqrt(0.5), about 0.7071.
        const Quaternionf turn(0, half, 0, half);

        struct Case
        {
            const char* what;
            Object* source;
            int32_t resultClassID;
            const char* placedName;
        };
        const Case cases[] = {
            { "game object", &player, GameObject::kClassID, "Player(Clone)" },
            { "component", &grip, CloneProbe::kClassID, "Arm(Clone)" },
        };
        std::vector<int32_t> placedIDs;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            // Each case has its own table, so the wake call below handles only the clones of that
            // case.
            TempRemapTable table;
            Object* result = InstantiateAtPositionAndRotation(*c.source, Vector3f(5, 0, 0), turn, table);
            ASSERT_NE(result, nullptr);
            Own(result);
            EXPECT_EQ(result->GetClassID(), c.resultClassID);
            // Both cases are checked through the game object, so a component result is first
            // turned into its owner.
            GameObject& placed = result->GetClassID() == GameObject::kClassID ? static_cast<GameObject&>(*result) : static_cast<Component*>(result)->GetGameObject();
            EXPECT_STREQ(placed.GetName(), c.placedName);
            // IDs are kept past the loop because the child check below needs the first placed copy
            // again.
            placedIDs.push_back(placed.GetInstanceID());
            Transform& transform = TransformOf(placed);
            EXPECT_EQ(transform.GetParent(), nullptr);
            EXPECT_TRUE(Near(transform.GetPosition(), Vector3f(5, 0, 0)));
            // World and local position agree only because the copy has no parent.
            EXPECT_TRUE(Near(transform.GetLocalPosition(), Vector3f(5, 0, 0)));
            // q and -q describe the same rotation, so the dot product of two equal rotations may
            // be 1 or -1; the absolute value accepts both.
            EXPECT_NEAR(std::fabs(Dot(transform.GetRotation(), turn)), 1.0f, 1e-5f);
            EXPECT_TRUE(CloneAwakeLog().empty()) << "waking is left to the caller";
            AwakeAndActivateClonedObjects(table);
            EXPECT_FALSE(CloneAwakeLog().empty());
            // Needed for the next case, which expects an empty log after placing and before
            // waking.
            CloneAwakeLog().clear();
        }
        // The placed game object's child follows it.
        ASSERT_EQ(placedIDs.size(), 2u);
        GameObject& placedPlayer = static_cast<GameObject&>(*Object::IDToPointer(placedIDs[0]));
        // Arm's local offset (0, 0, 1) turns into (1, 0, 0) and is added to the placed position:
        // (5, 0, 0) + (1, 0, 0) = (6, 0, 0).
        EXPECT_TRUE(Near(TransformOf(ChildAt(placedPlayer, 0)).GetPosition(), Vector3f(6, 0, 0)));
    }

    // Checks that copying the layout fields doesn't disturb the parent and child links the copy
    // has of its own.
    TEST_F(CloneObjectTests, RectTransformsCopyTheirLayoutAndKeepTheirPlaceInTheCopy)
    {
        GameObject* panel = CreateGameObject("Panel", "RectTransform", nullptr);
        m_Owned.push_back(panel->GetInstanceID());
        // Not listed in m_Owned: once it is parented below, it is destroyed with the panel.
        GameObject* label = CreateGameObject("Label", "RectTransform", nullptr);
        UI::RectTransform& panelRect = static_cast<UI::RectTransform&>(TransformOf(*panel));
        UI::RectTransform& labelRect = static_cast<UI::RectTransform&>(TransformOf(*label));
        labelRect.SetParent(&panelRect);
        panelRect.SetSizeDelta(Vector2f(100, 50));
        labelRect.SetAnchorMin(Vector2f(0.2f, 0.3f));
        labelRect.SetPivot(Vector2f(0, 1));
        labelRect.SetAnchoredPosition(Vector2f(5, 6));

        GameObject* copy = static_cast<GameObject*>(Clone(panel));
        ASSERT_NE(copy, nullptr);
        // Must hold before the cast below, which would be invalid on a plain transform.
        ASSERT_EQ(copy->GetTransformPtr()->GetClassID(), UI::RectTransform::kClassID);
        UI::RectTransform& copyPanel = static_cast<UI::RectTransform&>(TransformOf(*copy));
        ASSERT_EQ(copyPanel.GetChildrenCount(), 1);
        UI::RectTransform& copyLabel = static_cast<UI::RectTransform&>(copyPanel.GetChild(0));
        EXPECT_EQ(copyPanel.GetSizeDelta(), Vector2f(100, 50));
        EXPECT_EQ(copyLabel.GetAnchorMin(), Vector2f(0.2f, 0.3f));
        EXPECT_EQ(copyLabel.GetPivot(), Vector2f(0, 1));
        // Anchors, pivot and anchored position each differ from one another, so swapped fields
        // would show up.
        EXPECT_EQ(copyLabel.GetAnchoredPosition(), Vector2f(5, 6));
        EXPECT_EQ(copyLabel.GetParent(), &copyPanel) << "the data copy must not bring the source's parent back";
        EXPECT_EQ(copyPanel.GetParent(), nullptr);
        EXPECT_EQ(panelRect.GetChildrenCount(), 1) << "nor add the copy to the source's children";
    }

    TEST_F(CloneObjectTests, ScriptBehavioursAreBoundToTheSourcesScript)
    {
        // Installed before the clones are made, as the clone's binding has to go through these
        // hooks.
        ScopedScriptBindingHooks hooks;
        CloneProbeAsset& script = Asset("SkaterScript");
        struct Case
        {
            const char* what;
            Object* script;
            ScriptingClassPtr klass;
        };
        // The second case has a class but no script asset, so a copy that went by the asset alone
        // would lose the binding.
        const Case cases[] = {
            { "by its script asset", &script, ScopedScriptBindingHooks::FakeClass(0) },
            { "by its script class alone", nullptr, ScopedScriptBindingHooks::FakeClass(1) },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            GameObject& skater = Root("Skater");
            Component* behaviour = AddComponentUnchecked(skater, ScriptBehaviourStandIn::kClassID, nullptr, nullptr, nullptr);
            ASSERT_NE(behaviour, nullptr);
            // Writes the source's binding directly and doesn't raise BindCount, so the count moves
            // only when cloning calls the installed hook.
            hooks.Bind(*behaviour, c.script, c.klass);
            const int32_t bindsBefore = hooks.BindCount();

            GameObject* copy = static_cast<GameObject*>(Clone(&skater));
            ASSERT_NE(copy, nullptr);
            Component* copyBehaviour = copy->FindComponentExact(ScriptBehaviourStandIn::kClassID);
            ASSERT_NE(copyBehaviour, nullptr);
            ASSERT_NE(copyBehaviour, behaviour);
            EXPECT_EQ(hooks.BindCount(), bindsBefore + 1) << "bound once, and only the script behaviour";
            // The same script pointer is expected: the script asset is shared by both behaviours,
            // not copied.
            EXPECT_EQ(hooks.Get(*copyBehaviour).script, c.script);
            EXPECT_EQ(hooks.Get(*copyBehaviour).klass, c.klass);
        }
    }

    // Three situations with different outcomes: the requested object is itself unproducible, the
    // requested component is, or only one component of a requested game object is. The first two
    // give null, the last a copy without that component.
    TEST_F(CloneObjectTests, ObjectsWhoseClassCannotBeProducedAreRefusedOrLeftOut)
    {
        // Abstract classes have no factory; such objects only come from code that made them directly.
        NamedObject* abstractAsset = ORVIX_NEW(NamedObject, kMemBaseObject)(kMemBaseObject);
        // Needed because the object is made with plain allocation; without an ID it would not be
        // in the ID map and teardown could not find it.
        abstractAsset->AllocateAndAssignInstanceID();
        abstractAsset->SetName("Abstract");
        m_Owned.push_back(abstractAsset->GetInstanceID());
        GameObject& speaker = Root("Speaker");
        CloneProbe& probe = Probe(speaker, 5);
        Component* unproducible = ORVIX_NEW(AudioBehaviourStandIn, kMemBaseObject)(kMemBaseObject);
        unproducible->AllocateAndAssignInstanceID();
        // Attaching it gives it an owner, so it is destroyed with Speaker and needs no entry in
        // m_Owned.
        speaker.AddComponentRaw(unproducible);
        // Taken after both unproducible objects exist, so the checks below measure only what
        // cloning adds or leaves behind.
        const size_t objectsBefore = InstanceIDMap::Get().Size();

        {
            // Each block has its own capture, so a message from an earlier block can't satisfy a
            // later check.
            LogCapture log;
            EXPECT_EQ(CloneObject(abstractAsset), nullptr);
            EXPECT_TRUE(log.Contains("Can't clone 'Abstract': objects of class 'NamedObject' can't be produced."));
            EXPECT_EQ(InstanceIDMap::Get().Size(), objectsBefore);
        }
        {
            LogCapture log;
            EXPECT_EQ(CloneObject(unproducible), nullptr) << "the object asked for has no clone";
            // The message names the game object, as a component has no name of its own here, and
            // the class that failed.
            EXPECT_TRUE(log.Contains("Can't clone 'Speaker': objects of class 'AudioBehaviour' can't be produced."));
            EXPECT_EQ(InstanceIDMap::Get().Size(), objectsBefore) << "the partial copy is taken back";
        }
        {
            LogCapture log;
            GameObject* copy = static_cast<GameObject*>(Clone(&speaker));
            ASSERT_NE(copy, nullptr);
            EXPECT_TRUE(log.Contains("objects of class 'AudioBehaviour' can't be produced."));
            // Speaker has three components: transform, probe and the unproducible one. 3 - 1 = 2.
            EXPECT_EQ(copy->GetComponentCount(), 2u) << "the rest is copied without it";
            EXPECT_EQ(ProbeOf(*copy).m_Value, probe.m_Value);
        }
        EXPECT_EQ(CloneObject(nullptr), nullptr);
    }

    // Uses the table alone, without objects, so the IDs are made up. Clone IDs are offset by 100
    // from their sources to make a mix-up visible.
    TEST(TempRemapTable, FindsClonesBeforeAndAfterSortingAndRemapsOnlyCopiedIDs)
    {
        TempRemapTable table;
        // Added out of order on purpose, so the first lookup can't rely on sorting.
        table.Add(-20, -120);
        table.Add(4, 104);
        table.Add(-40, -140);
        EXPECT_EQ(table.FindClone(-40), -140) << "unsorted lookups still work";
        table.Sort();
        ASSERT_EQ(table.size(), 3u);
        // Order is by signed value: -40, -20, 4.
        EXPECT_EQ(table[0].sourceInstanceID, -40);
        EXPECT_EQ(table[2].sourceInstanceID, 4);
        // Appended behind 4, which breaks the sorted order again; the lookup must notice that and
        // still find it.
        table.Add(2, 102);
        EXPECT_EQ(table.FindClone(2), 102) << "an add after the sort";
        table.Sort();

        RemapFunctorTempRemapTable functor(table);
        // The first four are copied sources. 0 and 6 have no entry and come back unchanged, and so
        // does -120: it is a clone's ID, and only source IDs are looked up.
        const int32_t cases[][2] = { { -20, -120 }, { 4, 104 }, { 2, 102 }, { -40, -140 }, { 0, 0 }, { 6, 6 }, { -120, -120 } };
        for (const auto& c : cases)
            EXPECT_EQ(functor.GenerateInstanceID(c[0], 0), c[1]) << c[0];
        table.Clear();
        // A miss in FindClone gives 0, while the functor gives back the ID it was asked about.
        EXPECT_EQ(table.FindClone(4), 0);
    }
}
