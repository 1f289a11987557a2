// The 2D physics test environment and fixture.
#include "tests/Runtime/Physics/Physics2DTestSupport.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

// Builds a 2D physics world around each test and takes it down again. The suite registers the
// classes once; SetUp then produces the settings, installs the manager and clears the shared
// message log, and the helpers add objects, bodies and boxes to that world. TearDown undoes this
// in reverse, after the objects are gone, because components need the manager while they are
// destroyed.
void RegisterPhysics2DTestEnvironment()
{
    ClassRegistry& registry = ClassRegistry::Get();
    // Repeated calls are harmless: the 2D classes are registered only while the registry does not
    // know the settings class.
    if (registry.GetClassInfo(Physics2DSettings::kClassID) == nullptr)
        RegisterPhysics2DClasses(registry);
    registry.BuildClassTables();
    EnsureTestClassRegistered<Rigidbody2D>();
    EnsureTestClassRegistered<TestBoxCollider2D>();
}

void Physics2DWorldTest::SetUpTestSuite()
{
    EnsurePhysicsTestEnvironment();
}

void Physics2DWorldTest::SetUp()
{
    // The log and its callback are static, so entries of an earlier test would otherwise be
    // counted by Count.
    MessageRecorder::s_Log.clear();
    MessageRecorder::s_AfterEntry = nullptr;
    m_Settings = static_cast<Physics2DSettings*>(Object::Produce(Physics2DSettings::kClassID, 0, kMemPhysics, kCreateNormal));
    m_Settings->Reset();
    SetManagerInContext(kPhysics2DSettingsSlot, m_Settings);
    Physics2DSettings::InitializeClass();
    InstallPhysics2DManager();
    m_Manager = GetPhysics2DManager();
}

void Physics2DWorldTest::TearDown()
{
    // Destroys the newest root first. A test that destroys a root itself must also take it out of
    // m_Roots, or it is destroyed twice here.
    for (size_t i = m_Roots.size(); i-- > 0;)
        DestroyGameObjectForTests(m_Roots[i]);
    m_Roots.clear();
    // Every body and fixture went with its component: only the ground body is left.
    EXPECT_EQ(GetPhysics2DBodyCount(), 1);
    RemovePhysics2DManager();
    Physics2DSettings::CleanupClass();
    SetManagerInContext(kPhysics2DSettingsSlot, nullptr);
    DestroySingleObject(m_Settings);
    m_Settings = nullptr;
}

GameObject& Physics2DWorldTest::Make(const char* name, const Vector3f& position, GameObject* parent)
{
    GameObject& gameObject = MakeGameObject(name, parent);
    // Only objects without a parent are listed, so a child relies on its parent's destruction.
    if (parent == nullptr)
        m_Roots.push_back(&gameObject);
    TransformOf(gameObject).SetPosition(position);
    return gameObject;
}

Rigidbody2D& Physics2DWorldTest::AddBody(GameObject& gameObject, Rigidbody2DBodyType type)
{
    Component* component = AddComponent(gameObject, Rigidbody2D::kClassID, nullptr, nullptr);
    EXPECT_NE(component, nullptr);
    Rigidbody2D& body = *static_cast<Rigidbody2D*>(component);
    body.CreateBody(type);
    return body;
}

TestBoxCollider2D& Physics2DWorldTest::AddBox(GameObject& gameObject, const std::vector<TestBoxCollider2D::Box>& boxes, float density)
{
    Component* component = AddComponent(gameObject, TestBoxCollider2D::kClassID, nullptr, nullptr);
    EXPECT_NE(component, nullptr);
    TestBoxCollider2D& box = *static_cast<TestBoxCollider2D*>(component);
    // The collider is recreated only when it differs from its defaults. With no boxes and density
    // 2 the unit box stays and only its density changes.
    if (!boxes.empty() || density != 1.0f)
    {
        if (!boxes.empty())
            box.m_Boxes = boxes;
        box.m_Density = density;
        box.Recreate(false, 0);
    }
    return box;
}

void Physics2DWorldTest::AddRecorder(GameObject& gameObject)
{
    MessageRecorder::s_NextMask = 0;
    EXPECT_NE(AddComponentUnchecked(gameObject, MessageRecorder::kClassID, nullptr, nullptr, nullptr), nullptr);
}

void Physics2DWorldTest::Step(int count)
{
    // Steps the manager directly, so the number of steps does not depend on a clock.
    for (int i = 0; i < count; ++i)
        m_Manager->FixedUpdate();
}

int Physics2DWorldTest::Count(const char* receiver, const char* message)
{
    int count = 0;
    for (const MessageRecorder::Entry& entry : MessageRecorder::s_Log)
        count += entry.receiver == receiver && entry.message == message ? 1 : 0;
    return count;
}
