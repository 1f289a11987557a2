// The clamp velocity module's stored-value repairs.
#include "Runtime/Particles/Modules/ClampVelocityModule.h"

#include <algorithm>

void ClampVelocityModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    context.ReplaceNonFinite(dampen, 1.0f, "clamp velocity dampen");
    dampen = dampen >= 0.0f ? std::min(dampen, 1.0f) : 0.0f;
    const char* const names[4] = { "clamp velocity x", "clamp velocity y", "clamp velocity z", "clamp velocity magnitude" };
    MinMaxCurve* curves[4] = { &x, &y, &z, &magnitude };
    for (int i = 0; i < 4; ++i)
    {
        float scalar = curves[i]->GetScalar();
        context.ReplaceNonFinite(scalar, 1.0f, names[i]);
        curves[i]->SetScalar(scalar > 0.0f ? scalar : 0.0f);
        curves[i]->BuildCurves();
    }
}
