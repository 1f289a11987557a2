// A running kit with a physics manager in its slot and game objects whose colliders and
// rigidbodies take part, torn down with every kit block given back.
#pragma once

#include <gtest/gtest.h>

#include <string>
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

// A component that logs the physics messages its object receives. Its message interest is the
// value of s_NextMask when it is made.
class MessageRecorder : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 318;
    static constexpr const char* kClassName = "MessageRecorder";
    static constexpr bool kIsAbstract = false;
    explicit MessageRecorder(MemLabelId label) : Component(label), m_Mask(s_NextMask) {}
    int32_t GetClassIDVirtual() const override { return kClassID; }
    uint32_t GetSupportedMessages() override { return m_Mask; }

    struct Entry
    {
        std::string receiver;
        std::string message;
        // The other collider's object name for trigger messages.
        std::string other;
        // Contact normal as the receiver sees it (first point), or the joint-break force in x.
        Vector3f value;
        bool destructionRefused;
    };
    static std::vector<Entry> s_Log;
    static uint32_t s_NextMask;
    // When set, a receiver of "OnCollisionEnter" tries to destroy its game object at once.
    static bool s_DestroyOnCollisionEnter;
    // Called after each entry is logged, when set.
    static void (*s_AfterEntry)(const Entry& entry);
    // Called with the whole record of each collision message, when set.
    static void (*s_OnCollisionRecord)(Component& receiver, const CollisionRecord& record);
    uint32_t m_Mask;
};

// A joint of the tests: holds its object's body to the world until the break force is exceeded.
class TestJoint : public Component
{
public:
    typedef Component Super;
    static constexpr int32_t kClassID = 319;
    static constexpr const char* kClassName = "TestJoint";
    static constexpr bool kIsAbstract = false;
    explicit TestJoint(MemLabelId label) : Component(label) {}
    ~TestJoint() override;
    int32_t GetClassIDVirtual() const override { return kClassID; }
    void CleanupBeforeDestroy() override;
    void Connect(Rigidbody& body, float breakForce);

    PhysicsKit::Joint* m_Joint = nullptr;
};

// The physics classes, their message handlers and the game-object stand-ins; once per process.
void EnsurePhysicsTestEnvironment();
// Binaries with more test classes set these before the environment is made: their classes and
// handlers then register with the others, before the message tables are built.
extern void (*g_ExtraPhysicsTestClasses)();
extern void (*g_ExtraPhysicsTestHandlers)();

class PhysicsWorldTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsurePhysicsTestEnvironment(); }
    void SetUp() override;
    void TearDown() override;

    // A game object with a transform, destroyed at teardown.
    GameObject& Make(const char* name, GameObject* parent = nullptr, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f));
    BoxCollider& AddBox(GameObject& gameObject);
    // A box collider of the size at the position, with a body when dynamic.
    GameObject& MakeBox(const char* name, const Vector3f& position, const Vector3f& size, bool dynamic);
    MessageRecorder& AddRecorder(GameObject& gameObject, uint32_t mask);
    // Runs fixed steps of 0.02 s.
    void Step(int count);
    // The log entries of one receiver and message.
    static int Count(const char* receiver, const char* message);
    Rigidbody& AddBody(GameObject& gameObject);
    static Transform& TransformOfObject(GameObject& gameObject) { return *static_cast<Transform*>(gameObject.GetTransformPtr()); }

    PhysicsManager* m_Manager = nullptr;
    std::vector<GameObject*> m_Roots;
    // When set before SetUp, the kit is started with it instead of the module's own allocator.
    PhysicsKit::AllocatorCallback* m_Allocator = nullptr;
};
