// The texture sheet module's defaults and stored-value repairs.
#include "Runtime/Particles/Modules/UVModule.h"

#include <algorithm>
#include <cmath>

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
    cycles = whole > 1.0f ? whole : 1.0f;
    rowIndex = std::clamp<int32_t>(rowIndex, 0, tilesY - 1);
    float scalar = frameOverTime.GetScalar();
    context.ReplaceNonFinite(scalar, 1.0f, "texture sheet frame over time");
    frameOverTime.SetScalar(scalar < 0.0f ? 0.0f : std::min(scalar, 1.0f));
    frameOverTime.BuildCurves();
}
