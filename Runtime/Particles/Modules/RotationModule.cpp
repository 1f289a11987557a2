// The rotation modules' per-step spin and the rotation module's integrated form.
#include "Runtime/Particles/Modules/RotationModule.h"

#include <algorithm>
#include <cassert>

#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

namespace
{
    // Spins particles by age or by speed. Both Update methods add to rotationalSpeed, so their
    // effects sum, and they count on InitialModule::Update having cleared it earlier in the step.
    // UpdateProcedural bypasses that speed and adds the whole angle turned since birth to the
    // rotation. Separate salts let the two modules draw different blend values from one particle
    // seed.
    constexpr uint32_t kRotationSalt = 0x6aed452eu;
    constexpr uint32_t kRotationBySpeedSalt = 0xdec4aea1u;
}

void RotationModule::Update(ParticleSystemParticles& particles, size_t from, size_t to) const
{
    if (curve.GetMinMaxState() == kMMCScalar)
    {
        const float speed = curve.GetScalar();
        for (size_t i = from; i < to; ++i)
            particles.rotationalSpeed[i] += speed;
        return;
    }
    for (size_t i = from; i < to; ++i)
        particles.rotationalSpeed[i] += curve.Evaluate(particles.age[i] * 0.01f, RandomFromSeed(particles.randomSeed[i], kRotationSalt));
}

void RotationModule::UpdateProcedural(ParticleSystemParticles& particles) const
{
    const size_t count = particles.GetParticleCount();
    if (curve.IsOptimized())
    {
        // Copies, because the integration below rewrites them and the module's own curve must stay
        // as it is.
        OptimizedPolynomialCurve maxForm = curve.GetMaxFastForm();
        OptimizedPolynomialCurve minForm = curve.GetMinFastForm();
        IntegrateOptimizedCurves(maxForm, minForm);
        for (size_t i = 0; i < count; ++i)
        {
            const float t = particles.age[i] * 0.01f;
            // The same salt as in Update, so a particle has the same blend value in both modes.
            const float r = RandomFromSeed(particles.randomSeed[i], kRotationSalt);
            const float turned = (1.0f - r) * minForm.EvaluateIntegrated(t) + r * maxForm.EvaluateIntegrated(t);
            // Dividing by the inverse lifetime multiplies by the lifetime. A constant speed of 90
            // at half of a 4 s life gives 45 x 4 = 180.
            particles.rotation[i] += turned / particles.inverseStartLifetime[i];
        }
        return;
    }
    // Procedural mode was allowed only for a curve that fits these forms.
    assert(CanBuildPolynomialCurves(curve));
    // Index 0 holds the maximum form and index 1 the minimum, hence the weights r and 1 - r below.
    PolynomialCurve forms[2];
    BuildPolynomialCurves(forms, curve);
    IntegratePolynomialCurves(forms);
    for (size_t i = 0; i < count; ++i)
    {
        const float t = particles.age[i] * 0.01f;
        const float r = RandomFromSeed(particles.randomSeed[i], kRotationSalt);
        const float turned = (1.0f - r) * forms[1].EvaluateIntegrated(t) + r * forms[0].EvaluateIntegrated(t);
        particles.rotation[i] += turned / particles.inverseStartLifetime[i];
    }
}

void RotationBySpeedModule::Update(ParticleSystemParticles& particles, size_t from, size_t to) const
{
    if (curve.GetMinMaxState() == kMMCScalar)
    {
        const float speed = curve.GetScalar();
        for (size_t i = from; i < to; ++i)
            particles.rotationalSpeed[i] += speed;
        return;
    }
    float scale = 0.0f, offset = 0.0f;
    RangeToScaleOffset(range.x, range.y, scale, offset);
    for (size_t i = from; i < to; ++i)
    {
        // Animated velocity counts towards the speed, so modules that add to it need to run first.
        const float t = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]) * scale + offset;
        // Speeds outside the range use the curve's nearest end; a NaN fails the comparison and
        // reads the start.
        const float clamped = t >= 0.0f ? std::min(t, 1.0f) : 0.0f;
        particles.rotationalSpeed[i] += curve.Evaluate(clamped, RandomFromSeed(particles.randomSeed[i], kRotationBySpeedSalt));
    }
}
