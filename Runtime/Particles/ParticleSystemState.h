// The settings of a particle system as stored, and its run-time state (never stored).
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/EmissionModule.h"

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
};
