// The physics test environment and fixture.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/MessageData.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Physics/PhysicsKitAdapters.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Physics/Physics2DTestSupport.h"
#include "Runtime/Physics2D/ContactListener2D.h"

// Builds the physics world that tests run in and turns its messages into a readable log.
// EnsurePhysicsTestEnvironment registers classes and handlers once per process and then builds the
// handler tables, while SetUp and TearDown start and stop the kit and its manager around each
// test. Messages reach RecordPhysicsMessage, which copies each one into an entry of the static log
// that Count searches. The log and the hooks are static and outlive a test: SetUp clears the log
// and s_DestroyOnCollisionEnter, and a test that sets another hook clears it again.
void (*g_ExtraPhysicsTestClasses)() = nullptr;
void (*g_ExtraPhysicsTestHandlers)() = nullptr;
// Read on each GetSupportedMessages call, so a change reaches listeners that already exist.
// MessageRecorder differs: it copies s_NextMask when it is constructed.
uint32_t CollisionListener::s_Mask = 0;
std::vector<MessageRecorder::Entry> MessageRecorder::s_Log;
uint32_t MessageRecorder::s_NextMask = 0;
bool MessageRecorder::s_DestroyOnCollisionEnter = false;
void (*MessageRecorder::s_AfterEntry)(const MessageRecorder::Entry&) = nullptr;
void (*MessageRecorder::s_OnCollisionRecord)(Component&, const CollisionRecord&) = nullptr;

namespace
{
    // Picks the payload's form by data.type. Names are copied into strings, so an entry stays
    // readable after its objects are destroyed.
    void RecordPhysicsMessage(Component* receiver, int32_t messageID, MessageData& data)
    {
        MessageRecorder::Entry entry;
        entry.receiver = receiver->GetGameObject().GetName();
        entry.message = GetMessageHandler().MessageIDToName(messageID);
        entry.value = Vector3f(0.0f, 0.0f, 0.0f);
        // Captured while the message is being delivered, so a test can check afterwards whether
        // immediate destruction was disabled at that moment.
        entry.destructionRefused = GetDisableImmediateDestruction();
        if (data.type == Collider::kClassID)
        {
            Object* other = data.GetData<Object*>();
            entry.other = static_cast<Component*>(other)->GetGameObject().GetName();
        }
        else if (data.type == kMessageParameterCollision)
        {
            const CollisionRecord& record = *data.GetData<const CollisionRecord*>();
            // The record holds one normal for both sides. Side 0 takes it as it is and the other
            // side takes it negated: (0, 1, 0) is logged as (0, -1, 0). Without contacts the value
            // stays zero.
            if (!record.contacts.empty())
                entry.value = record.receiverSide == 0 ? record.contacts[0].normal : -record.contacts[0].normal;
            const Object* other = record.receiverSide == 0 ? record.collider1 : record.collider0;
            entry.other = static_cast<const Component*>(other)->GetGameObject().GetName();
            // Runs before the entry is pushed, so the log does not yet hold this message when the
            // hook looks at it.
            if (MessageRecorder::s_OnCollisionRecord != nullptr)
                MessageRecorder::s_OnCollisionRecord(*receiver, record);
        }
        else if (data.type == Collider2D::kClassID)
        {
            entry.other = static_cast<Component*>(data.GetData<Object*>())->GetGameObject().GetName();
        }
        else if (data.type == kMessageParameterCollision2D)
        {
            // As the script object describes it: the other side, and the normal towards the receiver.
            const ContactRecord2D& record = *data.GetData<const ContactRecord2D*>();
            const Collider2D* other = record.swapped ? record.colliderB : record.colliderA;
            entry.other = other->GetGameObject().GetName();
            const float sign = record.swapped ? -1.0f : 1.0f;
            // The 2D normal needs only x and y, so z carries the number of contact points.
            entry.value = Vector3f(record.normal.x * sign, record.normal.y * sign, static_cast<float>(record.pointCount));
        }
        else if (data.type == kMessageParameterFloat)
        {
            entry.value.x = data.GetData<float>();
        }
        MessageRecorder::s_Log.push_back(entry);
        // The hook gets the local entry, not the one in the vector, so it may clear or grow the
        // log without losing its argument.
        if (MessageRecorder::s_AfterEntry != nullptr)
            MessageRecorder::s_AfterEntry(entry);
        // Comes last because the receiver belongs to the object being destroyed and is not used
        // after this.
        if (data.type == kMessageParameterCollision && MessageRecorder::s_DestroyOnCollisionEnter && entry.message == "OnCollisionEnter")
            DestroyObjectImmediately(&receiver->GetGameObject());
    }
}

