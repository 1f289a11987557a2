// The matrix that brings a module's vectors into the system's simulation space: none when the two
// agree, the emitter's local-to-world rotation for local vectors in a world simulation, its inverse
// for world vectors in a local one. Chosen once per module call.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/ParticleSystemState.h"

inline const Matrix4x4f* ModuleToSimulationSpace(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, bool moduleInWorldSpace)
{
    const bool worldSimulation = !settings.moveWithTransform;
    if (worldSimulation == moduleInWorldSpace)
        return nullptr;
    return worldSimulation ? &state.localToWorld : &state.worldToLocal;
}

// A box of world displacements as a box in the system's frame: its corners turn with the emitter
// but do not move with it.
inline void TurnDisplacementBox(Vector3f& ioMin, Vector3f& ioMax, const Matrix4x4f& worldToLocal)
{
    const Vector3f lo = ioMin, hi = ioMax;
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p((corner & 1) != 0 ? hi.x : lo.x, (corner & 2) != 0 ? hi.y : lo.y, (corner & 4) != 0 ? hi.z : lo.z);
        const Vector3f q = worldToLocal.MultiplyVector3(p);
        ioMin = corner == 0 ? q : Min(ioMin, q);
        ioMax = corner == 0 ? q : Max(ioMax, q);
    }
}
