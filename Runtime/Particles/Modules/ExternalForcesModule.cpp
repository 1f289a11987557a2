// The wind zones' push on particles.
#include "Runtime/Particles/Modules/ExternalForcesModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Meshes/BoundsGeometry.h"
#include "Runtime/Meshes/TreeWind.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"

// Copies the scene's wind zones into plain records once a frame, then adds their push to particle
// velocities. PrepareZones walks the linked zones and stores world-space positions and directions
// with the strength already pulsed; Update reads only these records and brings them into the
// simulation space. PrepareZones therefore has to run before the frame's Update calls, and
// ReleaseZones only after the last of them.
void ExternalForcesModule::PrepareZones(const ParticleSystemReadOnlyState&, ParticleSystemState& state, float timeSinceSceneLoad)
{
    const float phase = timeSinceSceneLoad * 3.14159265f;
    state.forceZones.clear();
    for (const WindZone* zone = WindZone::GetFirstZone(); zone != nullptr; zone = zone->GetNextZone())
    {
        ForceZoneRecord record;
        record.position = zone->GetWorldPosition();
        record.direction = zone->GetWorldForwardScaled();
        record.mode = zone->mode;
        record.radius = zone->radius;
        // The first cosine repeats every 2 / pulseFrequency seconds: 4 seconds at a frequency of
        // 0.5.
        const float phi = phase * zone->pulseFrequency;
        // The cosines sum to at most 3, so the pulse adds at most 0.999 of pulseMagnitude.
        // Strength 2 and magnitude 0.5 give 2 x 1.4995 = 2.999 at time 0.
        record.strength = zone->strength * (1.0f + zone->pulseMagnitude * 0.333f * (std::cos(phi) + std::cos(0.375f * phi) + std::cos(0.05f * phi)));
        const size_t at = state.forceZones.size();
        state.forceZones.resize_uninitialized(at + 1);
        state.forceZones[at] = record;
    }
}

void ExternalForcesModule::ReleaseZones(ParticleSystemState& state)
{
    state.forceZones.free_memory();
}

void ExternalForcesModule::Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
    size_t from, size_t to, float dt) const
{
    Matrix4x4f toSystem;
    if (settings.moveWithTransform)
        toSystem = state.worldToLocal;
    else
        toSystem.SetIdentity();
    const AABB bounds((state.boundsMin + state.boundsMax) * 0.5f, (state.boundsMax - state.boundsMin) * 0.5f);
    for (size_t z = 0; z < state.forceZones.size(); ++z)
    {
        const ForceZoneRecord& zone = state.forceZones[z];
        const float s = zone.strength * multiplier;
        const Vector3f center = toSystem.MultiplyPoint3(zone.position);
        if (zone.mode == kWindZoneDirectional)
        {
            // The push does not depend on the particle's position, so it is worked out once per
            // zone.
            const Vector3f push = toSystem.MultiplyVector3(zone.direction) * (s * dt);
            for (size_t i = from; i < to; ++i)
                particles.velocity[i] += push;
        }
        else if (zone.mode == kWindZoneSpherical)
        {
            if (!SphereIntersectsAABB(bounds, Sphere{ center, zone.radius }))
                continue;
            for (size_t i = from; i < to; ++i)
            {
                const Vector3f v = center - particles.position[i];
                const float l = Magnitude(v);
                // A particle at the centre has no direction to be pulled in; the zero vector
                // avoids a division by zero.
                const Vector3f u = l > 0.00001f ? v / l : Vector3f(0.0f, 0.0f, 0.0f);
                const float ratio = l / zone.radius;
                // At half the radius x is 0.5 and the pull 0.75 of full strength. With radius 0
                // and distance 0 the ratio is NaN, fails the comparison and becomes 0, so no NaN
                // reaches the velocity.
                const float x = ratio >= 0.0f ? std::min(1.0f, ratio) : 0.0f;
                particles.velocity[i] += u * (s * (1.0f - x * x) * dt);
            }
        }
    }
}
