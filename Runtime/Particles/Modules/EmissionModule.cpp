// The emission module's defaults and stored-value repairs.
#include "Runtime/Particles/Modules/EmissionModule.h"

#include <algorithm>
#include <cmath>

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
    if (settings.m_BurstCount > EmissionSettings::kMaxBursts)
    {
        context.WarnReplaced("burst count", settings.m_BurstCount, EmissionSettings::kMaxBursts);
        settings.m_BurstCount = EmissionSettings::kMaxBursts;
    }
    if (settings.m_Type != kEmissionTypeTime && settings.m_Type != kEmissionTypeDistance)
    {
        context.WarnReplaced("emission type", settings.m_Type, kEmissionTypeTime);
        settings.m_Type = kEmissionTypeTime;
    }
    for (int i = 0; i < settings.m_BurstCount; ++i)
    {
        float& time = settings.burstTime[i];
        context.ReplaceNonFinite(time, 0.0f, "burst time");
        time = time > 0.0f ? time : 0.0f;
    }
}

namespace
{
    // The rate at normalised time x with the random value at 1: random states give their maximum.
    float RateAt(const MinMaxCurve& rate, float x)
    {
        const float value = rate.Evaluate(std::clamp(x, 0.0f, 1.0f), 1.0f);
        // A NaN fails the comparison and counts as 0 too.
        return value > 0.0f ? value : 0.0f;
    }
}

void EmissionModule::CountToEmit(EmissionProgress& progress, uint32_t& outTotal, uint32_t& outRateCount, const EmissionSettings& settings,
    const Vector3f& emitterVelocity, float t0, float t1, float dt, float duration)
{
    const float a = t0 > 0.0f ? t0 : 0.0f;
    const float b = t1 > 0.0f ? t1 : 0.0f;
    const bool overTime = settings.m_Type == kEmissionTypeTime;
    const bool wrapped = b < a;
    float amount;
    if (overTime)
        amount = wrapped ? b * RateAt(settings.rate, b / duration) + (duration - a) * RateAt(settings.rate, 1.0f)
                         : (b - a) * RateAt(settings.rate, b / duration);
    else
        amount = RateAt(settings.rate, t1 / duration) * dt * Magnitude(emitterVelocity);

    progress.spacing = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    const float owed = amount + progress.carry;
    // Far beyond any particle cap; the cast of a larger float would be undefined.
    const float whole = std::floor(std::min(owed, 4.0e9f));
    const uint32_t n = whole > 0.0f ? uint32_t(whole) : 0u;
    progress.carry = owed - float(n);
    outRateCount = n;
    outTotal = n;
    if (!overTime)
        return;

    const int bursts = std::min<int>(settings.m_BurstCount, EmissionSettings::kMaxBursts);
    for (int i = 0; i < bursts; ++i)
    {
        const float time = settings.burstTime[i];
        const bool fires = wrapped ? ((time >= 0.0f && time < b) || (time >= a && time < duration + 0.0001f)) : (time >= a && time < b);
        if (fires)
            outTotal += settings.burstParticleCount[i];
    }
}
