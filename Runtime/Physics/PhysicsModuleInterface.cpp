// The IPhysics table: each slot forwards to the rigidbody, the manager or the cooking code.
#include "Runtime/Physics/PhysicsModuleInterface.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothColliders.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Tarmic/ScriptCollision.h"

namespace
{
    // Compares the exact class ID, so the static cast is sound without a dynamic_cast. An object
    // with any other ID gives null, and the callers then do nothing or answer zero.
    Rigidbody* AsRigidbody(Object& object)
    {
        return object.GetClassIDVirtual() == Rigidbody::kClassID ? static_cast<Rigidbody*>(&object) : nullptr;
    }

    // Collider is a base class with several concrete kinds, so one class ID would not do; the
    // dynamic_cast accepts them all.
    Collider* AsCollider(Object& object)
    {
        return dynamic_cast<Collider*>(&object);
    }

    // Cooking reads the mesh's geometry, which only the Mesh class has.
    const Mesh* AsMesh(CollisionMeshSource& source)
    {
        const Mesh* mesh = dynamic_cast<const Mesh*>(&source);
        if (mesh == nullptr)
            ErrorString("Collision meshes are cooked from Mesh objects only.");
        return mesh;
    }
}

// Writes pose and velocities through the body's own setters. An object that is not a rigidbody is
// ignored without a message.
void PhysicsModule::SetRigidbodyState(Object& rigidbody, const RigidbodyState& state)
{
    Rigidbody* body = AsRigidbody(rigidbody);
    if (body == nullptr)
        return;
    body->SetPosition(state.position);
    body->SetRotation(state.rotation);
    body->SetVelocity(state.velocity);
    body->SetAngularVelocity(state.angularVelocity);
}

// Leaves `state` untouched when the object is not a rigidbody, so the caller should fill it
// beforehand if it reads it regardless.
void PhysicsModule::GetRigidbodyState(Object& rigidbody, RigidbodyState& state)
{
    Rigidbody* body = AsRigidbody(rigidbody);
    if (body == nullptr)
        return;
    state.position = body->GetPosition();
    state.rotation = body->GetRotation();
    state.velocity = body->GetVelocity();
    state.angularVelocity = body->GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Object& rigidbody)
{
    Rigidbody* body = AsRigidbody(rigidbody);
    return body != nullptr ? body->GetVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f PhysicsModule::GetGravity()
{
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Unlike the rigidbody slots, a wrong type is reported here, with the object's instance ID so that
// the message can be traced to it.
void PhysicsModule::SetCapsuleHeight(Object& collider, float height)
{
    CapsuleCollider* capsule = dynamic_cast<CapsuleCollider*>(&collider);
    if (capsule == nullptr)
    {
        ErrorStringObject("Only capsule colliders have a height.", collider.GetInstanceID());
        return;
    }
    SetCapsuleColliderHeight(*capsule, height);
}

ScriptingObject* PhysicsModule::ConvertCollisionToScript(const CollisionRecord& collision)
{
    // The leading :: picks the free function; without it the name would find this method and call
    // itself without end. The cooking slots below use it for the same reason.
    return ::ConvertCollisionToScript(collision);
}

int32_t PhysicsModule::GetColliderMaterial(Object& collider)
{
    Collider* self = AsCollider(collider);
    // 0 stands both for an object that is not a collider and for whatever collider reports 0
    // itself, so callers cannot tell the two apart.
    return self != nullptr ? self->GetMaterialInstanceID() : 0;
}

int32_t PhysicsModule::GetColliderSubclassReference(Object&)
{
    // No registered collider subclass stores a reference of its own.
    return 0;
}

void* PhysicsModule::CreateCollisionMesh(CollisionMeshSource& mesh, int kind, const Matrix4x4f& transform, int options)
{
    const Mesh* source = AsMesh(mesh);
    return source != nullptr ? ::CreateMeshFromMesh(*source, kind, transform, options) : nullptr;
}

void PhysicsModule::CookMeshToBuffer(CollisionMeshSource& mesh, int convex, int32_t targetPlatform, std::vector<uint8_t>& out)
{
    const Mesh* source = AsMesh(mesh);
    if (source == nullptr)
    {
        // Swapping with an empty temporary leaves the output empty and gives its memory back too,
        // where clear() would keep the capacity.
        std::vector<uint8_t>().swap(out);
        return;
    }
    ::CookMeshToBuffer(*source, convex, targetPlatform, out);
}

// A null cloth is fine, since a dynamic_cast of null yields null. The skinned vertices are handed
// over on each call, but the simulation is written back only when `finish` is exactly 1, and
// always after the new vertices are set.
void PhysicsModule::UpdateClothSkinning(Object* cloth, void* vertices, void* normals, void* tangents, int32_t stride, int32_t finish)
{
    Cloth* self = dynamic_cast<Cloth*>(cloth);
    if (self == nullptr)
        return;
    self->SetSkinnedVertices(vertices, normals, tangents, stride);
    if (finish == 1)
        self->WriteBackSimulation();
}

void PhysicsModule::ReleaseHeightField(void* heightField)
{
    if (heightField != nullptr)
        ErrorString("A height field was handed back, but the physics kit makes none.");
}

void* PhysicsModule::CreateHeightField(const void*)
{
    ErrorString("The physics kit has no height fields.");
    return nullptr;
}

void PhysicsModule::ReleaseTriangleMesh(void* mesh)
{
    // The void pointer carries no type, so the caller must hand a triangle mesh to this slot and a
    // convex mesh to the next one; a mix-up would cast to the wrong class.
    if (mesh != nullptr)
        static_cast<PhysicsKit::TriangleMesh*>(mesh)->release();
}

void PhysicsModule::ReleaseConvexMesh(void* mesh)
{
    if (mesh != nullptr)
        static_cast<PhysicsKit::ConvexMesh*>(mesh)->release();
}

void* PhysicsModule::CreateMeshFromCookedData(int convex, const void* data, size_t size)
{
    return ::CreateMeshFromCookedData(convex, data, size);
}

void PhysicsModule::FreeCookedData(void* data)
{
    // Frees under the kMemPhysics label, so the block must have been allocated under that label.
    if (data != nullptr)
        ORVIX_FREE(kMemPhysics, data);
}

namespace
{
    // Remembers the module made here, so that clean-up can tell it from one that other code put in
    // the slot.
    PhysicsModule* s_Module = nullptr;
}

// A second call makes no second module; it only puts the existing one back into the slot.
void CreatePhysicsModule()
{
    if (s_Module == nullptr)
        s_Module = ORVIX_NEW(PhysicsModule, kMemPhysics)();
    SetIPhysics(s_Module);
}

void DestroyPhysicsModule()
{
    // Only the module made here is freed; another one in the slot belongs to whoever put it there.
    if (GetIPhysics() == s_Module)
        SetIPhysics(nullptr);
    ORVIX_DELETE(s_Module, kMemPhysics);
    // Null again, so a later CreatePhysicsModule makes a new module instead of installing the
    // freed one.
    s_Module = nullptr;
}
