// The velocity over lifetime module's per-step extra velocity, its integrated form for the
// procedural rebuild, and the displacement box that widens the procedural bounds.
#include "Runtime/Particles/Modules/VelocityModule.h"

#include <cassert>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Particles/Modules/ModuleSpace.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"

namespace
{
    // Update and UpdateProcedural share this salt through Draws, so a particle keeps the same
    // random values whichever of the two handles it.
    constexpr uint32_t kVelocitySalt = 0xE0FBD834u;

    // The keyframed rule: the maximum curve, blended with the minimum one only between two curves.
    float EvaluateSampled(const MinMaxCurve& curve, float t, float r)
    {
        const float value = curve.GetMaxCurve().EvaluateWithoutCache(t) * curve.GetScalar();
        if (curve.GetMinMaxState() != kMMCTwoCurves)
            return value;
        // The maximum curve's value already carries the scalar, so only the minimum curve's term
        // is multiplied by it here. r = 1 gives the maximum curve and r = 0 the minimum.
        return r * value + (1.0f - r) * curve.GetMinCurve().EvaluateWithoutCache(t) * curve.GetScalar();
    }

    // The value now, by the full rule of the rebuild.
    float EvaluateCurrent(const MinMaxCurve& curve, float t, float r)
    {
        if (curve.GetMinMaxState() == kMMCTwoConstants)
        {
            // The two constants are read from the first key of each curve, an empty curve counting
            // as 0. Keys 2 and 5 with scalar 1 and r = 0.25 give 0.75 * 2 + 0.25 * 5 = 2.75.
            const float minKey = curve.GetMinCurve().GetKeyCount() > 0 ? curve.GetMinCurve().GetKey(0).value : 0.0f;
            const float maxKey = curve.GetMaxCurve().GetKeyCount() > 0 ? curve.GetMaxCurve().GetKey(0).value : 0.0f;
            return ((1.0f - r) * minKey + r * maxKey) * curve.GetScalar();
        }
        if (curve.GetMinMaxState() == kMMCScalar)
            return curve.GetScalar();
        // The fast forms are used without the scalar, unlike the keyframed path below, so they
        // have to be rebuilt whenever the scalar changes.
        if (curve.IsOptimized())
            return (1.0f - r) * curve.GetMinFastForm().Evaluate(t) + r * curve.GetMaxFastForm().Evaluate(t);
        return EvaluateSampled(curve, t, r);
    }

    struct Draws
    {
        // One value per axis, so the three axes vary independently of each other.
        float r[3];
        explicit Draws(uint32_t seed) { RandomTripleFromSeed(seed, kVelocitySalt, r); }
    };

    // The integral of one curve over normalised age, in either form.
    struct IntegratedCurve
    {
        bool optimized;
        OptimizedPolynomialCurve maxForm, minForm;
        // Index 0 holds the maximum curve and index 1 the minimum, the order Evaluate relies on.
        PolynomialCurve forms[2];

        // Integration overwrites the forms in place, so it works on this object's own copies and
        // leaves the module's curves as they were. The flag given here also decides which pair of
        // forms Evaluate reads; the other pair stays unused.
        IntegratedCurve(const MinMaxCurve& curve, bool useFastForms)
            : optimized(useFastForms)
        {
            if (optimized)
            {
                maxForm = curve.GetMaxFastForm();
                minForm = curve.GetMinFastForm();
                IntegrateOptimizedCurves(maxForm, minForm);
                return;
            }
            // Procedural mode was allowed only for curves that fit these forms.
            assert(CanBuildPolynomialCurves(curve));
            BuildPolynomialCurves(forms, curve);
            IntegratePolynomialCurves(forms);
        }
        float Evaluate(float t, float r) const
        {
            if (optimized)
                return (1.0f - r) * minForm.EvaluateIntegrated(t) + r * maxForm.EvaluateIntegrated(t);
            return (1.0f - r) * forms[1].EvaluateIntegrated(t) + r * forms[0].EvaluateIntegrated(t);
        }
    };
}

