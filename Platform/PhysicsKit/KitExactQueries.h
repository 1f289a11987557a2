// Exact ray and overlap tests of the primitive shapes (boxes, spheres, capsules), in double
// precision in the shape's own frame. The solver's casts run in single precision over the whole
// ray and see shapes grown or shrunk by their collision margin: long rays reported phantom hits,
// box hits came short by up to the margin and shallow overlaps were missed. Meshes still go
// through the solver, on a ray clipped to their bounds.
#pragma once

#include <LinearMath/btTransform.h>

#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
namespace Internal
{
    // True when the geometry is one the exact tests handle.
    bool HasExactTests(const Geometry& geometry);

    // The first point where a ray (unit direction) enters the shape within maxDistance; a ray that
    // starts inside hits at distance 0 with the reversed direction as normal. Only for geometries
    // HasExactTests accepts.
    bool ExactRaycast(const Geometry& geometry, const btTransform& pose, const btVector3& origin, const btVector3& unitDir, double maxDistance, double& distance, btVector3& normal);

    // Whether a query sphere or box touches a shape; shapes touching at one point overlap. Both
    // geometries must pass HasExactTests.
    bool ExactOverlap(const Geometry& query, const btTransform& queryPose, const Geometry& shape, const btTransform& shapePose);

    // Where a ray enters and leaves an axis-aligned box, clamped to [0, maxDistance]; false when
    // it misses.
    bool ClipRayToBox(const btVector3& low, const btVector3& high, const btVector3& origin, const btVector3& unitDir, double maxDistance, double& enter, double& exit);
}
}
