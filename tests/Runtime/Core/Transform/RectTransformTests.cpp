// Rect transform layout: rectangles from anchors, the derived local position, direct moves and
// reparenting.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    class RectTransformTests : public ::testing::Test
    {
    protected:
        void SetUp() override { EnsureGameObjectTestEnvironment(); }
        void TearDown() override
        {
            for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
                DestroyGameObjectForTests(*it);
        }

        UI::RectTransform& MakeRect(const char* name, UI::RectTransform* parent)
        {
            GameObject* gameObject = CreateGameObject(name, "RectTransform", nullptr);
            UI::RectTransform* rect = IsRectTransform(&TransformOf(*gameObject));
            if (parent != nullptr)
                rect->SetParent(parent, kLocalPositionStays);
            else
                m_Roots.push_back(gameObject);
            return *rect;
        }

        // A root rectangle of 200 x 100 whose pivot sits at the given fraction.
        UI::RectTransform& MakeParent(const Vector2f& pivot)
        {
            UI::RectTransform& parent = MakeRect("parent", nullptr);
            parent.SetSizeDelta(Vector2f(200, 100));
            parent.SetPivot(pivot);
            return parent;
        }

        std::vector<GameObject*> m_Roots;
    };

    void ExpectRect(const Rectf& r, float x, float y, float w, float h)
    {
        EXPECT_FLOAT_EQ(r.x, x);
        EXPECT_FLOAT_EQ(r.y, y);
        EXPECT_FLOAT_EQ(r.width, w);
        EXPECT_FLOAT_EQ(r.height, h);
    }
}

