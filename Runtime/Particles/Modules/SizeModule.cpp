// The size modules at draw time: the scratch sizes scaled by a curve per particle, never below 0.
#include "Runtime/Particles/Modules/SizeModule.h"

#include <algorithm>

#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

namespace
{
    // Both Update methods hand ScaleByCurve their curve, a salt and a function that gives the
    // curve time of a particle. The sizes are multiplied in place, so several modules can follow
    // one another; the particles are only read. The differing salts give each module its own
    // random value from the same particle seed.
    constexpr uint32_t kSizeSalt = 0x8D2C8431u;
    constexpr uint32_t kSizeBySpeedSalt = 0xF3857F6Fu;

    template<class TimeOf>
    void ScaleByCurve(const MinMaxCurve& curve, uint32_t salt, const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to,
        TimeOf timeOf)
    {
        if (from >= to)
            return;
        // A constant curve needs neither time nor random value, so one factor serves the whole
        // range.
        if (curve.GetMinMaxState() == kMMCScalar)
        {
            const float factor = std::max(curve.GetScalar(), 0.0f);
            for (size_t i = from; i < to; ++i)
                sizes[i] *= factor;
            return;
        }
        for (size_t i = from; i < to; ++i)
            sizes[i] *= std::max(curve.Evaluate(timeOf(i), RandomFromSeed(particles.randomSeed[i], salt)), 0.0f);
    }
}

void SizeModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to) const
{
    // age runs in percent: 50 becomes 0.5.
    ScaleByCurve(curve, kSizeSalt, particles, sizes, from, to, [&particles](size_t i) { return particles.age[i] * 0.01f; });
}

void SizeBySpeedModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t from, size_t to) const
{
    float scale = 0.0f, offset = 0.0f;
    RangeToScaleOffset(range.x, range.y, scale, offset);
    ScaleByCurve(curve, kSizeBySpeedSalt, particles, sizes, from, to, [&particles, scale, offset](size_t i) {
        // Includes the animated velocity; speeds outside the range take the curve's end values.
        const float t = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]) * scale + offset;
        return t < 0.0f ? 0.0f : std::min(t, 1.0f);
    });
}
