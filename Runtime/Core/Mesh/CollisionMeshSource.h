// What the collision cache and the physics module's cooking need of a mesh. The mesh class derives
// from it, so the core runtime does not depend on the mesh subsystem.
#pragma once

#include <cstdint>

// Bits of a mesh's serialized m_MeshUsageFlags word that ask for cooked collision data.
enum MeshUsageFlags
{
    kMeshUsageConvexCollision = 2,
    kMeshUsageTriangleCollision = 4,
};

class CollisionMeshSource
{
public:
    virtual int32_t GetMeshUsageFlags() const = 0;

protected:
    ~CollisionMeshSource() = default;
};
