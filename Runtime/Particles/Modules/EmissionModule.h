// The emission module: particles per second of cycle time or per unit the emitter moves, and up to
// four bursts at set times of the cycle.
#pragma once

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

enum ParticleEmissionType : int32_t
{
    kEmissionTypeTime = 0,
    kEmissionTypeDistance = 1,
};

struct EmissionSettings
{
    static constexpr int kMaxBursts = 4;

    int32_t m_Type = kEmissionTypeTime;
    MinMaxCurve rate;
    float burstTime[kMaxBursts] = { 0.0f, 0.0f, 0.0f, 0.0f };
    uint16_t burstParticleCount[kMaxBursts] = { 30, 30, 30, 30 };
    uint8_t m_BurstCount = 0;
};

// The counting state of one emitter: 1 over the last step's continuous amount, and the owed fraction.
struct EmissionProgress
{
    float spacing = 0.0f;
    float carry = 0.0f;
};

class EmissionModule : public ParticleSystemModule
{
public:
    EmissionModule();

    EmissionSettings settings;

    // Rate scalar at least 0 and rebuilt; the burst count at most four and the type 0 or 1, each
    // repaired with a warning; used burst times at least 0.
    void CheckConsistency(const ParticleConsistencyContext& context);

    // The particles to create for one step from cycle time t0 to t1 (dt long, of a cycle of duration):
    // outTotal with the bursts, outRateCount of them from the rate. Updates the progress.
    static void CountToEmit(EmissionProgress& progress, uint32_t& outTotal, uint32_t& outRateCount, const EmissionSettings& settings,
        const Vector3f& emitterVelocity, float t0, float t1, float dt, float duration);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kCountNames[EmissionSettings::kMaxBursts] = { "cnt0", "cnt1", "cnt2", "cnt3" };
        static const char* const kTimeNames[EmissionSettings::kMaxBursts] = { "time0", "time1", "time2", "time3" };
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(settings.m_Type, "m_Type");
        transfer.Transfer(settings.rate, "rate");
        // Counts come before the times in the stream, the other way round from memory.
        for (int i = 0; i < EmissionSettings::kMaxBursts; ++i)
            transfer.Transfer(settings.burstParticleCount[i], kCountNames[i]);
        for (int i = 0; i < EmissionSettings::kMaxBursts; ++i)
            transfer.Transfer(settings.burstTime[i], kTimeNames[i]);
        transfer.Transfer(settings.m_BurstCount, "m_BurstCount");
        transfer.Align();
    }
    static const char* GetTypeString() { return "EmissionModule"; }
};
