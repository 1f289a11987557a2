// The settings of a particle system as stored, and its run-time state (never stored).
#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/ParticleArray.h"

class ParticleSystem;

struct ParticleConsistencyContext;

struct ParticleSystemReadOnlyState
{
    float lengthInSec = 5.0f;
    float startDelay = 0.0f;
    float speed = 1.0f;
    uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true;

    // lengthInSec within [0.1, 100000]; startDelay and speed at least 0.
    void CheckConsistency(const ParticleConsistencyContext& context);
};

// Grows the box [ioMin, ioMax] to hold the point.
inline void WidenMinMax(Vector3f& ioMin, Vector3f& ioMax, const Vector3f& point)
{
    ioMin = Vector3f(std::min(ioMin.x, point.x), std::min(ioMin.y, point.y), std::min(ioMin.z, point.z));
    ioMax = Vector3f(std::max(ioMax.x, point.x), std::max(ioMax.y, point.y), std::max(ioMax.z, point.z));
}

// Emission recorded by a procedural step: the particles are built from it analytically later.
struct PendingEmission
{
    float time;         // system time at the end of the step
    float age;          // seconds since the step
    float carry;        // the emission carry at recording
    float spacingTime;  // spacing times the step
    int32_t count;
    int32_t continuous; // of count, the particles of the rate (spread over the step)
};

// An emission into a sub-emitter system, recorded during an update and applied after it.
struct SubEmitterEvent
{
    EmissionProgress progress;
    Vector3f position;
    Vector3f velocity;
    int32_t kind;
    int32_t index;
    int32_t count;
    int32_t continuous;
    float deltaTime;
    float time;
    float age;
};

// A wind zone as one update sees it: placement, forward column (scale included), mode, reach and
// this frame's strength.
struct ForceZoneRecord
{
    Vector3f position;
    Vector3f direction;
    int32_t mode;
    float radius;
    float strength;
};

// A sub-emitter system's emission settings as one preparation copied them.
struct SubEmitterCache
{
    EmissionSettings emission;
    float startDelay = 0;
    float lengthInSec = 0;
    float startLifetime = 0;
    ParticleSystem* target = nullptr;
};

struct ParticleSystemState
{
    ParticleSystemState();

    float accumulatedTime = 0.0f;
    float delayLeft = 0.0f;
    bool playing = false;
    bool stopped = true;
    bool stopEmitting = false;
    int32_t stepRaycastBudget = 0;
    int32_t raycastWindowStart = 0;
    bool isSubEmitterTarget = false;
    bool asyncUpdate = false;
    bool supportsProcedural = true;
    bool proceduralBlocked = false;
    bool culled = false;
    bool firstUpdate = true;
    double cullTime = 0.0;
    int32_t loopCount = 0;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f emitterVelocity;
    Vector3f emitterScale;
    Vector3f boundsMin;
    Vector3f boundsMax;
    float minBoundsMargin = 0.0f;
    float time = 0.0f;
    const float* collisionPlanes = nullptr;
    int32_t collisionPlaneCount = 0;
    EmissionProgress emissionProgress;
    Vector3f previousPosition;
    ParticleArray<PendingEmission> pendingEmissions;
    // Per-frame data, from the preparation to the finish of one update: two targets of each kind.
    SubEmitterCache subEmitterCaches[3][2];
    int32_t subEmitterCacheCount[3] = { 0, 0, 0 };
    ParticleArray<SubEmitterEvent> subEmitterEvents;
    bool hasEventBuffer = false;
    // A trigger found the event buffer full (or absent) during the update.
    bool droppedSubEmitterEvents = false;
    ParticleArray<ForceZoneRecord> forceZones;
};