void EnsurePhysicsTestEnvironment()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    // Set before the work starts, so a nested call returns at once instead of registering
    // everything again.
    s_Done = true;
    EnsureEngineClassesRegistered();
    ClassRegistry& registry = ClassRegistry::Get();
    // A registered PhysicsManager means the physics classes are already in, and a second
    // registration is skipped. The class tables are built only after both the 3D and the 2D
    // classes are there.
    if (registry.GetClassInfo(PhysicsManager::kClassID) == nullptr)
    {
        RegisterPhysicsClasses(registry);
        RegisterPhysics2DClasses(registry);
        registry.BuildClassTables();
        GetManagerContext().Initialize();
    }
    RegisterPhysics2DTestEnvironment();
    EnsureTestClassRegistered<CollisionListener>();
    EnsureTestClassRegistered<MessageRecorder>();
    EnsureTestClassRegistered<TestJoint>();
    if (g_ExtraPhysicsTestClasses != nullptr)
        g_ExtraPhysicsTestClasses();
    EnsureGameObjectTestEnvironment();
    Rigidbody::InitializeClass();
    Collider::InitializeClass();
    Collider2D::InitializeClass();
    // One handler serves all of these messages and tells them apart by messageID and data.type.
    for (const MessageIdentifier* message : { &kTriggerEnter, &kTriggerExit, &kTriggerStay, &kCollisionEnter, &kCollisionExit, &kCollisionStay, &kJointBreak,
             &kCollisionEnter2D, &kCollisionExit2D, &kCollisionStay2D, &kTriggerEnter2D, &kTriggerExit2D, &kTriggerStay2D })
        GameObject::RegisterMessageHandler(MessageRecorder::kClassID, *message, RecordPhysicsMessage, message->parameterClassID);
    if (g_ExtraPhysicsTestHandlers != nullptr)
        g_ExtraPhysicsTestHandlers();
    SetupMessageHandlerTables();
}

TestJoint::~TestJoint() = default;

void TestJoint::Connect(Rigidbody& body, float breakForce)
{
    // Held at its current place by the world.
    const PhysicsKit::Transform pose = body.GetActor()->getGlobalPose();
    // The null actor is the world. Its frame is the body's current pose and the body's own frame
    // is the identity, so for a body at (0, 5, 0) both frames meet there and the joint starts
    // without a pull. The body must already have an actor.
    m_Joint = GetPhysicsKit()->createFixedJoint(nullptr, pose, body.GetActor(), PhysicsKit::Transform());
    // A failure returns from Connect only, not from the calling test. m_Joint is then null and
    // CleanupBeforeDestroy has nothing to release.
    ASSERT_NE(m_Joint, nullptr);
    // Stored as an Object pointer, so whoever reads userData must cast it back to Object* and not
    // to TestJoint*.
    m_Joint->userData = static_cast<Object*>(this);
    m_Joint->setBreakForce(breakForce, breakForce);
    GetPhysicsScene()->addJoint(*m_Joint);
}

void TestJoint::CleanupBeforeDestroy()
{
    if (m_Joint != nullptr)
        m_Joint->release();
    m_Joint = nullptr;
    Super::CleanupBeforeDestroy();
}

GameObject& PhysicsWorldTest::MakeBox(const char* name, const Vector3f& position, const Vector3f& size, bool dynamic)
{
    GameObject& gameObject = Make(name, nullptr, position);
    // The body goes on first, so the object already has it when the collider is added.
    if (dynamic)
        AddBody(gameObject);
    AddBox(gameObject).SetSize(size);
    return gameObject;
}

MessageRecorder& PhysicsWorldTest::AddRecorder(GameObject& gameObject, uint32_t mask)
{
    // Must precede the creation, since the recorder's constructor copies this value into m_Mask.
    MessageRecorder::s_NextMask = mask;
    Component* component = AddComponentUnchecked(gameObject, MessageRecorder::kClassID, nullptr, nullptr, nullptr);
    // EXPECT and not ASSERT, because gtest's fatal asserts only work in functions that return
    // void.
    EXPECT_NE(component, nullptr);
    return *static_cast<MessageRecorder*>(component);
}

void PhysicsWorldTest::Step(int count)
{
    for (int i = 0; i < count; ++i)
        m_Manager->FixedUpdate();
}

int PhysicsWorldTest::Count(const char* receiver, const char* message)
{
    int count = 0;
    // Matches by name, so objects that share a name are counted together.
    for (const MessageRecorder::Entry& entry : MessageRecorder::s_Log)
        count += entry.receiver == receiver && entry.message == message ? 1 : 0;
    return count;
}

void PhysicsWorldTest::SetUp()
{
    MessageRecorder::s_Log.clear();
    MessageRecorder::s_DestroyOnCollisionEnter = false;
    if (m_Allocator != nullptr)
        InitializePhysicsWithAllocator(*m_Allocator);
    else
        InitializePhysics();
    ASSERT_TRUE(IsPhysicsKitUp());
    m_Manager = static_cast<PhysicsManager*>(Object::Produce(PhysicsManager::kClassID, 0, kMemPhysics, kCreateNormal));
    SetManagerInContext(kPhysicsManagerSlot, m_Manager);
}

void PhysicsWorldTest::TearDown()
{
    // Destroys the newest root first. The index is tested before it is decremented, so three roots
    // run 2, 1, 0 and an empty list never enters the loop.
    for (size_t i = m_Roots.size(); i-- > 0;)
        DestroyGameObjectForTests(m_Roots[i]);
    m_Roots.clear();
    // The slot is emptied before the manager is destroyed, so the context never points at a dead
    // manager.
    SetManagerInContext(kPhysicsManagerSlot, nullptr);
    DestroySingleObject(m_Manager);
    m_Manager = nullptr;
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
    {
        // With all the test's objects gone, an actor still in the scene was leaked by a component.
        // This has to be read before CleanupPhysics.
        EXPECT_EQ(scene->getNbActors(PhysicsKit::eACTOR_RIGID_STATIC | PhysicsKit::eACTOR_RIGID_DYNAMIC), 0u);
    }
    CleanupPhysics();
    EXPECT_EQ(GetPhysicsKitAllocator().GetLiveAllocationCount(), 0);
}

GameObject& PhysicsWorldTest::Make(const char* name, GameObject* parent, const Vector3f& position)
{
    GameObject& gameObject = MakeGameObject(name, parent);
    // Only roots are recorded; a child is left to its parent's destruction.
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
