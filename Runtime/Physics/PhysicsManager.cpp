// The physics manager: defaults, the layer matrix, the depth lists, the default material, the
// scene's filter shader and the registration of the physics classes.
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManagerTransfer.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
    constexpr int32_t kColliderClassID = 56;
    constexpr int32_t kRigidbodyClassID = 54;

}

ORVIX_IMPLEMENT_OBJECT_TRANSFERS(PhysicsManager)

PhysicsManager::PhysicsManager(MemLabelId label)
    : GlobalGameManager(label)
    , m_Gravity(0.0f, -9.81f, 0.0f)
    , m_SleepThreshold(0.005f)
    , m_DefaultContactOffset(0.01f)
    , m_BounceThreshold(2.0f)
    , m_QueriesHitTriggers(true)
    , m_EnableAdaptiveForce(false)
    , m_ColliderNotifications(true)
    , m_DefaultMaterialObject(nullptr)
    , m_SolverIterationCount(6)
    , m_RigidbodyClassPresent(false)
    , m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu)
    , m_RigidbodyNotifications(true)
    , m_SimulatedTime(0.0)
{
    m_RaycastTouches.resize(128);
    m_OverlapTouches.resize(128);
    m_RaycastHits.reserve(128);
    m_OverlapColliders.reserve(128);
    // With the kit down the manager keeps its plain settings but gets no material, no scene
    // reports and no collider class list.
    if (!IsPhysicsKitUp())
        return;
    ApplyDefaultMaterial();
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
    {
        scene->setSimulationEventCallback(nullptr);
        scene->setSimulationEventCallback(this);
    }
    const ClassRegistry& registry = ClassRegistry::Get();
    registry.FindAllDerivedClasses(kColliderClassID, m_ColliderClasses, false);
    m_RigidbodyClassPresent = registry.GetClassInfo(kRigidbodyClassID) != nullptr;
}

PhysicsManager::~PhysicsManager() = default;

int32_t PhysicsManager::GetClassIDVirtual() const
{
    return kClassID;
}

void PhysicsManager::CleanupBeforeDestroy()
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    // Another manager built later may have registered itself in its constructor; clearing without
    // this test would cut off its reports.
    if (scene != nullptr && scene->getSimulationEventCallback() == this)
        scene->setSimulationEventCallback(nullptr);
    Super::CleanupBeforeDestroy();
}

void PhysicsManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (!IsPhysicsKitUp() || scene == nullptr)
        return;
    scene->setGravity(PhysicsKit::Vec3{ m_Gravity.x, m_Gravity.y, m_Gravity.z });
    scene->setBounceThresholdVelocity(m_BounceThreshold);
    // Kit material 0 is shared, so on load only the manager in the context slot rewrites it.
    if (GetManagerFromContext(kPhysicsManagerSlot) == this)
        ApplyDefaultMaterial();
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (!IsPhysicsKitUp())
        return;
    m_BounceThreshold = 2.0f;
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = 6;
}

