// The controller manager's life beside the main scene, the controller-pair filter and the hit
// report.
#include "Runtime/Physics/CharacterControllerCallbacks.h"

#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageIdentifier.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"

namespace
{
    // Null until CreateControllerManager finds a scene, and again after a release.
    PhysicsKit::ControllerManager* s_Manager = nullptr;
    ControllerFilterCallback s_Filter;
    ControllerHitReport s_HitReport;

    Component* OwnerOf(const PhysicsKit::Controller& controller)
    {
        // The cast is unchecked: the user data must be null or a pointer stored as a Component.
        return static_cast<Component*>(controller.getUserData());
    }

    // The simulation filter data of the first shape of a controller's actor.
    PhysicsKit::FilterData FirstShapeFilter(const PhysicsKit::Controller& controller)
    {
        // Asks for one shape from index 0. A controller without an actor or a shape yields default
        // filter data.
        PhysicsKit::Shape* shape = nullptr;
        if (controller.getActor() == nullptr || controller.getActor()->getShapes(&shape, 1, 0) != 1)
            return PhysicsKit::FilterData();
        return shape->getSimulationFilterData();
    }
}

void CreateControllerManager()
{
    PhysicsKit::Scene* scene = GetPhysicsScene();
    if (scene != nullptr)
        s_Manager = PhysicsKit::CreateControllerManager(*scene);
}

// The old manager is released before its successor is made. If there is no scene at that point the
// pointer stays null, and further calls here do nothing until CreateControllerManager succeeds.
void RecreateControllerManager()
{
    if (s_Manager == nullptr)
        return;
    s_Manager->release();
    s_Manager = nullptr;
    CreateControllerManager();
}

void ReleaseControllerManager()
{
    if (s_Manager != nullptr)
        s_Manager->release();
    s_Manager = nullptr;
}

PhysicsKit::ControllerManager* GetControllerManager()
{
    return s_Manager;
}

ControllerFilterCallback& GetControllerFilterCallback()
{
    return s_Filter;
}

ControllerHitReport& GetControllerHitReport()
{
    return s_HitReport;
}

// Returns false for a pair that should be ignored. A missing manager, owner or game object lets
// the pair through, as there are no layers to compare.
bool ControllerFilterCallback::filter(const PhysicsKit::Controller& a, const PhysicsKit::Controller& b)
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    Component* ownerA = OwnerOf(a);
    Component* ownerB = OwnerOf(b);
    if (manager == nullptr || ownerA == nullptr || ownerB == nullptr || ownerA->GetGameObjectPtr() == nullptr || ownerB->GetGameObjectPtr() == nullptr)
        return true;
    const uint32_t layerA = ownerA->GetGameObject().GetLayer(), layerB = ownerB->GetGameObject().GetLayer();
    const std::vector<uint32_t>& matrix = manager->GetLayerCollisionMatrix();
    // Each row is a bit mask of the layers that layer collides with. For layers 8 and 10, a clear
    // bit 0x400 in matrix[8] rejects the pair. The range checks protect the row index and keep the
    // shift below 32, beyond which it is undefined; out-of-range layers skip this test.
    if (layerA < matrix.size() && layerB < 32 && (matrix[layerA] & (1u << layerB)) == 0)
        return false;
    // The second test uses the shapes' own filter data, whose low byte of word0 is passed as the
    // layer. Either an ignored layer pair or an ignored collider pair rejects.
    const PhysicsKit::FilterData dataA = FirstShapeFilter(a), dataB = FirstShapeFilter(b);
    return !(manager->GetIgnoreLayerCollision(int32_t(dataA.word0 & 0xFFu), int32_t(dataB.word0 & 0xFFu)) || IsCollisionPairIgnored(dataA, dataB));
}

void ControllerHitReport::onShapeHit(const PhysicsKit::ControllerShapeHit& hit)
{
    // The untyped pointer is cast to Collider first and only then to Object, because a void
    // pointer must return to the type it was stored as before a base conversion.
    AddHit(hit, hit.shape != nullptr ? static_cast<Object*>(static_cast<Collider*>(hit.shape->userData)) : nullptr);
}

void ControllerHitReport::onControllerHit(const PhysicsKit::ControllersHit& hit)
{
    AddHit(hit, hit.other != nullptr ? static_cast<Object*>(static_cast<Component*>(hit.other->getUserData())) : nullptr);
}

void ControllerHitReport::onObstacleHit(const PhysicsKit::ControllerObstacleHit&)
{
}

// Hits are dropped before any storage grows when the controller has no owner, the owner has no
// game object, or that object does not handle the message. Kept hits are appended in order of
// arrival; from an empty array, reserve asks for 1, 2, 4, then 8 records.
void ControllerHitReport::AddHit(const PhysicsKit::ControllerHit& hit, Object* other)
{
    Component* owner = hit.controller != nullptr ? OwnerOf(*hit.controller) : nullptr;
    GameObject* gameObject = owner != nullptr ? owner->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr || !gameObject->WillHandleMessage(kControllerColliderHit))
        return;
    // The array doubles when full.
    if (m_Hits.size() == m_Hits.capacity())
        m_Hits.reserve(m_Hits.empty() ? 1 : m_Hits.size() * 2);
    ControllerHitRecord record;
    record.other = other;
    // The position is narrowed to float for the record, one component at a time.
    for (int i = 0; i < 3; ++i)
        record.point[i] = static_cast<float>(hit.worldPos[i]);
    record.normal[0] = hit.worldNormal.x;
    record.normal[1] = hit.worldNormal.y;
    record.normal[2] = hit.worldNormal.z;
    record.direction[0] = hit.dir.x;
    record.direction[1] = hit.dir.y;
    record.direction[2] = hit.dir.z;
    record.length = hit.length;
    m_Hits.push_back(record);
}
