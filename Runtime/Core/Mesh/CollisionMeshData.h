// The cache of the collision meshes the physics module has cooked from one mesh's geometry. The mesh
// embeds it by value; the handles are opaque and owned by the cache until given back.
#pragma once

#include <cstddef>
#include <cstdint>

class CollisionMeshSource;

class CollisionMeshData
{
public:
    CollisionMeshData() = default;
    ~CollisionMeshData();
    // Copying would give the same collision mesh back twice.
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    // Gives both collision meshes back to the physics module, triangle first. The dirty flag stays.
    void Release();
    // Marks cooked data as out of date; an empty cache has nothing to mark.
    void GeometryChanged();
    // Cooks the kinds the mesh's usage flags ask for that are not present yet: triangle, then convex.
    void CreateRequestedMeshes(CollisionMeshSource& mesh);
    void AwakeFromLoad() {}

    // Collision meshes the mesh builds from baked bytes while it is read. A handle already present is
    // given back first, so replacing one never leaks it.
    void SetConvexMesh(void* convexMesh);
    void SetTriangleMesh(void* triangleMesh);
    // The mesh reader's step for one stored "m_Baked...CollisionMesh" byte array: the physics module
    // builds the collision mesh of that kind (1 convex, 0 triangle) from the bytes and it replaces
    // the one present. Empty bytes, or no physics module, leave the cache as it is.
    void CreateFromCookedData(int kind, const uint8_t* data, size_t size);

    void* GetConvexMesh() const { return m_ConvexMesh; }
    void* GetTriangleMesh() const { return m_TriangleMesh; }
    bool IsDirty() const { return m_Dirty != 0; }

private:
    void* m_ConvexMesh = nullptr;
    void* m_TriangleMesh = nullptr;
    uint8_t m_Dirty = 0;
};
