// The colour modules: a colour over the particle's normalised age, and one over its mapped speed.
#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleSystemParticles;

class ColorModule : public ParticleSystemModule
{
public:
    ColorModule() : ParticleSystemModule(false) {}

    MinMaxGradient gradient;

    // Multiplies colors[from, to) by the gradient at each particle's normalised age.
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from, size_t to) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
    }
    static const char* GetTypeString() { return "ColorModule"; }
};

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    // The "range" node's meta flag, on top of what it inherits.
    static constexpr uint32_t kRangeMetaFlag = 0x200000;

    ColorBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}

    MinMaxGradient gradient;
    Vector2f range;

    // range.x at most range.y - 0.001.
    void CheckConsistency(const ParticleConsistencyContext& context);
    // Multiplies colors[from, to) by the gradient at each particle's speed mapped through range.
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t from, size_t to) const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range", kRangeMetaFlag);
    }
    static const char* GetTypeString() { return "ColorBySpeedModule"; }
};
