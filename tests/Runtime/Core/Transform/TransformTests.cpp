// World values, the matrix cache, scale classes and change notices of transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "tests/Runtime/Core/Transform/TransformTestSupport.h"

namespace
{
    // The axis is normalised first, so callers may pass vectors of other lengths, such as (1, 0,
    // 1) or one that grows with a loop index. A zero axis has no direction and must not be passed.
    Quaternionf AxisAngle(float x, float y, float z, float angle)
    {
        return AxisAngleToQuaternion(Normalize(Vector3f(x, y, z)), angle);
    }

    // Each component is checked on its own, so a failure shows which axis is off. The epsilon is
    // absolute: the default suits values of a few units, and the 40-level chain passes a wider
    // 1e-3.
    void ExpectNear(const Vector3f& a, const Vector3f& b, float epsilon = 1e-4f)
    {
        EXPECT_NEAR(a.x, b.x, epsilon);
        EXPECT_NEAR(a.y, b.y, epsilon);
        EXPECT_NEAR(a.z, b.z, epsilon);
    }

    class TransformTests : public TransformFixture
    {
    };

    // An odd number of negative components adds to the class and an even number does not: (-1, 2,
    // 1) gives 6, while (-1, -2, 1) gives 2 like the unmirrored (1, 2, 1). Three equal negatives
    // count as odd, so (-1, -1, -1) also gives 6. The first row is off by 0.00005 and still counts
    // as unscaled.
    TEST_F(TransformTests, ScaleClassesFollowTheTolerances)
    {
        struct Case
        {
            Vector3f scale;
            uint8_t expected;
        };
        const Case cases[] = {
            { Vector3f(1.00005f, 1, 1), 0 }, { Vector3f(-1, -1, -1), 6 }, { Vector3f(2, 2, 2), 1 },
            { Vector3f(1, 2, 1), 2 },        { Vector3f(-1, 2, 1), 6 },   { Vector3f(-1, -2, 1), 2 },
        };
        // One transform runs through all rows, so a class that was not worked out again by
        // SetLocalScale would show up as the previous row's value.
        Transform& t = Make();
        for (const Case& c : cases)
        {
            t.SetLocalScale(c.scale);
            EXPECT_EQ(t.GetLocalScaleClass(), c.expected) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
        }
    }

    // Each of the two upper levels mirrors one axis. The child's matrix spans both, so the mirrors
    // cancel and only the non-uniform bit is left.
    TEST_F(TransformTests, TwoMirrorsCancelInTheCombinedType)
    {
        Transform& grandparent = Make();
        Transform& parent = Make(&grandparent);
        Transform& child = Make(&parent);
        grandparent.SetLocalScale(Vector3f(-1, 2, 1));
        parent.SetLocalScale(Vector3f(-1, 2, 1));
        Matrix4x4f m;
        EXPECT_EQ(static_cast<int>(child.GetLocalToWorldMatrixInto(m)), static_cast<int>(kNonUniformScaleTransform));
        // The parent's own matrix already holds both mirrors, its own and the grandparent's, so it
        // reports the same type as the child.
        EXPECT_EQ(static_cast<int>(parent.GetLocalToWorldMatrixInto(m)), static_cast<int>(kNonUniformScaleTransform));
        // With the grandparent at (2, 2, 2) only the parent's mirror remains. The count of mirrors
        // is odd again, and the type read before must not be reused.
        grandparent.SetLocalScale(Vector3f(2, 2, 2));
        EXPECT_EQ(static_cast<int>(child.GetLocalToWorldMatrixInto(m)), static_cast<int>(kNonUniformScaleTransform | kOddNegativeScaleTransform));
    }

