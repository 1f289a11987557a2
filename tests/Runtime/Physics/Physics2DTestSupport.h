// A 2D world with its settings in slot 16 and the module in its slot, the test-only rigid body
// registration (class 50) and a box collider under the collider base, torn down with every body.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

// Boxes in the collider's frame, one fixture each.
class TestBoxCollider2D : public Collider2D
{
public:
    typedef Collider2D Super;
    static constexpr int32_t kClassID = 316;
    static constexpr const char* kClassName = "TestBoxCollider2D";
    static constexpr bool kIsAbstract = false;
    explicit TestBoxCollider2D(MemLabelId label) : Collider2D(label) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }
    void CreateFixtures(int32_t) override
    {
        for (const Box& box : m_Boxes)
            AddBoxFixture(box.size, box.offset, m_Density, m_IsTrigger);
    }

    struct Box
    {
        Vector2f size;
        Vector2f offset;
    };
    std::vector<Box> m_Boxes{ Box{ Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f) } };
    float m_Density = 1.0f;
    bool m_IsTrigger = false;
};

// The 2D classes and the test classes; part of the physics test environment, which also
// registers the collider base's message handlers.
void RegisterPhysics2DTestEnvironment();

class Physics2DWorldTest : public testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    GameObject& Make(const char* name, const Vector3f& position, GameObject* parent = nullptr);
    Rigidbody2D& AddBody(GameObject& gameObject, Rigidbody2DBodyType type = kBody2DDynamic);
    // A box collider; when boxes are given they replace the unit box before the fixtures are made.
    TestBoxCollider2D& AddBox(GameObject& gameObject, const std::vector<TestBoxCollider2D::Box>& boxes = {}, float density = 1.0f);
    // A component that logs the 2D messages its object receives.
    void AddRecorder(GameObject& gameObject);
    void Step(int count);
    static Transform& TransformOf(GameObject& gameObject) { return *static_cast<Transform*>(gameObject.GetTransformPtr()); }
    static int Count(const char* receiver, const char* message);

    Physics2DSettings* m_Settings = nullptr;
    Physics2DManager* m_Manager = nullptr;
    std::vector<GameObject*> m_Roots;
};
