// A running kit with a physics manager in its slot and game objects whose colliders and
// rigidbodies take part, torn down with every kit block given back.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

// A component that says which collision messages its object handles.
class CollisionListener : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 317;
    static constexpr const char* kClassName = "CollisionListener";
    static constexpr bool kIsAbstract = false;
    explicit CollisionListener(MemLabelId label) : Component(label) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }
    uint32_t GetSupportedMessages() override { return s_Mask; }
    static uint32_t s_Mask;
};

// The physics classes, their message handlers and the game-object stand-ins; once per process.
void EnsurePhysicsTestEnvironment();

class PhysicsWorldTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsurePhysicsTestEnvironment(); }
    void SetUp() override;
    void TearDown() override;

    // A game object with a transform, destroyed at teardown.
    GameObject& Make(const char* name, GameObject* parent = nullptr, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& AddBox(GameObject& gameObject);
    Rigidbody& AddBody(GameObject& gameObject);
    static Transform& TransformOfObject(GameObject& gameObject) { return *static_cast<Transform*>(gameObject.GetTransformPtr()); }

    PhysicsManager* m_Manager = nullptr;
    std::vector<GameObject*> m_Roots;
};
