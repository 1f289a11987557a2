// The by-speed modules' range repairs: the two ends at least 0.001 apart.
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"

#include <algorithm>

namespace
{
    // Each check first replaces non-finite ends, as a NaN would defeat the comparisons, then
    // restores the minimum width. The modules differ in which end gives way: size and colour lower
    // x, rotation raises y.
    const float kMinRangeWidth = 0.001f;

    void ReplaceNonFiniteRange(Vector2f& range, const ParticleConsistencyContext& context, const char* xName, const char* yName)
    {
        context.ReplaceNonFinite(range.x, 0.0f, xName);
        context.ReplaceNonFinite(range.y, 1.0f, yName);
    }
}

void SizeBySpeedModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    ReplaceNonFiniteRange(range, context, "size by speed range x", "size by speed range y");
    // With x = 3 and y = 1, x becomes 0.999.
    range.x = std::min(range.x, range.y - kMinRangeWidth);
}

void RotationBySpeedModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    ReplaceNonFiniteRange(range, context, "rotation by speed range x", "rotation by speed range y");
    // With x = 3 and y = 1, y becomes 3.001; the negated test also catches a gap of exactly the
    // minimum.
    if (!(range.x + kMinRangeWidth < range.y))
        range.y = range.x + kMinRangeWidth;
}

void ColorBySpeedModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    ReplaceNonFiniteRange(range, context, "colour by speed range x", "colour by speed range y");
    if (range.y - kMinRangeWidth < range.x)
        range.x = range.y - kMinRangeWidth;
}
