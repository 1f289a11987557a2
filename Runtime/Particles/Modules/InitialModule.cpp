// The initial module's defaults, stored-value repairs and seeding.
#include "Runtime/Particles/Modules/InitialModule.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/IPhysics.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"

namespace
{
    // Gives new particles their start state and applies gravity each step. Start fills particles
    // that the caller has already added, while StartPending appends particles of an earlier
    // emission, aged to the present. Both take their random values from the module's one
    // generator, so the order of calls and of draws decides what each particle gets, and ResetSeed
    // restarts the sequence. Update also clears the animated velocity and rotational speed that
    // other modules add to, so it has to come before them in a step.
    std::atomic<bool> s_StrippedGravityWarned{ false };

    struct StartValues
    {
        ColorRGBA32 color;
        float size;
        float lifetime;
        float rotation;
    };

    // The gradient's 16-bit time: 65535 past the end, else rounded.
    float GradientTime(float normalizedTime)
    {
        const float t = std::max(normalizedTime, 0.0f);
        // For example 0.5 becomes 32768 / 65535, about 0.500008; negative times count as 0.
        return t > 1.0f ? 1.0f : float(uint32_t(t * 65535.0f + 0.5f)) / 65535.0f;
    }

    // A single gradient is read at the rounded time t16, the two-gradient blend at the unrounded
    // t. k runs from 0 to 255 and matters only in the two random modes.
    ColorRGBA32 StartColor(const MinMaxGradient& gradient, float t16, float t, uint32_t k)
    {
        switch (gradient.minMaxState)
        {
            case kMMGGradient:
                return EvaluateGradient(gradient.maxGradient, t16);
            case kMMGRandomBetweenTwoColors:
                return BlendColors(gradient.minColor, gradient.maxColor, k);
            case kMMGRandomBetweenTwoGradients:
                return MinMaxGradient::EvaluateTwoGradients(gradient, t, k);
            default:
                return gradient.maxColor;
        }
    }

    // Four outputs in the order colour weight, size, lifetime, rotation.
    StartValues DrawStartValues(const InitialModule& module, ParticleRandomState& generator, float t, float t16)
    {
        // Keeps eight bits of the output: 0x12345678 gives 104. All four values are drawn even
        // when a curve or colour is constant, so changing one property's mode does not shift the
        // random values of the others.
        const uint32_t k = (generator.Get() >> 15) & 255u;
        const float rSize = generator.GetFloat();
        const float rLife = generator.GetFloat();
        const float rRot = generator.GetFloat();
        StartValues values;
        values.color = StartColor(module.startColor, t16, t, k);
        const float size = module.startSize.Evaluate(t, rSize);
        // Written so that a NaN size also becomes 0.
        values.size = size > 0.0f ? size : 0.0f;
        // May still be zero or negative; each caller deals with that before dividing.
        values.lifetime = module.startLifetime.Evaluate(t, rLife);
        values.rotation = module.startRotation.Evaluate(t, rRot);
        return values;
    }

    // Fills everything but age and inverse lifetime, which the caller must set. The velocity is
    // just the emission matrix's Z axis; startSpeed plays no part here.
    void WriteStart(ParticleSystemParticles& particles, size_t i, const Matrix4x4f& emission, const StartValues& values, uint32_t seed)
    {
        particles.position[i] = emission.GetPosition();
        particles.velocity[i] = emission.GetAxisZ();
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.size[i] = values.size;
        particles.rotation[i] = values.rotation;
        if (particles.GetUsesRotationalSpeed())
            particles.rotationalSpeed[i] = 0.0f;
        particles.color[i] = values.color;
        particles.randomSeed[i] = seed;
        if (particles.GetUsesAxisOfRotation())
            particles.axisOfRotation[i] = Vector3f(0.0f, 0.0f, 1.0f);
        for (int a = 0; a < particles.GetNumEmitAccumulators(); ++a)
            particles.emitAccumulator[a][i] = 0.0f;
    }
}

InitialModule::InitialModule()
    : ParticleSystemModule(true)
    , gravityModifier(0.0f)
    , inheritVelocity(0.0f)
    , maxNumParticles(1000)
    , generator(0)
{
}

void InitialModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    float lifetime = startLifetime.GetScalar();
    // Comes before the clamp because std::clamp lets a NaN through. An infinite lifetime thus
    // becomes 1, not 100000, while a stored 0 becomes 0.05.
    context.ReplaceNonFinite(lifetime, 1.0f, "start lifetime");
    startLifetime.SetScalar(std::clamp(lifetime, 0.05f, 100000.0f));
    float size = startSize.GetScalar();
    context.ReplaceNonFinite(size, 1.0f, "start size");
    startSize.SetScalar(size > 0.0f ? size : 0.0f);
    maxNumParticles = std::max(maxNumParticles, 0);
    // Rebuilt last, once both scalars have their final values.
    startLifetime.BuildCurves();
    startSize.BuildCurves();
}

