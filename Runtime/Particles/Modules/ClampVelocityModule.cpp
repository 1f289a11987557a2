// The clamp velocity module's stored-value repairs.
#include "Runtime/Particles/Modules/ClampVelocityModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Particles/Modules/ModuleSpace.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"

namespace
{
    constexpr uint32_t kClampSalt = 0x13371337u;

    // s above the limit moves the share k of the way to it.
    float PullTowards(float s, float limit, float k)
    {
        // With s = 10, limit = 4 and k = 0.5 the result is 7. Speeds at or below the limit pass
        // unchanged, so nothing is ever sped up.
        return s > limit ? (1.0f - k) * s + k * limit : s;
    }

    float PullComponent(float c, float limit, float k)
    {
        // The limit bounds the size in both directions, so the sign is set aside and put back: -10
        // with limit 4 and k = 0.5 gives -7.
        const float sign = c < 0.0f ? -1.0f : 1.0f;
        return sign * PullTowards(std::fabs(c), limit, k);
    }
}

void ClampVelocityModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    context.ReplaceNonFinite(dampen, 1.0f, "clamp velocity dampen");
    // Update raises 1 - dampen to a fractional power, which needs a base that is not negative.
    dampen = dampen >= 0.0f ? std::min(dampen, 1.0f) : 0.0f;
    const char* const names[4] = { "clamp velocity x", "clamp velocity y", "clamp velocity z", "clamp velocity magnitude" };
    MinMaxCurve* curves[4] = { &x, &y, &z, &magnitude };
    for (int i = 0; i < 4; ++i)
    {
        float scalar = curves[i]->GetScalar();
        context.ReplaceNonFinite(scalar, 1.0f, names[i]);
        curves[i]->SetScalar(scalar > 0.0f ? scalar : 0.0f);
        // The fast forms have the scalar folded in, so they are rebuilt after it is set.
        curves[i]->BuildCurves();
    }
}

void ClampVelocityModule::Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
    size_t from, size_t to, float dt) const
{
    // dampen is the share removed per 1/30 second, made independent of the step length: 0.5 gives
    // k = 0.5 for dt = 1/30 and 0.75 for 1/15, the same as two shorter steps.
    const float k = 1.0f - std::pow(1.0f - dampen, 30.0f * dt);
    if (!separateAxis)
    {
        const bool constant = magnitude.GetMinMaxState() == kMMCScalar;
        for (size_t i = from; i < to; ++i)
        {
            const float limit = constant ? magnitude.GetScalar()
                                         : magnitude.Evaluate(particles.age[i] * 0.01f, RandomFromSeed(particles.randomSeed[i], kClampSalt));
            // The limit applies to the sum of both velocities; the animated part is taken off
            // again below, since only the other part is stored.
            const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
            const float s = Magnitude(v);
            // A near-zero speed has no usable direction, and dividing by it could blow up.
            const Vector3f d = s > 0.00001f ? v / s : Vector3f(0.0f, 0.0f, 0.0f);
            particles.velocity[i] = d * PullTowards(s, limit, k) - particles.animatedVelocity[i];
        }
        return;
    }

    // Into the module's frame by the matrix that brings module vectors into simulation space, and
    // back by its inverse.
    const Matrix4x4f* into = ModuleToSimulationSpace(settings, state, inWorldSpace);
    const bool convert = into != nullptr;
    const Matrix4x4f* back = into == &state.localToWorld ? &state.worldToLocal : &state.localToWorld;
    for (size_t i = from; i < to; ++i)
    {
        const float t = particles.age[i] * 0.01f;
        float r[3];
        RandomTripleFromSeed(particles.randomSeed[i], kClampSalt, r);
        Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
        if (convert)
            v = into->MultiplyVector3(v);
        // Each axis has its own limit and random value, so the direction can turn: (10, 1, 0) with
        // limits of 4 and k = 1 becomes (4, 1, 0).
        v = Vector3f(PullComponent(v.x, x.Evaluate(t, r[0]), k), PullComponent(v.y, y.Evaluate(t, r[1]), k), PullComponent(v.z, z.Evaluate(t, r[2]), k));
        v -= particles.animatedVelocity[i];
        if (convert)
            v = back->MultiplyVector3(v);
        particles.velocity[i] = v;
    }
}
