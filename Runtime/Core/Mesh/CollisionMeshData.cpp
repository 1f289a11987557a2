// Lazy creation and single release of a mesh's cooked collision meshes.
#include "Runtime/Core/Mesh/CollisionMeshData.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/IPhysics.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Mesh/CollisionMeshSource.h"

namespace
{
    enum CollisionMeshKind
    {
        kCollisionMeshTriangle = 0,
        kCollisionMeshConvex = 1,
    };

    // Handles can only come from a module, so reaching this means the module was removed before the
    // mesh. The kit that owned the handles is gone with it; keep them rather than guess, and say so.
    IPhysics* PhysicsForRelease()
    {
        IPhysics* physics = GetIPhysics();
        if (physics == nullptr)
            ErrorString("Collision meshes cannot be released because no physics module is registered.");
        return physics;
    }
}

CollisionMeshData::~CollisionMeshData()
{
    Release();
}

void CollisionMeshData::Release()
{
    if (m_TriangleMesh == nullptr && m_ConvexMesh == nullptr)
        return;
    IPhysics* physics = PhysicsForRelease();
    if (physics == nullptr)
        return;
    if (m_TriangleMesh != nullptr)
    {
        void* mesh = m_TriangleMesh;
        m_TriangleMesh = nullptr;
        physics->ReleaseTriangleMesh(mesh);
    }
    if (m_ConvexMesh != nullptr)
    {
        void* mesh = m_ConvexMesh;
        m_ConvexMesh = nullptr;
        physics->ReleaseConvexMesh(mesh);
    }
}

void CollisionMeshData::GeometryChanged()
{
    if (m_TriangleMesh != nullptr || m_ConvexMesh != nullptr)
        m_Dirty = 1;
}

void CollisionMeshData::CreateRequestedMeshes(CollisionMeshSource& mesh)
{
    const int32_t flags = mesh.GetMeshUsageFlags();
    if ((flags & (kMeshUsageTriangleCollision | kMeshUsageConvexCollision)) == 0)
        return;
    // Without a physics module nobody could use cooked data; skip quietly and cook on a later call
    // once a module is there (the handles stay null, so the request is not lost).
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;

    // Identity and options 0: the mesh's own vertices are cooked as they are.
    const Matrix4x4f identity;
    if ((flags & kMeshUsageTriangleCollision) != 0 && m_TriangleMesh == nullptr)
        m_TriangleMesh = physics->CreateCollisionMesh(mesh, kCollisionMeshTriangle, identity, 0);
    if ((flags & kMeshUsageConvexCollision) != 0 && m_ConvexMesh == nullptr)
        m_ConvexMesh = physics->CreateCollisionMesh(mesh, kCollisionMeshConvex, identity, 0);
}

void CollisionMeshData::CreateFromCookedData(int kind, const uint8_t* data, size_t size)
{
    if (data == nullptr || size == 0)
        return;
    if (kind != kCollisionMeshTriangle && kind != kCollisionMeshConvex)
    {
        ErrorString(Format("Unknown collision mesh kind %d for cooked collision data.", kind));
        return;
    }
    // Nobody could use the mesh without a module; the bytes are simply not turned into one.
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    void* mesh = physics->CreateMeshFromCookedData(kind, data, size);
    if (kind == kCollisionMeshConvex)
        SetConvexMesh(mesh);
    else
        SetTriangleMesh(mesh);
}

void CollisionMeshData::SetConvexMesh(void* convexMesh)
{
    if (m_ConvexMesh == convexMesh)
        return;
    if (m_ConvexMesh != nullptr)
    {
        IPhysics* physics = PhysicsForRelease();
        if (physics != nullptr)
            physics->ReleaseConvexMesh(m_ConvexMesh);
    }
    m_ConvexMesh = convexMesh;
}

void CollisionMeshData::SetTriangleMesh(void* triangleMesh)
{
    if (m_TriangleMesh == triangleMesh)
        return;
    if (m_TriangleMesh != nullptr)
    {
        IPhysics* physics = PhysicsForRelease();
        if (physics != nullptr)
            physics->ReleaseTriangleMesh(m_TriangleMesh);
    }
    m_TriangleMesh = triangleMesh;
}