TEST_F(RectTransformTests, RectAndLocalPositionFollowTheAnchors)
{
    struct Case
    {
        Vector2f parentPivot, anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
        Rectf rect;
        Vector2f localPosition;
    };
    const Case cases[] = {
        // Fresh child in a 200 x 100 parent at (-100, -50).
        { { 0.5f, 0.5f }, { 0.5f, 0.5f }, { 0.5f, 0.5f }, { 0, 0 }, { 100, 100 }, { 0.5f, 0.5f }, { -50, -50, 100, 100 }, { 0, 0 } },
        // Stretched over the whole parent: the parent's size, centred on the parent's rectangle.
        { { 0, 0 }, { 0, 0 }, { 1, 1 }, { 0, 0 }, { 0, 0 }, { 0.5f, 0.5f }, { -100, -50, 200, 100 }, { 100, 50 } },
        // Lower-left anchor, pivot in the corner, offset by the anchored position.
        { { 0.5f, 0.5f }, { 0, 0 }, { 0, 0 }, { 10, 20 }, { 30, 40 }, { 0, 0 }, { 0, 0, 30, 40 }, { -90, -30 } },
        // Horizontal stretch with a negative size delta.
        { { 0.5f, 0.5f }, { 0, 1 }, { 1, 1 }, { 0, -5 }, { -20, 10 }, { 0.5f, 1 }, { -90, -10, 180, 10 }, { 0, 45 } },
    };
    for (const Case& c : cases)
    {
        UI::RectTransform& parent = MakeParent(c.parentPivot);
        UI::RectTransform& child = MakeRect("child", &parent);
        child.SetAnchorMin(c.anchorMin);
        child.SetAnchorMax(c.anchorMax);
        child.SetAnchoredPosition(c.anchoredPosition);
        child.SetSizeDelta(c.sizeDelta);
        child.SetPivot(c.pivot);
        ExpectRect(child.GetRect(), c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        EXPECT_FLOAT_EQ(child.GetLocalPosition().x, c.localPosition.x);
        EXPECT_FLOAT_EQ(child.GetLocalPosition().y, c.localPosition.y);
    }
}

TEST_F(RectTransformTests, WithoutRectParentTheAnchorsHaveNoEffect)
{
    UI::RectTransform& root = MakeRect("root", nullptr);
    root.SetAnchorMin(Vector2f(0, 0));
    root.SetAnchorMax(Vector2f(1, 1));
    root.SetSizeDelta(Vector2f(40, 20));
    root.SetPivot(Vector2f(0.25f, 0.5f));
    ExpectRect(root.GetRect(), -10, -10, 40, 20);

    GameObject& plain = MakeGameObject("plain");
    m_Roots.push_back(&plain);
    UI::RectTransform& under = MakeRect("under", nullptr);
    m_Roots.pop_back();
    under.SetParent(&TransformOf(plain), kLocalPositionStays);
    ExpectRect(under.GetRect(), -50, -50, 100, 100);
}

TEST_F(RectTransformTests, DirectMoveBecomesAnchoredPosition)
{
    UI::RectTransform& parent = MakeParent(Vector2f(0.5f, 0.5f));
    UI::RectTransform& child = MakeRect("child", &parent);
    child.SetAnchoredPosition(Vector2f(5, 5));
    Vector3f moved = child.GetLocalPosition() + Vector3f(10, 0, 0);
    child.SetLocalPosition(moved);
    EXPECT_FLOAT_EQ(child.GetAnchoredPosition().x, 15);
    EXPECT_FLOAT_EQ(child.GetAnchoredPosition().y, 5);
    child.UpdateRectAndPosition();
    EXPECT_FLOAT_EQ(child.GetLocalPosition().x, moved.x);
    EXPECT_FLOAT_EQ(child.GetLocalPosition().y, moved.y);
}

TEST_F(RectTransformTests, ParentResizeReachesChildren)
{
    UI::RectTransform& parent = MakeParent(Vector2f(0.5f, 0.5f));
    UI::RectTransform& child = MakeRect("child", &parent);
    child.SetAnchorMin(Vector2f(0, 0));
    child.SetAnchorMax(Vector2f(1, 1));
    child.SetSizeDelta(Vector2f(0, 0));
    parent.SetSizeDelta(Vector2f(300, 60));
    ExpectRect(child.GetCachedRect(), -150, -30, 300, 60);
}

TEST_F(RectTransformTests, ZeroRectIsRecomputedOnRead)
{
    UI::RectTransform& root = MakeRect("root", nullptr);
    root.SetSizeDelta(Vector2f(0, 0));
    ExpectRect(root.GetRect(), 0, 0, 0, 0);
    // A genuine zero rectangle is recomputed on each read, so later values show at once.
    root.SetPivot(Vector2f(0, 0));
    root.SetSizeDelta(Vector2f(8, 4));
    ExpectRect(root.GetRect(), 0, 0, 8, 4);
}

TEST_F(RectTransformTests, ReparentingKeepsSizeAndWorldPosition)
{
    UI::RectTransform& first = MakeParent(Vector2f(0.5f, 0.5f));
    UI::RectTransform& second = MakeRect("second", nullptr);
    second.SetSizeDelta(Vector2f(50, 400));
    second.SetLocalPosition(Vector3f(30, -20, 0));
    second.SetAnchoredPosition(Vector2f(30, -20));
    UI::RectTransform& child = MakeRect("child", &first);
    child.SetAnchorMin(Vector2f(0, 0));
    child.SetAnchorMax(Vector2f(1, 1));
    child.SetSizeDelta(Vector2f(-20, -10));
    child.SetAnchoredPosition(Vector2f(7, 3));
    Rectf before = child.GetRect();
    Vector3f world = child.GetPosition();

    ASSERT_TRUE(child.SetParent(&second, kWorldPositionStays));
    Rectf after = child.GetRect();
    EXPECT_NEAR(after.width, before.width, 1e-3f);
    EXPECT_NEAR(after.height, before.height, 1e-3f);
    Vector3f now = child.GetPosition();
    EXPECT_NEAR(now.x, world.x, 1e-3f);
    EXPECT_NEAR(now.y, world.y, 1e-3f);
    EXPECT_FLOAT_EQ(child.GetAnchorMin().x, 0);
    EXPECT_FLOAT_EQ(child.GetAnchorMax().y, 1);
}

TEST_F(RectTransformTests, AResizeReachesTheBottomOfFourHundredThousandLevels)
{
    // Each level stretched over the one above, linked as a load stores the links: the root's new
    // size has to come down every level, far deeper than the call stack could take.
    const size_t levels = 400000;
    std::vector<GameObject*> chain;
    UI::RectTransform& root = MakeParent(Vector2f(0.5f, 0.5f));
    UI::RectTransform* above = &root;
    for (size_t i = 1; i < levels; ++i)
    {
        UI::RectTransform& rect = *IsRectTransform(&TransformOf(*CreateGameObject("level", "RectTransform", nullptr)));
        chain.push_back(&rect.GetGameObject());
        rect.SetAnchorMin(Vector2f(0, 0));
        rect.SetAnchorMax(Vector2f(1, 1));
        rect.SetSizeDelta(Vector2f(0, 0));
        rect.SetParentInternal(above);
        above->GetChildrenInternal().push_back(&rect);
        above = &rect;
    }
    root.SetSizeDelta(Vector2f(300, 60));
    ExpectRect(above->GetCachedRect(), -150, -30, 300, 60);
    ExpectRect(IsRectTransform(&TransformOf(*chain[levels / 2]))->GetCachedRect(), -150, -30, 300, 60);
    // An empty rectangle is computed again from the parent's on each read, up as far as the
    // rectangles are empty: here the whole way, once the root has none.
    root.SetSizeDelta(Vector2f(0, 0));
    ExpectRect(above->GetCachedRect(), 0, 0, 0, 0);
    ExpectRect(above->GetRect(), 0, 0, 0, 0);

    // Taken apart level by level: the fixture's teardown walks down its roots.
    for (GameObject* gameObject : chain)
    {
        TransformOf(*gameObject).SetParentInternal(nullptr);
        TransformOf(*gameObject).GetChildrenInternal().clear();
    }
    root.GetChildrenInternal().clear();
    for (GameObject* gameObject : chain)
        DestroyGameObjectForTests(gameObject);
}
