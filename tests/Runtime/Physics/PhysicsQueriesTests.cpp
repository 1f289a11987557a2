// Scene queries through the physics manager and a ray against one collider.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include <algorithm>
#include <limits>

namespace
{
    const Vector3f kRight(1.0f, 0.0f, 0.0f);
    const float kInfiniteDistance = std::numeric_limits<float>::infinity();

    class PhysicsQueriesTest : public PhysicsWorldTest
    {
    };

    TEST_F(PhysicsQueriesTest, RaycastAllHitsEveryBoxUnsortedAndAtAnyDistance)
    {
        // Box i is centred at x = 2 + 3i with a half size of 0.5, so the boxes never touch and the
        // last, i = 299, has its near face at x = 898.5. A cap on the number of hits or on the
        // ray's length would show up as a count below 300.
        for (int i = 0; i < 300; ++i)
            MakeBox("Box", Vector3f(2.0f + 3.0f * static_cast<float>(i), 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), false);
        const std::vector<RaycastHit>& hits = m_Manager->RaycastAll(Vector3f(0.0f, 0.0f, 0.0f), kRight, kInfiniteDistance, 0xFFFFFFFFu, kQueryTriggerUseGlobal);
        ASSERT_EQ(hits.size(), 300u);
        std::vector<Collider*> colliders;
        for (const RaycastHit& hit : hits)
        {
            colliders.push_back(hit.collider);
            EXPECT_EQ(hit.faceID, 0xFFFFFFFFu);
            // The ray runs along +x, so it meets the face of each box that looks back towards the
            // origin.
            EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
        }
        // std::unique drops only neighbouring duplicates, so the pointers are sorted first. With
        // 300 hits and no duplicate, each box was hit exactly once.
        std::sort(colliders.begin(), colliders.end());
        EXPECT_EQ(std::unique(colliders.begin(), colliders.end()), colliders.end());
        // The same ray with an empty mask selects no collider, even though 300 stand in its way.
        EXPECT_TRUE(m_Manager->RaycastAll(Vector3f(0.0f, 0.0f, 0.0f), kRight, kInfiniteDistance, 0u, kQueryTriggerUseGlobal).empty());
    }

    TEST_F(PhysicsQueriesTest, RaycastFromInsideABoxSkipsIt)
    {
        MakeBox("Inside", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f), false);
        // The first box spans x = -1 to 1 around the ray's origin. This one is centred at 10 with
        // half size 1, so its near face lies at 10 - 1 = 9, the distance expected below.
        GameObject& far = MakeBox("Far", Vector3f(10.0f, 0.0f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f), false);
        RaycastHit hit{};
        ASSERT_TRUE(m_Manager->Raycast(Vector3f(0.0f, 0.0f, 0.0f), kRight, kInfiniteDistance, hit, 0xFFFFFFFFu, kQueryTriggerUseGlobal));
        EXPECT_EQ(hit.collider, far.QueryComponent<BoxCollider>());
        EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
        EXPECT_NEAR(hit.point.x, 9.0f, 1e-3f);
        EXPECT_EQ(hit.faceID, 0xFFFFFFFFu);
        // A length of 5 ends before the far box's face at 9. The surrounding box must not be
        // reported in its place.
        EXPECT_FALSE(m_Manager->Raycast(Vector3f(0.0f, 0.0f, 0.0f), kRight, 5.0f, hit, 0xFFFFFFFFu, kQueryTriggerUseGlobal));
    }

    TEST_F(PhysicsQueriesTest, TriggersFollowTheInteraction)
    {
        GameObject& trigger = MakeBox("Trigger", Vector3f(5.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), false);
        trigger.QueryComponent<BoxCollider>()->SetIsTrigger(true);
        // The first case defers to this global setting, so its expected hit holds only while the
        // setting is on.
        ASSERT_TRUE(m_Manager->GetQueriesHitTriggers());
        const struct
        {
            int32_t interaction;
            bool hits;
        } cases[] = { { kQueryTriggerUseGlobal, true }, { kQueryTriggerIgnore, false }, { kQueryTriggerCollide, true } };
        for (const auto& c : cases)
        {
            RaycastHit hit{};
            EXPECT_EQ(m_Manager->Raycast(Vector3f(0.0f, 0.0f, 0.0f), kRight, kInfiniteDistance, hit, 0xFFFFFFFFu, c.interaction), c.hits) << c.interaction;
            EXPECT_EQ(m_Manager->RaycastAll(Vector3f(0.0f, 0.0f, 0.0f), kRight, kInfiniteDistance, 0xFFFFFFFFu, c.interaction).size(), c.hits ? 1u : 0u) << c.interaction;
            // The small sphere sits at the trigger's centre, so only the interaction decides
            // whether it is found.
            EXPECT_EQ(m_Manager->OverlapSphere(Vector3f(5.0f, 0.0f, 0.0f), 0.1f, 0xFFFFFFFFu, c.interaction).size(), c.hits ? 1u : 0u) << c.interaction;
        }
    }

    TEST_F(PhysicsQueriesTest, OverlapSphereFindsTouchingShapesOnly)
    {
        // The near face is at 1.4 - 0.5 = 0.9, inside the sphere's radius of 1. The other box
        // starts at 3 - 0.5 = 2.5, well outside.
        GameObject& near = MakeBox("Near", Vector3f(1.4f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), true);
        MakeBox("Far", Vector3f(3.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), false);
        const std::vector<Collider*>& found = m_Manager->OverlapSphere(Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 0xFFFFFFFFu, kQueryTriggerUseGlobal);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], near.QueryComponent<BoxCollider>());
        // A body that detects no collisions is invisible to queries but not to its own colliders.
        near.QueryComponent<Rigidbody>()->SetDetectCollisions(false);
        EXPECT_TRUE(m_Manager->OverlapSphere(Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 0xFFFFFFFFu, kQueryTriggerUseGlobal).empty());
        RaycastHit hit{};
        EXPECT_TRUE(near.QueryComponent<BoxCollider>()->Raycast(Vector3f(0.0f, 0.0f, 0.0f), kRight, hit, kInfiniteDistance));
        EXPECT_NEAR(hit.distance, 0.9f, 1e-3f);
        // This ray passes at y = 5, above the box's top at 0.5, so the direct test still depends
        // on the geometry.
        EXPECT_FALSE(near.QueryComponent<BoxCollider>()->Raycast(Vector3f(0.0f, 5.0f, 0.0f), kRight, hit, kInfiniteDistance));
    }
}
