// The texture sheet module's defaults, stored-value repairs and each drawn particle's place in the sheet.
#include "Runtime/Particles/Modules/UVModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemParticles.h"

namespace
{
    // The frame blend and the row choice both come from the particle's seed, so nothing is stored
    // per particle; separate salts make them two different draws.
    constexpr uint32_t kFrameSalt = 0x13740583u;
    constexpr uint32_t kRowSalt = 0xAF502044u;
}

UVModule::UVModule()
    : ParticleSystemModule(false)
    , tilesX(1)
    , tilesY(1)
    , animationType(0)
    , rowIndex(0)
    , cycles(1.0f)
    , randomRow(true)
{
}

void UVModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    animationType = std::clamp<int32_t>(animationType, 0, 1);
    tilesX = std::max<int32_t>(tilesX, 1);
    tilesY = std::max<int32_t>(tilesY, 1);
    context.ReplaceNonFinite(cycles, 1.0f, "texture sheet cycles");
    // Truncated in float: a stored value past the int range stays whole without overflowing.
    const float whole = std::trunc(cycles);
    // Whole cycles only, and at least one: 2.7 becomes 2 and 0.4 becomes 1.
    cycles = whole > 1.0f ? whole : 1.0f;
    // Needs the repaired tilesY: with 0 rows the upper bound would fall below the lower one, which
    // std::clamp does not allow.
    rowIndex = std::clamp<int32_t>(rowIndex, 0, tilesY - 1);
    float scalar = frameOverTime.GetScalar();
    context.ReplaceNonFinite(scalar, 1.0f, "texture sheet frame over time");
    frameOverTime.SetScalar(scalar < 0.0f ? 0.0f : std::min(scalar, 1.0f));
    frameOverTime.BuildCurves();
}

void UVModule::Update(const ParticleSystemParticles& particles, float* frames, size_t from, size_t to) const
{
    auto placeInCycle = [this, &particles](size_t i) {
        // Ages are held as percentages, so 0.01 turns them into the curve's 0 to 1 time.
        const float v = frameOverTime.Evaluate(particles.age[i] * 0.01f, RandomFromSeed(particles.randomSeed[i], kFrameSalt));
        const float x = cycles * v;
        // Keeps the fraction only: 3 cycles at curve value 0.5 give 1.5, so the place is 0.5. A
        // whole product wraps to 0.
        return x - std::floor(x);
    };
    if (animationType == 0)
    {
        for (size_t i = from; i < to; ++i)
            frames[i] = placeInCycle(i);
        return;
    }
    if (animationType != 1)
        return;
    // Reduces to one over tilesY: a sheet of 4 by 2 tiles gives each row 0.5 of the range.
    const float rowShare = float(tilesX) * (1.0f / float(tilesX * tilesY));
    const float fixedRowStart = rowShare * std::floor(float(tilesY) * (rowShare * float(rowIndex)));
    for (size_t i = from; i < to; ++i)
    {
        float rowStart = fixedRowStart;
        if (randomRow)
        {
            // A random value of exactly 1 would name the row past the last one.
            const float row = std::min(std::floor(float(tilesY) * RandomFromSeed(particles.randomSeed[i], kRowSalt)), float(tilesY - 1));
            rowStart = rowShare * row;
        }
        const float f = placeInCycle(i);
        // Blends from the row's start to its end: start 0.5, share 0.25 and place 0.25 give
        // 0.5625.
        frames[i] = rowStart * (1.0f - f) + (rowStart + rowShare) * f;
    }
}
