// The 3D physics module as other engine code reaches it through the module slot (GetIPhysics).
// The operations are in the module's slot order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

struct Matrix4x4f;
struct CollisionRecord;
struct ScriptingObject;
class CollisionMeshSource;
class Object;

// What state synchronisation exchanges with a rigidbody.
struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

class IPhysics
{
public:
    IPhysics() = default;
    IPhysics(const IPhysics&) = delete;
    IPhysics& operator=(const IPhysics&) = delete;

    // Rigidbody arguments are Rigidbody objects, collider arguments Collider objects.
    virtual void SetRigidbodyState(Object& rigidbody, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Object& rigidbody, RigidbodyState& state) = 0;
    virtual Vector3f GetRigidbodyVelocity(Object& rigidbody) = 0;
    virtual Vector3f GetGravity() = 0;
    virtual void SetCapsuleHeight(Object& collider, float height) = 0;
    // The script Collision object of a collision message.
    virtual ScriptingObject* ConvertCollisionToScript(const CollisionRecord& collision) = 0;
    // Instance IDs of the collider's physic material and of a collider subclass's own reference.
    virtual int32_t GetColliderMaterial(Object& collider) = 0;
    virtual int32_t GetColliderSubclassReference(Object& collider) = 0;
    // Cooks the mesh's vertices and triangles into a collision mesh of the physics kit: kind 0 a
    // triangle mesh, 1 a convex mesh. The vertices are transformed by the matrix only when options is
    // not 0. Null when the mesh cannot be cooked; the module logs the reason itself.
    virtual void* CreateCollisionMesh(CollisionMeshSource& mesh, int kind, const Matrix4x4f& transform, int options) = 0;
    // The mesh cooked for a target platform; out is emptied when it cannot be cooked.
    virtual void CookMeshToBuffer(CollisionMeshSource& mesh, int convex, int32_t targetPlatform, std::vector<uint8_t>& out) = 0;
    virtual void UpdateClothSkinning(Object* cloth, void* vertices, void* normals, void* tangents, int32_t stride, int32_t finish) = 0;
    virtual void ReleaseHeightField(void* heightField) = 0;
    virtual void* CreateHeightField(const void* description) = 0;
    // Give back a collision mesh made by CreateCollisionMesh with kind 0 and kind 1 respectively.
    virtual void ReleaseTriangleMesh(void* mesh) = 0;
    virtual void ReleaseConvexMesh(void* mesh) = 0;
    // Builds a collision mesh from bytes cooked in advance and stored with a mesh: convex 1 a convex
    // mesh, 0 a triangle mesh. The bytes are only read during the call. Null when the kit refuses
    // them; the result is given back like one from CreateCollisionMesh of the same kind.
    virtual void* CreateMeshFromCookedData(int convex, const void* data, size_t size) = 0;
    // Frees a buffer the module allocated; null is ignored.
    virtual void FreeCookedData(void* data) = 0;

protected:
    // The module is owned and deleted by its registration code, never through this interface.
    ~IPhysics() = default;
};