// Picks the cheapest of four loops by the state of the curves. The result is added to the animated
// velocity, not assigned, so velocity already there is kept and a second call over the same range
// would count twice.
void VelocityModule::Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
    size_t from, size_t to) const
{
    // A null matrix means the module's axes already match the simulation space and the vectors are
    // used unturned.
    const Matrix4x4f* m = ModuleToSimulationSpace(settings, state, inWorldSpace);
    const bool convert = m != nullptr;
    const MinMaxCurve* curves[3] = { &x, &y, &z };

    // With three plain constants every particle gets the same vector, so it is turned once outside
    // the loop and needs neither age nor random values.
    if (x.GetMinMaxState() == kMMCScalar && y.GetMinMaxState() == kMMCScalar && z.GetMinMaxState() == kMMCScalar)
    {
        Vector3f v(x.GetScalar(), y.GetScalar(), z.GetScalar());
        if (convert)
            v = m->MultiplyVector3(v);
        for (size_t i = from; i < to; ++i)
            particles.animatedVelocity[i] += v;
        return;
    }

    // One axis without a fast form sends all three to the keyframed loop at the end.
    const bool fast = x.IsOptimized() && y.IsOptimized() && z.IsOptimized();
    if (fast && x.UsesMinCurve() && y.UsesMinCurve() && z.UsesMinCurve())
    {
        for (size_t i = from; i < to; ++i)
        {
            const float t = particles.age[i] * 0.01f;
            const Draws draws(particles.randomSeed[i]);
            Vector3f v;
            for (int axis = 0; axis < 3; ++axis)
            {
                const float r = draws.r[axis];
                v[axis] = (1.0f - r) * curves[axis]->GetMinFastForm().Evaluate(t) + r * curves[axis]->GetMaxFastForm().Evaluate(t);
            }
            particles.animatedVelocity[i] += convert ? m->MultiplyVector3(v) : v;
        }
        return;
    }
    if (fast)
    {
        // Not every axis is random: each uses its maximum form and no random value is drawn.
        for (size_t i = from; i < to; ++i)
        {
            const float t = particles.age[i] * 0.01f;
            const Vector3f v(x.GetMaxFastForm().Evaluate(t), y.GetMaxFastForm().Evaluate(t), z.GetMaxFastForm().Evaluate(t));
            particles.animatedVelocity[i] += convert ? m->MultiplyVector3(v) : v;
        }
        return;
    }
    for (size_t i = from; i < to; ++i)
    {
        const float t = particles.age[i] * 0.01f;
        const Draws draws(particles.randomSeed[i]);
        Vector3f v;
        for (int axis = 0; axis < 3; ++axis)
            v[axis] = EvaluateSampled(*curves[axis], t, draws.r[axis]);
        particles.animatedVelocity[i] += convert ? m->MultiplyVector3(v) : v;
    }
}

// Adds the whole displacement since birth, not one step's worth, so the positions passed in must
// not yet hold this module's motion. Calling it twice on the same positions would move the
// particles twice.
void VelocityModule::UpdateProcedural(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
    ParticleSystemParticles& particles) const
{
    const Matrix4x4f* m = ModuleToSimulationSpace(settings, state, inWorldSpace);
    const bool convert = m != nullptr;
    const MinMaxCurve* curves[3] = { &x, &y, &z };
    const bool fast = x.IsOptimized() && y.IsOptimized() && z.IsOptimized();
    // Integrated once per call, because the forms depend on the curves alone; each particle then
    // only evaluates them.
    const IntegratedCurve integrated[3] = { IntegratedCurve(x, fast), IntegratedCurve(y, fast), IntegratedCurve(z, fast) };
    const size_t count = particles.GetParticleCount();
    for (size_t i = 0; i < count; ++i)
    {
        const float t = particles.age[i] * 0.01f;
        const Draws draws(particles.randomSeed[i]);
        // The integral runs over normalised age, so it takes the lifetime in seconds to become a
        // distance. A constant velocity of 2 with a lifetime of 4 has the integral 1 at half its
        // life, hence a displacement of 4, the same as 2 units a second for 2 seconds.
        const float lifetime = 1.0f / particles.inverseStartLifetime[i];
        Vector3f displacement, value;
        for (int axis = 0; axis < 3; ++axis)
        {
            displacement[axis] = integrated[axis].Evaluate(t, draws.r[axis]) * lifetime;
            // Uses the same random value as the displacement, so the velocity reported belongs to
            // the path the particle followed.
            value[axis] = EvaluateCurrent(*curves[axis], t, draws.r[axis]);
        }
        if (convert)
        {
            // Turned only after all three axes are filled, since the matrix can mix them.
            displacement = m->MultiplyVector3(displacement);
            value = m->MultiplyVector3(value);
        }
        particles.position[i] += displacement;
        particles.animatedVelocity[i] += value;
    }
}

void VelocityModule::CalculateProceduralBounds(Vector3f& outMin, Vector3f& outMax, const Matrix4x4f& worldToLocal, float timeSpan) const
{
    const MinMaxCurve* curves[3] = { &x, &y, &z };
    for (int axis = 0; axis < 3; ++axis)
    {
        // The range is per unit of normalised age, so timeSpan scales it: a lowest integral of -2
        // over 5 seconds reaches -10.
        float lo = 0.0f, hi = 0.0f;
        curves[axis]->FindMinMaxIntegrated(lo, hi);
        outMin[axis] = lo * timeSpan;
        outMax[axis] = hi * timeSpan;
    }
    // World-space curves give a box along the world axes, while the caller expects one in the
    // system's frame.
    if (inWorldSpace)
        TurnDisplacementBox(outMin, outMax, worldToLocal);
}

void VelocityModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    const char* const names[3] = { "velocity x", "velocity y", "velocity z" };
    MinMaxCurve* curves[3] = { &x, &y, &z };
    for (int i = 0; i < 3; ++i)
    {
        float scalar = curves[i]->GetScalar();
        // Curves are rebuilt only when the scalar was replaced, so that forms derived from it do
        // not keep the bad value.
        if (context.ReplaceNonFinite(scalar, 0.0f, names[i]))
        {
            curves[i]->SetScalar(scalar);
            curves[i]->BuildCurves();
        }
    }
}
