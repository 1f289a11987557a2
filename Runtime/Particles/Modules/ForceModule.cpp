// The force module's per-step acceleration, its exact integrals for the procedural rebuild, and the
// displacement box that widens the procedural bounds.
#include "Runtime/Particles/Modules/ForceModule.h"

#include <cassert>

#include "Runtime/Core/Math/FloatMath.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Particles/Modules/ModuleSpace.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"

namespace
{
    // Accelerates particles in two ways. Update adds force x dt to the velocity step by step,
    // while ApplyProcedural adds the velocity and displacement gathered since birth in one go,
    // from integrals held in IntegratedForce. Where they blend by particle, both draw from the
    // particle's stored seed with the salt below, so a particle keeps its blend values from step
    // to step; only randomizePerFrame uses the module's generator instead. GetProceduralBounds
    // relies on the same double integrals to bound the displacement.
    constexpr uint32_t kForceSalt = 0x12460F3Bu;

    // One curve's first and second integrals over normalised age, in either form.
    struct IntegratedForce
    {
        // Tells which set of arrays the constructor filled; the evaluators must read that set
        // only.
        bool optimized;
        OptimizedPolynomialCurve once[2], twice[2]; // [0] maximum, [1] minimum
        PolynomialCurve onceForms[2], twiceForms[2];

        IntegratedForce(const MinMaxCurve& curve, bool useFastForms)
            : optimized(useFastForms)
        {
            if (optimized)
            {
                // The integration functions work in place, so the single and the double integral
                // each start from their own copy of the curve. The polynomial forms below are
                // built twice for the same reason.
                once[0] = twice[0] = curve.GetMaxFastForm();
                once[1] = twice[1] = curve.GetMinFastForm();
                IntegrateOptimizedCurves(once[0], once[1]);
                DoubleIntegrateOptimizedCurves(twice[0], twice[1]);
                return;
            }
            // Procedural mode was allowed only for curves that fit these forms.
            assert(CanBuildPolynomialCurves(curve));
            BuildPolynomialCurves(onceForms, curve);
            BuildPolynomialCurves(twiceForms, curve);
            IntegratePolynomialCurves(onceForms);
            DoubleIntegratePolynomialCurves(twiceForms);
        }
        // The velocity gained by normalised age t, with r = 0 on the minimum curve and r = 1 on
        // the maximum. It is per unit of normalised age, so the caller multiplies by the lifetime:
        // a constant force of 2 at t = 0.5 gives 1, and with a lifetime of 4 s the gain is 4, the
        // same as 2 x 2 s.
        float Velocity(float t, float r) const
        {
            if (optimized)
                return Lerp(once[1].EvaluateIntegrated(t), once[0].EvaluateIntegrated(t), r);
            return Lerp(onceForms[1].EvaluateIntegrated(t), onceForms[0].EvaluateIntegrated(t), r);
        }
        // Integrated twice over normalised age, so the caller multiplies by the lifetime squared.
        // A constant force of 2 at t = 0.5 gives 0.25; with a lifetime of 4 s that is 0.25 x 16 =
        // 4, matching half of 2 x 2 s squared.
        float Displacement(float t, float r) const
        {
            if (optimized)
                return Lerp(twice[1].EvaluateDoubleIntegrated(t), twice[0].EvaluateDoubleIntegrated(t), r);
            return Lerp(twiceForms[1].EvaluateDoubleIntegrated(t), twiceForms[0].EvaluateDoubleIntegrated(t), r);
        }
    };

    // A null m means the force is already in the simulation space. f is a copy, so turning it
    // leaves the caller's vector alone.
    void Push(ParticleSystemParticles& particles, size_t i, Vector3f f, const Matrix4x4f* m, float dt)
    {
        if (m != nullptr)
            f = m->MultiplyVector3(f);
        particles.velocity[i] += f * dt;
    }
}