    TEST_F(TransformTests, DeepChainMatrixEqualsProductOfLocalMatricesAndIsCached)
    {
        // 40 levels: deeper than the 31-entry ancestor list, so the long walk runs as well.
        Transform* parent = nullptr;
        // Kept in order from the root down, because the expected product below multiplies in that
        // order and the cache checks use the index as the level.
        std::vector<Transform*> chain;
        for (int i = 0; i < 40; ++i)
        {
            Transform& t = Make(parent);
            t.SetLocalPosition(Vector3f(0.1f * i, 1.0f, -0.05f * i));
            t.SetLocalRotation(AxisAngle(1.0f, 0.3f * i, 0.5f, 0.05f * i));
            // Levels 3, 10, 17, 24, 31 and 38 get a non-uniform scale. The factors stay close to
            // 1, so the product over 40 levels does not grow out of the tolerance.
            if (i % 7 == 3)
                t.SetLocalScale(Vector3f(1.02f, 0.99f, 1.01f));
            chain.push_back(&t);
            parent = &t;
        }
        // The reference result is the product of the local matrices from the root on the left to
        // the leaf on the right. It uses doubles inside each sum and none of the engine's matrix
        // products.
        Matrix4x4f expected;
        expected.SetIdentity();
        for (Transform* t : chain)
            expected = NaiveProduct(expected, LocalTRS(*t));

        Matrix4x4f world = chain.back()->GetLocalToWorldMatrix();
        // The tolerance grows with the entry: an expected value of 39 may be off by 0.04, while
        // one near zero may be off by only 0.001.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(world[i], expected[i], 1e-3f * (1.0f + std::fabs(expected[i]))) << i;
        // The 31 lowest levels are cached; above them only the list's top entry, which walked the
        // rest of the chain the long way, keeps a matrix.
        for (size_t i = 0; i < chain.size(); ++i)
            EXPECT_EQ(chain[i]->HasCachedLocalToWorld(), i >= chain.size() - Transform::kMaxCachedAncestors) << i;
        // The position query has to agree with the translation held in the matrix.
        ExpectNear(world.GetPosition(), chain.back()->GetPosition(), 1e-3f);

        // A change high up drops the cache of the whole subtree, and the new matrix follows it.
        chain[20]->SetLocalPosition(Vector3f(3, 4, 5));
        // Level 19 lies above the changed level 20, so its matrix is still valid and must be kept;
        // dropping it would only cost time, but would show that too much is invalidated.
        EXPECT_TRUE(chain[19]->HasCachedLocalToWorld());
        // Levels 20 to 39 all depend on the changed position, including the changed one itself.
        for (size_t i = 20; i < chain.size(); ++i)
            EXPECT_FALSE(chain[i]->HasCachedLocalToWorld());
        expected.SetIdentity();
        for (Transform* t : chain)
            expected = NaiveProduct(expected, LocalTRS(*t));
        world = chain.back()->GetLocalToWorldMatrix();
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(world[i], expected[i], 1e-3f * (1.0f + std::fabs(expected[i]))) << i;
    }

    // The root combines a rotation with a non-uniform scale and the child is rotated again, so the
    // child's world matrix is skewed and no single position, rotation and scale describes it. That
    // is the case in which point queries and matrices drift apart most easily.
    TEST_F(TransformTests, WorldQueriesAgreeWithTheMatrixAndInvertEachOther)
    {
        Transform& root = Make();
        Transform& child = Make(&root);
        root.SetLocalPosition(Vector3f(1, 2, 3));
        root.SetLocalRotation(AxisAngle(0, 1, 0, 0.7f));
        root.SetLocalScale(Vector3f(2, 3, 0.5f));
        child.SetLocalPosition(Vector3f(-1, 0.5f, 4));
        child.SetLocalRotation(AxisAngle(1, 0, 1, 0.4f));

        // Taken by value, so the comparisons below use one fixed matrix for the child as it stands
        // before SetPosition and SetRotation.
        Matrix4x4f world = child.GetLocalToWorldMatrix();
        const Vector3f point(0.3f, -2, 1.5f);
        ExpectNear(child.TransformPoint(point), world.MultiplyPoint3(point));
        ExpectNear(child.InverseTransformPoint(child.TransformPoint(point)), point);
        // Here the inverse matrix undoes the forward one, while the line before checks the same
        // round trip through the point methods.
        ExpectNear(child.GetWorldToLocalMatrix().MultiplyPoint3(world.MultiplyPoint3(point)), point);
        ExpectNear(child.InverseTransformDirection(child.TransformDirection(Vector3f(0, 0, 1))), Vector3f(0, 0, 1));

        // The setters take world values and must convert them through the rotated and scaled root,
        // so reading the same values back tests that conversion.
        child.SetPosition(Vector3f(5, 6, 7));
        ExpectNear(child.GetPosition(), Vector3f(5, 6, 7));
        const Quaternionf target = AxisAngle(0.2f, 1, 0, 1.1f);
        child.SetRotation(target);
        // A quaternion and its negation describe the same rotation, so either sign is accepted.
        EXPECT_TRUE(CompareApproximately(child.GetRotation(), target, 1e-4f) || CompareApproximately(child.GetRotation(), -target, 1e-4f));
    }

