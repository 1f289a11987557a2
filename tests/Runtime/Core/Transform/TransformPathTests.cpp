// Finding transforms by name path, with paths treated as untrusted data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    class TransformPathTests : public testing::Test
    {
    protected:
        // world -> (arm -> hand, arm -> finger), and a second root named "arm".
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            m_World = &Root("world");
            m_InactiveArm = &MakeGameObject("arm", m_World);
            m_Hand = &MakeGameObject("hand", m_InactiveArm);
            m_Arm = &MakeGameObject("arm", m_World);
            m_Finger = &MakeGameObject("finger", m_Arm);
            m_RootArm = &Root("arm");
            m_Longer = &Root("worldwide");
        }
        void TearDown() override
        {
            for (GameObject* root : m_Roots)
                DestroyGameObjectForTests(root);
        }
        GameObject& Root(const char* name)
        {
            m_Roots.push_back(&MakeGameObject(name));
            return *m_Roots.back();
        }
        Transform* T(GameObject* gameObject) { return &TransformOf(*gameObject); }

        std::vector<GameObject*> m_Roots;
        GameObject* m_World = nullptr;
        GameObject* m_InactiveArm = nullptr;
        GameObject* m_Hand = nullptr;
        GameObject* m_Arm = nullptr;
        GameObject* m_Finger = nullptr;
        GameObject* m_RootArm = nullptr;
        GameObject* m_Longer = nullptr;
    };

    TEST_F(TransformPathTests, FindByPathMatchesWholeNamesAndHonoursTheRootSlash)
    {
        m_InactiveArm->SetActive(false);
        struct Case
        {
            const char* path;
            GameObject* expected;
        };
        const Case cases[] = {
            { "world", m_World },
            { "/world", m_World },
            { "worl", nullptr },
            { "worldw", nullptr },
            { "worldwide", m_Longer },
            { "/arm", m_RootArm },
            { "world/arm/finger", m_Finger },
            { "/world/arm", m_Arm },
            { "", nullptr },
            { "/", nullptr },
            { "world/", m_World },
            { "world/nothing", nullptr },
        };
        for (const Case& c : cases)
            EXPECT_EQ(Transform::FindByPath(c.path), c.expected != nullptr ? T(c.expected) : nullptr) << c.path;
        EXPECT_EQ(Transform::FindByPath(nullptr), nullptr);
        // "hand" is a child, so only the search without the slash may find it... but its parent is
        // inactive, so the active lists never hold it.
        EXPECT_EQ(Transform::FindByPath("hand"), nullptr);
        EXPECT_EQ(Transform::FindByPath("finger"), T(m_Finger));
        EXPECT_EQ(Transform::FindByPath("/finger"), nullptr);
    }

    TEST_F(TransformPathTests, RelativeLookupRules)
    {
        Transform& world = *T(m_World);
        EXPECT_EQ(Transform::FindRelativeTransformWithPath(world, "", true), &world);
        EXPECT_EQ(Transform::FindRelativeTransformWithPath(world, "..", true), nullptr);
        EXPECT_EQ(Transform::FindRelativeTransformWithPath(*T(m_Finger), "..", true), T(m_Arm));
        EXPECT_EQ(Transform::FindRelativeTransformWithPath(*T(m_Finger), "../../arm/hand", true), T(m_Hand));
        EXPECT_EQ(Transform::FindRelativeTransformWithPath(*T(m_Finger), "../../arm/finger", true), T(m_Finger));

        // With activeOnly the inactive first "arm" is passed over; deeper levels are not checked.
        m_InactiveArm->SetActive(false);
        EXPECT_EQ(Transform::FindRelativeTransformWithPath(world, "arm", true), T(m_Arm));
        EXPECT_EQ(Transform::FindRelativeTransformWithPath(world, "arm", false), T(m_InactiveArm));
        EXPECT_EQ(Transform::FindRelativeTransformWithPath(world, "arm/hand", true), nullptr);
        EXPECT_EQ(Transform::FindRelativeTransformWithPath(world, "arm/hand", false), T(m_Hand));
        // "..." is an ordinary name; a leading slash searches from the roots.
        EXPECT_EQ(Transform::FindRelativeTransformWithPath(world, "...", false), nullptr);
        EXPECT_EQ(Transform::FindRelativeTransformWithPath(*T(m_Hand), "/arm", false), T(m_RootArm));
    }

    TEST_F(TransformPathTests, HostilePathsEndWithoutDeepRecursion)
    {
        // A chain deep enough that "../" walks stay below the nesting limit at first.
        std::string up;
        for (int i = 0; i < 2100; ++i)
            up += "../";
        EXPECT_EQ(Transform::FindRelativeTransformWithPath(*T(m_Finger), up.c_str(), false), nullptr);
        // Each "world//" segment re-enters the root search; the limit stops the nesting.
        std::string loop;
        for (int i = 0; i < 2100; ++i)
            loop += "world//";
        loop += "world";
        EXPECT_EQ(Transform::FindByPath(loop.c_str()), nullptr);
        // Below the limit the same pattern still resolves.
        EXPECT_EQ(Transform::FindByPath("world//world/arm/finger"), T(m_Finger));
        EXPECT_EQ(Transform::FindByPath("world//arm"), T(m_RootArm));
    }

    TEST_F(TransformPathTests, TransformPathBelowAnAncestor)
    {
        EXPECT_EQ(Transform::CalculateTransformPath(*T(m_Finger), T(m_World)), "arm/finger");
        EXPECT_EQ(Transform::CalculateTransformPath(*T(m_Finger), nullptr), "world/arm/finger");
        EXPECT_EQ(Transform::CalculateTransformPath(*T(m_World), T(m_World)), "");
    }
}
