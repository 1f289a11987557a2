// The physics module behind the IPhysics slot: a stateless table of entry points into rigidbodies,
// the physics manager and collision-mesh cooking. Its hooks are installed with the physics classes.
#pragma once

#include "Runtime/Core/Managers/IPhysics.h"

class PhysicsModule final : public IPhysics
{
public:
    void SetRigidbodyState(Object& rigidbody, const RigidbodyState& state) override;
    void GetRigidbodyState(Object& rigidbody, RigidbodyState& state) override;
    Vector3f GetRigidbodyVelocity(Object& rigidbody) override;
    Vector3f GetGravity() override;
    void SetCapsuleHeight(Object& collider, float height) override;
    ScriptingObject* ConvertCollisionToScript(const CollisionRecord& collision) override;
    int32_t GetColliderMaterial(Object& collider) override;
    int32_t GetColliderSubclassReference(Object& collider) override;
    void* CreateCollisionMesh(CollisionMeshSource& mesh, int kind, const Matrix4x4f& transform, int options) override;
    void CookMeshToBuffer(CollisionMeshSource& mesh, int convex, int32_t targetPlatform, std::vector<uint8_t>& out) override;
    void UpdateClothSkinning(Object* cloth, void* vertices, void* normals, void* tangents, int32_t stride, int32_t finish) override;
    void ReleaseHeightField(void* heightField) override;
    void* CreateHeightField(const void* description) override;
    void ReleaseTriangleMesh(void* mesh) override;
    void ReleaseConvexMesh(void* mesh) override;
    void* CreateMeshFromCookedData(int convex, const void* data, size_t size) override;
    void FreeCookedData(void* data) override;
};

// The module's start-up and clean-up: a PhysicsModule in the IPhysics slot, then null.
void CreatePhysicsModule();
void DestroyPhysicsModule();
