// The 3D physics module as other engine code reaches it through the module slot (GetIPhysics).
// Only the operations that core code calls are declared here; the module adds the rest as it arrives.
#pragma once

#include <cstddef>

struct Matrix4x4f;
struct Vector3f;
class Component;
class CollisionMeshSource;

class IPhysics
{
public:
    IPhysics() = default;
    IPhysics(const IPhysics&) = delete;
    IPhysics& operator=(const IPhysics&) = delete;

    // Cooks the mesh's vertices and triangles into a collision mesh of the physics kit: kind 0 a
    // triangle mesh, 1 a convex mesh. The vertices are transformed by the matrix only when options is
    // not 0. Null when the mesh cannot be cooked; the module logs the reason itself.
    virtual void* CreateCollisionMesh(CollisionMeshSource& mesh, int kind, const Matrix4x4f& transform, int options) = 0;
    // Give back a collision mesh made by CreateCollisionMesh with kind 0 and kind 1 respectively.
    virtual void ReleaseTriangleMesh(void* mesh) = 0;
    virtual void ReleaseConvexMesh(void* mesh) = 0;
    // Builds a collision mesh from bytes cooked in advance and stored with a mesh: convex 1 a convex
    // mesh, 0 a triangle mesh. The bytes are only read during the call. Null when the kit refuses
    // them; the result is given back like one from CreateCollisionMesh of the same kind.
    virtual void* CreateMeshFromCookedData(int convex, const void* data, size_t size) = 0;
    // The linear velocity of a rigidbody component (audio Doppler velocity). False when the module
    // does not answer it; callers then derive a velocity from position changes.
    virtual bool GetRigidbodyVelocity(Component& rigidbody, Vector3f& velocity)
    {
        (void)rigidbody;
        (void)velocity;
        return false;
    }

protected:
    // The module is owned and deleted by its registration code, never through this interface.
    ~IPhysics() = default;
};