void ForceModule::Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
    size_t from, size_t to, float dt)
{
    const Matrix4x4f* m = ModuleToSimulationSpace(settings, state, inWorldSpace);
    if (randomizePerFrame)
    {
        for (size_t i = from; i < to; ++i)
        {
            // Age is held as a percentage of the lifetime, 0 to 100, while the curves take 0 to 1.
            const float t = particles.age[i] * 0.01f;
            // Three separate statements fix the order of the draws; inside one argument list C++
            // would leave it open. Each particle advances the shared generator, so the order in
            // which ranges are updated also affects the blends.
            const float rx = generator.GetFloat();
            const float ry = generator.GetFloat();
            const float rz = generator.GetFloat();
            Push(particles, i, Vector3f(x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz)), m, dt);
        }
        return;
    }

    // Three constants give every particle the same force, so it is turned and scaled once, and
    // neither age nor seed is read.
    if (x.GetMinMaxState() == kMMCScalar && y.GetMinMaxState() == kMMCScalar && z.GetMinMaxState() == kMMCScalar)
    {
        Vector3f f(x.GetScalar(), y.GetScalar(), z.GetScalar());
        if (m != nullptr)
            f = m->MultiplyVector3(f);
        const Vector3f change = f * dt;
        for (size_t i = from; i < to; ++i)
            particles.velocity[i] += change;
        return;
    }

    const MinMaxCurve* curves[3] = { &x, &y, &z };
    const bool fast = x.IsOptimized() && y.IsOptimized() && z.IsOptimized();
    // The seeded blend on the fast forms needs a minimum curve on all three axes; one axis without
    // it sends the whole module to the next branch.
    if (fast && x.UsesMinCurve() && y.UsesMinCurve() && z.UsesMinCurve())
    {
        for (size_t i = from; i < to; ++i)
        {
            const float t = particles.age[i] * 0.01f;
            float r[3];
            RandomTripleFromSeed(particles.randomSeed[i], kForceSalt, r);
            Vector3f f;
            for (int axis = 0; axis < 3; ++axis)
                f[axis] = Lerp(curves[axis]->GetMinFastForm().Evaluate(t), curves[axis]->GetMaxFastForm().Evaluate(t), r[axis]);
            Push(particles, i, f, m, dt);
        }
        return;
    }
    if (fast)
    {
        // Not every axis is random: each uses its maximum form and no random value is drawn.
        for (size_t i = from; i < to; ++i)
        {
            const float t = particles.age[i] * 0.01f;
            Push(particles, i, Vector3f(x.GetMaxFastForm().Evaluate(t), y.GetMaxFastForm().Evaluate(t), z.GetMaxFastForm().Evaluate(t)), m, dt);
        }
        return;
    }
    // At least one axis lacks a fast form, so all three are evaluated from their full curves.
    for (size_t i = from; i < to; ++i)
    {
        const float t = particles.age[i] * 0.01f;
        float r[3];
        RandomTripleFromSeed(particles.randomSeed[i], kForceSalt, r);
        Vector3f f;
        for (int axis = 0; axis < 3; ++axis)
        {
            const MinMaxCurve& curve = *curves[axis];
            // The scalar multiplies the curve's value. With scalar 10, a maximum curve at 0.5 and
            // a minimum at 0.2 give 5 and 2, and a blend value of 0.25 gives 2.75. The random
            // value has no effect on an axis that is not in the two-curve state.
            const float value = curve.GetMaxCurve().EvaluateWithoutCache(t) * curve.GetScalar();
            f[axis] = curve.GetMinMaxState() == kMMCTwoCurves ? Lerp(curve.GetMinCurve().EvaluateWithoutCache(t) * curve.GetScalar(), value, r[axis]) : value;
        }
        Push(particles, i, f, m, dt);
    }
}

void ForceModule::ApplyProcedural(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles) const
{
    const Matrix4x4f* m = ModuleToSimulationSpace(settings, state, inWorldSpace);
    const bool fast = x.IsOptimized() && y.IsOptimized() && z.IsOptimized();
    // Integrating is done once per axis here, not per particle. All three axes must have fast
    // forms, or all three use the polynomial forms.
    const IntegratedForce integrated[3] = { IntegratedForce(x, fast), IntegratedForce(y, fast), IntegratedForce(z, fast) };
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        const float t = particles.age[i] * 0.01f;
        const float lifetime = 1.0f / particles.inverseStartLifetime[i];
        float r[3];
        RandomTripleFromSeed(particles.randomSeed[i], kForceSalt, r);
        Vector3f displacement, change;
        for (int axis = 0; axis < 3; ++axis)
        {
            // Each integration over normalised age leaves out one factor of the lifetime: two for
            // displacement, one for velocity.
            displacement[axis] = integrated[axis].Displacement(t, r[axis]) * lifetime * lifetime;
            change[axis] = integrated[axis].Velocity(t, r[axis]) * lifetime;
        }
        if (m != nullptr)
        {
            displacement = m->MultiplyVector3(displacement);
            change = m->MultiplyVector3(change);
        }
        // Adds only what the force itself causes; the distance covered by the start velocity is
        // not part of this displacement.
        particles.position[i] += displacement;
        particles.velocity[i] += change;
    }
}

void ForceModule::GetProceduralBounds(Vector3f& outMin, Vector3f& outMax, const Matrix4x4f& worldToLocal, float maxLifetime) const
{
    const MinMaxCurve* curves[3] = { &x, &y, &z };
    // Displacement grows with the square of the lifetime, so the longest one sets the box.
    // Extremes of -0.5 and 1 with 4 s give -8 and 16.
    const float span = maxLifetime * maxLifetime;
    for (int axis = 0; axis < 3; ++axis)
    {
        float lo = 0.0f, hi = 0.0f;
        curves[axis]->FindMinMaxDoubleIntegrated(lo, hi);
        outMin[axis] = lo * span;
        outMax[axis] = hi * span;
    }
    // The result is wanted in the system's frame, so only world-space forces need turning,
    // whatever space is simulated.
    if (inWorldSpace)
        TurnDisplacementBox(outMin, outMax, worldToLocal);
}

void ForceModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    const char* const names[3] = { "force x", "force y", "force z" };
    MinMaxCurve* curves[3] = { &x, &y, &z };
    for (int i = 0; i < 3; ++i)
    {
        float scalar = curves[i]->GetScalar();
        // The curve is rebuilt only after a repair, so that what was built from the old scalar
        // does not stay in use.
        if (context.ReplaceNonFinite(scalar, 0.0f, names[i]))
        {
            curves[i]->SetScalar(scalar);
            curves[i]->BuildCurves();
        }
    }
}
