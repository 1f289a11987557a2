// The physics test environment and fixture.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Physics/PhysicsKitAdapters.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

uint32_t CollisionListener::s_Mask = 0;

void EnsurePhysicsTestEnvironment()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    EnsureEngineClassesRegistered();
    ClassRegistry& registry = ClassRegistry::Get();
    if (registry.GetClassInfo(PhysicsManager::kClassID) == nullptr)
    {
        RegisterPhysicsClasses(registry);
        registry.BuildClassTables();
        GetManagerContext().Initialize();
    }
    EnsureTestClassRegistered<CollisionListener>();
    EnsureGameObjectTestEnvironment();
    Rigidbody::InitializeClass();
    Collider::InitializeClass();
    SetupMessageHandlerTables();
}

void PhysicsWorldTest::SetUp()
{
    InitializePhysics();
    ASSERT_TRUE(IsPhysicsKitUp());
    m_Manager = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::kClassID, 0, kMemPhysics, kCreateNormal));
    SetManagerInContext(kPhysicsManagerSlot, m_Manager);
}

void PhysicsWorldTest::TearDown()
{
    for (size_t i = m_Roots.size(); i-- > 0;)
        DestroyGameObjectForTests(m_Roots[i]);
    m_Roots.clear();
    SetManagerInContext(kPhysicsManagerSlot, nullptr);
    DestroySingleObject(m_Manager);
    m_Manager = nullptr;
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
    {
        EXPECT_EQ(scene->getNbActors(PhysicsKit::eACTOR_RIGID_STATIC | PhysicsKit::eACTOR_RIGID_DYNAMIC), 0u);
    }
    CleanupPhysics();
    EXPECT_EQ(GetPhysicsKitAllocator().GetLiveAllocationCount(), 0);
}

GameObject& PhysicsWorldTest::Make(const char* name, GameObject* parent, const Vector3f& position)
{
    GameObject& gameObject = MakeGameObject(name, parent);
    if (parent == nullptr)
        m_Roots.push_back(&gameObject);
    TransformOfObject(gameObject).SetPosition(position);
    return gameObject;
}

BoxCollider& PhysicsWorldTest::AddBox(GameObject& gameObject)
{
    Component* component = AddComponent(gameObject, BoxCollider::kClassID, nullptr, nullptr);
    EXPECT_NE(component, nullptr);
    return *static_cast<BoxCollider*>(component);
}

Rigidbody& PhysicsWorldTest::AddBody(GameObject& gameObject)
{
    Component* component = AddComponent(gameObject, Rigidbody::kClassID, nullptr, nullptr);
    EXPECT_NE(component, nullptr);
    return *static_cast<Rigidbody*>(component);
}
