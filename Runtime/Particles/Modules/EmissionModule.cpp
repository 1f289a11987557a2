// The emission module's defaults and stored-value repairs.
#include "Runtime/Particles/Modules/EmissionModule.h"

#include <algorithm>

EmissionModule::EmissionModule()
    : ParticleSystemModule(true)
{
}

void EmissionModule::CheckConsistency(const ParticleConsistencyContext& context)
{
    float rate = settings.rate.GetScalar();
    context.ReplaceNonFinite(rate, 1.0f, "emission rate");
    settings.rate.SetScalar(rate > 0.0f ? rate : 0.0f);
    settings.rate.BuildCurves();
    // Only four slots exist; a larger stored count would read past them.
    settings.m_BurstCount = std::min<uint8_t>(settings.m_BurstCount, EmissionSettings::kMaxBursts);
    for (int i = 0; i < settings.m_BurstCount; ++i)
    {
        float& time = settings.burstTime[i];
        context.ReplaceNonFinite(time, 0.0f, "burst time");
        time = time > 0.0f ? time : 0.0f;
    }
}