    // A flattened axis has no inverse. The rule is that it maps to 0 instead of a division by
    // zero, which would spread infinities or NaN.
    TEST_F(TransformTests, ZeroScaleComponentInvertsToZero)
    {
        Transform& t = Make();
        t.SetLocalScale(Vector3f(2, 0, 1));
        // With scale (2, 0, 1) the point (4, 5, 6) becomes 4 / 2 = 2, then 0 for the flattened
        // axis, then 6 / 1 = 6.
        Vector3f local = t.InverseTransformPoint(Vector3f(4, 5, 6));
        EXPECT_FLOAT_EQ(local.x, 2.0f);
        EXPECT_EQ(local.y, 0.0f);
        EXPECT_FLOAT_EQ(local.z, 6.0f);
        EXPECT_EQ(t.GetWorldToLocalMatrix().Get(1, 1), 0.0f);
    }

    TEST_F(TransformTests, WithoutNotificationSettersRecordPendingChangesAndFlushOnce)
    {
        Transform& t = Make();
        // Changes left from creation are flushed first, because the checks below compare the whole
        // mask and need it to start at 0.
        t.SendPendingChanges();
        ASSERT_EQ(t.GetPendingChanges(), 0u);
        // A move of 0.000001 counts as no change, so no bit is recorded.
        t.SetLocalPositionWithoutNotification(Vector3f(0, 0, 1e-6f));
        EXPECT_EQ(t.GetPendingChanges(), 0u);
        t.SetLocalRotationWithoutNotification(Quaternionf(0, 0, 0, -1));
        EXPECT_EQ(t.GetPendingChanges(), 0u) << "q and -q are the same rotation";
        t.SetLocalScaleWithoutNotification(Vector3f(2, 2, 2));
        EXPECT_EQ(t.GetPendingChanges(), static_cast<uint32_t>(kScaleChanged));
        // The class follows the setter at once and does not wait for the pending change to be
        // sent.
        EXPECT_EQ(t.GetLocalScaleClass(), 1);
        t.SetLocalPositionWithoutNotification(Vector3f(1, 0, 0));
        // Bits add up until SendPendingChanges clears them together; the second setter must not
        // overwrite the scale bit.
        EXPECT_EQ(t.GetPendingChanges(), static_cast<uint32_t>(kScaleChanged | kPositionChanged));
        t.SendPendingChanges();
        EXPECT_EQ(t.GetPendingChanges(), 0u);
    }

    class TransformNoticeTests : public TransformFixture
    {
    protected:
        void SetUp() override
        {
            // The base set-up prepares the environment that MakeGameObject needs, so it runs
            // first. The flush and the clearing of the log come last, so that notices caused by
            // building the objects are not counted by a test.
            TransformFixture::SetUp();
            m_Root = &MakeGameObject("root");
            m_Child = &MakeGameObject("child", m_Root);
            AddRecorder(*m_Root, "root");
            AddRecorder(*m_Child, "child");
            TransformOf(*m_Root).SendPendingChanges();
            TestEventLog().clear();
        }
        void TearDown() override
        {
            // Only the root is handed over, since the child hangs below it. Neither object is in
            // m_Made, so the base tear-down would not free them.
            DestroyGameObjectForTests(m_Root);
            TransformFixture::TearDown();
        }
        // Counts entries that match the whole text, so "OnTransformChanged root" is not mixed up
        // with entries of other objects or events.
        size_t Count(const std::string& entry) const
        {
            size_t n = 0;
            for (const std::string& e : TestEventLog())
                n += e == entry ? 1 : 0;
            return n;
        }
        GameObject* m_Root = nullptr;
        GameObject* m_Child = nullptr;
    };

    TEST_F(TransformNoticeTests, EqualValuesSendNothingAndChildrenHearOfParentChanges)
    {
        Transform& root = TransformOf(*m_Root);
        root.SetLocalPosition(Vector3f(1, 0, 0));
        // The second call stores what is already there, so each recorder still has exactly one
        // entry: the root for its own move, the child for its parent's.
        root.SetLocalPosition(Vector3f(1, 0, 0));
        EXPECT_EQ(Count("OnTransformChanged root"), 1u);
        EXPECT_EQ(Count("OnTransformChanged child"), 1u);
        // -0 compares equal to +0: no notice.
        TransformOf(*m_Child).SetLocalPosition(Vector3f(-0.0f, 0, 0));
        EXPECT_EQ(Count("OnTransformChanged child"), 1u);
        // The rotation (0, 0, 0, 2) normalises to (0, 0, 0, 1). Position and scale are equal to
        // the stored values too, so the combined setter has nothing to announce.
        root.SetLocalTRS(Vector3f(1, 0, 0), Quaternionf(0, 0, 0, 2), Vector3f(1, 1, 1));
        EXPECT_EQ(Count("OnTransformChanged root"), 1u) << "the normalised rotation equals the stored one";
        EXPECT_TRUE(TransformOf(*m_Child).GetHasChanged());
    }
}