void PhysicsManager::SetDefaultContactOffset(float offset)
{
    if (!IsPhysicsKitUp())
        return;
    // NaN fails the comparison too.
    if (!(offset > 0.0f))
    {
        ErrorString("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::ApplyKitMaterialValues(float dynamicFriction, float staticFriction, float restitution)
{
    PhysicsKit::Material* material = GetKitMaterial(0);
    if (material == nullptr)
        return;
    material->setDynamicFriction(dynamicFriction);
    material->setStaticFriction(staticFriction);
    material->setRestitution(restitution);
}

void PhysicsManager::ApplyDefaultMaterial()
{
    // No physics material class is registered in this build, so no reference can resolve to
    // one: kit material 0 takes the built-in values.
    m_DefaultMaterialObject = nullptr;
    ApplyKitMaterialValues(0.6f, 0.6f, 0.0f);
}

bool PhysicsManager::GetIgnoreLayerCollision(int32_t a, int32_t b) const
{
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
    {
        ErrorString(Format("layer numbers must be between 0 and %d", kLayerCount - 1));
        return false;
    }
    // A set bit means the layers collide, so the test is inverted: word 3 with bit 5 cleared,
    // 0xFFFFFFDF, makes layers 3 and 5 ignore each other. The range check above keeps both the
    // index and the shift below 32.
    return (m_LayerCollisionMatrix[static_cast<size_t>(a)] & (1u << b)) == 0;
}

void PhysicsManager::SetIgnoreLayerCollision(int32_t a, int32_t b, bool ignore)
{
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
    {
        ErrorString(Format("layer numbers must be between 0 and %d", kLayerCount - 1));
        return;
    }
    // Symmetric: the shader asks with either layer first.
    bool changed = false;
    for (int pass = 0; pass < 2; ++pass)
    {
        // Ignoring layers 3 and 5 clears bit 5 of word 3 in the first pass and bit 3 of word 5 in
        // the second. With a equal to b both passes touch the same bit and the second changes
        // nothing.
        uint32_t& word = m_LayerCollisionMatrix[static_cast<size_t>(pass == 0 ? a : b)];
        const uint32_t bit = 1u << (pass == 0 ? b : a);
        const uint32_t before = word;
        word = ignore ? (word & ~bit) : (word | bit);
        changed = changed || word != before;
    }
    // The filter shader reads only the matrix of the manager in the slot, so a change to another
    // manager's needs no refiltering, nor does a call that leaves both words as they were.
    if (changed && GetPhysicsManagerPtr() == this)
        FilterSettingsChanged();
}

void PhysicsManager::AddRigidbodyToDepthList(int32_t depth, ListNode<Rigidbody>& node)
{
    // A node sits in one list at a time, so a body whose depth changed has to leave its old list
    // first.
    node.RemoveFromList();
    if (depth > 62)
        ErrorString("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
    // Depth 70 lands in list 63 and depth -1 in list 0.
    m_DepthLists[std::clamp(depth, 0, kDepthListCount - 1)].PushBack(node);
}

PhysicsManager* GetPhysicsManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(kPhysicsManagerSlot);
    // The exact class ID is checked before the cast, so a slot holding an object of another class
    // counts as empty.
    return manager != nullptr && manager->GetClassIDVirtual() == PhysicsManager::kClassID ? static_cast<PhysicsManager*>(manager) : nullptr;
}

bool IsCollisionPairIgnored(const PhysicsKit::FilterData& a, const PhysicsKit::FilterData& b)
{
    const Collider* first = Collider::FromFilterHandle(a.word1);
    const Collider* second = Collider::FromFilterHandle(b.word1);
    return first != nullptr && second != nullptr && first->IsIgnoring(*second);
}

void FilterSettingsChanged()
{
    if (!IsPhysicsKitUp())
        return;
    if (PhysicsKit::Scene* scene = GetPhysicsScene())
        scene->resetFiltering();
}

// Word 0 holds the layer in its low 8 bits and the report flags above them, word 1 names the
// collider, and word 2 carries the disabled bit 0x10 and the bits for continuous detection. A
// suppressed pair leaves pairFlags untouched, and without a manager no layer is ignored.
uint16_t SimulationFilterShader(uint32_t attributes0, PhysicsKit::FilterData data0, uint32_t attributes1, PhysicsKit::FilterData data1, uint16_t& pairFlags)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const bool disabled = ((data0.word2 | data1.word2) & 0x10u) != 0;
    const bool layerIgnored = manager != nullptr && manager->GetIgnoreLayerCollision(static_cast<int32_t>(data0.word0 & 0xFF), static_cast<int32_t>(data1.word0 & 0xFF));
    if (disabled || layerIgnored || IsCollisionPairIgnored(data0, data1))
        return PhysicsKit::eFILTER_SUPPRESS;
    // The flags of both shapes are merged: words 0x0403 and 0x0105 are layers 3 and 5 with flags
    // 0x04 and 0x01, giving 0x05. The assignment has to come before the lines below, which add to
    // it.
    pairFlags = static_cast<uint16_t>((data0.word0 | data1.word0) >> 8);
    if (((attributes0 | attributes1) & PhysicsKit::eFILTER_OBJECT_TRIGGER) != 0)
        pairFlags |= PhysicsKit::eNOTIFY_TOUCH_FOUND | PhysicsKit::eNOTIFY_TOUCH_LOST;
    else
        pairFlags |= PhysicsKit::eSOLVE_CONTACT | PhysicsKit::eDETECT_DISCRETE_CONTACT;
    // Each bit of one shape's word 2 is matched with the bit two places lower in the other's, both
    // ways round: 0x4 against 0x1 gives 0x1 and turns continuous detection on, while 0x4 against
    // 0x4 gives 0 and does not. The mask drops bits 2 and 3 of the result, so the disabled bit
    // 0x10, shifted down to 0x4, makes no match there.
    if ((((data0.word2 >> 2) & data1.word2) | ((data1.word2 >> 2) & data0.word2)) & 0x3FF3u)
        pairFlags |= PhysicsKit::eSOLVE_CONTACT | PhysicsKit::eDETECT_CCD_CONTACT;
    return PhysicsKit::eFILTER_DEFAULT;
}

namespace
{
    template<class T>
    void RegisterClassOf(ClassRegistry& registry)
    {
        RegisterObjectClass<T>(registry);
    }
}

void RegisterPhysicsClasses(ClassRegistry& registry)
{
    registry.RegisterClassCallback(Rigidbody::kClassID, &RegisterClassOf<Rigidbody>, &Rigidbody::InitializeClass, nullptr, nullptr);
    // Starting and stopping the physics kit hang on this one class: its entry carries
    // InitializePhysics and CleanupPhysics, where the others carry their own InitializeClass or
    // nothing.
    registry.RegisterClassCallback(PhysicsManager::kClassID, &RegisterClassOf<PhysicsManager>, &InitializePhysics, nullptr, &CleanupPhysics);
    registry.RegisterClassCallback(Collider::kClassID, &RegisterClassOf<Collider>, &Collider::InitializeClass, nullptr, nullptr);
    registry.RegisterClassCallback(BoxCollider::kClassID, &RegisterClassOf<BoxCollider>, nullptr, nullptr, nullptr);
}