void InitialModule::ResetSeed(const ParticleSystemReadOnlyState& settings)
{
    generator.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextAutoRandomSeed());
}

void InitialModule::Start(const ParticleSystemReadOnlyState& settings, const ParticleSystemState&, ParticleSystemParticles& particles,
    const Matrix4x4f& emission, size_t fromIndex, float t)
{
    const float normalizedTime = t / settings.lengthInSec;
    const float t16 = GradientTime(normalizedTime);
    const size_t count = particles.GetParticleCount();
    for (size_t i = fromIndex; i < count; ++i)
    {
        const StartValues values = DrawStartValues(*this, generator, normalizedTime, t16);
        // The 0 is only a placeholder: the real seed is the fifth output, drawn after the four
        // start values. Moving that draw would change every particle that follows.
        WriteStart(particles, i, emission, values, 0);
        particles.age[i] = 0.0f;
        // Caps the inverse at 100000, the value reached at a lifetime of 0.00001, so a zero or
        // negative lifetime never divides.
        particles.inverseStartLifetime[i] = values.lifetime > 0.00001f ? 1.0f / values.lifetime : 100000.0f;
        particles.randomSeed[i] = generator.Get();
    }
}

void InitialModule::StartPending(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
    ParticleSystemParticles& particles, const PendingEmission& pending)
{
    const float normalizedTime = pending.time / settings.lengthInSec;
    const float t16 = GradientTime(normalizedTime);
    Matrix4x4f emission;
    if (settings.moveWithTransform)
        emission.SetIdentity();
    else
        emission = state.localToWorld;
    for (int32_t k = 0; k < pending.count; ++k)
    {
        const StartValues values = DrawStartValues(*this, generator, normalizedTime, t16);
        // The first pending.continuous particles come from the rate and are spread over time; the
        // rest share the offset 0. With carry 0.5 and spacingTime 0.1, k = 2 gives 0.25 s, and a
        // pending age of 1 makes 1.25 s elapsed.
        const float offset = k < pending.continuous ? (float(k) + pending.carry) * pending.spacingTime : 0.0f;
        const float elapsed = pending.age + offset;
        const float lifetime = values.lifetime > 0.0f ? values.lifetime : 0.0f;
        const float remaining = lifetime - elapsed;
        // The negated test also rejects NaN. A particle skipped here takes no slot and draws no
        // seed.
        if (!(remaining > 0.0f))
            continue;
        const size_t i = particles.GetParticleCount();
        // Room is made before the count grows, because WriteStart writes straight into the new
        // slot.
        particles.EnsureCapacityForAdd(i + 1);
        particles.SetParticleCount(i + 1);
        WriteStart(particles, i, emission, values, 0);
        // With a lifetime of 5 and 1.25 s elapsed, 3.75 remain and the age is 25 percent.
        particles.age[i] = (1.0f - remaining / lifetime) * 100.0f;
        particles.inverseStartLifetime[i] = 1.0f / lifetime;
        particles.randomSeed[i] = generator.Get();
    }
}

void InitialModule::GetGravity(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, Vector3f& outGravity) const
{
    // Stays in use when there is no physics interface. The warning needs a non-zero modifier, and
    // exchange returns the old flag, so only the first caller logs it even if several threads
    // arrive together.
    Vector3f gravity(0.0f, -9.81f, 0.0f);
    if (IPhysics* physics = GetIPhysics())
        gravity = physics->GetGravity();
    else if (gravityModifier != 0.0f && !s_StrippedGravityWarned.exchange(true))
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value for gravity. "
                      "Disable stripping in Player Settings to fix this.");
    gravity *= gravityModifier;
    // Gravity is a world vector, so a local simulation needs it turned into the emitter's frame.
    if (settings.moveWithTransform)
        gravity = state.worldToLocal.MultiplyVector3(gravity);
    outGravity = gravity;
}

void InitialModule::Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state, ParticleSystemParticles& particles,
    size_t from, size_t to, float dt) const
{
    Vector3f gravity;
    GetGravity(settings, state, gravity);
    const Vector3f dv = gravity * dt;
    // Skips the loop when the change in speed is 0.0001 or less, as with a modifier of 0. Normal
    // gravity over 0.02 s gives about 0.196 and passes.
    if (SqrMagnitude(dv) > 0.00000001f)
    {
        for (size_t i = from; i < to; ++i)
            particles.velocity[i] += dv;
    }
    // Runs even when gravity is skipped, or the last step's animated velocity would carry over.
    for (size_t i = from; i < to; ++i)
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    if (particles.GetUsesRotationalSpeed())
    {
        for (size_t i = from; i < to; ++i)
            particles.rotationalSpeed[i] = 0.0f;
    }
}
