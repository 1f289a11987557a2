// The colour modules at draw time: the scratch colours multiplied by a colour per particle.
#include "Runtime/Particles/Modules/ColorModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

namespace
{
    constexpr uint32_t kColorSalt = 0x591BC05Cu;
    constexpr uint32_t kColorBySpeedSalt = 0x40EB95E4u;

    // Per channel (c * (g + 1)) >> 8: white keeps c, black gives 0.
    ColorRGBA32 MultiplyColor(ColorRGBA32 c, ColorRGBA32 g)
    {
        auto channel = [](uint8_t value, uint8_t factor) { return uint8_t((uint32_t(value) * (uint32_t(factor) + 1u)) >> 8); };
        return ColorRGBA32(channel(c.r, g.r), channel(c.g, g.g), channel(c.b, g.b), channel(c.a, g.a));
    }

    // timeOf(i) gives the gradient time of particle i; the fast forms are built once per call.
    template<class TimeOf>
    void MultiplyByGradient(const MinMaxGradient& gradient, uint32_t salt, const ParticleSystemParticles& particles, ColorRGBA32* colors,
        size_t from, size_t to, TimeOf timeOf)
    {
        OptimizedGradient maxForm, minForm;
        gradient.InitializeOptimized(maxForm, minForm);
        for (size_t i = from; i < to; ++i)
        {
            const uint32_t k = RandomColorWeightFromSeed(particles.randomSeed[i], salt);
            const float t = timeOf(i);
            ColorRGBA32 g;
            switch (gradient.minMaxState)
            {
                case kMMGColor:
                    g = gradient.maxColor;
                    break;
                case kMMGGradient:
                    g = EvaluateOptimizedGradient(maxForm, t);
                    break;
                case kMMGRandomBetweenTwoColors:
                    g = BlendColors(gradient.minColor, gradient.maxColor, k);
                    break;
                case kMMGRandomBetweenTwoGradients:
                    g = BlendColors(EvaluateOptimizedGradient(minForm, t), EvaluateOptimizedGradient(maxForm, t), k);
                    break;
                default:
                    g = MinMaxGradient::EvaluateTwoGradients(gradient, t, k);
                    break;
            }
            colors[i] = MultiplyColor(colors[i], g);
        }
    }
}

void ColorModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from, size_t to) const
{
    MultiplyByGradient(gradient, kColorSalt, particles, colors, from, to, [&particles](size_t i) { return particles.age[i] * 0.01f; });
}

void ColorBySpeedModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from, size_t to) const
{
    float scale = 0.0f, offset = 0.0f;
    RangeToScaleOffset(range.x, range.y, scale, offset);
    MultiplyByGradient(gradient, kColorBySpeedSalt, particles, colors, from, to, [&particles, scale, offset](size_t i) {
        const float speed = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
        const float x = speed * scale + offset;
        return x >= 0.0f ? std::min(x, 1.0f) : 0.0f;
    });
}
