// Reparenting, sibling order and the repair of loaded transform hierarchies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "tests/Runtime/Core/Transform/TransformTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Builds small transform trees and changes them in two ways: through SetParent and
    // SetSiblingIndex, whose refusals, kept poses and messages are checked, or by writing raw
    // links with SetParentInternal and GetChildrenInternal and then running CheckConsistency over
    // them. The raw writes set one end of a link at a time, which is how a test gets a tree whose
    // parent links and child lists disagree. Log captures are opened after the setup and before
    // the checks, so message counts belong to the repair. A second fixture hangs listener
    // components on game objects and counts the messages they record during a move.
    class TransformHierarchyTests : public TransformFixture
    {
    };

    void ExpectNear(const Vector3f& a, const Vector3f& b, float epsilon = 1e-4f)
    {
        EXPECT_NEAR(a.x, b.x, epsilon);
        EXPECT_NEAR(a.y, b.y, epsilon);
        EXPECT_NEAR(a.z, b.z, epsilon);
    }

    // A quaternion and its negation describe the same rotation, so either sign is accepted; a
    // plain component compare could fail on a correct pose.
    bool SameRotation(const Quaternionf& a, const Quaternionf& b)
    {
        return CompareApproximately(a, b, 1e-4f) || CompareApproximately(a, -b, 1e-4f);
    }

    TEST_F(TransformHierarchyTests, WorldPositionStaysKeepsThePoseUnderARotatedScaledParent)
    {
        Transform& oldParent = Make();
        oldParent.SetLocalPosition(Vector3f(-3, 1, 2));
        oldParent.SetLocalRotation(AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 0.6f));
        Transform& t = Make(&oldParent);
        t.SetLocalPosition(Vector3f(1, 2, 3));
        t.SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.3f));
        // Scales in this test are uniform: a rotated parent with unequal axis scales would shear
        // the child, and no local scale could then restore the world scale exactly.
        t.SetLocalScale(Vector3f(2, 2, 2));
        Transform& newParent = Make();
        newParent.SetLocalPosition(Vector3f(10, -4, 7));
        newParent.SetLocalRotation(AxisAngleToQuaternion(Normalize(Vector3f(0, 1, 1)), 1.2f));
        newParent.SetLocalScale(Vector3f(0.5f, 0.5f, 0.5f));

        // The world pose is read before the move, since it is derived through the parent and
        // afterwards there is nothing left to compare with.
        const Vector3f position = t.GetPosition();
        const Quaternionf rotation = t.GetRotation();
        const Vector3f lossy = t.GetLossyScale();
        ASSERT_TRUE(t.SetParent(&newParent, kWorldPositionStays));
        EXPECT_EQ(t.GetParent(), &newParent);
        EXPECT_TRUE(oldParent.GetChildren().empty());
        ExpectNear(t.GetPosition(), position);
        EXPECT_TRUE(SameRotation(t.GetRotation(), rotation));
        ExpectNear(t.GetLossyScale(), lossy);
        // The old parent is unscaled, so the world scale is 2; under a parent scaled by 0.5 the
        // local scale has to become 2 / 0.5 = 4.
        ExpectNear(t.GetLocalScale(), Vector3f(4, 4, 4));
        ExpectNear(t.GetLocalToWorldMatrix().GetPosition(), position);

        // Without it the local values stay and the world pose follows the parent.
        ASSERT_TRUE(t.SetParent(&oldParent, kLocalPositionStays));
        ExpectNear(t.GetLocalScale(), Vector3f(4, 4, 4));
        ExpectNear(t.GetPosition(), oldParent.TransformPoint(t.GetLocalPosition()));
    }

    TEST_F(TransformHierarchyTests, RefusedReparentingsLeaveTheTreeAlone)
    {
        Transform& root = Make();
        Transform& child = Make(&root);
        Transform& grandchild = Make(&child);
        // Setting the current parent again succeeds without adding a second entry to its child
        // list.
        EXPECT_TRUE(child.SetParent(&root));
        EXPECT_EQ(root.GetChildrenCount(), 1);
        // Taking a descendant or itself as parent would close a loop, so both calls return false
        // and change no link.
        EXPECT_FALSE(root.SetParent(&grandchild));
        EXPECT_FALSE(child.SetParent(&child));
        EXPECT_EQ(root.GetParent(), nullptr);
        // Depth counts the parents above: root 0, child 1, grandchild 2.
        EXPECT_EQ(grandchild.GetDepth(), 2);
        EXPECT_TRUE(grandchild.IsChildOf(root));
        EXPECT_FALSE(root.IsChildOf(grandchild));
    }

    TEST_F(TransformHierarchyTests, SiblingIndexMovesWithinTheParentsList)
    {
        struct Case
        {
            // The slot wanted after the move. Past the end (5) and -1 both mean last.
            int32_t index;
            int moved;
            // Entry i is the creation number of the child expected in slot i. Moving child 0 to
            // index 1 takes it out, leaving 1, 2, and puts it back at slot 1: 1, 0, 2.
            std::vector<int> order;
        };
        const Case cases[] = {
            { 5, 0, { 1, 2, 0 } },
            { -1, 0, { 1, 2, 0 } },
            { 0, 2, { 2, 0, 1 } },
            { 1, 0, { 1, 0, 2 } },
            { 0, 0, { 0, 1, 2 } },
        };
        for (const Case& c : cases)
        {
            // A fresh parent for each case, so the children start as 0, 1, 2 and earlier moves do
            // not add up.
            Transform& parent = Make();
            Transform* children[] = { &Make(&parent), &Make(&parent), &Make(&parent) };
            children[c.moved]->SetSiblingIndex(c.index, true);
            for (size_t i = 0; i < 3; ++i)
                EXPECT_EQ(&parent.GetChild(static_cast<int32_t>(i)), children[c.order[i]]) << "index " << c.index << " slot " << i;
        }
        // A root has no parent list to move within; the call must leave it a root.
        Transform& root = Make();
        root.SetSiblingIndex(3, true);
        EXPECT_EQ(root.GetParent(), nullptr);
    }

    TEST_F(TransformHierarchyTests, ConsistencyRepairFixesValuesAndChildLists)
    {
        Transform& parent = Make();
        Transform& good = Make(&parent);
        Transform& stranger = Make();
        Transform& unlisted = Make();
        std::vector<Transform*>& list = parent.GetChildrenInternal();
        // As a loader may leave it: a child that could not be loaded, one owned by another parent,
        // a duplicate, and a child that names the parent without being listed.
        list.push_back(nullptr);
        // The stranger's own parent link is null, and that too is reported as another parent.
        list.push_back(&stranger);
        // The list already starts with this child from Make, so it now reads good, null, stranger,
        // good; the first entry is the one that stays.
        list.push_back(&good);
        // Sets the upward link alone. The parent's list holds no trace of this child, so the
        // mismatch shows from the child's side.
        unlisted.SetParentInternal(&parent);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Components are repaired one by one: NaN and infinity become 0 while the finite 2 is
        // kept.
        good.SetLocalPositionWithoutNotification(Vector3f(nan, 2, std::numeric_limits<float>::infinity()));
        // A quaternion of length 2, which the repair scales to unit length: (0, 0, 1, 0).
        good.SetLocalRotationWithoutNotification(Quaternionf(0, 0, 2, 0));

        LogCapture log;
        good.CheckConsistency();
        unlisted.CheckConsistency();
        parent.CheckConsistency();
        EXPECT_TRUE(log.Contains("CheckConsistency: Transform child can't be loaded"));
        EXPECT_TRUE(log.Contains("CheckConsistency: Transform child has another parent"));
        EXPECT_TRUE(log.Contains("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent"));
        // One message each for the null, the stranger and the duplicate; fixing the values and
        // listing the unlisted child are silent.
        EXPECT_EQ(log.Messages().size(), 3u);
        ASSERT_EQ(parent.GetChildrenCount(), 2);
        EXPECT_EQ(&parent.GetChild(0), &good);
        EXPECT_EQ(&parent.GetChild(1), &unlisted);
        EXPECT_EQ(good.GetLocalPosition(), Vector3f(0, 2, 0));
        EXPECT_EQ(good.GetLocalRotation(), Quaternionf(0, 0, 1, 0));
    }

    TEST_F(TransformHierarchyTests, LoadedParentCycleIsDetachedAndLogged)
    {
        Transform& a = Make();
        Transform& b = Make();
        Transform& c = Make();
        // a -> b -> c -> a, with consistent child lists: every walk up would never end.
        a.SetParentInternal(&c);
        b.SetParentInternal(&a);
        c.SetParentInternal(&b);
        c.GetChildrenInternal().push_back(&a);
        a.GetChildrenInternal().push_back(&b);
        b.GetChildrenInternal().push_back(&c);

        LogCapture log;
        // The first one checked, a, loses its parent link. The chain then ends at a, so b and c
        // find no cycle and the error is logged once.
        for (Transform* t : { &a, &b, &c })
            t->CheckConsistency();
        EXPECT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(a.GetParent(), nullptr);
        // Both ends of the broken link must go, or c would still list a child that no longer names
        // it.
        EXPECT_TRUE(c.GetChildren().empty());
        // With a as the root, b is at depth 1 and c at 2.
        EXPECT_EQ(c.GetDepth(), 2);
        ExpectNear(c.GetLocalToWorldMatrix().GetPosition(), Vector3f(0, 0, 0));
    }

    class TransformParentNoticeTests : public TransformFixture
    {
    protected:
        void TearDown() override
        {
            for (GameObject* root : m_Roots)
                DestroyGameObjectForTests(root);
            // The override hides the base teardown, so it has to be called by hand.
            TransformFixture::TearDown();
        }
        GameObject& Root(const char* name)
        {
            // Just parentless objects are recorded; those made under a parent are destroyed along
            // with it. The returned reference is to the game object, not to the vector's slot, so
            // it outlives the vector's growth.
            m_Roots.push_back(&MakeGameObject(name));
            return *m_Roots.back();
        }
        GenericHandlerBehaviour& Listener(GameObject& gameObject)
        {
            Component* component = AddComponentUnchecked(gameObject, GenericHandlerBehaviour::kClassID, nullptr, nullptr, nullptr);
            return *static_cast<GenericHandlerBehaviour*>(component);
        }
        static size_t Count(const GenericHandlerBehaviour& listener, const std::string& message)
        {
            // Whole strings are compared, so "OnTransformParentChanged" does not count the
            // "OnBefore" message.
            return static_cast<size_t>(std::count(listener.m_Received.begin(), listener.m_Received.end(), message));
        }
        std::vector<GameObject*> m_Roots;
    };

    TEST_F(TransformParentNoticeTests, ReparentingTellsBothParentsAndTheMovedSubtree)
    {
        GameObject& oldParent = Root("old");
        GameObject& newParent = Root("new");
        GameObject& moved = MakeGameObject("moved", &oldParent);
        GameObject& below = MakeGameObject("below", &moved);
        // Listeners are added once the tree stands, so linking it is not recorded and the counts
        // below come from SetParent alone.
        GenericHandlerBehaviour& oldListener = Listener(oldParent);
        GenericHandlerBehaviour& newListener = Listener(newParent);
        GenericHandlerBehaviour& movedListener = Listener(moved);
        GenericHandlerBehaviour& belowListener = Listener(below);

        ASSERT_TRUE(TransformOf(moved).SetParent(&TransformOf(newParent), kLocalPositionStays));
        EXPECT_EQ(Count(oldListener, "OnTransformChildrenChanged"), 1u);
        EXPECT_EQ(Count(newListener, "OnTransformChildrenChanged"), 1u);
        EXPECT_EQ(Count(movedListener, "OnBeforeTransformParentChanged"), 1u);
        EXPECT_EQ(Count(movedListener, "OnTransformParentChanged"), 1u);
        // This object keeps its direct parent, yet it is told as well, because the chain above it
        // changed.
        EXPECT_EQ(Count(belowListener, "OnBeforeTransformParentChanged"), 1u);
        EXPECT_EQ(Count(belowListener, "OnTransformParentChanged"), 1u);

        // The same parent again: true, and nobody hears anything.
        movedListener.m_Received.clear();
        EXPECT_TRUE(TransformOf(moved).SetParent(&TransformOf(newParent)));
        EXPECT_TRUE(movedListener.m_Received.empty());
    }

    TEST_F(TransformParentNoticeTests, MovingUnderAnInactiveParentDeactivatesAndBackActivates)
    {
        GameObject& inactive = Root("inactive");
        GameObject& active = Root("active");
        GameObject& moved = MakeGameObject("moved", &active);
        inactive.SetActive(false);
        ASSERT_TRUE(moved.IsActiveInHierarchy());
        ASSERT_TRUE(TransformOf(moved).SetParent(&TransformOf(inactive)));
        // Nothing calls SetActive on the moved object: its state follows the parent, which is why
        // moving back is enough to activate it again.
        EXPECT_FALSE(moved.IsActiveInHierarchy());
        ASSERT_TRUE(TransformOf(moved).SetParent(&TransformOf(active)));
        EXPECT_TRUE(moved.IsActiveInHierarchy());
    }

    TEST_F(TransformParentNoticeTests, DestroyingGameObjectsCannotBeReparented)
    {
        GameObject& parent = Root("parent");
        GameObject& child = Root("child");
        // Marks the object as being destroyed while it still exists, so it can be offered as a
        // parent here and is left for the teardown.
        parent.WillDestroyGameObject();
        EXPECT_FALSE(TransformOf(child).SetParent(&TransformOf(parent)));
        EXPECT_EQ(TransformOf(child).GetParent(), nullptr);
    }
}
